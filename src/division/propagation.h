#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

class ChangeNotifier;
struct SharedState;

// One change of a class's teacher and weekly periods for one course.
struct ClassCourseChange {
    QString className;     // grade followed by 班别, as in ClassNames
    QString course;
    QString teacher;       // empty only with 0 periods
    int periods = 0;
    // Yes: the first lessons up to the new periods stay and pass to the new teacher.
    // No: every placed lesson of the course leaves the class timetable.
    bool keepLessons = true;
};

// What a propagation did beyond the plain change.
struct PropagationReport {
    // Kept lessons taken off the class because the new teacher teaches elsewhere then: "周二第3节".
    QStringList clashes;
};

// Carries one class-course change into 设课表, 任课表, 教师表, 班级课表, 教师课表 and the
// class's weekly total. All tables change in one transaction or not at all.
class Propagation {
public:
    // notifier: where the committed change is announced (may be null).
    Propagation(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    Result<PropagationReport> PropagateCellUpdate(const ClassCourseChange& change);

private:
    struct OldCell {
        QString teacher;
        int periods = 0;
        int rowsChanged = 0;
    };

    Result<OldCell> updateDivision(const ClassCourseChange& change) const;
    Status updateAssignments(const ClassCourseChange& change, const OldCell& old) const;
    Result<bool> stillTeaching(const QString& teacher) const;
    Status updateTeachers(const ClassCourseChange& change, const OldCell& old, bool oldStillTeaching) const;
    Status carryIntoTimetables(const ClassCourseChange& change, const OldCell& old, bool oldStillTeaching,
                               PropagationReport& report) const;
    int days() const;

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
};
