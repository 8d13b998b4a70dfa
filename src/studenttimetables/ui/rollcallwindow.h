#pragma once

#include "core/appcontext.h"
#include "platform/pagesurface.h"
#include "studenttimetables/rollcall.h"

#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QPlainTextEdit;
class QTableWidget;

// 输出 › 走班点名册考勤表 (FrmDM), "学生走班点名册": the roll call of the moving classes for the
// weekday and period picked from the lists, its rows moved to the end, the enlarged cell, the
// printed roll-call book and the workbooks of the period shown and of the whole week. The
// printout and the period's export read the grid as it stands, only while it is the roll call of
// the slot the lists show; no roll call is printed or written while 学生课表 differs in any slot
// from the week the class timetables now give its students.
class RollCallWindow : public QWidget {
    Q_OBJECT
public:
    RollCallWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent = nullptr);
    ~RollCallWindow() override;

    // Loads the plan's classes, telling the clerk when there is nothing to call the roll of.
    // They are read again, without a word, whenever another window writes the unit plan or the
    // student timetables, so a class added to the plan is called from the next 显示 or export;
    // a write of those or of 班级课表 leaves the grid shown unfit to print or write until the
    // next 显示.
    void load();

    const RollCall::Grid& grid() const { return m_grid; }
    const QStringList& classes() const { return m_classes; }

    void showRollCall();        // Command1 "显 示"
    void moveSelectedRows();    // Command5 "选中行置后显示"
    void printBook();           // Command3 "打 印"
    void exportCurrentPeriod(); // Command4 "导出当前节次"
    void exportWholeWeek();     // Command2 "导出全周考勤表及学生走班统计表"

private:
    // Examines the week before a roll call is written: true when clear, false when the clerk goes
    // on over the findings listed, nullopt when he stops (or the tables cannot be read).
    std::optional<bool> weekIsClear();
    // Whether the grid may be printed or written as the roll call of the slot the lists show:
    // it was called for that slot, from the tables as they stand (no write of 学生课表, 班级课表 or
    // the unit plan since), and 学生课表 is still the students' week. Otherwise tells the
    // clerk why not (notDone: what is therefore not done).
    bool gridIsCurrent(const QString& notDone);
    // Whether 学生课表 is still the week the students attend (StudentWeekCheck); otherwise lists
    // every slot that differs under `notDone`.
    bool studentWeekIsCurrent(const QString& notDone);
    void showGrid();
    void enlarge(int row, int column);

    AppContext m_ctx;
    std::unique_ptr<Printer> m_printer;
    QStringList m_classes;
    RollCall::Grid m_grid;
    QComboBox* m_days = nullptr;
    QComboBox* m_periods = nullptr;
    QTableWidget* m_table = nullptr;
    QPlainTextEdit* m_enlarged = nullptr;
};
