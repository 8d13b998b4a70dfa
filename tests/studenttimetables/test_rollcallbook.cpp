/*
 * Exercises RollCallBook against a RecordingSurface that keeps each drawn text with its position
 * and each ruled line, so the tests can check the layout in millimetres. The tests cover the
 * sample text and how many characters fit on a line. They check where one entry's captions, values
 * and names land, how name lists are cut into lines of kPerLine characters, and how entries and
 * long lists spill onto further pages. They also check that print() reports either success or the
 * printer's failure through a callback. entry() builds rows whose name list has an exact character
 * count, and nameLines() picks the name lines out of each page.
 */
#include <gtest/gtest.h>
#include "studenttimetables/rollcallbook.h"

#include "support/recordingprinter.h"

using namespace Qt::StringLiterals;
using RollCall::Row;

namespace {

// On the recording surface at 11 points a Chinese character is 3.85 mm wide and "/" 1.925 mm;
// the usable width of a 200 mm page is 168 mm, which the sample's first 50 characters reach.
constexpr int kPerLine = 48;
const QString kTitle = u"周三第5节   考勤名册 "_s;
const QString kContinued = u"周三第5节   考勤名册--- "_s;

// Names come as "甲/" pairs plus a trailing "乙" when the count is odd, so the text after "人:" has
// exactly nameCharacters characters; for 5 it is "甲/甲/乙". Only the home class and that count vary
// between rows.
Row entry(const QString& homeClass, int nameCharacters)
{
    QString names = QString(u"甲/"_s).repeated(nameCharacters / 2);
    if (nameCharacters % 2)
        names += u'乙';
    return {homeClass, u"高一3"_s, u"物走.高一3"_s, u"李老师"_s, u" 9人:"_s + names};
}

// The student lines of every page: the texts that are neither titles nor table cells.
QVector<QStringList> nameLines(const RecordingSurface& surface)
{
    QVector<QStringList> out;
    for (const RecordedPage& page : surface.pages) {
        out.append(QStringList());
        for (const RecordedText& t : page.texts)
            if (!t.text.startsWith(u"  "_s) && !t.text.startsWith(u"周三第5节"_s))
                out.last() << t.text;
    }
    return out;
}

} // namespace

TEST(RollCallBook, SampleAndCharactersPerLine)
{
    const QString sample = RollCallBook::sample();
    // 154 characters with 41 slashes split into 42 pieces.
    EXPECT_EQ(sample.size(), 154);
    EXPECT_EQ(sample.count(u'/'), 41);
    EXPECT_EQ(sample.split(u'/').size(), 42);
    RecordingSurface surface;
    surface.setFontSize(11);
    EXPECT_EQ(RollCallBook::charactersPerLine(surface, 168), kPerLine);
}

TEST(RollCallBook, OneEntryAsCaptionsValuesAndNameLines)
{
    RecordingSurface surface;
    // The day and period arrive padded with spaces, yet the title still matches kTitle, so the
    // drawing trims them before composing it.
    RollCallBook::draw(surface, {{u"高一1"_s, u"高一1"_s, u"语文"_s, u"王老师"_s, u" 2人:甲/乙/"_s}}, u" 周三"_s,
                       u"5 "_s);
    ASSERT_EQ(surface.pages.size(), 1);
    // The count " 2人" is drawn as a value cell, while the names after the colon go on their own
    // line below the table.
    EXPECT_EQ(surface.texts(), (QStringList{kTitle, u"  导师班 "_s, u"  教室"_s, u"  课程"_s, u"  教师"_s,
                                            u"  学生人数 "_s, u"  高一1"_s, u"  高一1"_s, u"  语文"_s, u"  王老师"_s,
                                            u"   2人"_s, u"甲/乙/"_s}));
    // Y0 = 5.74, LH = 6.888, columns 33.6 mm apart from 16 mm.
    const RecordedPage& page = surface.pages.first();
    // Traced positions: the title sits at Y0 = 5.74 and the captions one line height plus 1 mm
    // lower, at 13.628. The values sit another 6.888 below, and the names at Y0 + 3·LH + 1.5 =
    // 27.904. Columns start at 16 mm, so the second value sits at x = 49.6.
    EXPECT_NEAR(page.texts[0].at.y(), 5.74, 1e-9);
    EXPECT_NEAR(page.texts[1].at.y(), 5.74 + 6.888 + 1, 1e-9);
    EXPECT_NEAR(page.texts[7].at.x(), 16 + 33.6, 1e-9);
    EXPECT_NEAR(page.texts[6].at.y(), 5.74 + 2 * 6.888 + 1, 1e-9);
    EXPECT_NEAR(page.texts[11].at.y(), 5.74 + 3 * 6.888 + 1.5, 1e-9);
    EXPECT_EQ(page.lines.size(), 2 * (2 + 6));
    // The first ruled line ends at 184 mm, which is the 16 mm left margin plus the 168 mm usable
    // width.
    EXPECT_NEAR(page.lines.first().to.x(), 16 + 168, 1e-9);
}

TEST(RollCallBook, NamesCutIntoFullLines)
{
    struct Case { int characters; QStringList lastLines; int lines; };
    // 10 characters fit on one line, 96 fill exactly two, and 97 leave the odd "乙" alone on a
    // third line.
    for (const Case& c : {Case{10, {}, 1}, Case{2 * kPerLine, {}, 2}, Case{2 * kPerLine + 1, {u"乙"_s}, 3}}) {
        RecordingSurface surface;
        RollCallBook::draw(surface, {entry(u"高一1"_s, c.characters)}, u"周三"_s, u"5"_s);
        const QStringList lines = nameLines(surface).first();
        ASSERT_EQ(lines.size(), c.lines) << c.characters;
        if (c.lines > 1) {
            EXPECT_EQ(lines.first().size(), kPerLine);
        }
        if (!c.lastLines.isEmpty()) {
            EXPECT_EQ(lines.last(), c.lastLines.first());
        }
    }
}

TEST(RollCallBook, EntriesAndNamesBreakToNewPages)
{
    // Each entry of one name line takes three line heights: the 14th starts below Y0 + H − 2·LH.
    QVector<Row> rows;
    for (int i = 1; i <= 14; ++i)
        rows << entry(u"班"_s + QString::number(i), 4);
    RecordingSurface surface;
    RollCallBook::draw(surface, rows, u"周三"_s, u"5"_s);
    // Thirteen entries fit on the first page and the 14th moves to the second, which opens with
    // the ordinary title because no names were cut.
    ASSERT_EQ(surface.pages.size(), 2);
    EXPECT_NE(surface.find(u"  班13"_s, 0), nullptr);
    EXPECT_EQ(surface.pages[1].texts.first().text, kTitle);
    EXPECT_NE(surface.find(u"  班14"_s, 1), nullptr);

    // Names running past the bottom go on under the continuation title, none lost.
    RecordingSurface longList;
    // 45 × kPerLine characters give 45 name lines, more than one page holds.
    RollCallBook::draw(longList, {entry(u"高一1"_s, 45 * kPerLine)}, u"周三"_s, u"5"_s);
    ASSERT_EQ(longList.pages.size(), 2);
    const RecordedText& continued = longList.pages[1].texts.first();
    EXPECT_EQ(continued.text, kContinued);
    // On the continued page the names follow the title directly, at Y0 + LH + 1.5 = 14.128, with
    // no caption or value row.
    EXPECT_NEAR(longList.pages[1].texts[1].at.y(), 5.74 + 6.888 + 1.5, 1e-9);
    const QVector<QStringList> lines = nameLines(longList);
    EXPECT_EQ(lines[0].size() + lines[1].size(), 45);
}

TEST(RollCallBook, PrintsOneJobOrSaysWhyNot)
{
    QStringList told;
    const auto tell = [&told](const QString& text) { told << text; };
    RecordingPrinter printer;
    // With a working printer, print() calls tell once with the completion message and leaves one
    // portrait document.
    RollCallBook::print(printer, {entry(u"高一1"_s, 4)}, u"周三"_s, u"5"_s, tell);
    EXPECT_EQ(told, QStringList{u"已完成 周三第5节考勤名册打印。"_s});
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_EQ(printer.documents.first().orientation, PageOrientation::Portrait);

    told.clear();
    RecordingPrinter broken;
    // With failEndAt set to 0 the printer fails, and tell receives only the printer's own failure
    // text.
    broken.failEndAt = 0;
    RollCallBook::print(broken, {entry(u"高一1"_s, 4)}, u"周三"_s, u"5"_s, tell);
    EXPECT_EQ(told, QStringList{broken.failure});
}
