#pragma once

#include "conditions/condition.h"
#include "conditions/timetableplan.h"
#include "platform/result.h"

#include <QString>
#include <QVector>

// The test of one condition against the timetables: which members already have a lesson in each
// slot, and where the slot's limit is already exceeded. Pure; reads the plan in memory only.
namespace ConditionCheck {

// 新增前条件检查 (and 新增) speak of the condition about to be added; 回显后条件检查 of a shown one.
enum class Mode { BeforeAdd, AfterShow };

struct CellMark {
    bool tested = false;     // a "-1" cell is skipped and keeps its tag
    bool exceeded = false;
    QString tag;             // "已排：/" and each counted member followed by "/"
};

struct Outcome {
    QVector<CellMark> cells; // index n − 1
    bool exceeded = false;
};

// The completeness refusal of the kind, or an empty text when the draft may be tested.
QString incompleteMessage(const ConditionDraft& draft, Mode mode);

// Tests every cell of the week; failure carries the completeness refusal.
Result<Outcome> run(const TimetablePlan& plan, const ConditionDraft& draft, const ConditionWeek& week, Mode mode);

// The message that reports a finished test.
QString resultMessage(const ConditionDraft& draft, Mode mode, bool exceeded);

// The question 新增 asks when the test found an excess.
QString addExcessQuestion(ConditionKind kind);

} // namespace ConditionCheck
