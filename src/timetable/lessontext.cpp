#include "timetable/lessontext.h"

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

} // namespace LessonText
