// Speed of the master-timetable import: a generated workbook of 60 classes, 5 × 8 slots and 12
// courses (2400 lessons) read, checked, written in one transaction and every lesson replayed
// onto the class-mode board, from reading the file to the last placement.
#include "benchschool.h"
#include "freshplans.h"
#include "core/sharedstate.h"
#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "masterimport/masterworkbookimport.h"
#include "platform/database.h"
#include "platform/workbook.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kClasses = 60;
constexpr int kDays = 5;
constexpr int kPeriods = 8;
constexpr int kCourses = 12;

using BenchSchool::must;

// Class i has course (slot + i) mod 12 in each slot; a teacher takes one course in every fifth
// class, so no teacher is wanted twice in one slot and every lesson can be placed.
QString writeMasterWorkbook(const QString& path)
{
    const QStringList courses = MasterPlan::presetCourses().mid(0, kCourses);
    WorkbookWriter book;
    book.addSheet(u"总任课表"_s);
    book.writeText(1, 0, u"班级"_s);
    for (int s = 0; s < kDays * kPeriods; ++s)
        book.writeNumber(1, s + 1, s % kPeriods + 1);
    for (int i = 0; i < kClasses; ++i) {
        book.writeText(i + 2, 0, u"高"_s + QString::number(i / 20 + 1) + u'班' + QString::number(i % 20 + 1));
        for (int s = 0; s < kDays * kPeriods; ++s) {
            const int k = (s + i) % kCourses;
            const QString teacher = u"师"_s + QChar(u'A' + k) + QString::number(i % 5);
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

void BM_MasterWorkbookImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeMasterWorkbook(dir.path() + u"/master.xlsx"_s);
    BenchSchool::importIntoFreshPlans(
        state, dir.path(),
        [&path](Database& db, SharedState& shared) {
            AcceptingQuestions questions;
            return MasterWorkbookImport(db, shared, nullptr).run(path, MasterWorkbookImport::Layout::Own, questions);
        },
        [](const QString& done) { return done.endsWith(u"已全部排入。"_s); });
    state.counters["per_placement"] = benchmark::Counter(kClasses * kDays * kPeriods,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MasterWorkbookImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
