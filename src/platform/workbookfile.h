#pragma once

#include <QString>
#include <functional>

// How the workbook writer puts a file in place: the book is built under a temporary name beside
// its target, read back whole, synced, and only then renamed over the target. The writer's own
// seam, open to tests.
namespace WorkbookFile {

enum class Step { Built, Checked, Synced };
// Runs after each step; false makes that step fail as a write error would. Tests only: a kill or
// a fault between the steps.
using StepHook = std::function<bool(Step)>;
void setStepHook(StepHook hook);
bool stepPassed(Step step);

// Empty when every part of the .xlsx at `path` reads back whole (its checksum holds and each XML
// part parses to its end); otherwise the part and what is wrong with it, in the words
// FailureDetail reads.
QString check(const QString& path);

} // namespace WorkbookFile
