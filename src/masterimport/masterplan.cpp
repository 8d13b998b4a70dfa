/*
 * Splits each class name into its grade and label through the shared class-name rule, and sums up
 * a plan: its distinct grades and how many lesson cells hold a course.
 */
#include "masterimport/masterplan.h"

#include "core/namerules.h"

using namespace Qt::StringLiterals;

QString MasterClass::grade() const
{
    return NameRules::splitClassName(name).grade;
}

QString MasterClass::label() const
{
    return NameRules::splitClassName(name).label.trimmed();
}

QStringList MasterPlan::presetCourses()
{
    return {u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s,
            u"政治"_s, u"音乐"_s, u"体育"_s, u"美术"_s, u"信息"_s, u"班会"_s, u"自习"_s};
}

QStringList MasterPlan::grades() const
{
    QStringList out;
    // A class whose grade comes out empty adds nothing, and the list keeps first-appearance order,
    // so grades 高一, 高二, 高一 give 高一, 高二.
    for (const MasterClass& c : classes)
        if (!c.grade().isEmpty() && !out.contains(c.grade()))
            out << c.grade();
    return out;
}

int MasterPlan::lessonCount() const
{
    int n = 0;
    for (const MasterClass& c : classes)
        for (const QString& lesson : c.lessons)
            n += lesson.isEmpty() ? 0 : 1;
    return n;
}
