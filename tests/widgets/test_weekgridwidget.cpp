/*
 * Checks the week grid's model and widget. The model maps a (day, period) slot to a flat cell
 * index and back, with and without the extra early-reading row, and ignores edits to out-of-range
 * cells. The widget tests check which cell or header a press lands on, how cells are painted in
 * their colours, and the frame around the current cell. Each widget test builds the grid from
 * look() and sizes it to its hint, then finds points through cellRect and the header rectangles
 * rather than fixed coordinates.
 */
#include <gtest/gtest.h>
#include "widgets/weekgridwidget.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Five days by eight periods, as the 40-cell count below confirms; the case table's indices are
// built from these two.
const Week kWeek{5, 8, 4};

WeekGridWidget::Look look()
{
    return {QSize(60, 30), 80, 30, 10, 9, 1, 20};
}

} // namespace

TEST(WeekGridModel, CellsAndSlotsMapBothWaysWithAndWithoutTheEarlyReadingRow)
{
    struct Case {
        bool early;
        Slot slot;
        int index;   // -1: not in the grid
        int row;
    };
    // Indices run day-first within a period: index = (period − 1) × 5 + (day − 1), so {1, 2} is 5
    // and {5, 8} is 35 + 4 = 39. With early reading on, the period-0 cells follow the 40 normal
    // ones ({1, 0} is 40, {5, 0} is 44) and each normal row moves down one. Day 6, period 9 and,
    // without the early row, period 0 fall outside and give −1.
    const Case cases[] = {
        {false, {1, 1}, 0, 0},  {false, {5, 1}, 4, 0},   {false, {1, 2}, 5, 1}, {false, {5, 8}, 39, 7},
        {false, {3, 0}, -1, 0}, {false, {6, 1}, -1, 0}, {false, {1, 9}, -1, 0},
        {true, {1, 1}, 0, 1},   {true, {5, 8}, 39, 8},   {true, {1, 0}, 40, 0}, {true, {5, 0}, 44, 0},
        {true, {6, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        WeekGridModel m;
        m.setWeek(kWeek, 0xFFFFFF, c.early);
        EXPECT_EQ(m.cellCount(), c.early ? 45 : 40);
        EXPECT_EQ(m.indexOf(c.slot), c.index) << c.early << " " << c.slot.day << "/" << c.slot.period;
        // Slots outside the grid have no index to map back, so only the forward lookup is checked
        // for them.
        if (c.index < 0)
            continue;
        EXPECT_EQ(m.slotOf(c.index), c.slot);
        EXPECT_EQ(m.rowOf(c.index), c.row);
    }
}

TEST(WeekGridModel, EditsOutsideTheGridChangeNothing)
{
    WeekGridModel m;
    m.setWeek(Week{2, 2, 1}, 0x00FF00);
    // A 2 × 2 week has indices 0 to 3, so −1 and 4 must leave every text and colour as setWeek
    // left it, and cell(4) still answers with an empty cell.
    m.setText(-1, u"x"_s);
    m.setText(4, u"x"_s);
    m.setColour(4, 0);
    m.setText(3, u"语文"_s);
    EXPECT_EQ(m.texts(), (QStringList{QString(), QString(), QString(), u"语文"_s}));
    EXPECT_EQ(m.cell(4).text, QString());
    EXPECT_EQ(m.cell(3).colour, 0x00FF00u);
    EXPECT_EQ(m.dayCaption(2), u"周  二"_s);
    // Custom captions replace the defaults by position, day 2 taking the second entry.
    m.setDayCaptions({u"Mon"_s, u"Tue"_s});
    EXPECT_EQ(m.dayCaption(2), u"Tue"_s);
}

// A press anywhere in the grid reports what lies under it: a cell with its slot, a day's
// header or a period's number; presses between cells report nothing.
TEST(WeekGridWidget, PressesReportTheCellOrHeaderUnderThePointer)
{
    for (const bool early : {false, true}) {
        WeekGridWidget grid(look());
        grid.setWeek(kWeek, 0xFFFFFF, early);
        grid.resize(grid.sizeHint());
        QSignalSpy cells(&grid, &WeekGridWidget::cellPressed);
        QSignalSpy pressedSlots(&grid, &WeekGridWidget::slotPressed);
        QSignalSpy days(&grid, &WeekGridWidget::dayHeaderPressed);
        QSignalSpy periods(&grid, &WeekGridWidget::periodHeaderPressed);
        QSignalSpy doubles(&grid, &WeekGridWidget::slotDoubleClicked);

        // The press carries the right button and Shift so the test shows that cellPressed passes
        // both on along with the index.
        const int index = grid.model().indexOf({3, 6});
        QTest::mouseClick(&grid, Qt::RightButton, Qt::ShiftModifier, grid.cellRect(index).center());
        ASSERT_EQ(cells.size(), 1);
        EXPECT_EQ(cells[0][0].toInt(), kWeek.index(3, 6));
        EXPECT_EQ(cells[0][1].value<Qt::MouseButton>(), Qt::RightButton);
        EXPECT_EQ(cells[0][2].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        ASSERT_EQ(pressedSlots.size(), 1);
        EXPECT_EQ(pressedSlots[0][0].value<Slot>(), (Slot{3, 6}));

        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.dayHeaderRect(4).center());
        QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.periodHeaderRect(7).center());
        ASSERT_EQ(days.size(), 1);
        EXPECT_EQ(days[0][0].toInt(), 4);
        ASSERT_EQ(periods.size(), 1);
        EXPECT_EQ(periods[0][0].toInt(), 7);

        // The gap between two columns belongs to no cell.
        const QRect left = grid.cellRect(kWeek.index(1, 1));
        // Five pixels right of the first cell's edge falls in the gap before the next column, so
        // the count stays at one.
        QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(left.right() + 5, left.center().y()));
        EXPECT_EQ(cells.size(), 1);

        QTest::mouseDClick(&grid, Qt::LeftButton, {}, grid.cellRect(kWeek.index(2, 1)).center());
        ASSERT_EQ(doubles.size(), 1);
        EXPECT_EQ(doubles[0][0].value<Slot>(), (Slot{2, 1}));

        // Only with early reading does the grid have a period-0 row and header; otherwise that
        // header has no area.
        if (early) {
            const QRect reading = grid.cellRect(grid.model().indexOf({2, 0}));
            EXPECT_LT(reading.bottom(), grid.cellRect(kWeek.index(2, 1)).top()) << "early reading sits above period 1";
            QTest::mouseClick(&grid, Qt::LeftButton, {}, reading.center());
            EXPECT_EQ(pressedSlots.last()[0].value<Slot>(), (Slot{2, 0}));
            QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.periodHeaderRect(0).center());
            EXPECT_EQ(periods.last()[0].toInt(), 0);
        } else {
            EXPECT_TRUE(grid.periodHeaderRect(0).isEmpty());
        }
    }
}

TEST(WeekGridWidget, CellsArePaintedInTheirColourAndTheCurrentOneIsFramed)
{
    WeekGridWidget grid(look());
    grid.setWeek(kWeek, 0xFFFFFF);
    grid.resize(grid.sizeHint());
    grid.setCellColour(kWeek.index(2, 5), 0x0000FF);   // red in the low byte
    grid.setCurrentCell(kWeek.index(4, 2));
    const QImage image = grid.grab().toImage();
    const QRect red = grid.cellRect(kWeek.index(2, 5));
    EXPECT_EQ(image.pixelColor(red.left() + 4, red.top() + 4), QColor(Qt::red));
    const QRect current = grid.cellRect(kWeek.index(4, 2));
    EXPECT_EQ(image.pixelColor(current.left() + 1, current.center().y()), grid.palette().color(QPalette::Highlight));
    const QRect plain = grid.cellRect(kWeek.index(4, 3));
    EXPECT_EQ(image.pixelColor(plain.left() + 1, plain.center().y()), QColor(Qt::white));
    // The afternoon sits lower than the rows step.
    const int morningStep = grid.cellRect(kWeek.index(1, 2)).top() - grid.cellRect(kWeek.index(1, 1)).top();
    const int noonStep = grid.cellRect(kWeek.index(1, 5)).top() - grid.cellRect(kWeek.index(1, 4)).top();
    EXPECT_GT(noonStep, morningStep);
    // An index beyond the 40 cells clears the current cell rather than keeping the old one.
    grid.setCurrentCell(99);
    EXPECT_EQ(grid.currentCell(), -1);
}
