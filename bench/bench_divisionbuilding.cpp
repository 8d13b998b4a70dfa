// Speed of the one-key run of the choose-three division over 210 pending rows: every ordered
// choice of three of the seven subjects as its own row (the seven-subject statistics counts the
// strings as stored), read from 选课分班, merged in pairs and triples with the rising allowance,
// and written back in one transaction.
#include "choicetables/choicedivisionstorage.h"
#include "choosethree/divisionbuilding.h"
#include "core/helpers.h"
#include "platform/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCapacity = 45;

QVector<ChoiceDivisionRow> pendingRows()
{
    const QStringList seven = Helpers::electiveSubjects().mid(1, 7);
    QVector<ChoiceDivisionRow> rows;
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b)
            for (int c = 0; c < 7; ++c) {
                if (a == b || b == c || a == c)
                    continue;
                ChoiceDivisionRow r;
                r.composition = u"/"_s + seven[a] + u"/"_s + seven[b] + u"/"_s + seven[c] + u"/"_s;
                const int n = 1 + (int(rows.size()) * 17 + a * 5) % 40;
                r.count = n;
                r.countText = QString::number(n);
                r.remark = u"0"_s;
                r.numberText = QString::number(rows.size() + 1);
                rows << r;
            }
    return rows;
}

void OneKeyRunOverTwoHundredTenPendingRows(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    (void)db.open(dir.filePath(QLatin1StringView(Database::FileName)));
    const ChoiceDivisionStorage storage(db);
    const QVector<ChoiceDivisionRow> start = pendingRows();
    for (auto _ : state) {
        state.PauseTiming();
        (void)storage.replaceAll(start);
        state.ResumeTiming();
        const Result<QVector<ChoiceDivisionRow>> rows = storage.rows();
        const Result<DivisionBuilding::OneKeyRun> run =
            DivisionBuilding::oneKeyRun(*rows, kCapacity, 2, [] {});
        (void)storage.apply(run->edit);
        benchmark::DoNotOptimize(run->allowance);
        state.counters["merges"] = double(run->edit.inserts.size());
    }
}
BENCHMARK(OneKeyRunOverTwoHundredTenPendingRows)->Unit(benchmark::kMillisecond);

} // namespace
