// Speed of the choose-three moving-class planning ("规划刷新") on the generated year of
// choosethreeyear.h (the twenty combinations of six electives, or the 35 of seven).
#include "benchschool.h"
#include "choosethreeyear.h"
#include "choosethree/planningrun.h"
#include "choosethree/plantabletools.h"
#include "platform/database.h"
#include "selection/replytablemodel.h"
#include "choosethree/ui/dialogtalk.h"
#include "silentdialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
// The generated year, stored, and its class rows and students as the planning reads them.
struct PlanningYear {
    QTemporaryDir dir;
    Database db;
    QVector<PlanClassRow> classes;
    QVector<PlanStudent> students;

    // With no argument the year uses the default combinations of ChooseThreeYear.
    explicit PlanningYear(const QStringList& choices = ChooseThreeYear::combinations())
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        const ChooseThreeYear::Year year = ChooseThreeYear::generate(choices);
        ChooseThreeYear::write(db, year);
        for (int k = 0; k < year.classes.size(); ++k) {
            const ChooseThreeYear::ClassRow& r = year.classes[k];
            // Each row carries its composition, count as text, offered, shortage and surplus, and
            // its 1-based position as the last field; the first row gets "1".
            classes.append(
                {r.composition, QString::number(r.count), r.offered, r.shortage, r.surplus, QString::number(k + 1)});
        }
        // Dereferences the read, so it needs a successful read; it runs after write so the
        // students are the stored ones.
        students = *ReplyPlacements::read(db.connection());
    }
};

// A function-local static, built on the first call and then shared by BM_PlanningInMemory and
// BM_PlanningRun. Both work on the same database and rows, and the build time stays outside every
// timed loop.
PlanningYear& year()
{
    static PlanningYear y;
    return y;
}

class YesDialogs : public SilentDialogs {
public:
    // Only yes/no questions are overridden to answer yes; every other dialog keeps SilentDialogs'
    // behaviour.
    bool askYesNo(const QString&, const QString&) override { return true; }
};

// The run in memory, without reading or writing, and what it met.
void planInMemory(benchmark::State& st, const PlanningYear& y, const PlanOptions& options)
{
    // Messages are dropped and every question gets a yes.
    const PlanTalk talk{[](const QString&) {}, [](const QString&) { return true; }};
    PlanOutcome out;
    // Only the last iteration's outcome is kept for the counters.
    for (auto _ : st)
        out = MovePlanning::run(y.classes, y.students, talk, options);
    int merged = 0;
    // A row counts as merged when its composition contains a plus sign.
    for (const PlanClassRow& row : y.classes)
        merged += row.composition.contains(u'+') ? 1 : 0;
    st.counters["classes"] = y.classes.size();
    st.counters["merged"] = merged;
    st.counters["shortages"] = out.shortages.size();
    st.counters["open"] = out.openShortages.size();
    st.counters["incomplete"] = out.incomplete.size();
}

void BM_PlanningInMemory(benchmark::State& st)
{
    planInMemory(st, year(), PlanOptions::sixSubjects());
}
BENCHMARK(BM_PlanningInMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

// Read, plan, and the one committed write; each round starts from students placed by the last.
void BM_PlanningRun(benchmark::State& st)
{
    PlanningYear& y = year();
    YesDialogs dialogs;
    for (auto _ : st) {
        st.PauseTiming();
        // With the clock paused, the home class, the six subject classes and 标记 are cleared for
        // every reply before each timed run.
        must(execute(y.db.connection(), u"UPDATE 选课回信 SET 导师班 = NULL, 物理班 = NULL, 化学班 = NULL, 生物班 = NULL, "
                                        u"历史班 = NULL, 地理班 = NULL, 政治班 = NULL, 标记 = NULL"_s));
        st.ResumeTiming();
        const Result<PlanOutcome> out = PlanningRun(y.db, nullptr).run(dialogTalk(dialogs));
        must(out.ok() ? Status{} : Status::failure(out.error()));
    }
    int surplus = 0;
    for (const PlanClassRow& row : y.classes)
        surplus += row.surplus.isEmpty() ? 0 : row.surplus.count(u'/') - 1;
    st.counters["surplusItems"] = surplus;
}
BENCHMARK(BM_PlanningRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- the seven-subject window's run: the same school choosing among the 35 combinations of seven
// electives (信息 the seventh), and the plan table's export

QStringList sevenSubjectCombinations()
{
    // Adding 信息 to the six subjects gives 35 combinations of three.
    return ChooseThreeYear::combinations(ChooseThreeYear::SixSubjects + QStringList{u"信息"_s});
}

PlanningYear& sevenSubjectYear()
{
    // A separate static year, shared by the two seven-subject benchmarks and the export.
    static PlanningYear y(sevenSubjectCombinations());
    return y;
}

void BM_SevenSubjectPlanningInMemory(benchmark::State& st)
{
    planInMemory(st, sevenSubjectYear(), PlanOptions::sevenSubjects());
}
BENCHMARK(BM_SevenSubjectPlanningInMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SevenSubjectPlanningRun(benchmark::State& st)
{
    PlanningYear& y = sevenSubjectYear();
    SilentDialogs dialogs;
    for (auto _ : st) {
        st.PauseTiming();
        // The same reset for seven subjects, with 信息班 cleared in place of 标记.
        must(execute(y.db.connection(), u"UPDATE 选课回信 SET 导师班 = NULL, 物理班 = NULL, 化学班 = NULL, 生物班 = NULL, "
                                        u"历史班 = NULL, 地理班 = NULL, 政治班 = NULL, 信息班 = NULL"_s));
        st.ResumeTiming();
        const Result<PlanOutcome> out = PlanningRun(y.db, nullptr).run(dialogTalk(dialogs), PlanOptions::sevenSubjects());
        must(out.ok() ? Status{} : Status::failure(out.error()));
    }
}
BENCHMARK(BM_SevenSubjectPlanningRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// "导出保存" of the planned seven-subject year with every field of 选课回信 filled: the grid's rows
// read and the workbook written.
void BM_PlanTableExport(benchmark::State& st)
{
    PlanningYear& y = sevenSubjectYear();
    SilentDialogs dialogs;
    // Plans the year once, untimed, so the class fields are placed before the other fields are
    // filled.
    const Result<PlanOutcome> planned = PlanningRun(y.db, nullptr).run(dialogTalk(dialogs), PlanOptions::sevenSubjects());
    must(planned.ok() ? Status{} : Status::failure(planned.error()));
    ReplyTableModel replies(y.db, nullptr);
    must(replies.reload());
    QStringList sets;
    // Fields ending in 分 get 60.5 to 100.5. 回信号码 gets 139 and an 8-digit rowid, so rowid 7 gives
    // 13900000007. Every other field except names, numbers, 选课回信 and the class fields gets 值 plus
    // the rowid.
    for (const QString& field : replies.fields())
        if (field.endsWith(u'分'))
            sets << SqlIdentifier::quote(field) + u" = 60 + rowid % 41 + 0.5"_s;
        else if (field == u"回信号码"_s)
            sets << SqlIdentifier::quote(field) + u" = printf('139%08d', rowid)"_s;
        else if (field != u"姓名"_s && field != u"学号"_s && field != u"选课回信"_s && !field.endsWith(u"班"_s))
            sets << SqlIdentifier::quote(field) + u" = '值' || rowid"_s;
    must(execute(y.db.connection(), u"UPDATE 选课回信 SET "_s + sets.join(u", "_s)));
    // Reloads so the model holds the filled values before sorting and export.
    must(replies.reload());
    must(replies.sortBy(PlanTableTools::DefaultSortKey));
    const QString path = y.dir.path() + u"/学生走班规划.xlsx"_s;
    // Only the export is timed, overwriting the same file each round.
    for (auto _ : st)
        must(PlanTableTools::exportWorkbook(replies, path));
    st.counters["rows"] = replies.rowCount();
    st.counters["fields"] = replies.fields().size();
}
BENCHMARK(BM_PlanTableExport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
