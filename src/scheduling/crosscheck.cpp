/*
 * Words the prompt for a finding and runs the school-wide cross-check. For each teacher in list
 * order, the view from TimetableQuery is checked first on its totals. Then each parsed cell is
 * compared with the course in the timetable of the class the cell names. goOn may stop the run at
 * any finding.
 */
#include "scheduling/crosscheck.h"

#include "timetable/lessontext.h"

#include <QSet>

using namespace Qt::StringLiterals;

QString CrossCheckFinding::prompt() const
{
    // A totals finding has no class, so the prompt names only the teacher.
    if (kind == Kind::Totals)
        return u"发现： 教师 "_s + teacher + u"  的 已设课程节数和已排课程节数不符！继续校验吗？"_s;
    return u"发现： 教师 "_s + teacher + u"   的 "_s + className + u" 班 课程不符！继续校验吗？"_s;
}

namespace CrossCheck {

bool run(const QuerySnapshot& school, const std::function<bool(const CrossCheckFinding&)>& goOn,
         const std::function<void(int done)>& progress)
{
    const QStringList classList = school.classList();
    // The class list is put in a set so that each cell's class can be tested by hash; cells naming
    // other classes are skipped.
    const QSet<QString> classes(classList.cbegin(), classList.cend());
    for (int i = 0; i < school.teachers.size(); ++i) {
        const QString& teacher = school.teachers[i];
        // A teacher with an empty name is skipped but still counted toward progress, so done
        // reaches teachers.size() when the run completes.
        if (!teacher.isEmpty()) {
            const TeacherLoad load = TimetableQuery::teacherView(school, teacher);
            if (load.setTotal != load.placedTotal && !goOn({CrossCheckFinding::Kind::Totals, teacher, {}, -1}))
                return false;
            for (int c = 0; c < load.cells.size(); ++c) {
                const auto lesson = LessonText::parseTeacherEntry(load.cells[c]);
                if (!lesson || !classes.contains(lesson->className))
                    continue;
                const ClassTimetable held = school.classTimetables.value(lesson->className);
                // A slot past the class's stored cells counts as empty, so any lesson the teacher
                // holds there is reported. Only the teacher's course is trimmed before comparing.
                const QString course = c < held.cells.size() ? held.cells[c].course : QString();
                if (course != lesson->course.trimmed()
                    && !goOn({CrossCheckFinding::Kind::Lesson, teacher, lesson->className, c}))
                    return false;
            }
        }
        if (progress)
            progress(i + 1);
    }
    return true;
}

} // namespace CrossCheck
