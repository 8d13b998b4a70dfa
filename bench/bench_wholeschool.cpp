// Speed of the whole-school board on a generated school of 150 classes, 12 courses, 200 teachers,
// a week of 6 days by 8 periods with every class's timetable saved (36 lessons each) and 20
// conditions: the board's load, and one unit's availability on a row.
#include "core/sharedstate.h"
#include "platform/database.h"
#include "benchschool.h"
#include "scheduling/wholeschoolboard.h"
#include "timetable/lessontext.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;

constexpr int kClasses = 150;
constexpr int kTeachers = 200;
constexpr int kDays = 6;
constexpr int kPeriods = 8;
// Weekly periods per course, in the order of BenchSchool::Courses; they add up to 36, each class's
// saved lessons.
const int kWeekly[12] = {6, 6, 5, 3, 3, 2, 2, 2, 2, 3, 1, 1};

// The teacher number is (cls * 12 + course * 7) % 200 + 1; for example, class 3 and course 2 give
// (36 + 14) % 200 + 1 = 51, so 教师51.
QString teacherOf(int cls, int course)
{
    return u"教师"_s + QString::number((cls * 12 + course * 7) % kTeachers + 1);
}

// dir is declared before db, so the directory exists when the plan opens there. Members are
// destroyed in reverse order, so db is closed before the directory goes.
struct WholeSchool {
    QTemporaryDir dir;
    Database db;
    SharedState state;

    WholeSchool()
    {
        must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
        const QSqlDatabase c = db.connection();
        must(execute(c, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s, {kDays, kPeriods, 4}));
        const auto [columns, marks] = BenchSchool::addCourseColumns(c);
        Transaction tx(c);
        for (const QString& k : BenchSchool::Courses)
            must(execute(c, u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {k}));
        for (int cls = 0; cls < kClasses; ++cls) {
            // Classes 0–49 are 高一, 50–99 高二 and 100–149 高三; the label is cls % 50 + 1.
            const QString name = BenchSchool::gradeName(cls / 50 + 1);
            const QString label = QString::number(cls % 50 + 1);
            QVariantList row{name, label};
            for (int k = 0; k < 12; ++k)
                row << teacherOf(cls, k) << kWeekly[k];
            must(execute(c, u"INSERT INTO 设课表 ("_s + columns + u") VALUES ("_s + marks + u')', row));
            // A saved week: the courses laid out in turn, one lesson per cell.
            int course = 0, given = 0;
            // Cells are filled period by period across the 6 days, and course moves on after
            // kWeekly[course] lessons. The 36 lessons therefore fill periods 1–6 exactly, and
            // periods 7 and 8 stay empty.
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList binds{QString(name + label), p};
                QVariantList teachers;
                for (int d = 1; d <= 7; ++d) {
                    // 周日 (d = 7) is always null, as is every cell after the twelfth course.
                    if (d > kDays || course >= 12) {
                        binds << QVariant();
                        teachers << QVariant();
                        continue;
                    }
                    binds << BenchSchool::Courses[course];
                    teachers << teacherOf(cls, course);
                    if (++given >= kWeekly[course]) {
                        ++course;
                        given = 0;
                    }
                }
                // The bindings are the class, the period, the seven day columns, then the seven
                // teacher columns, matching the order of the column list.
                must(execute(c, u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日, 师一, 师二, "
                                u"师三, 师四, 师五, 师六, 师日) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                             binds + teachers));
            }
        }
        // Each of the 20 conditions covers 高一1 to 高一10 for course n % 12 and sets the value 2 in
        // its own column 条件值(n + 1).
        for (int n = 0; n < 20; ++n) {
            QString range = u"/"_s;
            for (int m = 0; m < 10; ++m)
                range += BenchSchool::gradeName(1) + QString::number(m + 1) + u'/';
            must(execute(c, u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值"_s + QString::number(n + 1)
                                + u") VALUES (?, '课程', ?, ?, 2)"_s,
                         {QString(u"条件"_s + QString::number(n)), BenchSchool::Courses[n % 12], range}));
        }
        static_cast<void>(tx.commit());
    }
};

// Built on first use and shared by both benchmarks; the call comes before each timing loop, so
// generation is never timed.
WholeSchool& school()
{
    static WholeSchool s;
    return s;
}

void BM_WholeSchoolLoad(benchmark::State& st)
{
    WholeSchool& s = school();
    WholeSchoolBoard board(s.db, s.state);
    for (auto _ : st) {
        const WholeSchoolBoard::LoadOutcome out = board.load();
        // A non-empty stop text means the load was refused, and the benchmark is skipped with that
        // text.
        if (!out.stop.isEmpty())
            st.SkipWithError(qPrintable(out.stop));
    }
    st.counters["rows"] = board.rowCount();
}
BENCHMARK(BM_WholeSchoolLoad)->Unit(benchmark::kMillisecond);

void BM_WholeSchoolUnitAvailability(benchmark::State& st)
{
    WholeSchool& s = school();
    WholeSchoolBoard board(s.db, s.state);
    board.load();
    // Row 75, in the middle of the board.
    board.selectRow(kClasses / 2);
    // A pending lesson on the row, so the working week differs from the saved one.
    board.chooseUnit(0);
    board.rightClickCell(kClasses / 2, 0);
    for (auto _ : st)
        board.chooseUnit(1);
    // These counters read the state left by the last choice: its free slots and, from the
    // painting, the slots marked as time conflicts.
    st.counters["free"] = double(board.freeSlots().size());
    int conflicts = 0;
    for (const auto& a : board.painting().perSlot)
        conflicts += a.state == SlotState::TimeConflict;
    st.counters["conflicts"] = conflicts;
}
BENCHMARK(BM_WholeSchoolUnitAvailability)->Unit(benchmark::kMicrosecond);

} // namespace
