#pragma once

#include <QString>

// The largest week any window lays out: 1 to 7 days, 1 to 12 periods a day, 1 to 7 of them in
// the morning, and a class capacity of 0 to 120. Values stored by another program are held to
// them before anything is sized by them; 0 means "not entered yet" and always passes.
namespace WeekLimits {

inline constexpr int MaxDays = 7;
inline constexpr int MaxPeriods = 12;
inline constexpr int MaxMorning = 7;
inline constexpr int MaxCapacity = 120;

// Why the stored week cannot be used, naming the first value out of range; empty when it can.
QString refusal(double days, double periods, double morning, double capacity);

} // namespace WeekLimits
