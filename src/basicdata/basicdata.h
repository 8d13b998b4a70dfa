#pragma once

#include "basicdata/belltimemodel.h"
#include "basicdata/grademodel.h"
#include "basicdata/teachermodel.h"
#include "basicdata/weekparameters.h"
#include "core/appcontext.h"

// The work of the basic-data window: the week and class capacity, grades, teachers, bell
// times, the other plan's database and the teacher workbook. Each public call is one action of
// the clerk; it asks and tells through the dialogs and keeps the shared state in step with
// what it wrote. Nothing is written before every check has passed.
class BasicData {
public:
    explicit BasicData(AppContext ctx);

    GradeModel& grades() { return m_grades; }
    TeacherModel& teachers() { return m_teachers; }
    BellTimeModel& bellTimes() { return m_bellTimes; }
    SharedState& state() { return m_ctx.state; }

    // Reads the three lists and the stored week; stored positions set the shared week. A table
    // that cannot be read is said, and the save is refused until a load has read everything.
    StoredWeek load();
    // Checks, confirms and stores the week, then rebuilds the shared grades, teachers and bell
    // times. False when a check refused, the clerk said No, the write failed, or the load could
    // not read what the window shows.
    bool save(const WeekInput& input);
    // The hidden clear of teachers, grades and the week; false when not done.
    bool clearAll();
    bool confirmClose();

    // The row that now holds the name, or -1 after a refusal.
    int addGrade(const QString& typed);
    void addDefaultGrades();
    int addTeacher(const QString& name, const QString& phone);
    void addBellTime();
    // Asks with the count and deletes the grid rows; false when nothing was deleted.
    bool deleteRows(RowTableModel& model, const QList<int>& rows, const QString& title);
    bool deleteAllTeachers();

    // Lets the clerk pick the other plan's folder; true when the path changed.
    bool chooseCrossPlan();
    bool releaseCrossPlan();

    void importTeachers();
    void exportTeachers();

    // "确认要删除所选的  2 行吗?": the count keeps the blank in front of its digits.
    static QString deleteQuestion(int count);

private:
    void tell(const Status& status);
    // The row, or -1 once the refusal has been shown.
    int rowOrRefusal(const Result<int>& row);
    void resetListsInState();

    AppContext m_ctx;
    QString m_readFailure;   // what the last load could not read; empty when it read everything
    GradeModel m_grades;
    TeacherModel m_teachers;
    BellTimeModel m_bellTimes;
};
