/*
 * Tests the single-subject export. A lesson counts when its trimmed course begins with the
 * subject, and a null or empty course never does. A subject name longer than two characters is
 * refused. The workbook has two sheets showing the same lessons, one with teachers and one with
 * courses alone, and the sheet with teachers comes first and is active.
 */
#include "export/exportschool.h"
#include "export/singlesubjectworkbook.h"
#include "export/storedtimetables.h"

#include "exportfixture.h"

using namespace Qt::StringLiterals;

TEST(SingleSubjectWorkbook, ALessonIsTakenWhenItsCourseBeginsWithTheSubject)
{
    const struct {
        QString subject;
        QVariant course;
        bool taken;
    } cases[] = {
        {u"数学"_s, u"数学"_s, true},
        {u"数学"_s, u"数学竞赛"_s, true},
        {u"数学"_s, u"高一数学"_s, false},   // contains the subject without beginning with it
        {u"语"_s, u"语文"_s, true},          // one character begins a longer course
        {u"语"_s, u"英语"_s, false},
        {u"物理"_s, u" 物理 "_s, true},      // blanks at the ends do not count
        {u"物理"_s, u"物"_s, false},
        {u"数学"_s, QVariant(), false},
        {u"数学"_s, u""_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleSubjectWorkbook::matches(c.course, c.subject), c.taken)
            << qPrintable(c.subject) << " / " << qPrintable(c.course.toString());
}

// "𠀀𠀁" is four UTF-16 units but two characters, so the limit counts code points and not the length
// of the `QString`.
TEST(SingleSubjectWorkbook, SubjectsLongerThanTwoCharactersAreRefused)
{
    EXPECT_EQ(SingleSubjectWorkbook::refusal(u"语文课"_s), u"科目名称不合法。"_s);
    EXPECT_EQ(SingleSubjectWorkbook::refusal(u"数学"_s), QString());
    EXPECT_EQ(SingleSubjectWorkbook::refusal(u"数"_s), QString());
    // Characters are counted as the clerk sees them, as every course name is.
    EXPECT_EQ(SingleSubjectWorkbook::refusal(u"𠀀𠀁"_s), QString());
    EXPECT_EQ(SingleSubjectWorkbook::refusal(u"𠀀𠀁𠀂"_s), u"科目名称不合法。"_s);
}

// Worked through for 高一1: period 1 has 数学 on day 1, taken, and 高一数学 on day 2, not taken. Period 2
// has 语文, not taken, then 数学竞赛, taken. The day-by-day columns are therefore 数学, "", "", 数学竞赛.
// 高一2's " 数学 " appears trimmed. An assignment cell joins course and teacher with two spaces, and a
// null teacher leaves "数学竞赛  ".
TEST(SingleSubjectWorkbook, BothSheetsShowTheSameLessonsTheAssignmentSheetInFront)
{
    ExportFixture f(2, 2, 1, {u"高一1"_s, u"高一2"_s});
    f.classRow(u"高一1"_s, 1, {u"数学"_s, u"高一数学"_s}, {u"李四"_s, u"王五"_s});
    f.classRow(u"高一1"_s, 2, {u"语文"_s, u"数学竞赛"_s}, {u"张三"_s, QVariant()});
    f.classRow(u"高一2"_s, 2, {u" 数学 "_s, u"英语"_s}, {u"李四"_s, u"钱七"_s});
    const ExportSchool school = ExportSchool::from(f.state);
    const Result<StoredClassTimetables> stored = StoredClassTimetables::read(f.db.db);
    ASSERT_TRUE(stored.ok());
    const QString path = f.path(u"单科.xlsx"_s);
    ASSERT_TRUE(SingleSubjectWorkbook(u"数学"_s, school, *stored).write(path).ok());

    const WorkbookData book = readBack(path);
    ASSERT_EQ(sheetNames(book), (QStringList{u"单科课表--数学任课"_s, u"单科课表--数学"_s}));
    EXPECT_EQ(book.activeSheet, 0);
    const SheetData& assignments = book.sheets[0];
    const SheetData& courses = book.sheets[1];
    // Columns: A, then day 1 periods 1-2, day 2 periods 1-2.
    EXPECT_EQ(courses.rows.value(2), (QStringList{u"高一1"_s, u"数学"_s, u""_s, u""_s, u"数学竞赛"_s}));
    EXPECT_EQ(courses.rows.value(3), (QStringList{u"高一2"_s, u""_s, u"数学"_s, u""_s, u""_s}));
    EXPECT_EQ(assignments.rows.value(2), (QStringList{u"高一1"_s, u"数学  李四"_s, u""_s, u""_s, u"数学竞赛  "_s}));
    EXPECT_EQ(assignments.rows.value(3), (QStringList{u"高一2"_s, u""_s, u"数学  李四"_s, u""_s, u""_s}));
    EXPECT_EQ(courses.rows.value(1), (QStringList{u"班级"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s}));
}
