#pragma once

#include "choicetables/choicedivisionstorage.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Rules over the rows of 选课分班 in memory that every division operation shares.
namespace ChooseThreeDivision {

// rP: 年级 followed by 班别 of the first row whose 班号 is exactly `number`; empty when none.
QString classNameOf(const QVector<ChoiceDivisionRow>& rows, const QString& number);

// What the division must always keep, checked after every operation: the 人数 of the pending
// ("0") and class ("OK") rows add up to the students the statistics counted, every 班号 is a
// whole number no other row has, and no row holds more than the capacity (a capacity of 0 or
// less skips that rule, for a table not yet cut into whole classes). Each fault as a Chinese
// line; empty when the table keeps them all.
QStringList invariantFaults(const QVector<ChoiceDivisionRow>& rows, int studentsCounted, int capacity);

// The 班号 a new row takes: one past the largest whole-number 班号 in the table (1 for a table
// without one). The row count would repeat a number once any row was deleted.
int nextNumber(const QVector<ChoiceDivisionRow>& rows);

} // namespace ChooseThreeDivision
