#pragma once

#include "basicdata/basicdata.h"
#include "basicdata/graderenaming.h"
#include "core/appcontext.h"

#include <memory>

// The basic-data window's actions as the clerk meets them: the questions before each call into
// BasicData, the messages it hands back, the workbook opened after an import or export.
class BasicDataActions {
public:
    // renaming: the rename of a grade the rule refuses with its classes; none leaves it out.
    explicit BasicDataActions(AppContext ctx, std::unique_ptr<GradeRenaming> renaming = nullptr);

    GradeModel& grades() { return m_data.grades(); }
    TeacherModel& teachers() { return m_data.teachers(); }
    BellTimeModel& bellTimes() { return m_data.bellTimes(); }
    const SharedState& state() const { return m_ctx.state; }
    ChangeNotifier& notifier() const { return m_ctx.notifier; }
    Dialogs& dialogs() const { return m_ctx.dialogs; }
    // The writer the basic-data save and clear are announced as (the grids reload after them).
    const void* writer() const { return &m_data; }

    StoredWeek load();
    // False when a check refused, the clerk said No, the write failed, or the load could not
    // read what the window shows.
    bool save(const WeekInput& input);
    // The hidden clear of teachers, grades and the week; false when not done.
    bool clearAll();
    bool confirmClose();

    // The row that now holds the name, or -1 after a refusal.
    int addGrade(const QString& typed);
    void addDefaultGrades();
    bool canRenameGrades() const { return m_renaming != nullptr; }
    // Asks the new name of the grade (as the grid shows it), then whether to rename it with its
    // classes, and says what was done.
    void renameGrade(const QString& grade);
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

private:
    void tell(const Status& status);
    void tell(const QStringList& messages);
    // The row, or -1 once the refusal has been shown.
    int rowOrRefusal(const Result<int>& row);

    AppContext m_ctx;
    BasicData m_data;
    std::unique_ptr<GradeRenaming> m_renaming;
};
