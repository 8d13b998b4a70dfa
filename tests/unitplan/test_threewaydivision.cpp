/*
 * Checks the recommend() function in ThreeWayDivision and its parameters() parser. recommend()
 * takes rows of subject groups with counts and a class size of 50. It runs with pairs tried first
 * or with triples tried first. The results are compared through lines(), and the Recommend helper
 * records each key that recommend() reports while it searches. parameters() turns a
 * "single/x/triple" answer into Parameters, and the checks show which answers it accepts.
 */
#include "handdivision.h"

#include "unitplan/classdivision.h"
#include "unitplan/threewaydivision.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace HandDivision;
using namespace ThreeWayDivision;

namespace {

// ParameterAnswers shows the mapping: the first part is single and the third is triple, so these
// defaults allow a triple of 10.
const Parameters kDefault{2, 8, 10};

// Three groups that share 物理/化学, holding 22 + 22 + 4 = 48 students.
DivisionRows workedExample()
{
    return {row(1, u"/物理/化学/生物/"_s, 22), row(2, u"/物理/化学/地理/"_s, 22), row(3, u"/物理/化学/历史/"_s, 4)};
}

// Calls recommend() with a class size of 50 and collects every string its callback reports. This
// lets a test check which candidates were tried, and in what order.
struct Recommend {
    QStringList tried;
    Result<DivisionRows> operator()(const DivisionRows& rows, bool triplesFirst, const Parameters& p = kDefault)
    {
        return recommend(rows, 50, p, triplesFirst, [this](const QString& t) { tried << t; });
    }
};

} // namespace

TEST(ThreeWayDivision, WorkedExampleBothOrders)
{
    Recommend no;
    // Pairs first: 22 + 22 = 44 make one pair class, the group of 4 stays free, and the callback
    // reports only that group.
    const Result<DivisionRows> paired = no(workedExample(), false);
    ASSERT_TRUE(paired.ok());
    EXPECT_EQ(lines(*paired), (QStringList{u"/物理/化学/生物/ 22 二合1 /物理/化学/ 生走 44"_s,
                                           u"/物理/化学/地理/ 22 二合1 /物理/化学/ 地走 44"_s, u"/物理/化学/历史/ 4 - - - -"_s}));
    EXPECT_EQ(no.tried, QStringList{u"/物理/化学/历史/"_s});

    Recommend yes;
    // Triples first: the callback sees keys joined by "-" that grow one group at a time, and all
    // 48 students go into one class.
    const Result<DivisionRows> tripled = yes(workedExample(), true);
    ASSERT_TRUE(tripled.ok());
    EXPECT_EQ(lines(*tripled), (QStringList{u"/物理/化学/生物/ 22 三合1 /物理/化学/ 生走 48"_s,
                                            u"/物理/化学/地理/ 22 三合1 /物理/化学/ 地走 48"_s,
                                            u"/物理/化学/历史/ 4 三合1 /物理/化学/ 历走 48"_s}));
    EXPECT_EQ(yes.tried, (QStringList{u"/物理/化学/生物/"_s, u"/物理/化学/生物/-/物理/化学/地理/"_s,
                                      u"/物理/化学/生物/-/物理/化学/地理/-/物理/化学/历史/"_s}));
}

TEST(ThreeWayDivision, ParameterAnswers)
{
    const struct {
        QString answer;
        bool accepted;
    } cases[] = {
        {u"2/8"_s, false},     {u"0/8/10"_s, false},   {u"2/8/0"_s, false},      {u"2/8/50"_s, false},
        {u"2/8/abc"_s, false}, {u"0.5/8/10"_s, true},  {u"49/49/49"_s, true},    {u" 2 / 8 / 1 0 /99"_s, true},
    };
    // Two parts, a zero single or triple, a triple of 50, or a part that is not a number are all
    // refused. A fraction is accepted. Blanks inside a part are dropped, and a fourth part, even
    // 99, is not checked.
    for (const auto& c : cases)
        EXPECT_EQ(parameters(c.answer, 50).has_value(), c.accepted) << c.answer.toStdString();
    const std::optional<Parameters> p = parameters(u"0.5/8/10"_s, 50);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->single, 0.5);
    EXPECT_EQ(p->triple, 10);
}

// The third group must hold both subjects the first two share.
TEST(ThreeWayDivision, ThreeGroupsWithoutACommonPairNeverFormAClass)
{
    const DivisionRows rows{row(1, u"/物理/化学/生物/"_s, 16), row(2, u"/物理/化学/地理/"_s, 16), row(3, u"/物理/生物/地理/"_s, 16)};
    for (const bool first : {true, false}) {
        const Result<DivisionRows> out = Recommend{}(rows, first);
        ASSERT_TRUE(out.ok());
        // Every group comes back, none of them in a class of three.
        const QStringList shown = lines(*out);
        ASSERT_EQ(shown.size(), rows.size()) << shown.join(u'|').toStdString();
        for (int i = 0; i < shown.size(); ++i) {
            // Each output line keeps the same key and count as its input row; section(' ', 0, 1)
            // is the first two fields.
            EXPECT_TRUE(shown[i].startsWith(lines(rows)[i].section(u' ', 0, 1))) << shown.join(u'|').toStdString();
            EXPECT_FALSE(shown[i].contains(u"三合"_s)) << shown.join(u'|').toStdString();
        }
    }
}

// A shortfall over N3 forms no group of three; members are free rows only, and numbers go on
// after those already used.
TEST(ThreeWayDivision, BoundsMembersAndNumbers)
{
    // A triple of 1 is below the shortfall of 50 − 48 = 2, so no class of three forms.
    const Result<DivisionRows> short3 = Recommend{}(workedExample(), true, Parameters{2, 8, 1});
    ASSERT_TRUE(short3.ok());
    EXPECT_FALSE(lines(*short3).join(u'|').contains(u"三合"_s));

    DivisionRows rows = workedExample();
    // This row already holds class 二合4, which takes class number 4. It is placed first, so mid(1)
    // skips it below.
    rows.prepend(row(9, u"/历史/地理/政治/"_s, 30, u"二合4"_s, 30));
    rows[2].classCode = u""_s; // undone: a candidate, never a member
    const Result<DivisionRows> out = Recommend{}(rows, true);
    ASSERT_TRUE(out.ok());
    // Only one of the three groups is free, so nothing is grouped.
    EXPECT_EQ(lines(*out).mid(1), (QStringList{u"/物理/化学/生物/ 22 - - - -"_s, u"/物理/化学/地理/ 22 '' - - -"_s,
                                               u"/物理/化学/历史/ 4 - - - -"_s}));

    rows[2].classCode = std::nullopt;
    rows[3].count = 6;
    const Result<DivisionRows> numbered = Recommend{}(rows, true);
    ASSERT_TRUE(numbered.ok());
    // The sum is now 22 + 22 + 6 = 50, and the new class takes number 5, after the 4 already in
    // use.
    EXPECT_EQ(numbered->value(1).classCode, u"三合5"_s);
    EXPECT_EQ(numbered->value(3).classSize, 50);

    rows[3].count = std::nullopt;
    // A row with no count stops the whole recommendation with the missing-count error.
    EXPECT_EQ(Recommend{}(rows, true).error(), ClassDivision::missingCountMessage());
}
