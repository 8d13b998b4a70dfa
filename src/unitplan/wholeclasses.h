#pragma once

#include "platform/result.h"
#include "unitplan/divisionrows.h"

// "整班预处理": every choice group of 走班过程 larger than a class and not yet given a 班号 is
// marked "常规班" and keeps only its whole classes (whole classes × capacity students); the
// students left over go to a remainder row appended for the division, so no student counts twice.
namespace WholeClasses {

struct Outcome {
    DivisionRows rows;
    int treated = 0; // rows marked "常规班"
    int classes = 0; // whole classes in them
};
QString capacityMessage();
// Refuses a capacity that is not positive.
Result<Outcome> prepare(DivisionRows rows, int capacity);
QString doneMessage(const Outcome& outcome);

} // namespace WholeClasses
