#pragma once

#include "core/appcontext.h"
#include "scheduling/teachermodeboard.h"

#include <QWidget>

struct DataChange;
class ClassTimetableModel;
class QGroupBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTableView;
class WeekGridWidget;

// The teacher-mode board "教师模式" (FrmjsPK): the teacher list by grade, the selected teacher's
// units and week, one class's week under it with its set and placed lessons, every teacher's
// stored week for reference and the class list. It shows what TeacherModeBoard holds and asks
// it for every change.
class TeacherBoardWindow : public QWidget {
    Q_OBJECT
public:
    explicit TeacherBoardWindow(const AppContext& ctx, QWidget* parent = nullptr);

    TeacherModeBoard& board() { return m_board; }

public slots:
    void loadBoard();
    void selectTeacher();
    // index: the unit label from 1; slot: the week cell from 0.
    void unitPressed(int index, Qt::MouseButton button);
    void weekCellPressed(int slot, Qt::MouseButton button);
    void selectClass();
    void saveTeacher();
    void clearTeacher();
    void showGuide();
    void closeBoard();
    void fitClassTableColumns();
    void dataChanged(const DataChange& change);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildCentre();
    void showLoaded();
    void followReplacedPlan();
    void showUnits();
    // Lines of unit labels that fit the window's width; again only when that fit changed.
    void layOutUnits();
    void paintWeek();
    void showClassView();
    void showLock();
    void refreshTeacherTable();
    void fitClassList();
    QString selectedLine() const;
    void highlightShownTeacher();

    AppContext m_ctx;
    TeacherModeBoard m_board;
    QStackedWidget* m_teacherSide = nullptr;
    QListWidget* m_teachers = nullptr;
    QGroupBox* m_lock = nullptr;
    QLabel* m_teacherName = nullptr;   // whose week the board shows
    QWidget* m_unitArea = nullptr;
    QVector<QLabel*> m_units;
    int m_unitsPerRow = 0;
    WeekGridWidget* m_week = nullptr;
    WeekGridWidget* m_classWeek = nullptr;
    QLabel* m_toClassList = nullptr;   // Shape2: the class view shows a class of the class list
    QLabel* m_toTeacher = nullptr;     // Shape3: the class view shows the pressed unit's class
    QListWidget* m_setList = nullptr;
    QListWidget* m_placedList = nullptr;
    QTableView* m_table = nullptr;
    ClassTimetableModel* m_tableModel = nullptr;
    QListWidget* m_classes = nullptr;
};
