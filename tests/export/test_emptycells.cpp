/*
 * Checks that one empty timetable slot comes out of every export the same way, whatever emptied
 * it. kHistories lists five ways for 高一1's Monday period 2 to end up empty. Each loop run builds a
 * fresh fixture, places 语文 on Monday period 1, runs one history, and collects the lines of the
 * micro timetable, the plain-text timetable and the backup. Every run must give the first run's
 * lines. When only the program's own writers touched the cell, the run also checks that no day
 * column was left null.
 */
#include "division/backupwriter.h"
#include "division/planbackup.h"
#include "export/microtimetablefile.h"
#include "export/plaintexttimetable.h"
#include "timetable/timetablestorage.h"

#include "export/exportschool.h"
#include "export/storedtimetables.h"

#include "exportfixture.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Five days of two periods, one in the morning: ten slots, of which only the two Monday ones are
// used.
const Week kWeek{5, 2, 1};
const int kMonday1 = kWeek.index(1, 1);
const int kMonday2 = kWeek.index(1, 2);
const Lesson kChinese{u"语文"_s, u"张三"_s};
const Lesson kMaths{u"数学"_s, u"张三"_s};

// 高一1 has 语文 by 张三 on Monday period 1; its Monday period 2 is empty, left so by one writer.
struct History {
    const char* what;
    std::function<void(const TimetableStorage&, TestDb&)> make;
    bool ownWriters = true;   // the program's own writers alone touched the cell
};

const History kHistories[] = {
    {"never placed", [](const TimetableStorage&, TestDb&) {}},
    {"a lesson taken out again",
     [](const TimetableStorage& s, TestDb&) {
         // Maths is placed in the empty slot and then taken out again, so the cell goes back to
         // empty through the lesson writer.
         ASSERT_TRUE(s.writeLesson(kWeek, u"高一1"_s, kMonday2, {}, kMaths).ok());
         ASSERT_TRUE(s.writeLesson(kWeek, u"高一1"_s, kMonday2, kMaths, {}).ok());
     }},
    {"the class's week saved whole",
     [](const TimetableStorage& s, TestDb&) {
         ASSERT_TRUE(s.writeLesson(kWeek, u"高一1"_s, kMonday2, {}, kMaths).ok());
         // A whole class week with only Monday period 1 filled overwrites the maths placed just
         // before.
         ClassTimetable week{QVector<Lesson>(kWeek.slotCount())};
         week.cells[kMonday1] = kChinese;
         ASSERT_TRUE(s.writeClass(kWeek, u"高一1"_s, week, {u"张三"_s}, {}).ok());
     }},
    {"the teacher's week saved whole",
     [](const TimetableStorage& s, TestDb&) {
         ASSERT_TRUE(s.writeLesson(kWeek, u"高一1"_s, kMonday2, {}, kMaths).ok());
         TeacherTimetable week{QVector<QString>(kWeek.slotCount())};
         week.cells[kMonday1] = u"高一1.语文"_s;
         // The teacher week keeps only 高一1.语文, and the list names 高一1's Monday period 2 with an
         // empty Lesson.
         ASSERT_TRUE(s.writeTeacher(kWeek, u"张三"_s, week, {{u"高一1"_s, kMonday2, Lesson{}}}).ok());
     }},
    {"left null by another program",
     [](const TimetableStorage&, TestDb& t) {
         // Raw SQL sets the period-2 cells to NULL without going through the program's writers,
         // which is why this history is marked false.
         t.exec(u"UPDATE 班级课表 SET 周一 = NULL, 师一 = NULL WHERE 节序 = 2"_s);
         t.exec(u"UPDATE 教师课表 SET 周一 = NULL WHERE 节序 = 2"_s);
     },
     false},
};

// What the exports make of the plan: the micro timetable file, the plain-text timetable and the
// one-key backup's timetable blocks.
QStringList exported(ExportFixture& f)
{
    const ExportSchool school = ExportSchool::from(f.state);
    const Result<StoredClassTimetables> classes = StoredClassTimetables::read(f.db.db);
    const Result<StoredTeacherTimetables> teachers = StoredTeacherTimetables::read(f.db.db);
    EXPECT_TRUE(classes.ok() && teachers.ok());
    if (!classes || !teachers)
        return {};
    QStringList out;
    // The date is a fixed string and the RowSet is empty, so the lines depend only on the stored
    // timetables.
    const Result<MicroTimetable> micro = MicroTimetableFile::build(school, u"2024-09-01"_s, RowSet{}, *classes, *teachers);
    EXPECT_TRUE(micro.ok()) << micro.error().toStdString();
    if (micro)
        out << MicroTimetableFile::lines(*micro);
    out << PlainTextTimetable(school, *classes, *teachers).lines();
    const Result<BackupPlan> plan = PlanBackup::collect(f.db.db);
    EXPECT_TRUE(plan.ok()) << plan.error().toStdString();
    // When collecting the plan fails, a failure result still lets the backup expectation report,
    // and no backup lines are added.
    const Result<QStringList> backup = plan ? BackupWriter::lines(*plan, u"2024-09-01"_s) : Result<QStringList>::failure({});
    EXPECT_TRUE(backup.ok()) << backup.error().toStdString();
    if (backup)
        out << *backup;
    return out;
}

} // namespace

// One empty slot comes out of every export alike whichever writer emptied it, and every writer
// of the program stores it as the empty text.
TEST(EmptyCells, OneEmptySlotIsExportedAlikeWhateverItsHistory)
{
    std::optional<QStringList> first;
    for (const History& h : kHistories) {
        SCOPED_TRACE(h.what);
        ExportFixture f(kWeek.days, kWeek.periods, kWeek.morning, {u"高一1"_s}, {u"张三"_s});
        // The stored parameters repeat kWeek's 5 days, 2 periods and 1 morning period.
        f.db.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (5, 2, 1)"_s);
        const TimetableStorage storage(f.db.db);
        ASSERT_TRUE(storage.writeLesson(kWeek, u"高一1"_s, kMonday1, {}, kChinese).ok());
        h.make(storage, f.db);
        if (h.ownWriters) {
            // Monday, 师一 and Friday cells must hold the empty text, not NULL, after any history
            // run through the program's writers.
            EXPECT_EQ(f.db.column(u"SELECT count(*) FROM 班级课表 WHERE 周一 IS NULL OR 师一 IS NULL OR 周五 IS NULL"_s),
                      QStringList{u"0"_s});
            EXPECT_EQ(f.db.column(u"SELECT count(*) FROM 教师课表 WHERE 周一 IS NULL OR 周五 IS NULL"_s),
                      QStringList{u"0"_s});
        }
        const QStringList lines = exported(f);
        // Every history must produce this line somewhere among the exports.
        EXPECT_TRUE(lines.contains(u"/2//////"_s)) << lines.join(u'\n').toStdString();
        // The first history's lines are the reference that every later history must equal.
        if (!first)
            first = lines;
        else
            EXPECT_EQ(lines, *first);
    }
}
