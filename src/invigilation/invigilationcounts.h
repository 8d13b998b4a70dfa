#pragma once

#include "invigilation/invigilationplan.h"

#include <QPoint>
#include <QVector>

// How often a teacher invigilates, and where, by whole names over every exam column of every
// grade.
namespace InvigilationCounts {

// The number of exam columns, over all grades, in which the name stands in a room cell; two
// rooms of one exam count once.
int examCount(const InvigilationPlan& plan, const QString& name);

// The cells of one table (x = column, y = row) holding the name, from row 1 and the given
// column on: "标示" looks from column 1, the automatic marking from the first exam column.
QVector<QPoint> cellsHolding(const GradeTable& table, const QString& name, int fromColumn);

// A tree leaf shows its count after "/"; the name is what stands before the first "/".
QString nameOfLeaf(const QString& text);
QString leafWithCount(const QString& name, int count);

} // namespace InvigilationCounts
