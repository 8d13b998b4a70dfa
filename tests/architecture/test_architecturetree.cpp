#include "architecturescan.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

// The source tree against its documented layering. Violations that were there when the test came
// (tests/architecture/known_violations.txt) are tolerated until they are removed; a new one fails, and
// so does a listed one that is gone, so the list only ever shrinks.
namespace {

QSet<QString> knownViolations(bool* readable)
{
    QFile file(QStringLiteral(LUMO_SOURCE_DIR "/tests/architecture/known_violations.txt"));
    *readable = file.open(QIODevice::ReadOnly);
    QSet<QString> known;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.simplified();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            known << line;
    }
    return known;
}

TEST(Architecture, SourceTreeKeepsTheOrderOfAreasAndTheTableOwners)
{
    const Architecture::Report report = Architecture::scan(QStringLiteral(LUMO_SOURCE_DIR));
    ASSERT_TRUE(report.problems.isEmpty()) << report.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(report.rules.areas.size(), 10);
    ASSERT_GE(report.rules.owners.size(), 20);

    bool readable = false;
    const QSet<QString> known = knownViolations(&readable);
    ASSERT_TRUE(readable) << "tests/architecture/known_violations.txt";

    QStringList added;
    QSet<QString> found;
    for (const Architecture::Violation& v : report.violations) {
        found << v.key();
        if (!known.contains(v.key()))
            added << v.describe();
    }
    QStringList gone;
    for (const QString& line : known)
        if (!found.contains(line))
            gone << line;
    gone.sort();
    EXPECT_TRUE(added.isEmpty()) << "breaks the layering of docs/architecture.md:\n"
                                 << added.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "mended: remove these lines from tests/architecture/known_violations.txt:\n"
                                << gone.join(QLatin1Char('\n')).toStdString();
}

}
