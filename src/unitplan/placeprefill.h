#pragma once

#include "unitplan/plancells.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The batch pre-fill of lesson locations: a first guess written into the empty 上课地点 and
// 业X地点 cells from each row's own grade and class, and the fixed academic-test pass that gives
// every unit of a class the class's own room where the whole class takes that academic test.
// Both are worked out over the rows in memory; the caller writes the changes together.
namespace PlacePrefill {

QString firstQuestion();
QString secondQuestion();
QString academicQuestion();

// The first row, in order, that the pre-fill cannot work with: the message naming it (the check's
// text followed by its 年级 and 班别); nullopt when every row passes.
std::optional<QString> checkFailure(const QVector<PlanRecord>& records);

// Only empty cells are written: a moving unit's 上课地点 gets its grade, an administrative row's
// its class name, and the place of each academic test with more than 0 students its grade.
QVector<PlanCellChange> firstPass(const QVector<PlanRecord>& records);

struct FixedPass {
    QVector<PlanCellChange> changes;
    // "单元名称（业X地点 value）" for each place that was due but already held a completed one.
    QStringList kept;
};
// For every class (年级 and 班别, neither blank) and academic subject where each of the class's
// rows has more than 0 students, the trimmed class name goes into the subject's place of every
// row whose place is blank or a two-character grade placeholder.
FixedPass fixedPass(const QVector<PlanRecord>& records);

// The pre-fill's closing message: how many cells the changes wrote (a cell written by both
// passes counts once) and the places left as they were.
QString closingMessage(const QVector<PlanCellChange>& written, const QStringList& kept);

} // namespace PlacePrefill
