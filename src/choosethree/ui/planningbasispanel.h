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
    // "走班依据": shown, at its home beside the planning grid (where the window keeps room for it).
    void showAtHome();
    // Where a planning run puts it: back at its home, shown or not as it was.
    void placeForRun();
    // Shown (when hidden) and in front of the window's other controls.
    void bringToFront();

signals:
    // The frame is to stand at its home; the window that keeps the room places it.
    void homeWanted();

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
