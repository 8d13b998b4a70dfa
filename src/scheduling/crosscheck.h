#pragma once

#include "scheduling/timetablequery.h"

#include <functional>

// One disagreement the cross-check found: a teacher whose placed lessons do not add up to his
// set ones, or a slot where his timetable names a lesson of a class whose own timetable shows
// another course (or none) then.
struct CrossCheckFinding {
    enum class Kind { Totals, Lesson };
    Kind kind = Kind::Totals;
    QString teacher;
    QString className;   // a lesson's class
    int cell = -1;       // a lesson's slot, Week::index

    // The question put to the user, which asks whether to go on.
    QString prompt() const;
};

// The whole school's timetables checked against each other and against the assignments,
// teacher by teacher in list order: first his totals, then each lesson of his week in period
// then day order. A teacher's cell counts as a lesson when it is a "班级.课程" text of a class
// in the class list; every slot that disagrees is reported once. The caller decides after each
// finding whether to go on.
namespace CrossCheck {

inline const QString Warning = QStringLiteral(
    "提示：校验全校用时较长（30个以下班级数，主机CPU中速状态下大约需时2-3分钟），请耐心等待。");
inline const QString Passed = QStringLiteral("除提示外，全校课表已通过检验无误！");

// goOn answers each finding (false stops the check); progress hears the number of teachers
// done. Returns whether the check ran to its end.
bool run(const QuerySnapshot& school, const std::function<bool(const CrossCheckFinding&)>& goOn,
         const std::function<void(int done)>& progress = {});

} // namespace CrossCheck
