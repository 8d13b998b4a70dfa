#pragma once

#include "core/appcontext.h"
#include "scheduling/timetablequery.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class WeekGridWidget;

// The query window's frame "教师课表和班级课表": a teacher's week above a class's week, each
// with its set and placed lessons, the marking of equal cells in both weeks by a click, and
// the automatic cross-check of the whole school. The school is read afresh at every choice, so
// what it shows is what stands in the database then.
class TimetableCompareFrame : public QWidget {
    Q_OBJECT
public:
    TimetableCompareFrame(const AppContext& ctx, QWidget* parent = nullptr);

    // Reads the school again and shows the chosen teacher and class anew.
    void reload();
    void showTeacher(const QString& teacher);
    void showClass(const QString& className);
    // Marks, in both weeks, every slot whose cell in the clicked week holds exactly the text
    // of cell `index`.
    void markSameCells(const QVector<QString>& clickedWeek, int index);
    void runCrossCheck();

protected:
    // Every showing reads the database again, so no frame shows what was saved before.
    void showEvent(QShowEvent* event) override;

private:
    void build();
    bool readSchool();
    void fillNames(QListWidget* list, const QStringList& names);
    void paintTeacher(const TeacherLoad& load);
    void paintClass(const ClassLoad& load);
    // The lists and the week of one side, teacher or class.
    struct View {
        QListWidget* set;
        QListWidget* placed;
        WeekGridWidget* week;
    };
    void paintWeek(const View& view, const QStringList& set, const QStringList& placed, const QVector<QString>& cells);
    quint32 freeColour() const;

    AppContext m_ctx;
    QuerySnapshot m_school;
    QVector<QString> m_teacherCells;
    QVector<QString> m_classCells;
    QListWidget* m_teachers = nullptr;
    QListWidget* m_classes = nullptr;
    WeekGridWidget* m_teacherWeek = nullptr;
    WeekGridWidget* m_classWeek = nullptr;
    QListWidget* m_teacherSet = nullptr;
    QListWidget* m_teacherPlaced = nullptr;
    QListWidget* m_classSet = nullptr;
    QListWidget* m_classPlaced = nullptr;
    QPushButton* m_check = nullptr;
    QProgressBar* m_progress = nullptr;
};
