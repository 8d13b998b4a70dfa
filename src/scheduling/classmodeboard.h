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
};

// The class-mode board's logic: one call per user action, the plan kept between calls.
class ClassModeBoard {
public:
    // notifier: where the board's saves are announced; may be null in tests of the rules.
    ClassModeBoard(Database& db, SharedState& state, ChangeNotifier* notifier = nullptr)
        : m_db(db), m_state(state), m_storage(db, notifier, this) {}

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
    // Brings the plan in line with what another window committed: timetable changes are read
    // into the plan at once; anything else asks for a full load (as 刷新 does).
    enum class ChangeEffect { None, TimetablesRead, LoadNeeded };
    ChangeEffect applyChange(const DataChange& change);
    // Clears the class in both timetables; returns the message to show.
    Result<QString> clear(const QString& entry);
    // Rewrites 班级表 from the shared state, as the board does when it closes.
    Status close();

    Result<RowSet> classTimetableRows() const;

private:
    Database& m_db;
    SharedState& m_state;
    TimetableStorage m_storage;
    BoardContents m_contents;
    QString m_currentClassName;
};
