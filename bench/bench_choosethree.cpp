// Speed of the choose-three statistics on 2000 replies written in any subject order: every reply
// checked, the ones out of canonical order rewritten in one transaction, then counted.
#include "choosethree/combinationstatistics.h"
#include "core/helpers.h"
#include "platform/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kReplies = 2000;

// Reply i names three of the six subjects, a third of them in reversed order.
QString reply(int i)
{
    const QStringList six = Helpers::electiveSubjects().mid(1, 6);
    const int a = i % 6, b = (a + 1 + i / 6 % 5) % 6;
    int c = (b + 1) % 6;
    while (c == a || c == b)
        c = (c + 1) % 6;
    QStringList names{six[a], six[b], six[c]};
    if (i % 3 == 0)
        std::reverse(names.begin(), names.end());
    return u"/"_s + names.join(u'/') + u"/"_s;
}

void SixSubjectStatisticsOfTwoThousandReplies(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    (void)db.open(dir.filePath(QLatin1StringView(Database::FileName)));
    const QStringList six = Helpers::electiveSubjects().mid(1, 6);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Transaction tx(db.connection());
            (void)execute(db.connection(), u"DELETE FROM 选课回信"_s);
            for (int i = 0; i < kReplies; ++i)
                (void)execute(db.connection(), u"INSERT INTO 选课回信 (姓名, 学号, 选课回信) VALUES (?, ?, ?)"_s,
                              {QString(u"学生"_s + QString::number(i)), QString::number(100000 + i), reply(i)});
            static_cast<void>(tx.commit());
        }
        state.ResumeTiming();
        const Result<CombinationCounts> counts = CombinationStatistics::run(db, six, true);
        benchmark::DoNotOptimize(counts.ok());
    }
}
BENCHMARK(SixSubjectStatisticsOfTwoThousandReplies)->Unit(benchmark::kMillisecond);

} // namespace
