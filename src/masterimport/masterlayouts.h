#pragma once

#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "platform/result.h"
#include "platform/workbook.h"

// The readers of a master timetable sheet: each turns the chosen sheet into a MasterPlan,
// asking the clerk to confirm the classes and the week on its way. A failure carries the
// message to show; an empty message ends the import quietly (the clerk said No). Nothing is
// written by a reader.
namespace MasterLayouts {

// Our own layout ("总课程表"/"总任课表"): row 2 the period numbers, column A from row 3 the
// classes, each lesson cell the course, two blanks (or a line feed) and the teacher.
Result<MasterPlan> readOwn(const SheetData& sheet, ImportQuestions& questions);
// The two-row layout: period codes "上1"… in row 3, class k's courses in row 4 + 2(k - 1) and
// their teachers in the row below.
Result<MasterPlan> readTwoRow(const SheetData& sheet, ImportQuestions& questions);

// A lesson cell: the course is its first two characters, the teacher the trimmed rest.
struct LessonCell {
    QString course;
    QString teacher;
};
LessonCell splitLesson(const QString& cell);

} // namespace MasterLayouts
