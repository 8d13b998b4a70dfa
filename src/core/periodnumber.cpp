#include "core/periodnumber.h"

#include "core/helpers.h"

#include <cmath>

namespace PeriodNumber {

// The program writes 节序 as a whole number, and the column's integer affinity turns " 3" and
// "3.0" into 3 on the way in, so a whole number is what every row it wrote holds. What is left
// as text ("3abc") or as a fraction ("3.5") came from elsewhere, a hand edit or an older file;
// rounding or cutting it to a period would lay the row over the real row of that period, so such
// a row names no period and each reader passes over it.
int periodOf(const QVariant& value)
{
    const std::optional<double> p = Helpers::typedNumber(Helpers::valueText(value));
    return p && *p >= 1 && *p <= kLargest && *p == std::floor(*p) ? static_cast<int>(*p) : 0;
}

} // namespace PeriodNumber
