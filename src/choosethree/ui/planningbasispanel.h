#pragma once

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The planning-basis panel "走班规划依据" (Frame3): the contents the window's floating frame
// holds, and the frame's own behaviour. The six-subject form moves with the pointer after a right
// click (the caption tells the state); the seven-subject form moves by its "<" and ">" buttons.
class PlanningBasisPanel : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;          // "走班规划依据"
    static const QString CanMoveCaption;   // "走班规划依据（右击后可移动）"
    static const QString MovingCaption;    // "走班规划依据（右击后可停止移动", as the window always showed it

    // Fills `frame` (the window's floating frame) and watches its mouse.
    PlanningBasisPanel(QGroupBox* frame, bool sevenSubjects);

    QGroupBox* frame() const { return m_frame; }
    QListWidget* shortages() const { return m_shortages; }     // List3
    QListWidget* surplus() const { return m_surplus; }         // List4
    QListWidget* surplusLeft() const { return m_surplusLeft; } // List5

    void clearPlanningLists();
    void showPlanningLists(const QStringList& shortages, const QStringList& surplus);
    // "确 定": List4 in descending order of seats.
    void sortSurplus();
    // "走班依据": shown, its top at the tab strip's, its left that far short of the strip's right end.
    void showBeside(const QWidget* tabStrip, int twipsFromRight);
    // Where a planning run puts it: its left 1000 twips short of the tab strip's right end.
    void placeForRun(const QWidget* tabStrip);
    // Shown (when hidden) and in front of the window's other controls.
    void bringToFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* m_frame;
    bool m_sevenSubjects;
    QListWidget* m_shortages = nullptr;
    QListWidget* m_surplus = nullptr;
    QListWidget* m_surplusLeft = nullptr;
    QLineEdit* m_text = nullptr;
};
