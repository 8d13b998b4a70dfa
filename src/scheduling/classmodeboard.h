#pragma once

#include "platform/database.h"
#include "scheduling/boardloader.h"
#include "scheduling/classboard.h"
#include "timetable/timetablestorage.h"

class ChangeNotifier;
struct DataChange;
struct SharedState;

// What the board shows of the selected class.
struct ClassView {
    QString className;
    QVector<CourseLabel> labels;
    ClassTimetable week;
    // The courses left off the labels for want of a teacher, named with their 分工表 row.
    QString teacherMissing;
};

// The class-mode board's logic: one call per user action, the plan kept between calls.
class ClassModeBoard {
public:
    // notifier: where the board's saves are announced; may be null in tests of the rules.
    ClassModeBoard(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr)
        : m_db(db), m_state(state), m_notifier(notifier), m_storage(db, notifier, this) {}

    // (Re)loads everything; the returned message reports failed steps, empty when none failed.
    QString load();
    const BoardContents& contents() const { return m_contents; }
    const SchoolPlan& plan() const { return m_contents.plan; }
    // The plan the placement rules change before they save a class.
    SchoolPlan& editablePlan() { return m_contents.plan; }

    // Loads the class of a class-list entry as last saved, with its course labels.
    Result<ClassView> selectClass(const QString& entry);
    // The class-list entry chosen last, trimmed; kept even when its load failed.
    const QString& currentClassName() const { return m_currentClassName; }
    // Saves the selected class; an empty entry means no class is selected.
    Status save(const QString& entry);
    // Saves one cell of a class: what one placement or removal changed.
    Status saveLesson(const QString& className, int cell, const Lesson& after);
    // While on, saveLesson joins the connection's open WriteBatch (the automatic passes).
    void setLessonsJoinBatch(bool on) { m_storage.setJoinBatch(on); }
    // Before a run of placements in one class: where its rows and its teachers' rows lie, read
    // once, so each placement's save goes straight to its cells.
    void learnRows(const QString& className, const QSet<QString>& teachers) { m_storage.learnRows(className, teachers); }
    Database& database() const { return m_db; }
    // Brings the plan in line with what another window committed: timetable changes are read
    // into the plan at once; anything else asks for a full load (as 刷新 does).
    enum class ChangeEffect { None, TimetablesRead, LoadNeeded };
    ChangeEffect applyChange(const DataChange& change);
    // Clears the class in both timetables; returns the message to show.
    Result<QString> clear(const QString& entry);
    // The head-teacher list (班主任): a row "class:head teacher" per class, in counting order; a
    // name entered for a row (from 0; -1 for none), stored at once and given back as the row's
    // new text; and the slash list the course labels read, built when the list closes.
    QStringList headTeacherRows() const;
    Result<QString> enterHeadTeacher(int row, const QString& typed);
    const QString& closeHeadTeacherList(const QStringList& rows);
    // The slash list is kept for the whole run, beyond the board: a new board starts from it.
    const QString& headTeacherList() const { return m_headTeacherList; }
    void setHeadTeacherList(const QString& list) { m_headTeacherList = list; }
    // The board's count of classes, as its last load found it.
    int classCount() const { return m_contents.classCount; }
    // Rewrites 班级表 from the class list and the head teachers, as the board does when it closes.
    Status close();

    Result<RowSet> classTimetableRows() const;

private:
    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
    TimetableStorage m_storage;
    BoardContents m_contents;
    QString m_currentClassName;
    QString m_headTeacherList;
};
