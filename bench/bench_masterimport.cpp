// Speed of the master-timetable import: a generated workbook of 5 × 8 slots and 12 courses
// (60 classes: 2400 lessons) read, checked, written and every lesson replayed onto the
// class-mode board in one transaction, from reading the file to the commit. The second
// benchmark runs it as the window does, with the state and an open class board following
// every notice on the plan's notifier.
#include "benchschool.h"
#include "freshplans.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "masterimport/masterworkbookimport.h"
#include "platform/database.h"
#include "platform/workbook.h"
#include "scheduling/classmodeboard.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 5;
constexpr int kPeriods = 8;
constexpr int kCourses = 12;

using BenchSchool::must;

// Class i has course (slot + i) mod 12 in each slot; a teacher takes one course in twelve
// classes in a row, so no teacher is wanted twice in one slot and every lesson can be placed.
QString writeMasterWorkbook(const QString& path, int classes)
{
    const QStringList courses = MasterPlan::presetCourses().mid(0, kCourses);
    WorkbookWriter book;
    book.addSheet(u"总任课表"_s);
    book.writeText(1, 0, u"班级"_s);
    for (int s = 0; s < kDays * kPeriods; ++s)
        book.writeNumber(1, s + 1, s % kPeriods + 1);
    for (int i = 0; i < classes; ++i) {
        book.writeText(i + 2, 0, BenchSchool::gradeName(i / 20 + 1) + u'班' + QString::number(i % 20 + 1));
        for (int s = 0; s < kDays * kPeriods; ++s) {
            const int k = (s + i) % kCourses;
            const QString teacher = u"师"_s + QChar(u'A' + k) + QString::number(i / kCourses);
            book.writeText(i + 2, s + 1, courses[k] + u"  "_s + teacher);
        }
    }
    must(book.save(path));
    return path;
}

// Every value as read, the one sheet, a morning of four periods.
class AcceptingQuestions : public ImportQuestions {
public:
    bool confirm(const QString&) override { return true; }
    std::optional<QString> ask(const QString& prompt) override
    {
        return prompt.startsWith(u"所指定文件"_s) ? u"1"_s : u"4"_s;
    }
    void tell(const QString&) override {}
};

// Each iteration into a fresh plan. With the board open, the state and an open class board
// take every notice as the window does, reading the classes and teachers a notice names or
// loading afresh.
void importMaster(benchmark::State& state, int classes, bool boardOpen)
{
    QTemporaryDir dir;
    const QString path = writeMasterWorkbook(dir.path() + u"/master.xlsx"_s, classes);
    BenchSchool::importIntoFreshPlans(
        state, dir.path(),
        [&path, boardOpen](Database& db, SharedState& shared) {
            ChangeNotifier notifier;
            StateReloader reloader(std::make_unique<PlanStateSource>(db), shared, notifier);
            ClassModeBoard open(db, shared, &notifier);
            if (boardOpen) {
                open.load();
                QObject::connect(&notifier, &ChangeNotifier::changed, [&open](const DataChange& change) {
                    if (open.applyChange(change) == ClassModeBoard::ChangeEffect::LoadNeeded)
                        open.load();
                });
            }
            AcceptingQuestions questions;
            return MasterWorkbookImport(db, shared, boardOpen ? &notifier : nullptr)
                .run(path, MasterWorkbookImport::Layout::Own, questions);
        },
        [](const QString& done) { return done.endsWith(u"已全部排入。"_s); });
    state.counters["per_placement"] = benchmark::Counter(classes * kDays * kPeriods,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

void BM_MasterWorkbookImport(benchmark::State& state)
{
    importMaster(state, 60, false);
}
BENCHMARK(BM_MasterWorkbookImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The classes as the argument.
void BM_MasterWorkbookImportBoardOpen(benchmark::State& state)
{
    importMaster(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_MasterWorkbookImportBoardOpen)->Arg(60)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
