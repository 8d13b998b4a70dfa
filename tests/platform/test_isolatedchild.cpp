/*
 * Tests IsolatedChild::run, which runs a function given a file descriptor under Limits and returns
 * an Outcome of how it ended and the bytes it replied. The cases check a whole reply, an
 * allocation refused by the memory bound, work stopped by the time limit, a crash, and a reply
 * over maxReply.
 */
#include "platform/isolatedchild.h"


#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

// A short or failed write ends the child with _exit(3).
void say(int fd, const char* text)
{
    const ssize_t length = static_cast<ssize_t>(std::strlen(text));
    if (::write(fd, text, static_cast<size_t>(length)) != length)
        _exit(3);
}

// Two seconds, 256 MiB (256 << 20) of extra memory, and a reply of at most 1 MiB (1 << 20).
IsolatedChild::Limits tight()
{
    IsolatedChild::Limits limits;
    limits.seconds = 2;
    limits.extraMemory = 256LL << 20;
    limits.maxReply = 1 << 20;
    return limits;
}

} // namespace

TEST(IsolatedChild, AnAnswerComesBackWhole)
{
    const IsolatedChild::Outcome o = IsolatedChild::run([](int fd) { say(fd, "表一"); }, tight());
    EXPECT_EQ(o.ending, IsolatedChild::Ending::Answered);
    EXPECT_EQ(o.reply, QByteArray("表一"));
}

TEST(IsolatedChild, TheChildMayTakeOnlyItsShareOfMemory)
{
    // Two gigabytes asked for and never touched: only the address-space bound can refuse them.
    const IsolatedChild::Outcome o = IsolatedChild::run(
        [](int fd) {
            // 2 << 30 bytes is 2 GiB, far above the 256 MiB share.
            void* block = std::malloc(size_t(2) << 30);
            say(fd, block ? "granted" : "refused");
            std::free(block);
        },
        tight());
    EXPECT_EQ(o.ending, IsolatedChild::Ending::Answered);
    EXPECT_EQ(o.reply, QByteArray("refused"));
}

TEST(IsolatedChild, WorkThatNeverEndsIsStoppedInTime)
{
    struct Case {
        const char* what;
        std::function<void(int)> work;
    };
    const Case cases[] = {
        {"spinning", [](int) {
             // The empty asm with a memory clobber keeps the compiler from removing a loop with no
             // side effects.
             for (;;)
                 asm volatile("" ::: "memory");
         }},
        {"waiting", [](int fd) {
             // Part of a reply is written first, and the ending must still not count as an answer.
             say(fd, "part of an answer");
             for (;;)
                 ::pause();
         }},
    };
    // A child the limits did not stop would never return: the test run's own timeout catches that.
    for (const Case& c : cases) {
        const IsolatedChild::Outcome o = IsolatedChild::run(c.work, tight());
        EXPECT_NE(o.ending, IsolatedChild::Ending::Answered) << c.what;
    }
}

TEST(IsolatedChild, ACrashOrAnOutsizeAnswerEndsInTheChild)
{
    const IsolatedChild::Outcome crashed = IsolatedChild::run([](int) { ::raise(SIGSEGV); }, tight());
    EXPECT_EQ(crashed.ending, IsolatedChild::Ending::Failed);

    const IsolatedChild::Outcome flood = IsolatedChild::run(
        [](int fd) {
            // 64 KiB chunks are written until a write fails, which exits the child with code 2.
            const QByteArray chunk(64 * 1024, 'x');
            for (;;)
                if (::write(fd, chunk.constData(), size_t(chunk.size())) < 0)
                    _exit(2);
        },
        tight());
    EXPECT_EQ(flood.ending, IsolatedChild::Ending::TooLarge);
    // However much the child wrote, the kept reply is cut to at most maxReply.
    EXPECT_LE(flood.reply.size(), tight().maxReply);
}
