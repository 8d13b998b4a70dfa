// Speed of the timetable workbooks on a full week of a large school: 150 classes and 300
// teachers, 7 days of 12 periods, every slot filled. Each run reads the timetables from the
// database, lays the workbook out and writes the .xlsx file.
#include "benchschool.h"
#include "core/sharedstate.h"
#include "export/classtimetableworkbook.h"
#include "export/exportschool.h"
#include "export/mastertimetableworkbook.h"
#include "export/storedtimetables.h"
#include "export/teachertimetableworkbook.h"
#include "platform/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// 7 days of 12 periods give 84 slots for each class, and every one is filled.
constexpr int kClasses = 150;
constexpr int kTeachers = 300;
constexpr int kDays = 7;
constexpr int kPeriods = 12;

const QStringList kCourses{u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s,
                           u"历史"_s, u"地理"_s, u"政治"_s, u"体育"_s, u"音乐"_s, u"美术"_s};

// A failed status ends the process with its error text, so a benchmark never times a broken step.
void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error()));
}

QString teacherName(int t)
{
    return u"师"_s + QString::number(t + 1);
}

struct GeneratedSchool {
    QTemporaryDir dir;
    Database db;
    SharedState state;

    GeneratedSchool()
    {
        must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
        // startUp runs first; the sizes, names and bell times set after it are those the exports
        // read.
        state.startUp(dir.path());
        state.DaysPerWeek = kDays;
        state.PeriodsPerDay = kPeriods;
        state.MorningPeriods = 5;
        state.ClassCount = kClasses;
        state.TeacherCount = kTeachers;
        // Both name lists begin with an empty entry, so class cls is at index cls + 1, which is
        // how the loops below address it.
        state.ClassNames = {QString()};
        state.TeacherNames = {QString()};
        // Each bell list gets kPeriods + 1 entries, all "08".
        for (QStringList* bells : {&state.PeriodStartHour, &state.PeriodStartMinute, &state.PeriodEndHour,
                                   &state.PeriodEndMinute})
            *bells = QStringList(kPeriods + 1, u"08"_s);
        for (int c = 0; c < kClasses; ++c)
            state.ClassNames << BenchSchool::gradeName(c / 50 + 1) + QString::number(c % 50 + 1) + u"班"_s;
        for (int t = 0; t < kTeachers; ++t)
            state.TeacherNames << teacherName(t);

        const QSqlDatabase c = db.connection();
        Transaction tx(c);
        const QString classInsert =
            u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日, 师一, 师二, 师三, 师四, "
            "师五, 师六, 师日) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // Each teacher's week is indexed [teacher][period - 1][day - 1] and collected while the
        // class rows are written. Slots the loop never sets stay null QVariants.
        QVector<QVector<QVariantList>> teacherWeeks(kTeachers, QVector<QVariantList>(kPeriods, QVariantList(kDays)));
        for (int cls = 0; cls < kClasses; ++cls) {
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList courses, teachers;
                for (int d = 1; d <= kDays; ++d) {
                    // For example, class 0, day 1 and period 1 give k = 12 % 12 = 0 (语文) and t = 0
                    // (师1).
                    const int k = (cls + d * 5 + p * 7) % kCourses.size();
                    const int t = (cls * 2 + k) % kTeachers;
                    courses << kCourses[k];
                    teachers << teacherName(t);
                    // A teacher's cell holds the class name, a dot and the course.
                    teacherWeeks[t][p - 1][d - 1] = QString(state.ClassNames[cls + 1] + u'.' + kCourses[k]);
                }
                must(execute(c, classInsert, QVariantList{state.ClassNames[cls + 1], p} + courses + teachers));
            }
        }
        // One row per teacher and period, 3600 in all, written from the collected weeks.
        for (int t = 0; t < kTeachers; ++t)
            for (int p = 1; p <= kPeriods; ++p)
                must(execute(c,
                             u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                             QVariantList{teacherName(t), p} + teacherWeeks[t][p - 1]));
        static_cast<void>(tx.commit());
    }

    // Workbooks are written inside the temporary directory, so they go when the school is
    // destroyed.
    QString target(const QString& name) const { return dir.filePath(name); }
};

// Built once, on the first call before a timing loop, and shared by the three workbook benchmarks.
GeneratedSchool& school()
{
    static GeneratedSchool s;
    return s;
}

// Each iteration times the whole export: ExportSchool from the shared state, the stored timetables
// read from the database, then the workbook written. A failed read becomes a failure status, so
// must stops the run either way.
template <typename Stored, typename Book>
void writeOnce(benchmark::State& st, const QString& file)
{
    GeneratedSchool& s = school();
    for (auto _ : st) {
        const ExportSchool exported = ExportSchool::from(s.state);
        const Result<Stored> stored = Stored::read(s.db);
        must(stored ? Book(exported, *stored).write(s.target(file)) : Status::failure(stored.error()));
    }
}

void BM_MasterWorkbook(benchmark::State& st)
{
    writeOnce<StoredClassTimetables, MasterTimetableWorkbook>(st, u"总课表.xlsx"_s);
}
// The iteration count is fixed at 5 for each workbook.
BENCHMARK(BM_MasterWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClassWorkbook(benchmark::State& st)
{
    writeOnce<StoredClassTimetables, ClassTimetableWorkbook>(st, u"班级课表.xlsx"_s);
}
BENCHMARK(BM_ClassWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TeacherWorkbook(benchmark::State& st)
{
    writeOnce<StoredTeacherTimetables, TeacherTimetableWorkbook>(st, u"教师课表.xlsx"_s);
}
BENCHMARK(BM_TeacherWorkbook)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
