// Speed of the one-key backup and restore on a generated plan of 150 classes with full timetables:
// 12 courses, a week of 5 days by 8 periods with every cell taken, 900 teachers (each teaching
// one course in two classes, never twice in one slot), their matching timetables, 20 conditions.
#include "core/sharedstate.h"
#include "division/planbackup.h"
#include "division/planrestore.h"
#include "division/planwipe.h"
#include "platform/database.h"
#include "benchschool.h"
#include "silentdialogs.h"
#include "timetable/lessontext.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
const QStringList& kCourses = BenchSchool::Courses;
// The counts sum to 40, which is exactly 5 days × 8 periods, so every cell of a class's week gets
// a lesson.
constexpr std::array<int, 12> kWeekly{6, 6, 5, 3, 3, 3, 3, 3, 2, 2, 2, 2};   // 40 lessons
constexpr int kClasses = 150;
// With 150 classes, kHalf is 75. Class c and class c + 75 share one teacher for each course.
constexpr int kHalf = kClasses / 2;
constexpr int kDays = 5;
constexpr int kPeriods = 8;

// The week's courses in slot order, dealt round by round so that no course follows itself: a
// class of the second half runs one slot ahead, so a teacher shared by classes c and c + 75 is
// never wanted twice at once.
std::array<int, kDays * kPeriods> dealtWeek()
{
    std::array<int, kDays * kPeriods> week{};
    std::array<int, 12> left = kWeekly;
    // Each round deals one lesson of every course that still has some left. The first round fills
    // slots 0 to 11 with courses 0 to 11. The loop ends at slot 40 because the weekly counts add
    // up to exactly 40.
    for (int slot = 0; slot < kDays * kPeriods;)
        for (int k = 0; k < 12; ++k)
            if (left[k] > 0) {
                --left[k];
                week[slot++] = k;
            }
    return week;
}

QString classNameOf(int c)
{
    // c / 50 picks the grade name and c % 50 + 1 the number within it. For example, c = 73 gives
    // 高二24.
    return QStringList{u"高一"_s, u"高二"_s, u"高三"_s}[c / 50] + QString::number(c % 50 + 1);
}

QString teacherOf(int c, int k)
{
    // The teacher number is k × 75 + c % 75 + 1, so it runs from 1 to 900. For example, course 2
    // of class 5 and of class 80 both give 教156.
    return u"教"_s + QString::number(k * kHalf + c % kHalf + 1);
}

struct BackupSchool {
    QTemporaryDir dir;
    Database db;
    SharedState state;
    SilentDialogs dialogs;
    const QString file = dir.path() + u"/备份.txt"_s;

    BackupSchool()
    {
        must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
        const QSqlDatabase c = db.connection();
        Transaction tx(c);
        must(execute(c, u"INSERT INTO 参数 VALUES (?, ?, 4, 50)"_s, {kDays, kPeriods}));
        for (int p = 1; p <= kPeriods; ++p)
            must(execute(c, u"INSERT INTO 作息表 VALUES (?, ?, '00', ?, '45')"_s,
                         {QString::number(p), QString::number(7 + p), QString::number(7 + p)}));
        const auto [columns, marks] = BenchSchool::addCourseColumns(c);
        for (int n = 1; n <= 12 * kHalf; ++n)
            must(execute(c, u"INSERT INTO 教师表 VALUES (?, '跨级', ?, 2)"_s,
                         {QString(u"教"_s + QString::number(n)), QString::number(13900000000LL + n)}));
        const std::array<int, kDays * kPeriods> dealt = dealtWeek();
        QHash<QString, QVector<QString>> teacherCells;
        for (int cls = 0; cls < kClasses; ++cls) {
            const QString name = classNameOf(cls);
            // The first two characters are the grade and the rest is the class number, so 高二24
            // splits into 高二 and 24.
            QVariantList row{name.left(2), name.mid(2)};
            for (int k = 0; k < 12; ++k)
                row << teacherOf(cls, k) << kWeekly[k];
            must(execute(c, u"INSERT INTO 设课表 ("_s + columns + u") VALUES ("_s + marks + u')', row));
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList courses{name, p}, teachers;
                // The table has seven day columns. Days 6 and 7 stay null.
                for (int d = 1; d <= 7; ++d) {
                    // The slot index runs day by day within each period. For example, day 3 of
                    // period 2 is 2 + 5 = 7.
                    const int slot = (d - 1) + kDays * (p - 1);
                    if (d > kDays) {
                        courses << QVariant();
                        teachers << QVariant();
                        continue;
                    }
                    // Classes of the second half read the dealt week one slot later, wrapping from
                    // 39 to 0. This keeps the two classes that share a teacher from needing that
                    // teacher in the same slot.
                    const int k = dealt[(slot + cls / kHalf) % (kDays * kPeriods)];
                    courses << kCourses[k];
                    teachers << teacherOf(cls, k);
                    // The same teacher comes up for two classes. Resizing to 40 keeps the cells
                    // already filled by the other class.
                    QVector<QString>& cells = teacherCells[teacherOf(cls, k)];
                    cells.resize(kDays * kPeriods);
                    cells[slot] = LessonText::teacherEntry(name, kCourses[k]);
                }
                // The 16 values are the class, the period, seven courses and seven teachers.
                must(execute(c, u"INSERT INTO 班级课表 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                             courses + teachers));
            }
        }
        for (auto it = teacherCells.cbegin(); it != teacherCells.cend(); ++it)
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList row{it.key(), p};
                for (int d = 1; d <= 7; ++d)
                    row << (d > kDays ? QVariant() : QVariant(it.value()[(d - 1) + kDays * (p - 1)]));
                must(execute(c, u"INSERT INTO 教师课表 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s, row));
            }
        // Condition n names course n % 12 and the single class n, which is one of 高一1 to 高一20.
        for (int n = 0; n < 20; ++n)
            must(execute(c, u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1, 条件值2) VALUES (?, '课程', ?, ?, 2, 0)"_s,
                         {QString(u"条件"_s + QString::number(n)), kCourses[n % 12],
                          QString(u"/"_s + classNameOf(n) + u"/"_s)}));
        // The whole plan goes in as one transaction, and the benchmark aborts if the commit fails.
        if (!tx.commit())
            qFatal("the generated plan was not stored");
    }
};

BackupSchool& school()
{
    // The plan is built once, on the first call, and both benchmarks share it.
    static BackupSchool s;
    return s;
}

void BM_OneKeyBackup(benchmark::State& st)
{
    BackupSchool& s = school();
    for (auto _ : st)
        must(PlanBackup::save(s.db, s.file, u"2024/5/6"_s));
    // Reports the size of the file written by the last iteration.
    st.counters["bytes"] = static_cast<double>(QFileInfo(s.file).size());
}
BENCHMARK(BM_OneKeyBackup)->Unit(benchmark::kMillisecond)->Iterations(10);

// From the file to every table, teacher timetables brought in line; the clear before each run
// is not timed.
void BM_OneKeyRestore(benchmark::State& st)
{
    BackupSchool& s = school();
    // An untimed save gives the restore a file to read, whether or not the backup benchmark ran
    // first.
    must(PlanBackup::save(s.db, s.file, u"2024/5/6"_s));
    for (auto _ : st) {
        st.PauseTiming();
        must(PlanWipe(s.db, s.state).deleteAllRows());
        st.ResumeTiming();
        const auto reading = PlanRestore::readFile(s.file);
        // Turns a failed read into a failing Status so that must aborts with the reading's error.
        must(reading ? Status() : Status::failure(reading.error()));
        must(PlanRestore(s.db, s.state).restore(reading->plan, true));
    }
    // These counts come from the shared state as the last restore left it.
    st.counters["classes"] = s.state.ClassCount;
    st.counters["teachers"] = s.state.TeacherCount;
}
BENCHMARK(BM_OneKeyRestore)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
