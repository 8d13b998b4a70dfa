/*
 * Checks the rules behind the week grid of limits: how a day and period map to a cell number, what
 * caption a click leaves in a cell, and which cells a day or period header reaches.
 */
#include "conditions/slotgrid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using SlotGrid::Button;

TEST(SlotGrid, CellsAreNumberedRowByRow)
{
    // Cells run along each period's row of days, so cell = (period − 1) × days + day; day 3,
    // period 2 of a 7-day week gives 7 + 3 = 10.
    struct Case { int days, periods, day, period, cell; };
    const Case cases[] = {
        {5, 8, 1, 1, 1}, {5, 8, 1, 2, 6}, {5, 8, 5, 8, 40}, {7, 12, 7, 12, 84}, {7, 12, 3, 2, 10}, {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ((ConditionWeek{c.days, c.periods}.cellNumber(c.day, c.period)), c.cell) << c.days << "x" << c.periods;
    EXPECT_EQ((ConditionWeek{7, 12}.cells()), 84);
}

TEST(SlotGrid, ClickRules)
{
    // Without a modifier, left sets -1, right sets 0 and any other button leaves the cell alone.
    // With one, every button adds 1 to the caption, and text that is no number counts as 0, so 2.5
    // becomes 3.5.
    struct Case { const char* before; Button button; bool modifier; std::optional<const char*> after; };
    const Case cases[] = {
        {"", Button::Left, false, "-1"},     {"3", Button::Left, false, "-1"},
        {"", Button::Right, false, "0"},     {"-1", Button::Right, false, "0"},
        {"2", Button::Other, false, std::nullopt},
        {"", Button::Left, true, "1"},       {"-1", Button::Left, true, "0"},
        {"2", Button::Right, true, "3"},     {"0", Button::Other, true, "1"},
        {"abc", Button::Left, true, "1"},    {"2.5", Button::Left, true, "3.5"},
    };
    for (const Case& c : cases) {
        const auto got = SlotGrid::clickCaption(QString::fromUtf8(c.before), c.button, c.modifier);
        ASSERT_EQ(got.has_value(), c.after.has_value()) << c.before;
        if (got) {
            EXPECT_EQ(*got, QString::fromUtf8(*c.after)) << c.before;
        }
    }
}

TEST(SlotGrid, HeadersReachAWholeRowOrColumn)
{
    const ConditionWeek week{5, 4};
    // On a 5-day week, period 2 holds cells 6 to 10, and day 3 steps by 5 through its four
    // periods: 3, 8, 13, 18.
    EXPECT_EQ(SlotGrid::periodCells(week, 2), (QVector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(SlotGrid::dayCells(week, 3), (QVector<int>{3, 8, 13, 18}));
    EXPECT_EQ(SlotGrid::dayCaption(1), u"周  一"_s);
    EXPECT_EQ(SlotGrid::dayCaption(7), u"周  日"_s);
}
