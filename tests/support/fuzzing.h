#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <chrono>
#include <functional>
#include <random>

// Mutation fuzzing of the file readers inside the ordinary test run. A harness does nothing
// unless LUMO_FUZZ=1; it then mutates its seed files for LUMO_FUZZ_SECONDS (60 by default)
// from LUMO_FUZZ_SEED (the clock by default), and says how to repeat a run that found a fault.
namespace Fuzzing {

bool enabled();
std::chrono::seconds duration();
quint64 seed();

class Mutator {
public:
    explicit Mutator(quint64 seed) : m_random(seed) {}

    // One to eight edits: bits flipped, bytes set to values readers trip on, ranges cut, copied,
    // repeated or spliced from the other seeds, dictionary tokens inserted, the end cut off.
    QByteArray mutate(const QByteArray& input, const QByteArrayList& seeds, const QByteArrayList& tokens);
    int below(int bound);

private:
    std::mt19937_64 m_random;
};

struct Report {
    qint64 runs = 0;
    qint64 accepted = 0;
    qint64 slowestMs = 0;
};

// Runs `one` on mutated inputs until the time is up or it returns a fault (a non-empty text);
// the failing input is then kept in a file whose path goes into the fault.
Report run(const char* name, const QByteArrayList& seeds, const QByteArrayList& tokens,
           const std::function<QString(const QByteArray& input, bool& accepted)>& one, QString& fault);

} // namespace Fuzzing
