#include "scheduling/divisionfit.h"

#include "core/helpers.h"
#include "scheduling/classboard.h"
#include "timetable/lessontext.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Why the division does not give `teacher` a lesson of `course` in `className`, empty when it
// does; `periods` receives the course's weekly periods.
QString refusal(const SchoolPlan& plan, const QString& className, const QString& course, const QString& teacher,
                double& periods)
{
    const DivisionClass* c = plan.divisionClass(className);
    if (!c)
        return u"分工表中已没有班级 "_s + className;
    for (const DivisionCourse& given : c->courses) {
        if (given.course.trimmed() != course)
            continue;
        periods = Helpers::leadingNumber(Helpers::valueText(given.periods));
        if (periods <= 0)
            break;
        const QString now = given.teacher.trimmed();
        if (now == teacher)
            return {};
        return now.isEmpty() ? u"分工表中该课已没有任课教师"_s : u"分工表已改由 "_s + now + u" 任教"_s;
    }
    return u"分工表已不再给 "_s + className + u" 开设 "_s + course;
}

// The reason a changed lesson does not fit, counting it against its course's periods when it
// otherwise does; `placed` holds the lessons of each key counted so far.
QString misfit(const SchoolPlan& plan, const QString& className, const QString& course, const QString& teacher,
               QHash<QString, int>& placed, const QString& key)
{
    double periods = 0;
    const QString why = refusal(plan, className, course, teacher, periods);
    if (!why.isEmpty())
        return why;
    // The placement rule: a lesson goes in while fewer than the weekly periods are placed.
    if (placed[key]++ >= periods)
        return u"超出分工表所设的每周 "_s + ClassBoard::numberText(periods) + u" 节"_s;
    return {};
}

} // namespace

namespace DivisionFit {

QVector<Misfit> classWeek(const SchoolPlan& plan, const QString& className, const ClassTimetable& stored,
                          const ClassTimetable& working)
{
    QVector<Misfit> out;
    const qsizetype n = std::min(stored.cells.size(), working.cells.size());
    QHash<QString, int> placed;
    for (qsizetype i = 0; i < n; ++i)
        if (working.cells[i] == stored.cells[i] && !working.cells[i].isFree())
            ++placed[working.cells[i].course];
    for (const int i : plan.week.readingOrder()) {
        if (i >= n)
            continue;
        const Lesson& l = working.cells[i];
        if (l.isFree() || l == stored.cells[i])
            continue;
        const QString why = misfit(plan, className, l.course, l.teacher, placed, l.course);
        if (!why.isEmpty())
            out << Misfit{i, LessonText::slotName(plan.week.slotAt(i)) + u' ' + l.course
                                 + (l.teacher.isEmpty() ? QString() : u"（"_s + l.teacher + u"）"_s) + u"："_s + why};
    }
    return out;
}

QVector<Misfit> teacherWeek(const SchoolPlan& plan, const QString& teacher, const TeacherTimetable& stored,
                            const TeacherTimetable& working)
{
    QVector<Misfit> out;
    const qsizetype n = std::min(stored.cells.size(), working.cells.size());
    QHash<QString, int> placed;
    for (qsizetype i = 0; i < n; ++i)
        if (const QString text = working.cells[i].trimmed(); text == stored.cells[i].trimmed() && !text.isEmpty())
            ++placed[text];
    for (const int i : plan.week.readingOrder()) {
        if (i >= n)
            continue;
        const QString text = working.cells[i].trimmed();
        const auto entry = LessonText::parseTeacherEntry(text);
        // A note typed into the week is no lesson of any class.
        if (text == stored.cells[i].trimmed() || !entry)
            continue;
        const QString why = misfit(plan, entry->className, entry->course, teacher, placed, text);
        if (!why.isEmpty())
            out << Misfit{i, LessonText::slotName(plan.week.slotAt(i)) + u' ' + text + u"："_s + why};
    }
    return out;
}

QString question(const QString& owner)
{
    return u"分工表已更改，"_s + owner + u" 未保存的排课中以下各节已不符合新的分工表，不能保存。\n选“是”：撤下以下各节，保留其余未保存的排课；选“否”：放弃 "_s
        + owner + u" 全部未保存的排课。"_s;
}

QStringList texts(const QVector<Misfit>& misfits)
{
    QStringList out;
    for (const Misfit& m : misfits)
        out << m.text;
    return out;
}

} // namespace DivisionFit
