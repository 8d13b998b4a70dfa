/*
 * Reads the fuzzing switches from the environment and drives a seeded mutation loop. run() draws
 * one seed, builds a Mutator from it, and keeps picking a seed input, mutating it and handing it
 * to the caller's check until the time budget runs out or the check returns a fault. Every random
 * choice comes from the Mutator's single generator, so the same seed replays the same inputs. When
 * a fault turns up, the input is written to the temp folder and the fault text is extended with
 * its path and the seed.
 */
#include "support/fuzzing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace Fuzzing {

bool enabled()
{
    // Only the exact text "1" turns fuzzing on; "true" or "yes" leave it off.
    return qEnvironmentVariable("LUMO_FUZZ") == QLatin1StringView("1");
}

std::chrono::seconds duration()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LUMO_FUZZ_SECONDS", &ok);
    // A missing, unparsable, zero or negative value gives the 60-second default.
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 60);
}

quint64 seed()
{
    bool ok = false;
    const quint64 given = qEnvironmentVariable("LUMO_FUZZ_SEED").toULongLong(&ok);
    // Without a parsable seed the steady clock's tick count is used, so runs differ; run() prints
    // whichever seed it used.
    return ok ? given : static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int Mutator::below(int bound)
{
    // A bound of 0 or 1 gives 0 without drawing, which also keeps the modulo away from zero;
    // below(9) gives 0 to 8.
    return bound <= 1 ? 0 : static_cast<int>(m_random() % static_cast<quint64>(bound));
}

QByteArray Mutator::mutate(const QByteArray& input, const QByteArrayList& seeds, const QByteArrayList& tokens)
{
    static const char interesting[] = {0, '\x01', '\x7F', '\x80', '\xFF', '<', '>', '"', '/', '*', '.', '+',
                                       '\r', '\n', '0', '9', '-', 'A', 'Z'};
    QByteArray out = input;
    const int edits = 1 + below(8);
    for (int e = 0; e < edits; ++e) {
        const int size = static_cast<int>(out.size());
        // One past the end is allowed so inserts can append; the byte-setting cases bring it back
        // inside with `% size`.
        const int at = below(size + 1);
        // From 1 to min(size + 1, 64): a 10-byte input gets spans of 1 to 11, which Qt's remove
        // and mid stop at the array's end.
        const int span = 1 + below(std::min(size + 1, 64));
        // Nine choices: cases 0 to 7 and the default for 8.
        switch (below(9)) {
        case 0:
            if (size > 0)
                out[at % size] = static_cast<char>(out[at % size] ^ (1 << below(8)));
            break;
        case 1:
            if (size > 0)
                out[at % size] = interesting[below(sizeof interesting)];
            break;
        case 2:
            out.remove(at, span);
            break;
        case 3:
            // When `at` equals the size, mid gives nothing and the insert adds nothing.
            out.insert(below(size + 1), out.mid(at, span));
            break;
        case 4:
            // Up to 64 bytes repeated up to 256 times, so one edit can add 16,384 bytes.
            out.insert(at, out.mid(at, span).repeated(1 + below(256)));
            break;
        case 5:
            if (!tokens.isEmpty())
                out.insert(at, tokens[below(static_cast<int>(tokens.size()))]);
            break;
        case 6:
            if (!seeds.isEmpty()) {
                const QByteArray& other = seeds[below(static_cast<int>(seeds.size()))];
                // Keeps the head before `at` and appends another seed's tail from a random offset.
                out = out.left(at) + other.mid(below(static_cast<int>(other.size()) + 1));
            }
            break;
        case 7:
            out.truncate(at);
            break;
        default:
            if (size >= 4) {
                // Half the time all ones, else 32 random bits, written in the machine's byte
                // order.
                const quint32 value = below(2) ? 0xFFFFFFFFu : static_cast<quint32>(m_random());
                // `% (size - 3)` keeps all four bytes inside: a 4-byte input can only be
                // overwritten from position 0.
                out.replace(at % (size - 3), 4, QByteArray(reinterpret_cast<const char*>(&value), 4));
            }
            break;
        }
    }
    // Caps each input at 8 << 20 = 8,388,608 bytes.
    return out.left(8 << 20);
}

Report run(const char* name, const QByteArrayList& seeds, const QByteArrayList& tokens,
           const std::function<QString(const QByteArray& input, bool& accepted)>& one, QString& fault)
{
    const quint64 start = seed();
    Mutator mutator(start);
    Report report;
    QElapsedTimer total;
    total.start();
    const qint64 budgetMs = std::chrono::duration_cast<std::chrono::milliseconds>(duration()).count();
    while (total.elapsed() < budgetMs) {
        // The seed list must not be empty: below(0) gives 0 and seeds[0] is read.
        const QByteArray& base = seeds[mutator.below(static_cast<int>(seeds.size()))];
        const QByteArray input = mutator.mutate(base, seeds, tokens);
        QElapsedTimer clock;
        clock.start();
        bool accepted = false;
        fault = one(input, accepted);
        // The slowest single call of `one`, not of the whole loop.
        report.slowestMs = std::max(report.slowestMs, clock.elapsed());
        ++report.runs;
        report.accepted += accepted ? 1 : 0;
        if (!fault.isEmpty()) {
            // The run count is the 1-based number of the failing input, so the fifth input of a
            // harness named "x" is kept as lumo-fuzz-x-5.bin.
            const QString kept = QDir::temp().filePath(QStringLiteral("lumo-fuzz-%1-%2.bin")
                                                           .arg(QString::fromLatin1(name))
                                                           .arg(report.runs));
            QFile file(kept);
            // If the file cannot be written, the fault still names the path.
            if (file.open(QIODevice::WriteOnly))
                file.write(input);
            fault += QStringLiteral(" (input kept in %1; LUMO_FUZZ_SEED=%2 repeats the run)").arg(kept).arg(start);
            break;
        }
    }
    // Printed whether or not a fault was found; the seconds are truncated.
    std::printf("%s: %lld inputs in %lld s, %lld accepted, slowest %lld ms, LUMO_FUZZ_SEED=%llu\n", name,
                static_cast<long long>(report.runs), static_cast<long long>(total.elapsed() / 1000),
                static_cast<long long>(report.accepted), static_cast<long long>(report.slowestMs),
                static_cast<unsigned long long>(start));
    return report;
}

} // namespace Fuzzing
