/*
 * Tests that turn students' rows of 学生课表 into timetable message text and write it out. `message`
 * folds one student's period rows into a single string. `studentList` and `build` match reply
 * records against a `RowSet` and produce a `Sheet`, calling a callback for each number the table
 * lacks. `writeWorkbook` saves that sheet to a workbook, which is then read back with
 * `WorkbookReader`.
 */
#include "studenttimetables/timetablemessages.h"

#include "choicetables/replystorage.h"
#include "platform/workbook.h"
#include "support/testdb.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace TimetableMessages;

namespace {

// Rows of 学生课表 as studentTable() reads them: 学号, 姓名, 导师班, 节序, 周一…周日, 备注.
QVariantList row(const QString& number, const QString& name, int period, const QVariantList& days,
                 const QVariant& remark = {})
{
    QVariantList out{number, name, u"高一1"_s, period};
    // `days.value(d)` yields an invalid `QVariant` past the given days, so every row has seven day
    // cells and the 备注 lands in the last column.
    for (int d = 0; d < 7; ++d)
        out << days.value(d);
    return out << remark;
}

QString messageOf(const QVector<QVariantList>& rows, int days, int periods, int morning, Kind kind = Kind::UnitScheme)
{
    // The pointers refer to elements of `rows`, which outlives the call because it is taken by
    // const reference.
    QVector<const QVariantList*> pointers;
    for (const QVariantList& r : rows)
        pointers << &r;
    return message(pointers, days, periods, morning, kind);
}

RowSet table(const QVector<QVariantList>& rows)
{
    RowSet out;
    // The headers follow the column order that `row()` builds.
    out.fields = QStringList{u"学号"_s, u"姓名"_s, u"导师班"_s, u"节序"_s, u"周一"_s, u"周二"_s, u"周三"_s,
                             u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s, u"备注"_s};
    out.rows = rows;
    return out;
}

// One student over four periods of two days, with no Monday lesson in period 4.
const QVector<QVariantList> kExample{
    row(u"1001"_s, u"张三"_s, 1, {u"语文"_s, u"英语"_s}),
    row(u"1001"_s, u"张三"_s, 2, {u"数学"_s, u"物走.高一5"_s}),
    row(u"1001"_s, u"张三"_s, 3, {u"物走.高一5"_s, u"业化.高一3"_s}),
    row(u"1001"_s, u"张三"_s, 4, {QVariant(), u"体育"_s}),
};

} // namespace

TEST(TimetableMessages, TheMessageOfAStudentsRows)
{
    struct Case {
        const char* what;
        QVector<QVariantList> rows;
        int periods, morning;
        QString expected;
    };
    // The blank Tuesday lesson shows as (), and the expected note shows the remark with its bars
    // and spaces removed: 补课.
    QVector<QVariantList> withRemark{row(u"1"_s, u"甲"_s, 1, {u"语文"_s, u" "_s}), row(u"1"_s, u"甲"_s, 2, {u"数学"_s, u"化走"_s}, u" |补|课 "_s)};
    QVector<QVariantList> plain{row(u"1"_s, u"甲"_s, 1, {u"语文"_s, u"英语"_s}), row(u"1"_s, u"甲"_s, 2, {u"数学"_s, u"体育"_s})};
    QVector<QVariantList> longer = plain;
    // With periods set to 2, the expected text drops this third row's lessons but still carries
    // its remark 末行 into the note.
    longer << row(u"1"_s, u"甲"_s, 3, {u"物走.高一5"_s, u"化走.高一6"_s}, u"末行"_s);
    // Rows are read at the period their 节序 names, not at their place in the table.
    const QVector<QVariantList> backwards{plain[1], plain[0]};
    // Period 2 has no row here, so with three periods each day shows () in that place.
    const QVector<QVariantList> gap{plain[0], row(u"1"_s, u"甲"_s, 3, {u"物走.高一5"_s, u"化走.高一6"_s})};
    const QVector<Case> cases{
        {"the example", kExample, 4, 2, u"一语数/物走()二英物走/业化.高一3体注:/物走.高一5/"_s},
        {"a remark only", withRemark, 2, 1, u"一语/数二()/化走注:补课/"_s},
        {"neither remark nor moving lesson", plain, 2, 2, u"一语数/二英体/"_s},
        {"fewer rows than morning periods", plain, 4, 3, u"一语数二英体"_s},
        {"more rows than periods", longer, 2, 1, u"一语/数二英/体注:末行/"_s},
        {"rows stored backwards", backwards, 2, 1, u"一语/数二英/体"_s},
        {"a period without a row", gap, 3, 2, u"一语()/物走二英()/化走注:/物走.高一5/化走.高一6/"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.rows, 2, c.periods, c.morning), c.expected) << c.what;
}

TEST(TimetableMessages, TheSheetFindsEveryNumberAndStopsWhenTold)
{
    const QString longNumber = u"1234567890123456789012345"_s;
    const RowSet rows = table({row(longNumber, u"长号"_s, 1, {u"语文"_s}), row(u"1002"_s, u"李四"_s, 1, {u"数学"_s}),
                               row(u"1001"_s, u"张三"_s, 1, {u"英语"_s})});
    QVector<ReplyRecord> replies{{u"1002"_s, u"李四"_s, {}, {}}, {longNumber, u"长号"_s, {}, {}},
                                 {u"1001"_s, u"张三"_s, {}, {}}, {u"0999"_s, u"王五"_s, {}, {}},
                                 {u"1001"_s, u"张三"_s, {}, {}}, {u"1001"_s, u"张3"_s, {}, {}}};
    // The two identical 1001 张三 replies collapse into one student, giving five. The list is
    // ordered by number and then name, so 张3 sorts before 张三.
    const QVector<Student> students = studentList(replies, Kind::UnitScheme);
    ASSERT_EQ(students.size(), 5);
    EXPECT_EQ(students[0].number, u"0999"_s);
    EXPECT_EQ(students[1].name, u"张3"_s);   // a 学号 with two names gives two rows

    QStringList asked;
    // The callback is asked once, only about 0999, and returning true lets the build go on.
    const Sheet all = build(students, rows, 1, 1, 1, Kind::UnitScheme, [&](const QString& q) {
        asked << q;
        return true;
    });
    EXPECT_EQ(asked, QStringList{u"提示：学生课表中没找到学号 0999继续吗？"_s});
    // The student passed over leaves no row behind, not even a blank one.
    ASSERT_EQ(all.rows.size(), 4);
    EXPECT_EQ(all.passedOver, QStringList{u"0999"_s});
    EXPECT_FALSE(all.stopped);
    // Both 1001 students get the table's name 张三, and numbers are prefixed with N.
    EXPECT_EQ(all.rows[0].number, u"N.1001"_s);
    EXPECT_EQ(all.rows[0].name, u"张三"_s);   // the name of 学生课表
    EXPECT_EQ(all.rows[1].text, u"一英/"_s);
    EXPECT_EQ(all.rows[3].number, u"N."_s + longNumber);
    EXPECT_EQ(all.rows[3].text, u"一语/"_s);

    // Since 0999 comes first, declining at once stops the build before any row is added.
    const Sheet stopped = build(students, rows, 1, 1, 1, Kind::UnitScheme, [](const QString&) { return false; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.rows.isEmpty());
}

TEST(TimetableMessages, TheVariantKeepsLessonsWholeAndNumbersAsNumbers)
{
    const RowSet rows = table({row(u"1001"_s, u"张三"_s, 1, {u"语文"_s, QVariant()}),
                               row(u"1001"_s, u"张叁"_s, 2, {u"物走.高一5"_s, u"业化.高一3"_s}, u"|备|"_s)});
    QVector<ReplyRecord> replies{{u"1001"_s, u"张三"_s, {}, {}}, {u"1001"_s, u"张叁"_s, {}, {}}};
    // Under `Kind::FullChoice` the two names sharing 1001 make a single student.
    const QVector<Student> students = studentList(replies, Kind::FullChoice);
    ASSERT_EQ(students.size(), 1);
    const Sheet sheet = build(students, rows, 2, 2, 1, Kind::FullChoice, [](const QString&) { return true; });
    ASSERT_EQ(sheet.rows.size(), 1);
    // Here the number takes a leading space instead of N., and the name comes from the table's
    // later row, 张叁.
    EXPECT_EQ(sheet.rows[0].number, u" 1001"_s);
    EXPECT_EQ(sheet.rows[0].name, u"张叁"_s);
    // Lessons stay whole, an empty cell shows (), and the remark follows 注; with its bars kept.
    EXPECT_EQ(sheet.rows[0].text, u"一语文/物走.高一5二()/业化.高一3注;|备|"_s);
}

TEST(TimetableMessages, TheWorkbookHoldsTheSheetAndAFailedWriteIsReported)
{
    QTemporaryDir dir;
    Sheet sheet;
    sheet.rows << SheetRow{u"N.1001"_s, u"张三"_s, u"一语"_s} << SheetRow{u"N.1003"_s, u"李四"_s, u"一数"_s};
    const QString path = dir.filePath(u"短信.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(sheet, Kind::UnitScheme, path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const SheetData& s = book->sheets.value(0);
    EXPECT_EQ(s.name, u"全面走班学生课表短信"_s);
    EXPECT_EQ(s.rows.value(0), (QStringList{u"学号"_s, u"姓名"_s, u"课表短信"_s}));
    EXPECT_EQ(s.cell(1, 0), u"N.1001"_s);
    EXPECT_EQ(s.cell(1, 2), u"一语"_s);
    EXPECT_EQ(s.cell(2, 1), u"李四"_s);
    // The subdirectory is never created, so the write reports failure.
    EXPECT_FALSE(writeWorkbook(sheet, Kind::UnitScheme, dir.filePath(u"无此目录/短信.xlsx"_s)).ok());
}
