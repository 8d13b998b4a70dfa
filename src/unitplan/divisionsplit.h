#pragma once

#include "platform/result.h"
#include "unitplan/handdivisionquestions.h"
#include "unitplan/divisionrows.h"

#include <QList>

// "拆分", "撤消配班" and "恢复拆分": reshaping rows of 走班过程 by hand. Each works on rows in
// memory with the selection given as indexes into them, in the order the clerk selected them,
// and returns the new rows (appended rows at the end, joined rows removed) or its refusal.
namespace DivisionSplit {

QString oneRowMessage();
QString mergedRowMessage();
QString capacityMessage();
QString wholeClassQuestion();
QString splitTitle();
QString splitPrompt(int count);
// Splits the one selected row: whole classes of the capacity marked "常规班" plus a remainder
// row, or two rows at a typed size. An answer that is not a whole number between 0 and the
// row's 人数 (both excluded) changes nothing and is no refusal.
Result<DivisionRows> split(DivisionRows rows, const QList<int>& selected, int capacity, const HandDivisionQuestions& ask);

QString twoCodesMessage();
QString noCodeMessage();
// Clears 班号, 固二, 走一 (empty texts) and 班人数 (0) of the class that the selected rows carry:
// every row of a merged class, but for "常规班" only the selected rows, since each of those is a
// class of its own. 人数 stays.
Result<DivisionRows> undo(DivisionRows rows, const QList<int>& selected);

QString twoRowsMessage();
QString joinedMergedMessage();
QString differentChoicesMessage();
// Joins the selected rows of one choice, none in a merged class, into one undivided row of their
// total 人数, appended at the end.
Result<DivisionRows> rejoin(DivisionRows rows, const QList<int>& selected);

} // namespace DivisionSplit
