#pragma once

#include <QByteArray>
#include <functional>

// Runs work we cannot trust (a third-party reader over a hostile file) in a forked child, so a
// crash, a hang or runaway memory ends there: the child may use only so much processor time,
// wall time and address space, and it answers through a pipe that the parent reads with a
// deadline and a size bound.
namespace IsolatedChild {

struct Limits {
    int seconds = 30;                   // processor time in the child, and wall time for its answer
    qint64 extraMemory = 1LL << 30;     // address space the child may take beyond what it inherited
    qint64 maxReply = 256LL << 20;      // bytes of answer the parent takes
};

enum class Ending {
    Answered,   // the work returned and the child exited cleanly
    Failed,     // the child crashed, ran out of memory or exited with an error
    TimedOut,   // no full answer within the time; the child was killed
    TooLarge,   // the answer outgrew maxReply; the child was killed
};

struct Outcome {
    Ending ending = Ending::Failed;
    QByteArray reply;   // what the child wrote, complete only when Answered
};

// `work` runs in the child and writes its answer to the descriptor it is given; it must not
// return into the rest of the program (the child ends as soon as it returns).
Outcome run(const std::function<void(int fd)>& work, const Limits& limits = {});

} // namespace IsolatedChild
