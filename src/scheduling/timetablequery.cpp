/*
 * Reads one snapshot of the school for the timetable query and builds the teacher and class panels
 * from it. read gathers the teacher list, the assignments, the division and both timetables, and
 * stops at the first read that fails with its message. teacherView and classView look only at the
 * snapshot, so both panels agree on one state. sameCells finds the slots a click marks.
 */
#include "scheduling/timetablequery.h"

#include "basicdata/basicdatastorage.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "core/weeklimits.h"
#include "scheduling/classboard.h"
#include "scheduling/planstorage.h"
#include "timetable/timetablestorage.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

QStringList QuerySnapshot::classList() const
{
    QStringList names;
    for (const DivisionClass& c : classes)
        if (c.listed)
            names << c.name;
    ClassOrder::sort(names);
    return names;
}

namespace TimetableQuery {

Week weekOf(const SharedState& state)
{
    // Days and periods are held between 0 and the window limits: a value above WeekLimits::MaxDays
    // becomes MaxDays, a negative one 0. Morning periods pass unchecked.
    return Week{std::clamp(state.DaysPerWeek, 0, WeekLimits::MaxDays), std::clamp(state.PeriodsPerDay, 0, WeekLimits::MaxPeriods),
                state.MorningPeriods};
}

Result<QuerySnapshot> read(const Database& db, const Week& week)
{
    using Out = Result<QuerySnapshot>;
    QuerySnapshot school;
    school.week = week;
    const Result<QVector<StoredTeacher>> teachers = BasicDataStorage(db).teachers();
    if (!teachers)
        return Out::failure(u"读取教师表失败："_s + teachers.error());
    for (const StoredTeacher& t : *teachers)
        school.teachers << valueText(t.name).trimmed();

    SchoolPlan plan;
    plan.week = week;
    if (const Status s = PlanStorage::readAssignments(db, plan); !s)
        return Out::failure(s.error());
    if (const Status s = PlanStorage::readDivision(db, plan); !s)
        return Out::failure(s.error());
    school.assignments = plan.assignments;
    school.classes = plan.classes;

    const TimetableStorage storage(db);
    const Result<RowSet> teacherRows = storage.teacherRows();
    if (!teacherRows)
        return Out::failure(teacherRows.error());
    // Rows are grouped by their first column, trimmed, so teacherView finds them only by the
    // trimmed name; order within a teacher is kept.
    for (const QVariantList& row : teacherRows->rows)
        school.teacherRows[valueText(row[0]).trimmed()] << row;
    Result<QHash<QString, ClassTimetable>> classes = storage.readClasses(week);
    if (!classes)
        return Out::failure(classes.error());
    school.classTimetables = classes.value();
    return school;
}

TeacherLoad teacherView(const QuerySnapshot& school, const QString& teacher)
{
    QVector<const QVariantList*> rows;
    const auto it = school.teacherRows.constFind(teacher);
    // A teacher with no rows goes to compose with an empty list.
    if (it != school.teacherRows.constEnd())
        for (const QVariantList& row : *it)
            rows << &row;
    return TeacherLoadQuery::compose(teacher, school.assignments, rows, school.week);
}

ClassLoad classView(const QuerySnapshot& school, const QString& className)
{
    ClassLoad load;
    load.className = className;
    load.setLines << u"班级已设："_s;
    load.placedLines << u"班级已排："_s;
    load.cells.fill(QString(), school.week.slotCount());
    const auto timetable = school.classTimetables.constFind(className);
    // Cells are copied only up to the shorter of the week and the stored timetable; the rest stay
    // empty.
    if (timetable != school.classTimetables.constEnd())
        for (int i = 0; i < load.cells.size() && i < timetable->cells.size(); ++i)
            load.cells[i] = timetable->cells[i].course;

    const DivisionClass* division = nullptr;
    // Only a listed row counts, and the first listed row of that name is used.
    for (const DivisionClass& c : school.classes)
        if (c.listed && c.name == className) {
            division = &c;
            break;
        }
    for (const DivisionCourse& course : division ? division->courses : QVector<DivisionCourse>{}) {
        // A course without a teacher is left out of both the set and the placed lines.
        if (course.teacher.isEmpty())
            continue;
        const double hours = Helpers::leadingNumber(valueText(course.periods));
        const QString key = course.course + u'.' + course.teacher + u':';
        load.setLines << key + ClassBoard::numberText(hours) + u" 节"_s;
        load.setTotal += hours;
        // Counts exact matches of the course name among the cells: 语文 in three slots gives 3, and
        // 语文2 never counts for 语文.
        const int placed = static_cast<int>(std::count(load.cells.cbegin(), load.cells.cend(), course.course));
        load.placedLines << key + QString::number(placed) + u"节"_s;
        load.placedTotal += placed;
    }
    load.placedLines << u"----共计节数 "_s + QString::number(load.placedTotal);
    load.setLines << u"---共计节数 "_s + ClassBoard::numberText(load.setTotal);
    return load;
}

QVector<int> sameCells(const QVector<QString>& cells, int index)
{
    QVector<int> out;
    // An index outside the cells marks nothing.
    if (index < 0 || index >= cells.size())
        return out;
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i] == cells[index])
            out << i;
    return out;
}

} // namespace TimetableQuery
