#pragma once

#include "core/appcontext.h"

#include <QWidget>
#include <optional>

class ClassTimetableModel;
class QLabel;
class QLineEdit;
class QTableView;

// The query window's frame "学生课表": the rows of 学生课表, all of them or one name's, read
// only, with the first period of every student marked so the students' blocks stand apart, and
// a hint over them while they are not the week the units and class timetables give now.
class StudentTimetableFrame : public QWidget {
    Q_OBJECT
public:
    StudentTimetableFrame(const AppContext& ctx, QWidget* parent = nullptr);

    // Shows every row again and counts them.
    void reload();
    // Shows or clears the hint that 学生课表 is not the students' week now (AppContext::studentWeek).
    void checkWeek();
    QString weekHint() const;
    void showNamedStudent();
    void showAllStudents();
    void markFirstPeriods();

protected:
    // Every showing reads the database again, so no frame shows what was saved before.
    void showEvent(QShowEvent* event) override;

private:
    void showRows(const std::optional<QString>& name);

    AppContext m_ctx;
    ClassTimetableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_hint = nullptr;
};
