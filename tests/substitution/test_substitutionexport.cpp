/*
 * Checks the substitution export in three ways: the bell-time strings built from the shared period
 * hour and minute lists, the xlsx workbook written for a frame, and the plain text lines for
 * printing. The workbook tests read the file back through WorkbookReader for sheet names and cell
 * texts. They also use cellAlignment, which parses the zipped sheet and styles XML directly, to
 * find the alignment a cell ends up with. Each frame is built the same way: choose the absent
 * teacher, add a substitute, hand lessons over, then add any further substitutes, whose weeks stay
 * empty.
 */
#include "substitution/substitutionexport.h"

#include "platform/workbook.h"
#include "substitutionfixture.h"
#include "support/zipentry.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sizes the cell vector to the week's slot count before writing, so week.index(slot) always lands
// inside it; every other cell stays an empty string.
TeacherTimetable weekWith(const Week& week, Slot slot, const QString& text)
{
    TeacherTimetable t;
    t.cells.resize(week.slotCount());
    t.cells[week.index(slot)] = text;
    return t;
}

// The alignment attributes of a cell's style as the saved file holds them: the cell's `s` index
// in the sheet part, then that entry of the cell formats in the styles part. Empty for a cell
// the sheet does not hold.
QXmlStreamAttributes cellAlignment(const QString& path, const char* sheetPart, const QString& ref)
{
    // Takes the `s` of the first `c` element whose `r` equals the reference. A matching cell
    // without `s` reads as 0, the first cell format. No match leaves style at -1.
    QXmlStreamReader sheet(zipEntry(path, sheetPart));
    int style = -1;
    while (style < 0 && !sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == u"c"_s && sheet.attributes().value(u"r"_s) == ref)
            style = sheet.attributes().value(u"s"_s).toInt();
    }
    if (style < 0)
        return {};
    // Counts `xf` entries only once `cellXfs` has opened, so `xf` entries of lists earlier in the
    // part are skipped; index starts at -1 so the first counted entry is 0. If the wanted entry
    // has no `alignment` child, index moves past it and the closing `cellXfs` ends the search
    // empty.
    QXmlStreamReader styles(zipEntry(path, "xl/styles.xml"));
    bool inCellFormats = false;
    int index = -1;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isEndElement() && styles.name() == u"cellXfs"_s)
            return {};
        if (!styles.isStartElement())
            continue;
        if (styles.name() == u"cellXfs"_s)
            inCellFormats = true;
        else if (inCellFormats && styles.name() == u"xf"_s)
            ++index;
        else if (inCellFormats && index == style && styles.name() == u"alignment"_s)
            return styles.attributes();
    }
    return {};
}

TEST(SubstitutionExport, BellTimesFillMissingPartsWithZeros)
{
    SharedState state;
    // Entry 0 of each list is left blank, so period p reads entry p. Period 1 gives 08:00-08:45,
    // period 2 has no end and gets 09:05-00:00, and period 3 has nothing and gets 00:00-00:00.
    state.PeriodStartHour = {QString(), u"08"_s, u"09"_s};
    state.PeriodStartMinute = {QString(), u"00"_s, u"05"_s};
    state.PeriodEndHour = {QString(), u"08"_s};
    state.PeriodEndMinute = {QString(), u"45"_s};
    EXPECT_EQ(SubstitutionExport::bellTimes(state, 3),
              (QStringList{u"08:00-08:45"_s, u"09:05-00:00"_s, u"00:00-00:00"_s}));
}

TEST(SubstitutionExport, WorkbookHoldsOneTimetableSheetPerSubstituteLastFirst)
{
    const Week week{5, 8, 4};
    SubstitutionFrame frame(week);
    frame.chooseAbsent(u"张三"_s, weekWith(week, {2, 3}, u"高一5.语文"_s));
    frame.addSubstitute(u"李四"_s, weekWith(week, {1, 1}, u" 高二1.数学 "_s));
    // Handing over before the last two substitutes are added keeps the absent lesson with the
    // first substitute only.
    frame.assignAll();
    frame.addSubstitute(u"王:五"_s, {});
    frame.addSubstitute(u"赵六"_s, {});
    QStringList bells;
    // Pads the hour to two digits: p = 1 gives 08:00-08:45, p = 8 gives 15:00-15:45.
    for (int p = 1; p <= 8; ++p)
        bells << u"%1:00-%1:45"_s.arg(7 + p, 2, 10, QChar(u'0'));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"代课表.xlsx"_s);
    ASSERT_TRUE(SubstitutionExport::writeWorkbook(path, frame, bells).ok());
    const auto book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    // Sheets come last-added first, so index 0 is the last substitute and index 2 the first.
    ASSERT_EQ(book->sheets.size(), 3);
    EXPECT_EQ(book->sheets[0].name, u"赵六"_s);
    EXPECT_EQ(book->sheets[1].name, u"王_五"_s);   // ":" is refused in a sheet name
    EXPECT_EQ(book->sheets[2].name, u"李四"_s);
    EXPECT_EQ(book->activeSheet, 0);

    // Row 0 holds the headings, column 0 the period numbers, column 1 the bell times and columns 2
    // to 6 Monday to Friday. Row 9 and column 7 lie past the eight periods and five days and stay
    // empty.
    const SheetData& s = book->sheets[2];
    EXPECT_EQ(s.cell(0, 0), QString());
    EXPECT_EQ(s.cell(0, 1), u"时  间"_s);
    EXPECT_EQ(s.cell(0, 2), u"星期一"_s);
    EXPECT_EQ(s.cell(0, 6), u"星期五"_s);
    EXPECT_EQ(s.cell(0, 7), QString());
    EXPECT_EQ(s.cell(1, 0), u"1"_s);
    EXPECT_EQ(s.cell(8, 0), u"8"_s);
    EXPECT_EQ(s.cell(1, 1), u"08:00-08:45"_s);
    EXPECT_EQ(s.cell(8, 1), u"15:00-15:45"_s);
    // The substitute's own lesson is stored trimmed. The handed-over lesson at day 2, period 3
    // sits at row 3, column 3, with a slash and the absent teacher's name after it.
    EXPECT_EQ(s.cell(1, 2), u"高二1.数学"_s);
    EXPECT_EQ(s.cell(3, 3), u"高一5.语文/张三"_s);
    EXPECT_EQ(s.cell(9, 0), QString());
}

TEST(SubstitutionExport, TheBodyShrinksLongEntriesToFitTheirCells)
{
    const Week week{5, 8, 4};
    SubstitutionFrame frame(week);
    frame.chooseAbsent(u"王霞"_s, weekWith(week, {2, 3}, u"高一1.语课"_s));
    frame.addSubstitute(u"李四"_s, {});
    frame.assignAll();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"代课表.xlsx"_s);
    ASSERT_TRUE(SubstitutionExport::writeWorkbook(path, frame, {}).ok());
    ASSERT_EQ(WorkbookReader::read(path)->sheets[0].cell(3, 3), u"高一1.语课/王霞"_s);

    // The body is C2:G9 with 5 days and 8 periods; the headings, numbers and bell times keep
    // their size.
    for (const auto& [ref, shrinks] : {std::pair{u"D4"_s, true}, std::pair{u"C2"_s, true}, std::pair{u"G9"_s, true},
                                       std::pair{u"C1"_s, false}, std::pair{u"B2"_s, false}, std::pair{u"A9"_s, false}}) {
        // With one substitute the only sheet is sheet1.xml; D4 is the cell checked above as
        // zero-based (3, 3).
        const QXmlStreamAttributes alignment = cellAlignment(path, "xl/worksheets/sheet1.xml", ref);
        EXPECT_EQ(alignment.value(u"shrinkToFit"_s) == u"1"_s, shrinks) << ref.toStdString();
        EXPECT_EQ(alignment.value(u"horizontal"_s), u"center"_s) << ref.toStdString();
        EXPECT_FALSE(alignment.hasAttribute(u"wrapText"_s)) << ref.toStdString();
    }
}

TEST(SubstitutionExport, WithoutSubstitutesOneBlankSheet)
{
    // With no substitutes the single sheet takes a default name, and the bell times still fill
    // column 1, with row 2 holding period 2's.
    const Week week{5, 2, 1};
    SubstitutionFrame frame(week);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.xlsx"_s);
    ASSERT_TRUE(SubstitutionExport::writeWorkbook(path, frame, {u"08:00-08:45"_s, u"09:00-09:45"_s}).ok());
    const auto book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    ASSERT_EQ(book->sheets.size(), 1);
    EXPECT_EQ(book->sheets[0].name, u"代课表"_s);
    EXPECT_EQ(book->sheets[0].cell(2, 1), u"09:00-09:45"_s);
    EXPECT_EQ(book->sheets[0].cell(1, 2), QString());
}

TEST(SubstitutionExport, AWorkbookThatCannotBeWrittenIsAFailure)
{
    SubstitutionFrame frame(Week{5, 2, 1});
    // A path inside a folder that does not exist must come back as a failed status that carries a
    // message.
    const Status s = SubstitutionExport::writeWorkbook(u"/nonexistent-folder/x/代课表.xlsx"_s, frame, {});
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.error().isEmpty());
}

TEST(SubstitutionExport, TextBlocksInPrintColumns)
{
    const Week week{2, 2, 1};
    SubstitutionFrame frame(week);
    frame.chooseAbsent(u"张三"_s, weekWith(week, {1, 1}, u"高一1.语文"_s));
    frame.addSubstitute(u"李四"_s, {});
    frame.assignAll();
    frame.addSubstitute(u"王五"_s, {});
    // Each substitute gets a block: a blank line, the name line, a blank line, the tab-separated
    // heading, then one line per period, with an empty cell written as three spaces.
    const QStringList expected{
        u""_s,
        u"       李四 班："_s,
        u""_s,
        u"\t节次\t星期一\t星期二"_s,
        u"    \t1  \t高一1.语文/张三"_s,   // too long for its column: the next day moves to a new line
        u"            \t"_s,
        u"    \t2  \t   \t"_s,
        u""_s,
        u"       王五 班："_s,
        u""_s,
        u"\t节次\t星期一\t星期二"_s,
        u"    \t1  \t   \t"_s,
        u"    \t2  \t   \t"_s,
    };
    EXPECT_EQ(SubstitutionExport::textLines(frame), expected);
}

} // namespace
