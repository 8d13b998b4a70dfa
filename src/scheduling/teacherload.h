#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "scheduling/schoolplan.h"
#include "timetable/week.h"

#include <QStringList>
#include <QVector>

// The two lists the timetable query shows for a teacher: what he is set to teach (教师已设：,
// one line "班级.课程:节数" per assignment, then the total) and how much of it stands in his
// timetable (教师已排：, the same lines with the placed count, then the total), and his week.
struct TeacherLoad {
    QString teacher;
    QStringList setLines;
    QStringList placedLines;
    // One text per slot (Week::index), trimmed; of several rows of a period the last filled
    // one shows. Filled from the timetable whether or not the lesson has an assignment.
    QVector<QString> cells;
    int setTotal = 0;      // the periods summed, rounded to a whole number after each one
    int placedTotal = 0;
    QString failure;       // why the teacher could not be counted; the lists are empty then
};

namespace TeacherLoadQuery {

// One teacher from his assignments and his 教师课表 rows (教师, 节序, 周一…周日, stored order,
// every row of a period counted). A placed lesson counts for an assignment when the cell,
// without blanks at its ends, is exactly "班级.课程". Several assignments of the same class and
// course are one lesson: listed and counted once, with the periods of the first.
TeacherLoad compose(const QString& teacher, const QVector<Assignment>& assignments,
                    const QVector<const QVariantList*>& rows, const Week& week);

// Every teacher of 教师表 in list order, from one read of 教师表, 任课表 and 教师课表. A row of
// the list without a name is reported in its failure.
Result<QVector<TeacherLoad>> all(const Database& db, const Week& week);

} // namespace TeacherLoadQuery
