#pragma once

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QStringList>

// The moving-class sync rows of 走班互斥: the check of saved class timetables against them
// (and against the rows marked apart), and the sync groups, the connected sets of (class, course)
// units that the sync rows link.
namespace SyncGroups {

struct Unit {
    QString className;
    QString course;
    bool operator==(const Unit&) const = default;
};
using Group = QVector<Unit>;

// A row the check treats as a sync row: not marked apart, 课程2 not "非走课互斥", and no class
// or course a total's word (合计), which an older plan may hold: such a row is no condition at all.
bool isCheckedRow(const ClassCoursePair& row);
// The rows of `rows` that are sync rows, as every text that counts the sync conditions counts them.
int syncRowCount(const QVector<ClassCoursePair>& rows);
// A row the group builder uses: not marked apart, both courses filled, neither containing "非走课",
// no total's word in it.
bool isGroupRow(const ClassCoursePair& row);
// What the row is, as a grid names it: "互斥" marked apart, "非走课互斥", or "同步".
QString kindText(const ClassCoursePair& row);

// Every group of units linked directly or through other units; groups in the order of their
// first unit, units in the order they first appear in the rows. No limit on the number.
QVector<Group> build(const QVector<ClassCoursePair>& rows);
// "-" then every unit (class followed by course) followed by "-".
QString groupText(const Group& group);
// "/" then class + course + ":" + teacher + ":" + periods + "/" for every unit with an assignment.
QString detailLine(const Group& group, const QVector<Assignment>& assignments);
// The group texts, each followed by CR LF.
QString clipboardText(const QStringList& groupTexts);

// One line per slot that breaks a sync row, in both directions: one unit has its lesson there
// and the other does not, whatever the other cell holds (another course, an empty text, no value,
// no row at all); and one per slot where both lessons of a row marked apart meet.
// classes: each class's week as TimetableStorage::readClasses lays it out by 节序, its courses
// compared with the row's as the boards compare them.
QStringList breaches(const QVector<ClassCoursePair>& rows, const QHash<QString, ClassTimetable>& classes,
                     const Week& week);
// The rows of 走班互斥, in stored order, fields as stored.
Result<QVector<ClassCoursePair>> rows(const Database& db);

// How many rows of 走班互斥 are of each kind, for the texts that tell the clerk what the table holds.
struct RowCounts {
    int sync = 0;        // isCheckedRow
    int apart = 0;       // marked apart
    int nonMoving = 0;   // 非走课互斥, never checked
    static RowCounts of(const QVector<ClassCoursePair>& rows);
};
// The caption over the grid of 走班互斥: the sync caption while every row is a sync row, else
// the kinds with their counts.
QString tableCaption(const RowCounts& counts);

// What 查验走班同步 found: the breach lines, and the rows it checked.
struct Report {
    QStringList breaches;
    RowCounts counts;
    // The closing text when nothing broke: what was checked, with the counts.
    QString doneMessage() const;
};
// Reads 走班互斥 and every class's week of 班级课表, each row at the period its 节序 names, and
// checks every sync row and every row marked apart.
Result<Report> check(const Database& db, const Week& week);
// The text over the list of breach lines, shown in one window.
QString breachHeading(qsizetype breaches);
// 同步上课组 over a table whose rows link no units.
QString noGroupsMessage();

} // namespace SyncGroups
