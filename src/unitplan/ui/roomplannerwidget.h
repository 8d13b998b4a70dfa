#pragma once

#include "unitplan/roomacceptance.h"
#include "unitplan/roomplanner.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The content of the room-planner frame FramZb: the caption, the plan options "待定方案1" /
// "待定方案2", one table row per listed unit and class (both plans side by side, a black line under
// the units), the note on plan 2 and the buttons "确    定", "关  闭" and 左 右 下 上. It holds the
// listing it shows; "确    定" is enabled only while that listing has units to accept.
class RoomPlannerWidget : public QWidget {
    Q_OBJECT
public:
    explicit RoomPlannerWidget(QWidget* parent = nullptr);

    // Both plans (moving listing) or plan 1 alone (academic listing), with the frame's width in twips.
    void showBothPlans(bool both);
    static int frameWidthTwips(bool both) { return both ? 7000 : 3500; }
    void setCaption(const QString& caption);
    QString caption() const;
    // Shows the listing: its caption, rows and note; a moving listing sets "待定方案1".
    void showListing(const PlannerListing& listing);
    // Empties every row; nothing is left to accept. The caption stays.
    void clearRows();

    bool hasListing() const { return m_listing.acceptable(); }
    // The listing with the places and compositions as the clerk has edited them.
    PlannerListing listing() const;
    RoomAcceptance::Plan chosenPlan() const;

signals:
    void acceptRequested();
    void closeRequested();
    void moveRequested(RoomPlanner::FrameStep step, bool rightButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(int row, const PlannerRow& r);

    PlannerListing m_listing;
    QLabel* m_caption = nullptr;
    QRadioButton* m_planOne = nullptr;
    QRadioButton* m_planTwo = nullptr;
    QTableWidget* m_rows = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_accept = nullptr;
    QList<QPushButton*> m_moves;
    int m_lineAfter = -1;   // the black line is drawn under this row
};
