#pragma once

#include "core/appcontext.h"
#include "core/windowkind.h"
#include "invigilation/invigilationbasics.h"
#include "invigilation/invigilatorplacement.h"

#include <QWidget>
#include <memory>

class GradeTableModel;
class LimitsFrame;
class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class RandomSource;
class TeacherLimitModel;

// The window "教师监考表" (FrmJKB): a tab and table per grade with its exams and rooms, the
// teachers who may invigilate in a tree by grade and course, and the tools that fill, check,
// count, export and send the tables. The tables live in the window; closing it with work not yet
// exported or sent asks first.
class InvigilationWindow : public QWidget {
    Q_OBJECT
public:
    explicit InvigilationWindow(const AppContext& ctx, std::unique_ptr<RandomSource> random = {},
                                QWidget* parent = nullptr);
    ~InvigilationWindow() override;

    // The work the window holds, for the tests to read.
    const InvigilationPlan& plan() const { return m_plan; }
    int currentGrade() const;
    QString currentTeacher() const { return m_currentTeacher; }
    QTableView* grid(int grade) const;
    QTreeWidget* tree() const { return m_tree; }

    // The handlers of the window's buttons and menus.
    void chooseNode(QTreeWidgetItem* item);
    void placeCurrentTeacher();
    void withdrawInvigilator();
    void addOtherTeacher();
    void addRoom();
    void deleteRows();
    void addColumn();
    void deleteColumns();
    void copyExamTimes();
    void pasteExamTimes();
    void assignAutomatically();
    void showCounts();
    void hideCounts();
    void markCurrentTeacher();
    void clearMarks();
    void checkTimes();
    void checkOwnClasses();
    void exportWorkbook();
    void exportNotices();
    void rebuildTree();

signals:
    void windowRequested(WindowKind kind);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a node of the teacher tree stands for, and the teacher's name on a leaf whose text
    // carries a count.
    enum NodeKind { GradeNode, CourseNode, TeacherNode, OtherNode };
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;

    void buildTree();
    // After 教师表 was written: the limits read again; a teacher deleted or renamed since leaves
    // the tree and the current teacher, and the cells that still hold him are named.
    void followTeachers();
    QList<QTreeWidgetItem*> teacherLeaves() const;
    void buildGrids();
    QWidget* buildLeft();
    QWidget* buildRight();
    void buildMenus();
    void addButton(QBoxLayout* layout, const QString& text, const QString& name, void (InvigilationWindow::*handler)());
    void selectGrade(int grade);
    InvigilationOptions options() const;
    GradeTableModel* model(int grade) const;
    GradeTableModel* currentModel() const { return model(currentGrade()); }
    void refreshAll();
    void markIn(const QString& name, int fromColumn);
    // Columns of the current table's selection (table coordinates), first and last.
    std::pair<int, int> selectedColumns() const;
    bool wholeColumnsSelected() const;
    void say(const QString& text);

    AppContext m_ctx;
    std::unique_ptr<RandomSource> m_random;
    InvigilationBasics m_basics;
    InvigilationPlan m_plan;
    QString m_currentTeacher;
    QStringList m_otherTeachers;
    bool m_countsShown = false;

    QTreeWidget* m_tree = nullptr;
    QPushButton* m_expand = nullptr;
    QLineEdit* m_otherName = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QVector<QTableView*> m_grids;
    QVector<GradeTableModel*> m_models;
    QLabel* m_teacherLabel = nullptr;
    QLabel* m_note = nullptr;
    QCheckBox* m_notOwnClass = nullptr;
    QCheckBox* m_twoPerRoom = nullptr;
    QCheckBox* m_ownGrade = nullptr;
    QAction* m_autoMark = nullptr;
    TeacherLimitModel* m_limitModel = nullptr;
    LimitsFrame* m_limits = nullptr;
};
