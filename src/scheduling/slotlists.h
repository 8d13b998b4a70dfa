#pragma once

#include "platform/result.h"
#include "scheduling/timetablequery.h"

// Who is at work in one slot of the week: the classes having a lesson then, with its course and
// teacher ("在堂教师"), and the teachers with nothing in their timetable then ("无课教师"); and
// the list written out as "名单.txt".
namespace SlotLists {

inline const QString FileName = QStringLiteral("名单.txt");

// The day and period choices the week offers: "星期一"…, "第1节"….
QStringList dayChoices(const Week& week);
QStringList periodChoices(const Week& week);

// Every listed class with a course and a teacher in the slot, in class-list order:
// "班级  课程 教师".
QStringList inClass(const QuerySnapshot& school, Slot slot);
// Every named teacher of the teacher list none of whose timetable rows holds anything in the
// slot; a teacher without rows for that period is free.
QStringList freeTeachers(const QuerySnapshot& school, Slot slot);

// The entries, each on a line of its own, followed by one empty line (GB18030, CRLF), written
// whole or not at all into the folder; returns the file's path.
Result<QString> writeListFile(const QString& folder, const QStringList& entries);

} // namespace SlotLists
