#pragma once

#include "core/appcontext.h"
#include "substitution/substitutionframe.h"

#include <QWidget>

struct DataChange;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabBar;
class QTableView;
class QTableWidget;
class RowTableModel;

// The 代课 frame ("Frame2"): the absent teacher's week, up to ten substitutes on tabs with their
// weeks, the hand-over buttons, the stored records of 代课信息 and the substitutes' timetables
// on paper. It shows what SubstitutionFrame holds and asks it for every change.
class SubstitutionWindow : public QWidget {
    Q_OBJECT
public:
    explicit SubstitutionWindow(const AppContext& ctx, QWidget* parent = nullptr);

    const SubstitutionFrame& frame() const { return m_frame; }

    // Fresh teacher lists, no substitute; the absent teacher stays.
    void openFrame();

public slots:
    void chooseAbsent(QListWidgetItem* item);
    void addSubstitute();
    void selectTab(int index);
    void resetSubstitutes();
    void assignAll();
    void assignSelected();
    void exportWorkbook();
    void exportText();
    void saveRecords();
    void deleteRecords();
    void addRecord();

private:
    QWidget* buildButtons();
    QWidget* buildRecords();
    void fillTeacherLists();
    void showAbsentWeek();
    void showSubstitutes();
    void dataChanged(const DataChange& change);
    // The weeks shown read again as stored; hand-overs they no longer allow are taken back and named.
    void followTimetables();
    void say(const QString& text);

    AppContext m_ctx;
    SubstitutionFrame m_frame;
    QListWidget* m_absentList = nullptr;
    QListWidget* m_substituteList = nullptr;
    QTableWidget* m_absentGrid = nullptr;
    QLabel* m_absentName = nullptr;
    QTabBar* m_tabs = nullptr;
    QTableWidget* m_substituteGrid = nullptr;
    QTableView* m_records = nullptr;
    RowTableModel* m_recordsModel = nullptr;
};
