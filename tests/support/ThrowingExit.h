#pragma once

#include "base/ProcessExit.h"

// The process end as an exception the test catches.
struct THaltedProcess
{
    int Status = 0;
};

class TThrowingProcessExit final : public TProcessExit
{
public:
    [[noreturn]] void Halt(int status) override { throw THaltedProcess{status}; }
};
