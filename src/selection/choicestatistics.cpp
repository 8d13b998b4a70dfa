/*
 * Builds the fixed list of three-subject combinations from the ticked subject names and tallies
 * reply choices into it. combinations() comes first, and count() then increments those entries in
 * place, so the caller keeps one vector across both calls.
 */
#include "selection/choicestatistics.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Each code's three digits are 1-based positions in the ticked names: 123 gives names 1, 2 and 3.
// The first twenty codes use only digits 1 to 6, and each of the last fifteen holds a 7.
constexpr std::array<int, 35> kCodes{123, 124, 125, 126, 134, 135, 136, 145, 146, 156, 456, 356,
                                     256, 345, 245, 234, 235, 236, 346, 246, 567, 467, 367, 267,
                                     457, 357, 257, 347, 247, 237, 127, 137, 147, 157, 167};

QStringList sorted(QStringList subjects)
{
    std::sort(subjects.begin(), subjects.end());
    return subjects;
}

} // namespace

namespace ChoiceStatistics {

QString Combination::text() const
{
    return u"*"_s + subjects.join(u'*') + u"*  "_s + QString::number(count) + u"人"_s;
}

QVector<Combination> combinations(const QStringList& names, bool seven)
{
    QVector<Combination> out;
    const int n = seven ? 35 : 20;
    for (int i = 0; i < n; ++i) {
        Combination c;
        for (const int digit : {kCodes[i] / 100, kCodes[i] / 10 % 10, kCodes[i] % 10})
            c.subjects << names.value(digit - 1);
        out << c;
    }
    return out;
}

int count(QVector<Combination>& combinations, const QStringList& choices)
{
    int unmatched = 0;
    for (const QString& choice : choices) {
        const QStringList subjects = sorted(choice.split(u'/', Qt::SkipEmptyParts));
        const auto hit = std::find_if(combinations.begin(), combinations.end(), [&](const Combination& c) {
            // A combination holding an empty name never matches, so a choice naming a subject
            // outside the ticked list counts as unmatched.
            return subjects.size() == 3 && !c.subjects.contains(QString()) && sorted(c.subjects) == subjects;
        });
        if (hit == combinations.end())
            ++unmatched;
        else
            ++hit->count;
    }
    return unmatched;
}

} // namespace ChoiceStatistics
