// Speed of the day-block timetable text import: a generated text of 150 classes, 7 days of 12
// periods, every period filled (12,600 lessons, 12 courses, 300 teachers), from reading the file
// to the committed write of the plan and both timetables.
#include "benchschool.h"
#include "freshplans.h"
#include "core/sharedstate.h"
#include "masterimport/dayblocktextimport.h"
#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "timetable/lessontext.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kClasses = 150;
constexpr int kDays = 7;
constexpr int kPeriods = 12;
constexpr int kCourses = 12;

using BenchSchool::must;

// Class i has course (slot + i) mod 12 in each slot, taught by one of 25 teachers of that course.
QString writeDayBlockText(const QString& path)
{
    const QStringList courses = MasterPlan::presetCourses().mid(0, kCourses);
    QStringList lines{u"某校总课表"_s};
    for (int d = 1; d <= kDays; ++d) {
        if (d > 1)
            lines << QString();
        QStringList header{u"班级"_s};
        for (int p = 1; p <= kPeriods; ++p)
            header << LessonText::weekdayName(d) + u'第' + QString::number(p) + u'节';
        lines << header.join(u'\t');
        for (int i = 0; i < kClasses; ++i) {
            QStringList row{BenchSchool::gradeName(i / 50 + 1) + u'班' + QString::number(i % 50 + 1)};
            for (int p = 1; p <= kPeriods; ++p) {
                const int k = ((d - 1) * kPeriods + p + i) % kCourses;
                row << courses[k] + u"  师"_s + QChar(u'A' + k) + QString::number(i % 25);
            }
            lines << row.join(u'\t');
        }
    }
    lines << u"[结束]"_s;
    must(TextFile::writeLines(path, lines));
    return path;
}

// Every value as read, a morning of four periods, Yes to everything.
class AcceptingQuestions : public ImportQuestions {
public:
    bool confirm(const QString&) override { return true; }
    std::optional<QString> ask(const QString&) override { return u"4"_s; }
    void tell(const QString&) override {}
};

void BM_DayBlockTextImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeDayBlockText(dir.path() + u"/课表.txt"_s);
    BenchSchool::importIntoFreshPlans(
        state, dir.path(),
        [&path](Database& db, SharedState& shared) {
            AcceptingQuestions questions;
            return DayBlockTextImport(db, shared, nullptr).run(path, questions);
        },
        [](const QString&) { return true; });
    state.counters["per_lesson"] = benchmark::Counter(kClasses * kDays * kPeriods,
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DayBlockTextImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
