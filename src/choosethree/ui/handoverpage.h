#pragma once

#include "core/appcontext.h"

#include <QWidget>

class DivisionTableModel;
class QAbstractItemModel;
class QPushButton;
class QTableView;

// The page "排课任务部署": the teaching classes (DataGrid2 under "分班表：", "开班设课：" in the
// seven-subject form) over the division-of-labour table (DataGrid3 under "设课分工表："), both
// empty until "双表对照" (Command11) and neither edited here, and "双表校核" (Command13), which
// hands the teaching classes over through HandOverCheck.
class HandOverPage : public QWidget {
    Q_OBJECT
public:
    static const QString Warning;   // Label5, word for word

    // `teachingClasses`: the window's model of 选课分班 (not owned).
    HandOverPage(AppContext ctx, bool sevenSubjects, QAbstractItemModel* teachingClasses, QWidget* parent = nullptr);
    ~HandOverPage() override;

    QTableView* classGrid() const { return m_classGrid; }
    QTableView* divisionGrid() const { return m_divisionGrid; }
    QPushButton* showButton() const { return m_show; }
    QPushButton* checkButton() const { return m_check; }

    // "双表对照": both grids bound and laid out.
    void showBoth();
    // "双表校核"; the lower grid is shown again when the check reaches its end.
    void check();

private:
    void showDivision();

    AppContext m_ctx;
    bool m_sevenSubjects;
    QAbstractItemModel* m_teachingClasses;
    std::unique_ptr<DivisionTableModel> m_division;
    QTableView* m_classGrid = nullptr;
    QTableView* m_divisionGrid = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_check = nullptr;
};
