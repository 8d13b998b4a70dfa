#pragma once

#include "platform/database.h"
#include "scheduling/boardloader.h"
#include "scheduling/classboard.h"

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
    ClassModeBoard(Database& db, SharedState& state) : m_db(db), m_state(state) {}

    // (Re)loads everything; the returned message reports failed steps, empty when none failed.
    QString load();
    const BoardContents& contents() const { return m_contents; }
    const SchoolPlan& plan() const { return m_contents.plan; }
    // The plan the placement rules change before they save a class.
    SchoolPlan& editablePlan() { return m_contents.plan; }

    // Loads the class of a class-list entry as last saved, with its course labels.
    Result<ClassView> selectClass(const QString& entry);
    // Saves the selected class; an empty entry means no class is selected.
    Status save(const QString& entry);
    // Clears the class in both timetables; returns the message to show.
    Result<QString> clear(const QString& entry);
    // Rewrites 班级表 from the shared state, as the board does when it closes.
    Status close();

    Result<RowSet> classTimetableRows() const;

private:
    Database& m_db;
    SharedState& m_state;
    BoardContents m_contents;
};
