// Speed of the teaching-unit plan's deletion: 30 units taken out of a plan of 250, each unit with
// a timetable of 8 periods, all in one transaction with the check of the names that remain.
#include "platform/database.h"
#include "unitplan/planediting.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Half of the units, those with u below 125, go to 高一 and the rest to 高二.
constexpr int kUnits = 250;
constexpr int kDeleted = 30;
constexpr int kPeriods = 8;

// Writes kUnits rows to 分层计划 and kPeriods rows to 单元课表 for each of them, all in one transaction.
// Insert results are discarded, and so is the commit result.
void fill(const Database& db)
{
    const QStringList moving{u"物走"_s, u"化走"_s, u"生走"_s, u"历走"_s, u"地走"_s};
    Transaction tx(db.connection());
    for (int u = 0; u < kUnits; ++u) {
        const QString grade = u < kUnits / 2 ? u"高一"_s : u"高二"_s;
        const QString section = QString::number(u % 50 + 1);
        // The index suffix keeps every name distinct even where prefix and section repeat; for
        // example, u = 7 gives moving[2] and section 8, so "生走8_7".
        const QString name = moving[u % moving.size()] + section + u'_' + QString::number(u);
        (void)execute(db.connection(),
                      u"INSERT INTO 分层计划 (年级, 班别, 走一, 单元名称, 学生数, 学生名单) VALUES (?, ?, ?, ?, 12, '/甲/乙/')"_s,
                      {grade, section, moving[u % moving.size()], name});
        for (int p = 1; p <= kPeriods; ++p)
            (void)execute(db.connection(), u"INSERT INTO 单元课表 (名称, 节序, 周一) VALUES (?, ?, '物理')"_s, {name, p});
    }
    static_cast<void>(tx.commit());
}

void DeleteThirtyUnitsOfTwoHundredFifty(benchmark::State& state)
{
    for (auto _ : state) {
        // The temporary directory, the fresh database and the fill are kept out of the timing, so
        // each timed deletion starts from a new plan of 250 units.
        state.PauseTiming();
        QTemporaryDir dir;
        Database db;
        (void)db.open(dir.filePath(u"dbLumo.db"_s));
        fill(db);
        QVector<qint64> ids;
        for (int i = 0; i < kDeleted; ++i)
            ids << 1 + i * (kUnits / kDeleted);
        state.ResumeTiming();
        if (!PlanEditing::deleteUnits(db, nullptr, ids, nullptr))
            state.SkipWithError("deletion failed");
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
// The iteration count is fixed because each iteration rebuilds the whole plan untimed.
BENCHMARK(DeleteThirtyUnitsOfTwoHundredFifty)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
