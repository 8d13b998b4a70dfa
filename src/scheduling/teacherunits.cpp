/*
 * Builds the unit list of the teacher-mode board from the teacher's assignments and counts how
 * many lessons of each unit the week already holds. unitOf is the one matcher, so a week cell
 * counts against one unit at most.
 */
#include "scheduling/teacherunits.h"

#include "scheduling/classboard.h"
#include "timetable/lessontext.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

QString TeacherUnit::text() const
{
    return LessonText::teacherEntry(className, course);
}

QString TeacherUnit::caption() const
{
    return ClassBoard::numberText(remaining) + u'/' + text() + u'/' + ClassBoard::numberText(periods);
}

namespace TeacherUnits {

QVector<TeacherUnit> of(const QVector<Assignment>& assignments, const QString& teacher, const TeacherTimetable& week)
{
    QVector<TeacherUnit> units;
    for (const Assignment& a : assignments)
        if (a.teacher == teacher)
            units << TeacherUnit{a.className.trimmed(), a.course.trimmed(), a.periods, a.periods};
    // Each matching cell takes one from remaining, which starts at periods and can go below zero;
    // cells matching no unit are ignored.
    for (const QString& cell : week.cells)
        if (const int u = unitOf(units, cell); u >= 0)
            units[u].remaining -= 1;
    return units;
}

int most(const QVector<Assignment>& assignments)
{
    QHash<QString, int> count;
    int most = 0;
    for (const Assignment& a : assignments)
        if (!a.teacher.trimmed().isEmpty())
            most = std::max(most, ++count[a.teacher]);
    return most;
}

int unitOf(const QVector<TeacherUnit>& units, const QString& cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return -1;
    // The first equal unit wins, so when two assignments share a class and course, every matching
    // cell counts against the first.
    for (int i = 0; i < units.size(); ++i)
        if (units[i].text() == text)
            return i;
    return -1;
}

} // namespace TeacherUnits
