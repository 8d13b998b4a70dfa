#pragma once

#include "platform/result.h"
#include "unitplan/divisionrows.h"

#include <functional>
#include <optional>

// The hidden three-way recommended division: besides single groups and pairs, classes of three
// choice groups that share the same two subjects ("三合n"), tried before or after the strict
// pairing as the clerk chooses. Greedy in the rows' order, like the two-way recommendation.
namespace ThreeWayDivision {

QString parametersPrompt();
QString parametersDefault();
QString orderQuestion();
struct Parameters {
    double single = 0; // N1: how far one group may fall short of the capacity
    double pair = 0;   // N2: how far a pair may fall short in the strictest pairing
    double triple = 0; // N3: how far a group of three may fall short
};
// "N1/N2/N3" read as numbers (blanks ignored; a piece not starting with a number, or missing,
// is 0); none unless all three lie strictly between 0 and the capacity.
std::optional<Parameters> parameters(const QString& answer, int capacity);

// Told the choice strings being tried ("/物理/化学/生物/-/物理/化学/地理/"), for the caption.
using Progress = std::function<void(const QString& tried)>;
// The rows, in the order given, with the classes proposed: single groups, then (triples first)
// groups of three and pairs with shortfalls up to N2 + 5 and N2 + 15, or (otherwise) pairs up to
// N2, groups of three, pairs up to N2 + 5 and N2 + 15. Only rows without a 班号 are placed; new
// numbers continue after the highest already used. Fails when a row has no 人数.
Result<DivisionRows> recommend(DivisionRows rows, int capacity, const Parameters& p, bool triplesFirst,
                               const Progress& tried);

} // namespace ThreeWayDivision
