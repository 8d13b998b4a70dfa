/*
 * Keeps one process-wide test hook that at() consults before each file call, and maps each fault
 * to the error number a failing call would report.
 */
#include "platform/filefaults.h"

#include <cerrno>

namespace {

// A function-local static, so the hook exists on first use whatever order statics are built in.
FileFaults::Hook& hook()
{
    static FileFaults::Hook h;
    return h;
}

} // namespace

namespace FileFaults {

void setHook(Hook h)
{
    hook() = std::move(h);
}

Fault at(Point point)
{
    return hook() ? hook()(point) : Fault::None;
}

int errorOf(Fault fault)
{
    switch (fault) {
    case Fault::Fails: return EIO;
    case Fault::DiskFull: return ENOSPC;
    case Fault::ReadOnly: return EROFS;
    case Fault::Refused: return EACCES;
    case Fault::None:
    // Short and Lost get 0 because the write call itself reports no failure.
    case Fault::Short:
    case Fault::Lost: return 0;
    }
    return 0;
}

} // namespace FileFaults
