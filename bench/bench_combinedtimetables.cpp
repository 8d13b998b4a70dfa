// Speed of the combined-timetable window's two heavy steps: reading the unit and custom
// timetables when the window opens (200 units of 12 periods), and the workbook of 150 unit
// timetables of 12 periods × 7 days with its summary, read afresh from 单元课表 and written.
#include "core/sharedstate.h"
#include "export/combinedtimetablebook.h"
#include "export/combinedtimetableworkbook.h"
#include "platform/database.h"
#include "timetable/combinedtimetablestorage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 7;
constexpr int kPeriods = 12;

void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error()));
}

// A plan of `units` teaching units, each with a saved unit timetable whose every cell is filled.
struct GeneratedUnits {
    QTemporaryDir dir;
    Database db;
    Week week{kDays, kPeriods, 5};

    explicit GeneratedUnits(int units)
    {
        must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
        const CombinedTimetableWrites writes(db, nullptr, nullptr);
        for (int u = 0; u < units; ++u) {
            const QString name = u"单元"_s + QString::number(u + 1);
            must(execute(db.connection(), u"INSERT INTO 分层计划 (单元名称) VALUES (?)"_s, {name}));
            QVector<QVariantList> periods;
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList days;
                for (int d = 1; d <= kDays; ++d)
                    days << QVariant(u"高一"_s + QString::number(u % 20 + 1) + u".物理"_s);
                periods << days;
            }
            must(writes.replace(CombinedTimetableStorage::Table::Unit, name, periods));
        }
    }
};

void BM_CombinedWindowLoad(benchmark::State& st)
{
    GeneratedUnits units(200);
    for (auto _ : st) {
        CombinedTimetableBook book(units.db, units.week);
        const Result<QStringList> loaded = book.load();
        if (!loaded)
            qFatal("%s", qPrintable(loaded.error()));
        benchmark::DoNotOptimize(book.records(CombinedKind::Unit).size());
    }
}
BENCHMARK(BM_CombinedWindowLoad)->Unit(benchmark::kMillisecond);

void BM_CombinedUnitWorkbook(benchmark::State& st)
{
    GeneratedUnits units(150);
    CombinedTimetableBook book(units.db, units.week);
    if (!book.load())
        qFatal("load failed");
    const QStringList bells(kPeriods, u"08:00-08:45"_s);
    for (auto _ : st) {
        if (!book.reloadUnits())
            qFatal("reload failed");
        QVector<TimetableRecord> records = book.records(CombinedKind::Unit);
        records.removeLast();
        must(CombinedTimetableWorkbook(units.week, bells, CombinedKind::Unit, records)
                 .write(units.dir.path() + u"/单元课表.xlsx"_s));
    }
}
BENCHMARK(BM_CombinedUnitWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
