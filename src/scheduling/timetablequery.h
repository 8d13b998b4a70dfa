#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "scheduling/schoolplan.h"
#include "scheduling/teacherload.h"
#include "timetable/week.h"

#include <QHash>
#include <QStringList>
#include <QVector>

// The school as the timetable query compares it: the teacher list, the assignments, the
// division of labour and both timetables, read together so one view or one check sees one
// state of the plan.
struct QuerySnapshot {
    Week week;
    QStringList teachers;                                // 教师表 in stored order, unnamed rows empty
    QVector<Assignment> assignments;                     // 任课表
    QVector<DivisionClass> classes;                      // 设课表
    QHash<QString, QVector<QVariantList>> teacherRows;   // 教师课表 rows per teacher, stored order
    QHash<QString, ClassTimetable> classTimetables;      // 班级课表 per trimmed class name

    // The names of the listed division rows, in counting order (ClassOrder).
    QStringList classList() const;
};

// A class's set lessons (班级已设：, "课程.教师:节数 节" per taught course of its division row)
// and how many of each stand in its timetable (班级已排：, "课程.教师:次数节"), and its week.
struct ClassLoad {
    QString className;
    QStringList setLines;
    QStringList placedLines;
    double setTotal = 0;
    int placedTotal = 0;
    QVector<QString> cells;   // the course per slot (Week::index), empty for a free slot
};

struct SharedState;

namespace TimetableQuery {

// The week of the shared state, held to the largest week a window lays out.
Week weekOf(const SharedState& state);

Result<QuerySnapshot> read(const Database& db, const Week& week);

TeacherLoad teacherView(const QuerySnapshot& school, const QString& teacher);
// A class cell counts for the course of exactly its name. A class without a division row gets
// the headers and totals only; its week is shown all the same.
ClassLoad classView(const QuerySnapshot& school, const QString& className);

// The slots whose cell holds exactly the text of cell `index` (an empty cell marks every
// empty one): what a click on a cell marks in both weeks.
QVector<int> sameCells(const QVector<QString>& cells, int index);

} // namespace TimetableQuery
