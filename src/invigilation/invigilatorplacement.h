#pragma once

#include "invigilation/invigilationbasics.h"

#include <QString>

// The rules the clerk ticks in the invigilation window; both the hand placement and the
// automatic assignment keep them.
struct InvigilationOptions {
    bool notOwnClass = false;   // 不监考本人任教班级
    bool twoPerRoom = false;    // 一个试室两名监考
    bool ownGradeOnly = false;  // 教师只监考本年级考试
};

// Places one invigilator into a room cell of an exam of one grade (by its index in the plan) by
// hand. The cell gets the name appended after the names already there. Beside the ticked rules,
// the placement keeps what the automatic run keeps: one room per exam, no two exams whose times
// meet, and no more invigilations than the teacher's limit. A refusal leaves the plan as it was
// and says why.
namespace InvigilatorPlacement {

// Empty when the teacher may be placed in that cell, otherwise the message to show.
QString refusal(const InvigilationPlan& plan, int grade, int row, int column, const QString& teacher,
                const InvigilationBasics& basics, const InvigilationOptions& options);

// Places the teacher; returns the refusal, or an empty text when the cell took the name.
QString place(InvigilationPlan& plan, int grade, int row, int column, const QString& teacher,
              const InvigilationBasics& basics, const InvigilationOptions& options);

// "撤销监考": every name but the first leaves the cell; a cell of one name is emptied.
void withdraw(GradeTable& table, int row, int column);

} // namespace InvigilatorPlacement
