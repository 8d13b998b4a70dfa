// Speed of the roll call: 2000 students in 40 plan classes over 5 × 8 periods, each class with a
// home lesson, two moving groups and a self-study group in every period. One roll call over the
// tables read once, and the whole-week workbook from reading the tables to the written file.
#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/database.h"
#include "studenttimetables/rollcall.h"
#include "studenttimetables/rollcallworkbooks.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Sizes of the generated school; the roll-call benchmark checks the class list against kClasses,
// and the workbook benchmark checks the statistics against kStudents.
constexpr int kClasses = 40;
constexpr int kStudents = 2000;
constexpr int kDays = 5;
constexpr int kPeriods = 8;

// Maps a zero-based index to a class name, e.g. 0 gives 高一1 and 39 gives 高一40; every table below
// names classes through it, so the names match across tables.
QString className(int i)
{
    return u"高一"_s + QString::number(i + 1);
}

// dir is declared before db, so the temporary directory exists when db opens its file and outlives
// the database on destruction.
struct School {
    QTemporaryDir dir;
    Database db;

    School()
    {
        (void)db.open(dir.filePath(u"dbLumo.db"_s));
        // All the inserts below run inside one transaction, committed at the end of the
        // constructor.
        Transaction tx(db.connection());
        // Each class gets kPeriods rows with the same five courses and teachers, so 40 × 8 = 320
        // class timetable rows.
        for (int c = 0; c < kClasses; ++c)
            for (int p = 1; p <= kPeriods; ++p)
                (void)execute(db.connection(),
                              u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 师一, 师二, 师三, 师四, 师五) "
                              "VALUES (?, ?, '语文', '物走', '数学', '化走', '英语', '甲', '乙', '丙', '丁', '戊')"_s,
                              {className(c), p});
        // Collects each class's students for its 学生名单 in 分层计划 further down.
        QVector<QStringList> names(kClasses);
        for (int s = 0; s < kStudents; ++s) {
            // Students are dealt round-robin, so student 45 goes to class 5 and each class holds
            // 2000 / 40 = 50 students.
            const int c = s % kClasses;
            const QString name = u"学生"_s + QString::number(s);
            names[c] << name;
            (void)execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES (?, ?, ?)"_s,
                          {QString::number(100000 + s), name, className(c)});
            // Writes one 学生课表 row per student and period, 2000 × 8 = 16000 rows, each holding five
            // day cells.
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList row{QString::number(100000 + s), name, className(c), p};
                for (int d = 0; d < kDays; ++d) {
                    // Adding s / kClasses makes classmates differ within a period. For example, s
                    // = 45 gives c = 5; with p = 1 and d = 0 that is (1 + 1 + 0) % 4 = 2, so the
                    // cell is 业化.高一8.
                    const int group = (s / kClasses + p + d) % 4;
                    // Group 0 is the home lesson, 1 the moving group in the next class, 2 the
                    // self-study group two classes on, and 3 is 自习.
                    row << (group == 0   ? u"语文"_s
                            : group == 1 ? u"物走."_s + className((c + 1) % kClasses)
                            : group == 2 ? u"业化."_s + className((c + 2) % kClasses)
                                         : u"自习"_s);
                }
                (void)execute(db.connection(),
                              u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 周二, 周三, 周四, 周五) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                              row);
            }
        }
        // One plan row per class: 物走 held in the next class, 10 students of 业化 two classes on, and
        // the names joined between slashes, e.g. /学生0/学生40/…/ for class 0.
        for (int c = 0; c < kClasses; ++c)
            (void)execute(db.connection(),
                          u"INSERT INTO 分层计划 (年级, 班别, 走一, 上课地点, 业化人数, 业化地点, 学生名单) "
                          "VALUES ('高一', ?, '物走', ?, 10, ?, ?)"_s,
                          {QString::number(c + 1), className((c + 1) % kClasses), className((c + 2) % kClasses),
                           QString(u'/' + names[c].join(u'/') + u'/')});
        // The commit's result is discarded; a failed setup shows up later through the read checks.
        static_cast<void>(tx.commit());
    }
};

void RollCallOfOnePeriod(benchmark::State& state)
{
    School school;
    // The tables are read once, outside the timed loop, so each iteration times only the call
    // itself.
    const auto data = RollCall::Data::read(school.db);
    const QStringList classes = RollCall::loadClasses(school.db).names;
    // Stops the benchmark if the read failed or the class list does not hold all 40 classes.
    if (!data || classes.size() != kClasses) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        // Wednesday, period 5 of the 8 periods.
        const auto rows = RollCall::call(*data, classes, u"周三"_s, u"5"_s, kPeriods);
        if (!rows || rows->isEmpty())
            state.SkipWithError("roll call failed");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(RollCallOfOnePeriod)->Unit(benchmark::kMillisecond);

void WholeWeekWorkbookOf2000Students(benchmark::State& state)
{
    School school;
    const QString path = school.dir.filePath(u"全周.xlsx"_s);
    // The class list is read once; the tables themselves are read again inside every iteration, so
    // the timing runs from reading to the written file.
    const QStringList classes = RollCall::loadClasses(school.db).names;
    for (auto _ : state) {
        namespace W = RollCallWorkbooks;
        const auto data = RollCall::Data::read(school.db);
        if (!data) {
            state.SkipWithError("read failed");
            return;
        }
        const W::Week week = W::wholeWeek(*data, classes, kDays, kPeriods);
        const auto statistics = W::statistics(school.db, *data, kDays, kPeriods);
        // Expects two entries per student, 4000 in all.
        if (!statistics || statistics->size() != kStudents * 2) {
            state.SkipWithError("statistics failed");
            return;
        }
        if (!W::writeWholeWeek(week.rows, *statistics, path))
            state.SkipWithError("write failed");
    }
}
// Three iterations, since each one reads, builds and writes the whole week.
BENCHMARK(WholeWeekWorkbookOf2000Students)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
