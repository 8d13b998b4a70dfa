/*
 * Builds the ExportSchool snapshot from the shared state, clamping the week to 0–7 days and 0–12
 * periods and the class count to the named-class limit, then sorting the classes and formatting
 * one bell time per period.
 */
#include "export/exportschool.h"

#include "core/classorder.h"
#include "core/sharedstate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList entries(const QStringList& list, int count)
{
    QStringList out;
    // Starts at 1, so entry 0 of the list is never taken; an index past the end gives an empty
    // name.
    for (int i = 1; i <= count; ++i)
        out << list.value(i);
    return out;
}

} // namespace

ExportSchool ExportSchool::from(const SharedState& s)
{
    ExportSchool school;
    school.week = Week{std::clamp(s.DaysPerWeek, 0, 7), std::clamp(s.PeriodsPerDay, 0, 12), s.MorningPeriods};
    school.classes = entries(s.ClassNames, std::clamp(s.ClassCount, 0, static_cast<int>(SharedState::MaxNamedClasses)));
    ClassOrder::sort(school.classes);
    school.teachers = entries(s.TeacherNames, std::max(s.TeacherCount, 0));
    for (int p = 1; p <= school.week.periods; ++p)
        school.bellTimes << s.PeriodStartHour.value(p) + u':' + s.PeriodStartMinute.value(p) + u'-'
                + s.PeriodEndHour.value(p) + u':' + s.PeriodEndMinute.value(p);
    return school;
}
