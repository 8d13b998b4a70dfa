/*
 * Derives what the board lists for a class from the plan alone: course labels with their remaining
 * periods, the teacher list with grade separators, and the moving-class groups with the text they
 * are joined into. Nothing here reads the database or changes the plan.
 */
#include "scheduling/classboard.h"

#include "core/helpers.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;
using Helpers::valueText;

QString CourseLabel::caption() const
{
    return ClassBoard::numberText(remaining) + u'/' + course + u'/' + setText + u'/' + teacher;
}

namespace ClassBoard {

QString numberText(double value)
{
    // Prints fifteen significant digits in the shortest form, so 3.0 prints "3" and 1.5 prints
    // "1.5".
    return QString::number(value, 'g', 15);
}

QString classNameOf(const QString& entry)
{
    const QString name = entry.trimmed();
    // The search starts at index 1, so a slash in the first place is no cut: "/x" stays whole.
    const qsizetype slash = name.indexOf(u'/', 1);
    return slash > 0 ? name.left(slash) : name;
}

QVector<CourseLabel> labels(const SchoolPlan& plan, const QString& entry, const QString& headTeacherList)
{
    QVector<CourseLabel> out;
    const QString name = classNameOf(entry);
    const DivisionClass* division = plan.divisionClass(name);
    if (!division)
        return out;
    for (const DivisionCourse& c : division->courses) {
        // A null period count reads as "0", which drops the course.
        const QString set = c.periods.isNull() ? u"0"_s : valueText(c.periods);
        const double periods = Helpers::leadingNumber(set);
        if (periods <= 0 || plan.teacherMissing(name, c.course))
            continue;
        CourseLabel label{c.course, c.teacher, set, periods, false};
        // The lookup uses the entry as given, not the trimmed class name.
        label.marked = !headTeacherList.isEmpty()
                       && headTeacherList.contains(u'/' + entry + u':' + label.teacher + u'/');
        out << label;
    }
    // Remaining starts at the set periods and falls by one per lesson. A lesson whose course has
    // no label changes nothing. Only the first of two labels for one course is lowered, and more
    // lessons than set give a negative count.
    for (const Lesson& lesson : plan.classTimetable(name).cells) {
        if (lesson.isFree())
            continue;
        for (CourseLabel& label : out)
            if (label.course == lesson.course) {
                label.remaining -= 1;
                break;
            }
    }
    return out;
}

QStringList teacherItems(const QVector<QPair<QVariant, QVariant>>& teachers)
{
    QStringList items;
    QString previous;
    for (const auto& [name, grade] : teachers) {
        // A teacher without a grade leaves previous alone, so grades A, none, A give one
        // separator.
        if (!grade.isNull() && valueText(grade) != previous) {
            previous = valueText(grade);
            items << u"----"_s + previous;
        }
        items << valueText(name);
    }
    return items;
}

namespace {

// One pass: anchors on one side, partners on the other, in order of first appearance.
void collectGroups(const QVector<ClassCoursePair>& rows, bool swapped, QStringList& groups)
{
    QStringList anchors;
    for (const ClassCoursePair& r : rows) {
        const QString cls = swapped ? r.class2 : r.class1;
        const QString course = swapped ? r.course2 : r.course1;
        const QString key = cls + u'.' + course;
        if (!cls.isEmpty() && !course.isEmpty() && !anchors.contains(key))
            anchors << key;
    }
    for (const QString& anchor : anchors) {
        QStringList partners;
        bool broken = false;
        for (const ClassCoursePair& r : rows) {
            const QString key = swapped ? r.class2 + u'.' + r.course2 : r.class1 + u'.' + r.course1;
            if (key != anchor)
                continue;
            const QString cls = swapped ? r.class1 : r.class2;
            const QString course = swapped ? r.course1 : r.course2;
            broken = broken || cls.isEmpty() || course.isEmpty();
            partners << cls + u'.' + course;
        }
        // An anchor with a single partner is a plain pair, not a group.
        if (partners.size() < 2)
            continue;
        // The limit of 50 counts every group so far across both passes, empty entries included.
        if (groups.size() >= 50)
            return;
        // A partner without class or course spoils the whole entry, which then stays empty.
        groups << (broken ? QString() : u'/' + anchor + u'/' + partners.join(u'/') + u'/');
    }
}

} // namespace

QStringList syncGroups(const QVector<ClassCoursePair>& exclusions)
{
    // A row marked apart keeps its lessons out of each other's slots: never a group.
    QVector<ClassCoursePair> sync;
    std::copy_if(exclusions.cbegin(), exclusions.cend(), std::back_inserter(sync),
                 [](const ClassCoursePair& r) { return !r.apart; });
    QStringList groups;
    collectGroups(sync, false, groups);
    collectGroups(sync, true, groups);
    return groups;
}

QString syncGroupText(const QStringList& groups)
{
    // No groups give "@" alone, and an emptied entry shows as "@@".
    QString text = u"@"_s;
    for (const QString& g : groups)
        text += g + u'@';
    return text;
}

} // namespace ClassBoard
