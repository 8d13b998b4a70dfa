/*
 * Builds the slot lists from a QuerySnapshot: day and period choices, classes with a lesson in a
 * slot, teachers free in it, and the list file 名单.txt. A slot outside the week gives an empty
 * list.
 */
#include "scheduling/slotlists.h"
#include "timetable/lessontext.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/textfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace SlotLists {

QStringList dayChoices(const Week& week)
{
    QStringList out;
    // Stops at week.days or at the first day without a weekday name, whichever comes first.
    for (int d = 1; d <= week.days && !LessonText::weekdayName(d).isEmpty(); ++d)
        out << LessonText::weekdayName(d);
    return out;
}

QStringList periodChoices(const Week& week)
{
    QStringList out;
    for (int p = 1; p <= week.periods; ++p)
        out << u"第"_s + QString::number(p) + u"节"_s;
    return out;
}

QStringList inClass(const QuerySnapshot& school, Slot slot)
{
    QStringList out;
    if (!school.week.contains(slot))
        return out;
    const int cell = school.week.index(slot);
    // Follows classList order; a class with no timetable or too few cells is skipped.
    for (const QString& name : school.classList()) {
        const auto it = school.classTimetables.constFind(name);
        if (it == school.classTimetables.constEnd() || cell >= it->cells.size())
            continue;
        const Lesson& lesson = it->cells[cell];
        if (!lesson.course.isEmpty() && !lesson.teacher.isEmpty())
            out << name + u"  "_s + lesson.course + u' ' + lesson.teacher;
    }
    return out;
}

QStringList freeTeachers(const QuerySnapshot& school, Slot slot)
{
    QStringList out;
    if (!school.week.contains(slot))
        return out;
    for (const QString& teacher : school.teachers) {
        if (teacher.isEmpty())
            continue;
        bool busy = false;
        // Column 1 holds the period and column 1+day that day's text; e.g. day 3 period 2 is busy
        // if any row for period 2 has non-blank text in column 4.
        for (const QVariantList& row : school.teacherRows.value(teacher))
            busy = busy
                || (PeriodNumber::periodOf(row.value(1)) == slot.period
                    && !Helpers::valueText(row.value(1 + slot.day)).trimmed().isEmpty());
        if (!busy)
            out << teacher;
    }
    return out;
}

Result<QString> writeListFile(const QString& folder, const QStringList& entries)
{
    const QString path = QDir(folder).filePath(FileName);
    // The appended empty string gives the trailing empty line.
    const Status written = TextFile::writeLines(path, QStringList(entries) << QString());
    if (!written)
        return Result<QString>::failure(written.error());
    return path;
}

} // namespace SlotLists
