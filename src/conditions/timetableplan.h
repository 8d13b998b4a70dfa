#pragma once

#include "conditions/condition.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

// The class and teacher timetables read once into memory, indexed by owner and period, so the
// count of a slot is a few hash look-ups. The editor and the scheduling boards share it.
struct TimetablePlan {
    // The rows of one owner in one period: how many there are, and the day texts of the first
    // (nulls as empty texts). Only an owner with exactly one row in a period counts there.
    struct PeriodRows {
        int count = 0;
        std::array<QString, 7> days;
    };
    using OwnerRows = QHash<int, PeriodRows>;

    QHash<QString, OwnerRows> classes;    // 班级课表: course of each day
    QHash<QString, OwnerRows> teachers;   // 教师课表: "class.course" of each day


    static Result<TimetablePlan> load(const Database& db);
};

// The counting rule of a condition slot over any timetable source: cellOf(member) is the
// member's text in the slot, or nullptr when the member has no counted row there. A class counts
// when it holds the course, a teacher when the slot holds any text.
template <typename CellOf>
QStringList countedMembers(ConditionKind kind, const QString& course, const QStringList& members, CellOf cellOf)
{
    QStringList counted;
    for (const QString& member : members) {
        const QString* cell = cellOf(member);
        if (!cell)
            continue;
        const bool counts = kind == ConditionKind::Course ? (!course.isEmpty() && *cell == course)
                                                          : !cell->trimmed().isEmpty();
        if (counts)
            counted << member;
    }
    return counted;
}

// The members of a condition's range (in range order) that already have a counted lesson in the
// slot of `day` and `period`: for a course condition the classes with `course` there, for a
// teacher condition the teachers with any lesson there. The count of the slot is its size.
QStringList membersInSlot(const TimetablePlan& plan, ConditionKind kind, const QString& course,
                          const QStringList& members, int day, int period);
