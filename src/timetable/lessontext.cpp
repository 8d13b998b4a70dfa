#include "timetable/lessontext.h"

#include "platform/schema.h"

using namespace Qt::StringLiterals;

namespace LessonText {

QString teacherEntry(const QString& className, const QString& course)
{
    return className + u'.' + course;
}

std::optional<Entry> parseTeacherEntry(const QString& cell)
{
    const qsizetype dot = cell.indexOf(u'.');
    if (dot <= 0 || dot == cell.size() - 1 || cell.indexOf(u'.', dot + 1) >= 0)
        return std::nullopt;
    return Entry{cell.left(dot), cell.mid(dot + 1)};
}

bool isEntryOf(const QString& cell, const QString& className)
{
    const std::optional<Entry> e = parseTeacherEntry(cell);
    return e && !className.isEmpty() && e->className == className;
}

bool isLesson(const QString& cell)
{
    return parseTeacherEntry(cell).has_value();
}

QString slotName(Slot slot)
{
    return Schema::dayColumns().value(slot.day - 1) + u"第"_s + QString::number(slot.period) + u"节"_s;
}

} // namespace LessonText
