/*
 * Lets the lesson-swap window work on whichever class-mode board the slot holds at each call: it
 * reads the placement into a view, draws swap lines on the board's week grid through one kept
 * overlay, and clears swap marks; with no board open, no view is given and the overlay is dropped.
 */
#include "app/ui/classboardswaplink.h"

#include "app/ui/mainwindow.h"
#include "scheduling/ui/classboardwindow.h"
#include "widgets/weekgridwidget.h"
#include "substitution/ui/swaplinesoverlay.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ClassBoardWindow* openBoard(const WindowSlot<ClassBoardWindow>& board)
{
    return board.window();
}

} // namespace

std::optional<SwapBoardView> ClassBoardSwapLink::view() const
{
    ClassBoardWindow* board = openBoard(m_board);
    if (!board)
        return std::nullopt;
    const PlacementSession& placement = board->placement();
    // Swap marks are copied and sorted ascending, so the view lists them in a fixed order.
    QVector<int> marks(placement.swapMarks().cbegin(), placement.swapMarks().cend());
    std::sort(marks.begin(), marks.end());
    return SwapBoardView{placement.className(), placement.week(), marks, &board->board().plan(),
                         board->numbersEarlyReading()};
}

void ClassBoardSwapLink::showLines(const QVector<LessonSwap::Line>& lines)
{
    ClassBoardWindow* board = openBoard(m_board);
    if (!board) {
        delete m_overlay;
        return;
    }
    WeekGridWidget* grid = board->weekGrid();
    // A reopened board has a new grid, so an overlay left on the old one is deleted and made again
    // on the new grid.
    if (!m_overlay || m_overlay->parentWidget() != grid) {
        delete m_overlay;
        m_overlay = new SwapLinesOverlay(grid, [grid](int index) { return grid->cellRect(index).center(); });
        m_overlay->setObjectName(u"LineHK"_s);
    }
    m_overlay->setLines(lines);
}

void ClassBoardSwapLink::clearMarks()
{
    if (ClassBoardWindow* board = openBoard(m_board))
        board->clearSwapMarks();
}
