#pragma once

#include "core/appcontext.h"
#include "selection/choiceadjustment.h"

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;

// "学生选课志愿调整" (FrmGaiXK): table one of the change requests, the student timetables to look a
// student up in, table two of swap pairs and table three of fill-in targets, and the updates of
// the student timetables from tables two and three.
class ChoiceAdjustmentWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceAdjustmentWindow(const AppContext& ctx, QWidget* parent = nullptr);

    ChoiceAdjustment& adjustment() { return m_adjustment; }

    // The entries and buttons, by their role.
    void addRow();
    void deleteSelectedRows();
    void clearTable();
    void chooseOrder();
    void checkTable();
    void verifyNumbers();
    void markPairs();
    void importChanges();
    void locateStudent();
    void buildSwapTable();
    void buildFillInTable();
    void updateFromSwaps();
    void updateFromFillIns();
    void fillMoving();
    void fillStaying();
    void undoFillIn();
    void exportTable(ChoiceAdjustment::Table table);
    void toggleZoom(QTableWidget* grid);

private:
    void say(const QString& text);
    void sayOutcome(const Result<QString>& outcome);
    void showCaption();
    void showStudentTimetables();
    void showLookup();
    void showSwapTable();
    void showFillInTable();
    QMenu* buildFillInMenu();

    AppContext m_ctx;
    ChoiceAdjustment m_adjustment;
    QLabel* m_tableOneCaption = nullptr;
    QLabel* m_swapCaption = nullptr;
    QLabel* m_fillInCaption = nullptr;
    QTableView* m_tableOne = nullptr;
    QTableWidget* m_working = nullptr;   // what the last operation looked up
    QTableWidget* m_students = nullptr;
    QTableWidget* m_swaps = nullptr;
    QTableWidget* m_fillIns = nullptr;
    QWidget* m_upper = nullptr;      // table one and the timetables: hidden while a table is zoomed
    QWidget* m_swapBand = nullptr;
    QWidget* m_fillInBand = nullptr;
    QMenu* m_fillInMenu = nullptr;
};
