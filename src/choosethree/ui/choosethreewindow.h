#pragma once

#include "choosethree/choosethreesession.h"
#include "choosethree/ui/choosethreecontrols.h"
#include "core/appcontext.h"

#include <QList>
#include <array>
#include <QWidget>
#include <memory>

class ChooseThreeActions;
class FrameRoom;
class ReplyTableModel;
class RowTableModel;
struct DataChange;

// The choose-three deployment window in its two forms, "6选3窗口" (objectName "Frm63") and
// "7选3窗口" ("Frm73"): four pages on one tab strip (the combination statistics, the division
// table 选课分班 with its buttons, the student planning, the hand-over) and two floating frames.
// Each grid sits on its owner's rows, so a typed cell is stored as made; what the buttons do is
// `ChooseThreeActions`' (pages 1 and 2) or the planning and hand-over widgets' (pages 3 and 4).
class ChooseThreeWindow : public QWidget {
    Q_OBJECT
public:
    ChooseThreeWindow(AppContext ctx, ChooseThreeForm form, QWidget* parent = nullptr);
    ~ChooseThreeWindow() override;

    const AppContext& context() const { return m_ctx; }
    ChooseThreeSession& session() { return m_session; }
    const ChooseThreeControls& controls() const { return m_controls; }
    RowTableModel& division() { return *m_division; }
    ReplyTableModel& replies() { return *m_replies; }
    RowTableModel& exclusions() { return *m_exclusions; }

    // The division grid's highlighted rows, in the order the clerk highlighted them.
    QList<int> selectedDivisionRows() const;
    // Highlights these division grid rows, in this order, after what is highlighted.
    void selectDivisionRows(const QList<int>& rows);

    // rP: the class name (年级 and 班别) of the first division row whose 班号 is exactly this
    // text; empty when no row has it. Nothing in the window calls it.
    QString classNameOf(const QString& number) const;

    // Re-reads the grids and shows the capacity, the subject columns and the head count: the
    // load, which runs once when the window is built.
    void load();

private:
    void build();
    QWidget* buildStatisticsPage();
    QWidget* buildDivisionPage();
    QWidget* buildSubjectColumns(QWidget* parent);
    void buildFloatingFrames();
    // The floating frames show with the planning page only, where their room is kept free.
    void pageChanged(int index);
    void placeFrames();
    void dataChanged(const DataChange& change);
    void showReplyTotal();

    AppContext m_ctx;
    ChooseThreeSession m_session;
    ChooseThreeControls m_controls;
    std::unique_ptr<ReplyTableModel> m_replies;
    FrameRoom* m_frameRoom = nullptr;
    std::array<bool, 2> m_framesWanted{};   // basis, exclusions: shown when the planning page is
    bool m_onPlanningPage = false;
    std::unique_ptr<RowTableModel> m_division;
    std::unique_ptr<RowTableModel> m_exclusions;
    QList<qint64> m_divisionSelection;   // row ids, in click order
    std::unique_ptr<ChooseThreeActions> m_actions;
};
