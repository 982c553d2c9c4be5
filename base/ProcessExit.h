#pragma once

#include "platform/Seam.h"

// Ends the process at once (a fatal error, a second instance). Replaceable, so
// that a test records the end instead of dying.
class TProcessExit
{
public:
    virtual ~TProcessExit() = default;
    [[noreturn]] virtual void Halt(int status) = 0;
};

TSeam<TProcessExit> &ProcessExitSeam();

class TScopedProcessExit : public TScopedSeam<TProcessExit>
{
public:
    explicit TScopedProcessExit(TProcessExit &exit) : TScopedSeam<TProcessExit>(ProcessExitSeam(), exit) {}
};

[[noreturn]] void Halt(int status);
