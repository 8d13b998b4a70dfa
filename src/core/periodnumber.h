#pragma once

#include <QVariant>

// The one reading of a stored 节序 (the period a timetable row or a bell time is for).
namespace PeriodNumber {

// The largest period a row can name; a larger value names none (and is never cast to int).
inline constexpr int kLargest = 1000;

// The period a stored 节序 names: a whole number from 1 to kLargest, blanks around it allowed,
// "3.0" being 3; anything else ("3.5", "3abc", "0", empty, Null) names no period and gives 0.
int periodOf(const QVariant& value);

} // namespace PeriodNumber
