/*
 * Lookups over SchoolPlan: a listed division row by name, a class week always sized to the plan's
 * week, and the courses whose division row gives periods but no teacher, with the message naming
 * them.
 */
#include "scheduling/schoolplan.h"

#include "core/helpers.h"

using namespace Qt::StringLiterals;

const DivisionClass* SchoolPlan::divisionClass(const QString& name) const
{
    // Unlisted rows never match, and the first listed row with the name wins.
    for (const DivisionClass& c : classes)
        if (c.listed && c.name == name)
            return &c;
    return nullptr;
}

ClassTimetable SchoolPlan::classTimetable(const QString& name) const
{
    const auto it = classTimetables.constFind(name);
    // A missing week or one whose size differs from the week's slot count gives an all-free week.
    if (it == classTimetables.cend() || it->cells.size() != week.slotCount())
        return emptyClassTimetable();
    return *it;
}

ClassTimetable SchoolPlan::emptyClassTimetable() const
{
    return ClassTimetable{QVector<Lesson>(week.slotCount())};
}

TeacherTimetable SchoolPlan::emptyTeacherTimetable() const
{
    return TeacherTimetable{QVector<QString>(week.slotCount())};
}

namespace {

bool lacksTeacher(const DivisionCourse& c)
{
    // Blank after trimming, yet its period text starts with a number above zero.
    return c.teacher.trimmed().isEmpty() && Helpers::leadingNumber(Helpers::valueText(c.periods)) > 0;
}

} // namespace

bool SchoolPlan::teacherMissing(const QString& className, const QString& course) const
{
    if (const DivisionClass* c = divisionClass(className))
        for (const DivisionCourse& d : c->courses)
            if (d.course == course && lacksTeacher(d))
                return true;
    return false;
}

QString SchoolPlan::teacherMissingText(const QString& className, const QString& course) const
{
    const DivisionClass* c = divisionClass(className);
    if (!c)
        return {};
    QStringList named;
    // An empty course names every lacking course; e.g. 数学 with periods 5 reads 数学课 5 节, while a
    // name already ending in 课 is kept.
    for (const DivisionCourse& d : c->courses)
        if (lacksTeacher(d) && (course.isEmpty() || d.course == course))
            named << (d.course.endsWith(u'课') ? d.course : d.course + u'课') + u" "_s + Helpers::valueText(d.periods)
                         + u" 节"_s;
    if (named.isEmpty())
        return {};
    // The row as the 分工表 grid counts it: 设课表's rows in stored order, from 1.
    const qsizetype row = c - classes.constData() + 1;
    return u"分工表第 "_s + QString::number(row) + u" 行 "_s + className + u" 的"_s + named.join(u"、"_s)
        + u"没有任课教师，不能排课。请在开班设课窗口补上任课教师并【核计保存】。"_s;
}
