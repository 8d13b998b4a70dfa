#include "platform/isolatedchild.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's address space as the kernel counts it, in bytes; 0 when it cannot be read.
qint64 addressSpace()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    return std::strtoll(text, nullptr, 10) * ::sysconf(_SC_PAGESIZE);
}

// Runs in the child before the work: the limits hold from its first allocation on.
void limitChild(const IsolatedChild::Limits& limits)
{
    // A crash on a damaged file is expected here and needs no core dump. It ends the child where
    // it stands: no handler the program installed (a crash report, a sanitizer's) runs in the copy,
    // to outlast the deadline or to turn the crash into an ordinary exit.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::signal(crash, SIG_DFL);
    const auto seconds = static_cast<rlim_t>(limits.seconds);
    const rlimit processor{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &processor);
    // The child starts as a copy of the whole program, so its bound is what it has plus its share.
    if (const qint64 now = addressSpace(); now > 0) {
        const auto bound = static_cast<rlim_t>(now + limits.extraMemory);
        const rlimit memory{bound, bound};
        ::setrlimit(RLIMIT_AS, &memory);
    }
}

enum class Read { Closed, TimedOut, TooLarge, Failed };

Read readAll(int fd, const IsolatedChild::Limits& limits, QByteArray& reply)
{
    QDeadlineTimer deadline(static_cast<qint64>(limits.seconds) * 1000);
    char buffer[64 * 1024];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Read::Failed;
        if (ready == 0)
            return Read::TimedOut;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Read::Failed;
        if (got == 0)
            return Read::Closed;
        if (reply.size() + got > limits.maxReply)
            return Read::TooLarge;
        reply.append(buffer, static_cast<qsizetype>(got));
    }
}

} // namespace

namespace IsolatedChild {

Outcome run(const std::function<void(int fd)>& work, const Limits& limits)
{
    Outcome outcome;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return outcome;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return outcome;
    }
    if (child == 0) {
        // Nothing may unwind out of the child: it would go on running as a copy of the program.
        try {
            ::close(pipeFds[0]);
            limitChild(limits);
            work(pipeFds[1]);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    ::close(pipeFds[1]);
    const Read read = readAll(pipeFds[0], limits, outcome.reply);
    ::close(pipeFds[0]);
    if (read != Read::Closed)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (read == Read::TimedOut)
        outcome.ending = Ending::TimedOut;
    else if (read == Read::TooLarge)
        outcome.ending = Ending::TooLarge;
    else if (read == Read::Closed && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        outcome.ending = Ending::Answered;
    else
        outcome.ending = Ending::Failed;
    return outcome;
}

} // namespace IsolatedChild
