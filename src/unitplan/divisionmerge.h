#pragma once

#include "platform/result.h"
#include "unitplan/handdivisionquestions.h"
#include "unitplan/divisionrows.h"

#include <QList>

// "指定行配班": the clerk's own class made of the selected choice groups of 走班过程. When the
// groups exceed the capacity, one of them may give its surplus to a new undivided row.
namespace DivisionMerge {

QString noSelectionMessage();
QString incompleteRowMessage();
QString overCapacityQuestion();
// "将/物理/化学/生物/ 12人 分流做为超出部分吗？"
QString surplusQuestion(const DivisionRow& row);
QString noSurplusChosenMessage();
QString badSurplusMessage();
QString noSharedPairMessage();
QString classCodePrompt(int total);
QString badClassCodeMessage();
QString usedClassCodeMessage(const QString& code);

// The rows with the selected ones (indexes into `rows`, in the order the clerk selected them)
// made one class: 固二 the first two subjects that every selected choice holds, 走一 each row's
// remaining subject, the typed 班号 and the total as 班人数; a surplus split lowers the row
// chosen and appends a row of the surplus at the end. Every question is asked before anything
// changes, so a refusal (the failure's message) leaves the rows as they were.
Result<DivisionRows> merge(DivisionRows rows, const QList<int>& selected, int capacity, const HandDivisionQuestions& ask);

} // namespace DivisionMerge
