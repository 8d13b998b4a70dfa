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

// A row the check treats as a sync row: not marked apart, 课程2 not "非走课互斥".
bool isCheckedRow(const ClassCoursePair& row);
// The rows of `rows` that are sync rows, as every text that counts the sync conditions counts them.
int syncRowCount(const QVector<ClassCoursePair>& rows);
// A row the group builder uses: not marked apart, both courses filled, neither containing "非走课".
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

// One line per slot that breaks a sync row, in both directions: one unit has its course while
// the other class has another course there; and one per slot where both lessons of a row marked
// apart meet. A cell without a value is never reported.
// classRows: each class's 班级课表 rows in stored order (row k = period k), by day 1..7.
QStringList breaches(const QVector<ClassCoursePair>& rows, const QHash<QString, QVector<QVector<QVariant>>>& classRows,
                     const Week& week);
// The rows of 走班互斥, in stored order, fields as stored.
Result<QVector<ClassCoursePair>> rows(const Database& db);
// Reads 走班互斥 and 班级课表 and returns the breach lines.
Result<QStringList> check(const Database& db, const Week& week);
// The text over the list of breach lines, shown in one window.
QString breachHeading(qsizetype breaches);
inline QString checkDoneMessage() { return QStringLiteral("除有提示外，走班同步条件表内各行均检查满足！"); }

} // namespace SyncGroups
