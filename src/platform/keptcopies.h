#pragma once

#include <QString>
#include <QStringList>

// The copies KeptPlan kept beside a plan under one mark, looked at together: a clerk who cleared
// and restored more than once has what the plan lacks in an older copy, not only in the latest.
namespace KeptCopies {

// Every numbered copy under `mark` beside the plan at `path` that holds the plan's file, newest
// first (by when its file was written, the higher number first where two were written at once;
// KeptPlan::newest is the first of them). Nothing is opened.
QStringList newestFirst(const QString& path, const QString& mark);

} // namespace KeptCopies
