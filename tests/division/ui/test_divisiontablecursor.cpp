/*
 * Checks how DivisionTableCursor maps slider values to class names and columns to courses, how it
 * finds a division cell by class and course, and when EditLock lets a press unlock the table. The
 * fixture supplies the database and the loaded state that these static helpers read.
 */
#include "division/divisiontablecursor.h"
#include "division/editlock.h"

#include "divisiontablefixture.h"

using namespace Qt::StringLiterals;

namespace {

using DivisionCursorTest = DivisionFixture;

TEST_F(DivisionCursorTest, SliderValuesNameClassesAndCourses)
{
    // Slider values inside the class range give a string, which may be empty; a value past the
    // range gives no value at all.
    EXPECT_EQ(DivisionTableCursor::classAt(state, 0), u""_s);
    EXPECT_EQ(DivisionTableCursor::classAt(state, 3), u"高一11"_s);
    EXPECT_EQ(DivisionTableCursor::classAt(state, 5), u""_s);
    EXPECT_EQ(DivisionTableCursor::classAt(state, 151), std::nullopt);
    EXPECT_EQ(DivisionTableCursor::courseAt(state, 3), u"语文"_s);
    EXPECT_EQ(DivisionTableCursor::courseAt(state, 5), u"数学"_s);
    // Only columns 3 and 5 name a course here; every other listed column gives no value.
    for (int column : {0, 1, 2, 4, 6, 7})
        EXPECT_EQ(DivisionTableCursor::courseAt(state, column), std::nullopt) << column;
}

TEST_F(DivisionCursorTest, LookupFindsTheClassByGradeAndLabel)
{
    // 高二 rows come after 高一 rows and before another 高一 row: each is found by its own name.
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文) VALUES ('高一', '3', '孙八')"_s);
    // A stored period count of 0 must read back as an empty box, the same as a row with no count
    // at all.
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '4', '孙八', 0)"_s);
    // No periods, stored or not, leave the box empty: a number typed into it is that number.
    struct Case { QString cls; QString course; int row; QString teacher; QString hours; };
    const Case cases[] = {
        {u"高一1"_s, u"数学"_s, 0, u"李四"_s, u"6"_s},
        {u"高一2"_s, u"数学"_s, 1, u""_s, u""_s},
        {u"高二1"_s, u"语文"_s, 3, u"钱七"_s, u"4"_s},
        {u" 高一3 "_s, u"语文"_s, 4, u"孙八"_s, u""_s},
        {u"高一4"_s, u"语文"_s, 5, u"孙八"_s, u""_s},
    };
    for (const Case& c : cases) {
        const auto cell = DivisionTableCursor::lookup(t.db, c.cls, c.course);
        ASSERT_TRUE(cell.has_value()) << c.cls.toStdString();
        EXPECT_EQ(cell->row, c.row);
        EXPECT_EQ(cell->teacher, c.teacher);
        EXPECT_EQ(cell->hours, c.hours);
    }
    // An unknown grade, a course with no column, and an empty class name each give no cell.
    EXPECT_FALSE(DivisionTableCursor::lookup(t.db, u"高三1"_s, u"语文"_s));
    EXPECT_FALSE(DivisionTableCursor::lookup(t.db, u"高一1"_s, u"英语"_s));
    EXPECT_FALSE(DivisionTableCursor::lookup(t.db, u""_s, u"语文"_s));
}

TEST_F(DivisionCursorTest, UnlockIsRefusedWhileLessonsArePlaced)
{
    // A press locks only from the unlocked caption; the initial and locked captions do not lock.
    EXPECT_FALSE(EditLock::pressLocks(EditLock::initialCaption()));
    EXPECT_TRUE(EditLock::pressLocks(EditLock::unlockedCaption()));
    EXPECT_FALSE(EditLock::pressLocks(EditLock::lockedCaption()));
    // The refusal stays non-empty while class timetable rows exist, and becomes empty once they
    // are deleted.
    EXPECT_TRUE(EditLock::unlockRefusal(t.db).startsWith(u"重要提示：当前系统内已有班级课表和教师课表的排课内容"_s));
    t.exec(u"DELETE FROM 班级课表"_s);
    EXPECT_EQ(EditLock::unlockRefusal(t.db), u""_s);
}

} // namespace
