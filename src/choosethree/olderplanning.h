#pragma once

#include "choosethree/moveplanning.h"

#include <QHash>

// The passes of the older planning run "规划刷新OLD", the engine's settings PlanOptions::older().
// It checks the class rows before it changes anything, takes for each class only students
// without a home class, covers a part's shortage at once from the class with the most spare seats
// left, books only the seats it filled, and logs each part of a merged class for 走班互斥.
namespace OlderPlanning {

// The long refusal shown when a class row lacks 班号, 年级 or 班别.
extern const QString MissingNames;

// Students in stored order; `outcome.completed` is false when the checks refused the run, and the
// students are then returned as they came.
PlanOutcome run(const QVector<PlanClassRow>& classes, const QVector<PlanStudent>& students, const PlanTalk& talk);

// The row offering the most spare seats of the subject in 学位多出 (the first of equal ones), or -1
// when none offers one.
int maxSurplusClass(const QVector<PlanClassRow>& classes, const QString& subject);

// Trimmed 班号 to trimmed 年级 + 班别, the first row of each number.
QHash<QString, QString> classNames(const QVector<PlanClassRow>& classes);

} // namespace OlderPlanning
