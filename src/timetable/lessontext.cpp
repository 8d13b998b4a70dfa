/*
 * Builds and reads the texts a timetable holds for a lesson: a teacher's cell as class name, ".",
 * course, the one-character day names and the slot and lesson names that messages quote. isEntryOf
 * repeats parseTeacherEntry's test on string views, so no strings are copied for each slot.
 */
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
    // A dot at the start (no class), a dot at the end (no course) or a second dot fails, so
    // "1.1.语文" gives nullopt.
    if (dot <= 0 || dot == cell.size() - 1 || cell.indexOf(u'.', dot + 1) >= 0)
        return std::nullopt;
    return Entry{cell.left(dot), cell.mid(dot + 1)};
}

bool isEntryOf(QStringView cell, QStringView className)
{
    // parseTeacherEntry's reading without its copies: the first "." follows the class name, a
    // course follows it, and no second "." does.
    const qsizetype n = className.size();
    // For class "1" and cell "1.1.语文", cell[1] is "." and the prefix matches, but another "."
    // follows at index 3, so the result is false.
    return n > 0 && cell.size() > n + 1 && cell[n] == u'.' && cell.startsWith(className)
           && !className.contains(u'.') && cell.indexOf(u'.', n + 1) < 0;
}

bool isLesson(const QString& cell)
{
    return parseTeacherEntry(cell).has_value();
}

namespace {
const QString kDayNames = u"一二三四五六日"_s;
}

QString dayName(int day)
{
    // Day 1 takes mid(0, 1), which is "一"; day 8 or day 0 gives the empty text.
    return day >= 1 && day <= kDayNames.size() ? kDayNames.mid(day - 1, 1) : QString();
}

QString weekdayName(int day)
{
    const QString name = dayName(day);
    return name.isEmpty() ? name : u"星期"_s + name;
}

int dayOf(QStringView name)
{
    // A character not in the list gives indexOf -1, hence 0, the same as a text longer than one
    // character.
    return name.size() == 1 ? static_cast<int>(kDayNames.indexOf(name.front())) + 1 : 0;
}

QString slotName(Slot slot)
{
    return Schema::dayColumns().value(slot.day - 1) + u"第"_s + QString::number(slot.period) + u"节"_s;
}

QString lessonName(const Lesson& lesson)
{
    return lesson.teacher.isEmpty() ? lesson.course : lesson.course + u"（"_s + lesson.teacher + u"）"_s;
}

} // namespace LessonText
