#include "base/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace {
class TSystemExit final : public TProcessExit
{
public:
    [[noreturn]] void Halt(int status) override
    {
        std::fflush(nullptr);
        std::_Exit(status);
    }
};
} // namespace

TSeam<TProcessExit> &ProcessExitSeam()
{
    static TSystemExit system;
    static TSeam<TProcessExit> seam(system);
    return seam;
}

void Halt(int status)
{
    ProcessExitSeam().Get().Halt(status);
    std::_Exit(status); // not reached: every presenter ends the process or throws
}
