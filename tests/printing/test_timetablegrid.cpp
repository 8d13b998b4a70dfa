#include "printing/timetablegrid.h"

#include "support/recordingprinter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kEps = 1e-9;

PrintTimetable sheet(const QString& title)
{
    PrintTimetable s;
    s.title = fixedText(title, 46);
    for (auto& period : s.cells)
        period.fill(fixedText(QString(), 32));
    return s;
}

GridText text(double titleSize = 22, int bodySize = 12)
{
    GridText t;
    t.title = u"教师课程表"_s;
    t.titleSize = titleSize;
    t.bodySize = bodySize;
    t.titleColor = 0x0000FF;
    t.headerColor = 0x00FF00;
    t.bodyColor = 0xFF0000;
    t.lineColor = 0x808080;
    return t;
}

void expectAt(const RecordedText* t, double x, double y)
{
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->at.x(), x, kEps) << t->text.toStdString();
    EXPECT_NEAR(t->at.y(), y, kEps) << t->text.toStdString();
}

QVector<RecordedLine> rules(const RecordedPage& page, bool horizontalOnes)
{
    QVector<RecordedLine> out;
    for (const RecordedLine& l : page.lines)
        if (horizontalOnes ? l.from.y() == l.to.y() : l.from.x() == l.to.x())
            out << l;
    return out;
}
QVector<RecordedLine> horizontal(const RecordedPage& page) { return rules(page, true); }
QVector<RecordedLine> vertical(const RecordedPage& page) { return rules(page, false); }

// The rules of a week shape: the width of every horizontal rule from the top, and which of them
// start at the half column (so the morning and afternoon labels stand in merged cells).
struct RuleCase {
    Week week;
    QVector<int> widths;
    QVector<int> indented;   // 1-based rule numbers
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.week.days << " days, " << c.week.periods << " periods, " << c.week.morning << " in the morning";
}

class GridRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(GridRules, HorizontalAndVerticalRulesFollowTheWeek)
{
    const RuleCase& c = GetParam();
    RecordingSurface s;
    const QRectF rect(10, 20, 180, 120);
    drawTimetableGrid(s, rect, c.week, sheet(u"张三老师"_s), text(), GridStyle::teacher());
    const double r = rect.height() / (c.week.periods + 4);
    const double col = rect.width() / (c.week.days + 1);

    const QVector<RecordedLine> rows = horizontal(s.pages[0]);
    ASSERT_EQ(rows.size(), c.widths.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].width, c.widths[i]);
        EXPECT_NEAR(rows[i].from.y(), 20 + (i + 2) * r, kEps);
        EXPECT_NEAR(rows[i].from.x(), c.indented.contains(i + 1) ? 10 + col / 2 : 10, kEps);
        EXPECT_NEAR(rows[i].to.x(), 190, kEps);
        EXPECT_EQ(rows[i].color, 0x808080u);
    }
    // The day columns with their thick outer borders, then the rule splitting the label column.
    const QVector<RecordedLine> columns = vertical(s.pages[0]);
    ASSERT_EQ(columns.size(), c.week.days + 3);
    for (int j = 0; j < c.week.days + 2; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_NEAR(columns[j].from.x(), 10 + j * col, kEps);
        EXPECT_EQ(columns[j].width, j == 0 || j == c.week.days + 1 ? 5 : 1);
        EXPECT_NEAR(columns[j].from.y(), 20 + 2 * r, kEps);
        EXPECT_NEAR(columns[j].to.y(), 20 + (c.week.periods + 3) * r, kEps);
    }
    EXPECT_NEAR(columns.last().from.x(), 10 + col / 2, kEps);
    EXPECT_EQ(columns.last().width, 1);
}

INSTANTIATE_TEST_SUITE_P(
    WeekShapes, GridRules,
    ::testing::Values(
        RuleCase{{5, 8, 4}, {5, 3, 1, 1, 1, 3, 1, 1, 1, 5}, {3, 4, 5, 7, 8, 9}},
        RuleCase{{7, 12, 4}, {5, 3, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 5}, {3, 4, 5, 7, 8, 9, 10, 11, 12, 13}},
        // Mornings only: the morning rule is the bottom rule.
        RuleCase{{5, 8, 8}, {5, 3, 1, 1, 1, 1, 1, 1, 1, 5}, {3, 4, 5, 6, 7, 8, 9}},
        // More morning periods than periods: no morning rule inside the grid.
        RuleCase{{6, 6, 7}, {5, 3, 1, 1, 1, 1, 1, 5}, {3, 4, 5, 6, 7}},
        RuleCase{{5, 8, 0}, {5, 3, 1, 1, 1, 1, 1, 1, 1, 5}, {3, 4, 5, 6, 7, 8, 9}},
        RuleCase{{1, 1, 1}, {5, 3, 5}, {}}));

// One timetable worked out by hand: rectangle (10, 20, 180, 120), five days of eight periods,
// four in the morning, so a row is 10 mm and a column 30 mm.
TEST(TimetableGrid, PlacesTitleNameLineDateHeadersLabelsAndCells)
{
    RecordingSurface s;
    GridText t = text();
    t.date = u"2024年5月6日"_s;
    PrintTimetable record = sheet(u"张三老师"_s);
    record.cells[0][0] = fixedText(u"初一1.语文"_s, 32);
    record.cells[7][4] = fixedText(u"  初一2.数学  "_s, 32);
    drawTimetableGrid(s, QRectF(10, 20, 180, 120), Week{5, 8, 4}, record, t, GridStyle::teacher());

    // Title centred, its top half a row down, in the title size and colour.
    const RecordedText* title = s.find(u"教师课程表"_s);
    expectAt(title, 10 + (180 - 38.5) / 2, 25);
    EXPECT_EQ(title->size, 22);
    EXPECT_EQ(title->color, 0x0000FFu);
    // Cells at 13 points (22 - 9; the sample, 25.025 mm, fits a column), where the sample would be
    // centred, clipped to their cell.
    const RecordedText* first = s.find(u"初一1.语文"_s);
    expectAt(first, 40 + (30 - 25.025) / 2, 50 + (10 - 5.2) / 2);
    EXPECT_EQ(first->size, 13);
    EXPECT_EQ(first->color, 0xFF0000u);
    EXPECT_EQ(first->clip, QRectF(40, 50, 30, 10));
    const RecordedText* last = s.find(u"初一2.数学"_s);
    expectAt(last, 160 + (30 - 25.025) / 2, 120 + (10 - 5.2) / 2);
    EXPECT_EQ(last->clip, QRectF(160, 120, 30, 10));
    // Name line left, date right, both a quarter row above the grid, at the body size.
    const RecordedText* name = s.find(fixedText(u"张三老师"_s, 46));
    expectAt(name, 10, 40 - 4.8 - 2.5);
    EXPECT_EQ(name->size, 12);
    EXPECT_EQ(name->color, 0x00FF00u);
    expectAt(s.find(u"2024年5月6日"_s), 190 - 25.2, 40 - 4.8 - 2.5);
    // Header row.
    expectAt(s.find(u"时间"_s), 10 + (15 - 8.4) / 2, 42.6);
    expectAt(s.find(u"节次"_s), 25 + (15 - 8.4) / 2, 42.6);
    expectAt(s.find(u"星期一"_s), 40 + (30 - 12.6) / 2, 42.6);
    expectAt(s.find(u"星期五"_s), 160 + (30 - 12.6) / 2, 42.6);
    EXPECT_EQ(s.find(u"星期六"_s), nullptr);
    // Period numbers with their leading blank, placed by the width of "Hs".
    for (int k = 1; k <= 8; ++k)
        expectAt(s.find(u" "_s + QString::number(k)), 25 + (15 - 4.2) / 2, 42.6 + 10 * k);
    // Morning and afternoon, one character a line in the left half.
    const QVector<RecordedText>& texts = s.pages[0].texts;
    QVector<QPointF> halves;
    for (const RecordedText& x : texts)
        if (x.text == u"上"_s || x.text == u"午"_s || x.text == u"下"_s)
            halves << x.at;
    EXPECT_EQ(halves, (QVector<QPointF>{{15.4, 65}, {15.4, 75}, {15.4, 97.5}, {15.4, 107.5}}));
    // No remark: nothing under the grid.
    for (const RecordedText& x : texts)
        EXPECT_LT(x.at.y(), 130) << x.text.toStdString();
}

TEST(TimetableGrid, EarlyReadingLeavesTheFirstRowUnnumberedOnlyInTheTeacherStyle)
{
    for (const bool teacherStyle : {true, false}) {
        RecordingSurface s;
        GridText t = text();
        t.earlyReading = true;
        drawTimetableGrid(s, QRectF(10, 20, 180, 120), Week{5, 8, 4}, sheet(u"甲"_s), t,
                          teacherStyle ? GridStyle::teacher() : GridStyle::combined());
        QStringList labels;
        for (const RecordedText& x : s.pages[0].texts)
            if (x.text.startsWith(u' ') && x.text.trimmed().toInt() > 0)
                labels << x.text;
        if (teacherStyle) {
            EXPECT_EQ(labels, (QStringList{u" 1"_s, u" 2"_s, u" 3"_s, u" 4"_s, u" 5"_s, u" 6"_s, u" 7"_s}));
            // Row 1 is the early-reading row: " 1" stands in row 2.
            expectAt(s.find(u" 1"_s), 30.4, 62.6);
        } else {
            EXPECT_EQ(labels.size(), 8);
            expectAt(s.find(u" 1"_s), 30.4, 52.6);
        }
    }
}

// The cell font starts at the title size less 9 and loses a point while the sample is wider
// than a column, but never goes below the floor; texts that still do not fit are clipped.
struct FontCase {
    double width;        // of the rectangle, seven days: a column is width / 8
    double titleSize;
    double expected;
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.width << " mm wide, title " << c.titleSize << " pt";
}

class CellFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(CellFont, ShrinksToFitAndStopsAtTheFloor)
{
    const FontCase& c = GetParam();
    RecordingSurface s;
    PrintTimetable record = sheet(u"甲"_s);
    record.cells[0][6] = fixedText(u"高一12.信息技术实验"_s, 32);
    drawTimetableGrid(s, QRectF(0, 0, c.width, 100), Week{7, 8, 4}, record, text(c.titleSize),
                      GridStyle::teacher());
    const RecordedText* cell = s.find(u"高一12.信息技术实验"_s);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->size, c.expected);
    const double column = c.width / 8;
    EXPECT_EQ(cell->clip, QRectF(7 * column, 3 * 100.0 / 12, column, 100.0 / 12));
    EXPECT_GE(cell->at.x(), 7 * column);
}

INSTANTIATE_TEST_SUITE_P(Columns, CellFont,
                         ::testing::Values(FontCase{240, 22, 13},   // 30 mm: fits at once
                                           FontCase{160, 22, 10},   // 20 mm: 13, 12, 11, 10
                                           FontCase{30, 22, 5},     // 3.75 mm: nothing fits, the floor
                                           FontCase{30, 15, 5}));

TEST(TimetableGrid, RemarkBreaksAtNineTenthsOfTheWidthIntoTwoLines)
{
    RecordingSurface s;
    GridText t = text();
    // 60 characters of 3.5 mm at 10 points: 47 of them first reach 162 mm (0.9 × 180).
    t.remark = QString(60, QChar(u'注'));
    drawTimetableGrid(s, QRectF(10, 20, 180, 120), Week{5, 8, 4}, sheet(u"甲"_s), t, GridStyle::teacher());
    const RecordedText* first = s.find(QString(47, QChar(u'注')));
    expectAt(first, 28, 132.5);
    EXPECT_EQ(first->size, 10);
    expectAt(s.find(QString(13, QChar(u'注'))), 28, 132.5 + 4 + 10.0 / 6);

    RecordingSurface combined;
    t.remark = u"注：按时到岗"_s;
    drawTimetableGrid(combined, QRectF(10, 20, 180, 120), Week{5, 8, 4}, sheet(u"甲"_s), t, GridStyle::combined());
    expectAt(combined.find(u"注：按时到岗"_s), 10 + 180 / 8.0, 132.5);
    EXPECT_EQ(combined.pages[0].texts.last().text, u"注：按时到岗"_s);
}

TEST(TimetableGrid, FixedWeekGridKeepsFiveDaysSevenPeriodsAndFourMornings)
{
    RecordingSurface s;
    GridText t = text();
    t.remark = u"备注"_s;
    PrintTimetable record = sheet(u"甲"_s);
    record.cells[7][6] = fixedText(u"周日第八"_s, 32);
    drawTimetableGrid(s, QRectF(0, 0, 120, 110), Week{7, 8, 6}, record, t, GridStyle::fixedWeekGrid());
    EXPECT_EQ(horizontal(s.pages[0]).size(), 9);
    EXPECT_EQ(vertical(s.pages[0]).size(), 8);
    EXPECT_EQ(s.find(u"星期六"_s), nullptr);
    EXPECT_EQ(s.find(u" 8"_s), nullptr);
    // No shrinking: 13 points though the sample (25.025 mm) is wider than a column of 20 mm. The
    // eighth period lands in the remark band and day 7 right of the grid: the grid has no place.
    const RecordedText* cell = s.find(u"周日第八"_s);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->size, 13);
    EXPECT_NEAR(cell->at.y(), 100 + (10 - 5.2) / 2, kEps);
    EXPECT_GT(cell->at.x(), 120);
    expectAt(s.find(u"下"_s), (10 - 4.2) / 2, 77.5);
    expectAt(s.find(u"备注"_s), 15, 102.5);
}

TEST(TimetableGrid, TwoLineCellsSplitBetweenTheFirstAndSecondPass)
{
    RecordingSurface s;
    PrintTimetable first = sheet(u"第一行"_s);
    first.cells[0][0] = fixedText(u"上行"_s, 32);
    PrintTimetable second = sheet(u"第二行"_s);
    second.cells[0][0] = fixedText(u"下行"_s, 32);
    const QRectF rect(10, 20, 180, 120);
    drawTimetableGrid(s, rect, Week{5, 8, 4}, first, text(), GridStyle::firstLines());
    const int framed = s.pages[0].lines.size();
    drawTimetableGrid(s, rect, Week{5, 8, 4}, second, text(), GridStyle::secondLines());

    EXPECT_EQ(s.pages[0].lines.size(), framed);   // the second pass draws no rules
    EXPECT_EQ(s.find(fixedText(u"第一行"_s, 46)), nullptr);
    ASSERT_NE(s.find(fixedText(u"第二行"_s, 46)), nullptr);
    // One point less than the fitted 13; "初一00.语文" places the texts; lines of 4.8 mm.
    const RecordedText* top = s.find(u"上行"_s);
    const RecordedText* bottom = s.find(u"下行"_s);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->size, 12);
    EXPECT_EQ(bottom->size, 12);
    expectAt(top, 40 + (30 - 23.1) / 2, 50 + (10 - 9.6) / 2);
    expectAt(bottom, 40 + (30 - 23.1) / 2, 50 + (10 - 9.6) / 2 + 4.8);
    // Plain numbering and no title in the second pass.
    EXPECT_EQ(s.texts().count(u"教师课程表"_s), 1);
}

TEST(TimetableGrid, EmptyCellsTitleAndRemarkPrintNothing)
{
    RecordingSurface s;
    GridText t = text();
    t.title.clear();
    t.remark = u"   "_s;
    PrintTimetable record = sheet(QString());
    record.cells[2][2] = fixedText(u"   "_s, 32);
    drawTimetableGrid(s, QRectF(0, 0, 180, 120), Week{5, 8, 4}, record, t, GridStyle::teacher());
    for (const RecordedText& x : s.pages[0].texts)
        EXPECT_FALSE(x.text.trimmed().isEmpty());
    EXPECT_EQ(s.pages[0].texts.size(), 2 + 5 + 8 + 4);   // headers, days, numbers, 上午下午
}

} // namespace
