#pragma once

#include "substitution/ui/lessonswapwindow.h"

#include <QPointer>

class MainWindow;
class SwapLinesOverlay;

// The class-mode board as the lesson-swap window sees it: whichever board the main window has
// open at the moment of asking, so the swap window outlives a board closed and opened again.
class ClassBoardSwapLink : public SwapBoard {
public:
    explicit ClassBoardSwapLink(MainWindow& main) : m_main(main) {}

    std::optional<SwapBoardView> view() const override;
    void showLines(const QVector<LessonSwap::Line>& lines) override;
    void clearMarks() override;

private:
    MainWindow& m_main;
    QPointer<SwapLinesOverlay> m_overlay;
};
