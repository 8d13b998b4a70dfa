/*
 * Tests SwapNotice drawing against a RecordingSurface, which records every line and text with its
 * position, width and colour, so the layout can be checked with exact numbers. drawGrid lays a
 * week table over a rectangle, and the checks take bands as a twelfth of its height and columns as
 * a sixth of its width. drawPage lays out a portrait page with two notices, four tables, and rings
 * round the swapped lessons.
 */
#include "substitution/swapnotice.h"

#include "support/recordingprinter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Week kWeek{5, 8, 4};

// Tolerance for coordinates computed in floating point.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

// The first line drawn from that point, across or down the page.
const RecordedLine* lineFrom(const RecordedPage& page, QPointF from, bool down = false)
{
    // A line counts as running down when both ends share an x, and as running across otherwise.
    // The first match in drawing order is returned, or null.
    for (const RecordedLine& l : page.lines)
        if (near(l.from.x(), from.x()) && near(l.from.y(), from.y()) && near(l.to.x(), l.from.x()) == down)
            return &l;
    return nullptr;
}

TEST(SwapNotice, TableRulesByBand)
{
    RecordingSurface page;
    SwapNotice::Style style;
    style.lineColor = 0x0000FF;
    SwapNotice::drawGrid(page, {13, 116, 90, 60}, SwapNotice::Grid{}, kWeek, style);
    // The rectangle is 90 wide and 60 high, so a band is 60 / 12 = 5 and a column 90 / 6 = 15.
    const double B = 60.0 / 12, C = 15;
    struct Rule {
        int band;        // the rule lies at the top of band `band`
        int width;
        double from;     // left end
    };
    // For example, band 2 lies at y = 116 + 2 × 5 = 126 and is 5 wide from the left edge, while
    // width-1 rules start half a column in, at 20.5. Every rule ends at the right edge, 13 + 90 =
    // 103.
    for (const Rule r : {Rule{2, 5, 13}, Rule{3, 3, 13}, Rule{4, 1, 13 + C / 2}, Rule{6, 1, 13 + C / 2},
                         Rule{7, 3, 13}, Rule{8, 1, 13 + C / 2}, Rule{11, 5, 13}}) {
        const RecordedLine* l = lineFrom(page.pages[0], {r.from, 116 + r.band * B});
        ASSERT_NE(l, nullptr) << "band " << r.band;
        EXPECT_EQ(l->width, r.width) << "band " << r.band;
        EXPECT_DOUBLE_EQ(l->to.x(), 103) << "band " << r.band;
        EXPECT_EQ(l->color, 0x0000FFu);
    }
    // Seven column lines at x = 13 + 15j run from band 2 down to band 11 (y = 171); only the outer
    // two are 5 wide.
    for (int j = 0; j <= 6; ++j) {
        const RecordedLine* l = lineFrom(page.pages[0], {13 + j * C, 116 + 2 * B}, true);
        ASSERT_NE(l, nullptr) << "column " << j;
        EXPECT_EQ(l->width, j == 0 || j == 6 ? 5 : 1);
        EXPECT_DOUBLE_EQ(l->to.y(), 116 + 11 * B);
    }
}

TEST(SwapNotice, EarlyReadingLeavesTheFirstRowUnnumbered)
{
    for (const bool early : {false, true}) {
        RecordingSurface page;
        SwapNotice::Style style;
        style.earlyReading = early;
        SwapNotice::drawGrid(page, {0, 0, 90, 60}, SwapNotice::Grid{}, kWeek, style);
        QStringList numbers;
        // Period numbers are the only texts here that start with a space.
        for (const RecordedText& t : page.pages[0].texts)
            if (t.text.startsWith(u' '))
                numbers << t.text;
        EXPECT_EQ(numbers.size(), early ? 7 : 8);
        EXPECT_EQ(numbers.first(), u" 1"_s);
        // The first number stands in the first row, or in the second with early reading.
        const double B = 60.0 / 12;
        // The number is centred on its row. Without early reading, row 1's middle lies 3.5 bands
        // down (17.5), less half the line height at size 8; with early reading it is one band
        // lower.
        const double top = (early ? 4.5 : 3.5) * B - RecordingSurface::lineHeight(8) / 2;
        EXPECT_NEAR(page.find(u" 1"_s)->at.y(), top, 1e-9);
    }
}

TEST(SwapNotice, APortraitPageOfStubTwoNoticesAndFourRingedTables)
{
    RecordingSurface page({200, 287});
    SwapNotice::Swap swap;
    swap.className = u"高一5"_s;
    swap.text1 = u"张三 星期三第2节 高一5 语文"_s;
    swap.text2 = u"李四 星期五第4节 高一5 数学"_s;
    swap.start = u"2024-03-05"_s;
    swap.end = u"2024-03-12"_s;
    swap.first = {{3, 2}, u"语文"_s, u"张三"_s};
    swap.second = {{5, 4}, u"数学"_s, u"李四"_s};
    TeacherTimetable busy;
    busy.cells.resize(kWeek.slotCount());
    busy.cells[kWeek.index(3, 2)] = u"高一5.语文"_s;
    // A teacher with a stored week gets titled tables; nullptr gives tables without that teacher's
    // title, as counted below.
    swap.firstWeek = SwapNotice::gridOf(u"张三"_s, &busy, kWeek);
    swap.secondWeek = SwapNotice::gridOf(u"李四"_s, nullptr, kWeek);
    SwapNotice::drawPage(page, swap, kWeek, {});
    ASSERT_EQ(page.pages.size(), 1);
    const RecordedPage& p = page.pages[0];

    // ux 8, uy 7.175, tables 90 by 57.4, notices from 80.36; the rules stop at the page's edge.
    for (const double y : {80.36, 180.81}) {
        const RecordedLine* rule = lineFrom(p, {5, y});
        ASSERT_NE(rule, nullptr) << y;
        EXPECT_DOUBLE_EQ(rule->to.x(), 200);
        EXPECT_EQ(rule->width, 1);
    }
    const RecordedText* second = page.find(u"   现将 高一5 班 星期三第2节 您的  语文 课"_s);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->at.x(), 13, 1e-9);
    // The notice's second line sits two line steps of 7.175 below the rule.
    EXPECT_NEAR(second->at.y(), 80.36 + 2 * 7.175, 1e-9);
    EXPECT_NE(page.find(u"  与 高一5 班 星期五第4节 数学 课进行调换。"_s), nullptr);
    EXPECT_NE(page.find(u"    与 高一5 班 星期三第2节  语文 课进行调换。"_s), nullptr);
    EXPECT_NE(page.find(u"执行时间为：2024-03-05  至  2024-03-12"_s), nullptr);
    EXPECT_EQ(page.texts().count(u"张三老师"_s), 2);
    EXPECT_EQ(page.texts().count(u"高一5.语文"_s), 2);
    EXPECT_EQ(page.texts().count(u"李四老师"_s), 0);   // no stored week: no title of another teacher

    // Rings: first lesson in both left tables, second in both right tables, starting at the
    // right end of the ellipse.
    const double r = 57.4 / 10;
    // The two tops are the upper and lower pair of tables, and the right-hand tables start at x =
    // 107. The ring size scales with table height: r = 57.4 / 10 = 5.74.
    for (const double top : {116.235, 213.0975}) {
        // The ring starts at its rightmost point: the centre of the lesson's day column (day 3 at
        // 3.5 columns, day 5 at 5.5) plus r, at a height counted in steps of table height / 11.5.
        EXPECT_NE(lineFrom(p, {13 + 3.5 * 15 + r, top + 4.3 * 57.4 / 11.5}), nullptr) << top;
        EXPECT_NE(lineFrom(p, {107 + 5.5 * 15 + r, top + 6.3 * 57.4 / 11.5}), nullptr) << top;
    }
}

} // namespace
