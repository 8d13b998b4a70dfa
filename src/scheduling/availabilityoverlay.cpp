/*
 * Builds two teacher-side views from the in-memory plan. One gives the text of each slot of a
 * teacher's week and flags the slots where the class already holds the course. The other sets each
 * assigned class and course against the lessons already placed for it. A teacher missing from the
 * teacher timetables gives empty texts and zero placed counts.
 */
#include "scheduling/availabilityoverlay.h"

#include "scheduling/classboard.h"

using namespace Qt::StringLiterals;

TeacherOverlay teacherOverlay(const SchoolPlan& plan, const QString& className, const QString& course,
                              const QString& teacher)
{
    const int n = plan.week.slotCount();
    // One entry per slot of the plan's week; a text stays empty where the teacher's week is
    // shorter or absent.
    TeacherOverlay out{QStringList(n, QString()), QVector<bool>(n, false)};
    const auto it = plan.teacherTimetables.constFind(teacher);
    const ClassTimetable week = plan.classTimetable(className);
    for (int i = 0; i < n; ++i) {
        if (it != plan.teacherTimetables.cend() && i < it->cells.size())
            out.texts[i] = it->cells[i];
        out.related[i] = !course.isEmpty() && week.cells[i].course == course;
    }
    return out;
}

TeacherWorkload teacherWorkload(const SchoolPlan& plan, const QString& teacher)
{
    TeacherWorkload out{{u"已设："_s}, {u"已排："_s}};
    double setTotal = 0;
    // Keys stay parallel to `out.set`, so each loop starting at 1 skips the heading.
    QStringList keys{QString()};   // "班级.课程" per line of `set`, the heading's left empty
    for (const Assignment& a : plan.assignments) {
        if (a.teacher != teacher)
            continue;
        keys << a.className.trimmed() + u'.' + a.course;
        out.set << keys.last() + u':' + ClassBoard::numberText(a.periods) + u" 节"_s;
        setTotal += a.periods;
    }
    QVector<int> placed(out.set.size(), 0);
    const auto it = plan.teacherTimetables.constFind(teacher);
    if (it != plan.teacherTimetables.cend())
        for (const QString& cell : it->cells) {
            // Every key holds a dot, so a cell without one can never match.
            if (!cell.contains(u'.'))
                continue;
            // Exact names: a lesson of 语文 is no lesson of 语文拓展.
            const QString v = cell.trimmed();
            for (int k = 1; k < out.set.size(); ++k)
                if (keys[k] == v)
                    ++placed[k];
        }
    int placedTotal = 0;
    for (int k = 1; k < out.set.size(); ++k) {
        // A set line "一班.语文:5 节" with two matching cells gives "一班.语文:2节".
        out.placed << out.set[k].left(out.set[k].indexOf(u':') + 1) + QString::number(placed[k]) + u"节"_s;
        placedTotal += placed[k];
    }
    out.placed << u"---------共计节数:"_s + QString::number(placedTotal);
    out.set << u"-----共计节数:"_s + ClassBoard::numberText(setTotal);
    return out;
}
