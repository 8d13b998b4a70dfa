// A stored plan in which two classes name one teacher in one slot (a file edited by hand, an
// import of another program's plan): every board and every write name the same class as the
// lesson that holds him there, the class whose rows come first in the table.
#include "core/stateloader.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/planstorage.h"
#include "scheduling/teachermodeboard.h"
#include "scheduling/wholeschoolboard.h"
#include "timetable/lessontext.h"
#include "timetable/timetablestorage.h"

#include "wholeschoolfixture.h"

using namespace Qt::StringLiterals;

namespace {

const Week kWeek{5, 4, 2};

// 张三 named twice in three slots, the classes stored last-named first: 高一3's rows, then
// 高一2's, then 高一1's. His own week names none of them.
struct DoubleBooked : WholeSchoolFixture {
    struct Clash {
        Slot slot;
        QString first;   // the class whose rows come first
        QString second;
    };
    const QVector<Clash> clashes{{{1, 1}, u"高一3"_s, u"高一1"_s},
                                 {{2, 1}, u"高一2"_s, u"高一1"_s},
                                 {{3, 2}, u"高一3"_s, u"高一2"_s}};

    DoubleBooked()
    {
        StateLoader::setBoardColours(state);
        for (const QString& cls : {u"高一3"_s, u"高一2"_s, u"高一1"_s})
            for (int p = 1; p <= 4; ++p)
                t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 师一, 师二, 师三, 师四, 师五) "
                       u"VALUES (?, ?, '', '', '', '', '', '', '', '', '', '')"_s,
                       {cls, p});
        static const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s};
        static const QStringList teachers{u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s};
        for (const Clash& c : clashes)
            for (const QString& cls : {c.first, c.second})
                t.exec(u"UPDATE 班级课表 SET "_s + days[c.slot.day - 1] + u" = '语文', "_s + teachers[c.slot.day - 1]
                           + u" = '张三' WHERE 班级 = ? AND 节序 = ?"_s,
                       {cls, c.slot.period});
    }

    // What a teacher week read by a board shows in each clash slot.
    void expectFirstClassShown(const QHash<QString, TeacherTimetable>& weeks, const char* board) const
    {
        const TeacherTimetable week = weeks.value(u"张三"_s);
        for (const Clash& c : clashes)
            EXPECT_EQ(week.cells.value(kWeek.index(c.slot)), c.first + u".语文"_s)
                << board << " at day " << c.slot.day << " period " << c.slot.period;
    }
};

} // namespace

TEST(DoubleBooked, EveryBoardShowsTheFirstStoredClass)
{
    DoubleBooked f;
    const Result<QHash<QString, TeacherTimetable>> read = TimetableStorage(f.t.db).readTeachers(kWeek);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    f.expectFirstClassShown(*read, "the storage's read");
    const Result<QHash<QString, TeacherTimetable>> one =
        TimetableStorage(f.t.db).readTeachers(kWeek, QSet<QString>{u"张三"_s});
    ASSERT_TRUE(one.ok());
    f.expectFirstClassShown(*one, "the storage's read of one teacher");

    ClassModeBoard classBoard(f.t.db, f.state);
    ASSERT_EQ(classBoard.load(), QString());
    f.expectFirstClassShown(classBoard.plan().teacherTimetables, "the class board");

    WholeSchoolBoard wholeSchool(f.t.db, f.state);
    ASSERT_TRUE(wholeSchool.load().stop.isEmpty());
    f.expectFirstClassShown(wholeSchool.plan().teacherTimetables, "the whole-school board");

    TeacherModeBoard teacherBoard(f.t.db, f.state);
    ASSERT_TRUE(teacherBoard.load().ok());
    const Result<bool> picked = teacherBoard.selectTeacher(u"张三"_s);
    ASSERT_TRUE(picked.ok() && *picked);
    QHash<QString, TeacherTimetable> shown{{u"张三"_s, teacherBoard.teacherWeek()}};
    f.expectFirstClassShown(shown, "the teacher board");
}

TEST(DoubleBooked, EveryWriteRefusesNamingTheFirstStoredClass)
{
    DoubleBooked f;
    const TimetableStorage storage(f.t.db);
    for (const DoubleBooked::Clash& c : f.clashes) {
        // The one class of the three not named in the slot.
        QString other;
        for (const QString& cls : {u"高一1"_s, u"高一2"_s, u"高一3"_s})
            if (cls != c.first && cls != c.second)
                other = cls;
        const QString expected = u"张三 在"_s + LessonText::slotName(c.slot) + u"已有“"_s + c.first + u".语文”，不能再排 "_s
            + other + u" 的语文课。"_s;
        // A lesson placed by hand or by a pass.
        const Status placed = storage.writeLesson(kWeek, other, kWeek.index(c.slot), Lesson{}, Lesson{u"语文"_s, u"张三"_s});
        EXPECT_EQ(placed.error(), u"保存失败："_s + expected);
        // A whole class saved (全校各班, a row of the whole-school board).
        ClassTimetable week{QVector<Lesson>(kWeek.slotCount())};
        week.cells[kWeek.index(c.slot)] = Lesson{u"语文"_s, u"张三"_s};
        const auto saved = storage.writeClass(kWeek, other, week, {u"张三"_s}, {});
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), u"保存失败："_s + expected);
    }
}
