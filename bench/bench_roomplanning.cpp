// Speed of the room planning of the teaching units: the planner over 35 and over 200 units of one
// moving subject, accepting 35 places into a plan of 250 rows, and the fixed academic-test pass
// over 60 classes and 250 rows.
#include "benchschool.h"
#include "choicetables/planlayout.h"
#include "unitplan/placeprefill.h"
#include "unitplan/plancells.h"
#include "unitplan/roomacceptance.h"
#include "unitplan/roomplanner.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
constexpr int kCapacity = 55;
constexpr int kClasses = 60;

PlanRecord record(qint64 id, const QVariantMap& fields)
{
    PlanRecord r;
    r.id = id;
    for (int p = 0; p < PlanLayout::FieldCount; ++p)
        r.cells << (p == PlanLayout::Key ? QVariant(id) : fields.value(PlanLayout::field(p)));
    return r;
}

// `units` moving units of 物 spread over two grades (sizes 3 to 47), then an administrative
// class keeping 物 for each of 60 classes.
QVector<PlanRecord> movingSubject(int units)
{
    QVector<PlanRecord> out;
    for (int u = 0; u < units; ++u) {
        const QString section = QString::number(u + 1);
        out << record(out.size() + 1, {{u"年级"_s, u % 2 ? u"高一"_s : u"高二"_s}, {u"班别"_s, section},
                                       {u"走一"_s, u"物走"_s}, {u"单元名称"_s, QString(u"物走"_s + section)},
                                       {u"学生数"_s, 3 + (u * 7) % 45}});
    }
    for (int c = 0; c < kClasses; ++c)
        out << record(out.size() + 1, {{u"年级"_s, c % 2 ? u"高一"_s : u"高二"_s}, {u"班别"_s, QString::number(c + 1)},
                                       {u"单元名称"_s, QString(u"行政班"_s + QString::number(c + 1))},
                                       {u"固二"_s, u"物化生"_s}, {u"学生数"_s, 30 + c % 20}});
    return out;
}

void BM_MovingPlanner(benchmark::State& state)
{
    const QVector<PlanRecord> records = movingSubject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PlannerListing l = RoomPlanner::movingListing(records, 1, kCapacity);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_MovingPlanner)->Arg(35)->Arg(200)->Unit(benchmark::kMillisecond);

// A plan of 250 rows in 60 classes of 高二: 35 units moving in 物, 60 administrative classes and
// 155 units of the other subjects; every row counts students in the 业物 and 业化 tests.
struct PlanFile {
    QTemporaryDir dir;
    Database db;

    PlanFile()
    {
        must(db.open(dir.path() + u"/plan.db"_s));
        QSqlDatabase c = db.connection();
        Transaction tx(c);
        const QString insert =
            u"INSERT INTO 分层计划 (年级, 班别, 走一, 单元名称, 固二, 学生数, 授课教师, 业物人数, 业化人数) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        for (int r = 0; r < 250; ++r) {
            const QString section = QString::number(r % kClasses + 1);
            const bool home = r >= 35 && r < 35 + kClasses;
            const QString key = r < 35 ? u"物走"_s : PlanLayout::movingLabel(PlanLayout::initials().at(1 + r % 6));
            const QString name = home ? QString(u"行政班"_s + section) : QString(key + section);
            must(execute(c, insert,
                         {u"高二"_s, section, home ? QVariant() : QVariant(key), name,
                          home ? u"物化生"_s : QString(), 10 + r % 30, home ? u"甲"_s : QString(), 1 + r % 5, 2}));
        }
        if (!tx.commit())
            qFatal("plan not written");
    }
    void reset(const QString& fields) { must(execute(db.connection(), u"UPDATE 分层计划 SET "_s + fields)); }
};

void BM_AcceptMovingPlan(benchmark::State& state)
{
    PlanFile plan;
    const Result<QVector<PlanRecord>> records = PlanCells::read(plan.db);
    const PlannerListing listing = RoomPlanner::movingListing(*records, 1, kCapacity);
    if (listing.unitRows != 35)
        qFatal("35 units expected");
    for (auto _ : state) {
        state.PauseTiming();
        plan.reset(u"上课地点 = NULL, 授课教师 = NULL"_s);
        state.ResumeTiming();
        const Result<QVector<PlanRecord>> now = PlanCells::read(plan.db);
        must(PlanCells::write(plan.db, nullptr,
                              RoomAcceptance::movingChanges(listing, RoomAcceptance::Plan::Second, *now), nullptr));
    }
}
BENCHMARK(BM_AcceptMovingPlan)->Unit(benchmark::kMillisecond);

void BM_FixedAcademicPass(benchmark::State& state)
{
    PlanFile plan;
    for (auto _ : state) {
        state.PauseTiming();
        plan.reset(u"业物地点 = NULL, 业化地点 = '高二'"_s);
        state.ResumeTiming();
        const Result<QVector<PlanRecord>> now = PlanCells::read(plan.db);
        const PlacePrefill::FixedPass pass = PlacePrefill::fixedPass(*now);
        if (pass.changes.size() != 500)
            qFatal("every row's two places expected");
        must(PlanCells::write(plan.db, nullptr, pass.changes, nullptr));
    }
}
BENCHMARK(BM_FixedAcademicPass)->Unit(benchmark::kMillisecond);

} // namespace
