#include "scheduling/schoolplan.h"

using namespace Qt::StringLiterals;

const DivisionClass* SchoolPlan::divisionClass(const QString& name) const
{
    for (const DivisionClass& c : classes)
        if (c.listed && c.name == name)
            return &c;
    return nullptr;
}

ClassTimetable SchoolPlan::classTimetable(const QString& name) const
{
    const auto it = classTimetables.constFind(name);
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
