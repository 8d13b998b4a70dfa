/*
 * Tests the plain-text timetable export: the written bytes must equal the golden file, a day block
 * keeps a column for a period that has no stored row, and the static `classCell` and `teacherCell`
 * helpers turn one stored field into cell text.
 */
#include "export/plaintexttimetable.h"

#include "textfixture.h"

using namespace Qt::StringLiterals;

TEST(PlainTextTimetable, WritesTheGoldenFileInGb18030WithCrlf)
{
    TextFixture f;
    f.read();
    const QString path = f.path(u"课表.txt"_s);
    ASSERT_TRUE(PlainTextTimetable(f.school, *f.classes, *f.teachers).write(path).ok());
    const QByteArray written = fileBytes(path);
    const QByteArray expected = golden(u"plaintext/expected.txt"_s);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(written, expected) << written.toStdString();
}

// The fixture stores 高一1 rows only for periods 1 and 3, so on 星期二 period 1 is null, period 2 is
// missing, and period 3 holds 物理化学.
TEST(PlainTextTimetable, DayBlocksKeepAnEmptyItemForAPeriodWithoutARow)
{
    TextFixture f;
    f.read();
    const QStringList lines = PlainTextTimetable(f.school, *f.classes, *f.teachers).lines();
    // Period 2 has no row: its item stays, so period 3's course stands under heading 3.
    const qsizetype heading = lines.indexOf(u"\t星期二总课表"_s);
    ASSERT_GE(heading, 0);
    EXPECT_EQ(lines.value(heading + 1).split(u'\t'), (QStringList{u" "_s, u"时间"_s, u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(lines.value(heading + 2).split(u'\t'), (QStringList{u" "_s, u"高一1"_s, u""_s, u""_s, u"物理化学"_s}));
}

// `teacherCell` gives "0" for any text without a dot and keeps at most two characters after the
// dot, so "高一10.信息技术" becomes "高一10.信息" while "初一1.语文" and "高一1." stay whole.
TEST(PlainTextTimetable, CellTexts)
{
    const struct {
        QVariant field;
        QString classCell;
        QString teacherCell;
    } cases[] = {
        {QVariant(), u""_s, u"0"_s},   // an empty cell, null or empty text alike
        {u""_s, u""_s, u"0"_s},
        {u"语文"_s, u"语文"_s, u"0"_s},
        {u"初一1.语文"_s, u"初一1.语文"_s, u"初一1.语文"_s},
        {u"高一10.信息技术"_s, u"高一10.信息技术"_s, u"高一10.信息"_s},
        {u"高一1."_s, u"高一1."_s, u"高一1."_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainTextTimetable::classCell(c.field), c.classCell) << qPrintable(c.field.toString());
        EXPECT_EQ(PlainTextTimetable::teacherCell(c.field), c.teacherCell) << qPrintable(c.field.toString());
    }
}
