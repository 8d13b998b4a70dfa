#pragma once

#include "app/ui/windowslot.h"
#include "scheduling/ui/classboardwindow.h"
#include "substitution/ui/lessonswapwindow.h"

#include <QPointer>

class SwapLinesOverlay;

// The class-mode board as the lesson-swap window sees it: whichever board the catalogue has
// open at the moment of asking, so the swap window outlives a board closed and opened again.
class ClassBoardSwapLink : public SwapBoard {
public:
    explicit ClassBoardSwapLink(WindowSlot<ClassBoardWindow>& board) : m_board(board) {}

    std::optional<SwapBoardView> view() const override;
    void showLines(const QVector<LessonSwap::Line>& lines) override;
    void clearMarks() override;

private:
    WindowSlot<ClassBoardWindow>& m_board;
    QPointer<SwapLinesOverlay> m_overlay;
};
