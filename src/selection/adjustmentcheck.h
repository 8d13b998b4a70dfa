#pragma once

#include "selection/adjustmentstorage.h"
#include "selection/adjustmentsources.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The checks of table one against the replies, and the swap-pair marking. Pure: they take rows
// and return the rows to write with what to tell the clerk.
namespace AdjustmentCheck {

struct Outcome {
    QVector<AdjustmentRow> changed;   // rows whose fields the step rewrote
    QStringList problems;             // every finding, in the order of the rows walked
    QString message;                  // what to show at the end
};

// Every new choice must be a well-formed choice string held by some student, of a student in
// the replies who does not hold it already; a row's student is its reply row among those of its
// name (AdjustmentSources::own), and namesakes it cannot tell apart are a problem. Well-formed
// choices are put in canonical order; every problem of every row is listed. Once no row has a
// problem, each row gets its student's choice as its former choice (备注).
Outcome checkTableOne(const QVector<AdjustmentRow>& rows, const QVector<ReplyRecord>& replies);

// Numbers the pairs of rows each of whom asks for what the other gives up, comparing canonical
// choices, so neither the order the table is shown in nor the order of the subjects within a
// string changes who pairs with whom. Rows are taken in stored order; a malformed or empty
// string never pairs. Every row is renumbered ("0" unpaired).
Outcome markPairs(const QVector<AdjustmentRow>& rows);

// Compares 学号 and 导师班 of each row (in the order given) with its student's reply row
// (AdjustmentSources::own); namesakes it cannot tell apart are asked about and passed over.
// `ask` puts a Yes/No question; No ends the walk at once, keeping the corrections accepted
// before. The closing message is set only when the walk reached its end.
Outcome verifyNumbers(const QVector<AdjustmentRow>& rows, const QVector<ReplyRecord>& replies,
                      const std::function<bool(const QString&)>& ask);

} // namespace AdjustmentCheck
