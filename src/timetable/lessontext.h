#pragma once

#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QString>
#include <optional>

// The texts the timetables hold for one lesson, written and read in this one place.
// A teacher's cell names the lesson as "班级.课程". Names never hold "." (the name rules refuse
// it), so the first "." splits the text; a text with a second "." belongs to no class, so
// class "1" never claims "1.1.语文" of class "1.1".
namespace LessonText {

struct Entry {
    QString className;
    QString course;
};

QString teacherEntry(const QString& className, const QString& course);
std::optional<Entry> parseTeacherEntry(const QString& cell);
// Whether a teacher's cell holds a lesson of exactly that class (no copy made: the boards ask it
// of every slot).
bool isEntryOf(QStringView cell, QStringView className);
// Whether a teacher's cell holds a lesson text at all (as opposed to a note the user typed).
bool isLesson(const QString& cell);
// A day of the week as one character, as every text of the program names it: "一" for day 1 to
// "日" for day 7; empty for any other number.
QString dayName(int day);
// The day as headings and lists name it in full: "星期一" to "星期日"; empty for any other number.
QString weekdayName(int day);
// The day (1 to 7) a character names; 0 for any other text.
int dayOf(QStringView name);
// A slot as messages name it: "周二第3节".
QString slotName(Slot slot);
// A class's lesson as messages name it: "数学（李四）", the course alone when no one teaches it.
QString lessonName(const Lesson& lesson);

} // namespace LessonText
