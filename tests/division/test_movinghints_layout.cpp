/*
 * Checks DisplayLayout's functions for the grid: width steps, restored widths, a hide range parsed
 * from typed text, a line shift from typed rows and a height fit. Each takes plain values and
 * returns new ones, a Result or an optional.
 */
#include <gtest/gtest.h>
#include "division/displaylayout.h"

using namespace Qt::StringLiterals;

namespace {

// The grid-layout arithmetic the editor window uses beside the hint panels.

TEST(DisplayLayout, WidthStepsNeverGoBelowZero)
{
    // WidthStep is 50 here, since three widens and one narrow net +100.
    const QVector<int> loaded{5, 620, 400, 620, 400, 0};
    QVector<int> widths = loaded;
    for (int i = 0; i < 3; ++i)
        widths = DisplayLayout::changedWidths(widths, DisplayLayout::WidthStep);
    widths = DisplayLayout::changedWidths(widths, -DisplayLayout::WidthStep);
    EXPECT_EQ(widths, (QVector<int>{105, 720, 500, 720, 500, 100}));
    // The 5-wide key column and a hidden one stop at 0.
    EXPECT_EQ(DisplayLayout::changedWidths(loaded, -DisplayLayout::WidthStep),
              (QVector<int>{0, 570, 350, 570, 350, 0}));
}

TEST(DisplayLayout, RestoredColumnsTakeTheGradeWidth)
{
    // Zeros at positions 3 and 4 take position 1's 670, while position 0 stays 0.
    EXPECT_EQ(DisplayLayout::restoredWidths({0, 670, 450, 0, 0, 450}), (QVector<int>{0, 670, 450, 670, 670, 450}));
}

struct Hide {
    std::optional<QString> answer;
    int first;   // 0 = refused
    int last;
};

TEST(DisplayLayout, HiddenRangeForThirteenFields)
{
    // With 13 fields an empty side defaults to 3 or 11. A first below 3, a last above 11, first
    // after last, a non-number or a cancel is refused, and a third part is ignored.
    const QVector<Hide> cases = {
        {u"/"_s, 3, 11}, {u"5/"_s, 5, 11}, {u"/4"_s, 3, 4}, {u"6/6"_s, 6, 6}, {u"3/6/9"_s, 3, 6},
        {u"1/4"_s, 0, 0}, {u"5/3"_s, 0, 0}, {u"3/12"_s, 0, 0}, {u"12/"_s, 0, 0}, {u"abc"_s, 0, 0},
        {u"4/x"_s, 0, 0}, {std::nullopt, 0, 0}, {QString(), 0, 0},
    };
    for (const Hide& c : cases) {
        SCOPED_TRACE(c.answer.value_or(u"<cancel>"_s).toStdString());
        const auto range = DisplayLayout::hiddenRange(c.answer, 13);
        if (c.first == 0) {
            EXPECT_EQ(range.error(), u"输入不合法！"_s);
        } else {
            ASSERT_TRUE(range.ok());
            EXPECT_EQ(*range, (QPair<int, int>(c.first, c.last)));
        }
    }
}

TEST(DisplayLayout, LineShiftsByTypedRows)
{
    // Rows times the height: 5 × 240 = 1200, 2.5 × 240 = 600.
    EXPECT_EQ(DisplayLayout::lineShift(u"5"_s, 240), 1200);
    EXPECT_EQ(DisplayLayout::lineShift(u"2.5"_s, 240), 600);
    EXPECT_EQ(DisplayLayout::lineShift(u"0"_s, 240), std::nullopt);
    EXPECT_EQ(DisplayLayout::lineShift(u"a"_s, 240), std::nullopt);
    EXPECT_EQ(DisplayLayout::lineShift(std::nullopt, 240), std::nullopt);
}

TEST(DisplayLayout, FittedHeightStaysPositive)
{
    const DisplayLayout::HeightFit fit = DisplayLayout::fitHeight(12510, 300, 480);
    EXPECT_EQ(fit.toolTop, 11610);
    EXPECT_EQ(fit.gridHeight, 10930);
    // A 1000 height leaves too little room, so the grid height is clamped to 0.
    EXPECT_EQ(DisplayLayout::fitHeight(1000, 300, 480).gridHeight, 0);
}

} // namespace
