/*
 * Checks the Helpers functions that map subject names to indices, turn typed choices into
 * slash-delimited lists, read numbers from text, and format and round doubles. Each test feeds
 * fixed inputs and expects exact results; the tests share no state.
 */
#include "core/helpers.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace Helpers;

TEST(Helpers, SubjectsAndChoices)
{
    EXPECT_EQ(SubjectIndex(u"物理"_s), 1);
    EXPECT_EQ(SubjectIndex(u"信息"_s), 7);
    EXPECT_EQ(SubjectIndex(QString()), 0);
    EXPECT_EQ(SubjectIndex(u"语文"_s), 0);
    // A trailing blank makes the name unknown, so it gets 0, the same as an empty or unlisted
    // subject.
    EXPECT_EQ(SubjectIndex(u"物理 "_s), 0);

    EXPECT_EQ(CanonicalChoice(u"政治 物理 化学"_s), u"/物理/化学/政治/"_s);
    // Subjects come out in one fixed order whatever order they were typed in, and text that is no
    // subject, such as XK, is dropped.
    EXPECT_EQ(CanonicalChoice(u"XK生物地理历史物理"_s), u"/物理/生物/历史/地理/"_s);
    EXPECT_EQ(CanonicalChoice(u"语文"_s), u"/"_s);

    const QString choice = u"/物理/化学/生物/"_s;
    EXPECT_EQ(FirstChoice(choice), u"物理"_s);
    EXPECT_EQ(SecondChoice(choice), u"化学"_s);
    EXPECT_EQ(ThirdChoice(choice), u"生物"_s);
    EXPECT_EQ(ThirdChoice(u"/物理/"_s), QString());
}

TEST(Helpers, SlashLists)
{
    EXPECT_FALSE(ListsIntersect(u"a/b/"_s, u"c/d/"_s));
    EXPECT_TRUE(ListsIntersect(u"/a/"_s, u"/b/"_s));      // the shared empty first piece
    EXPECT_TRUE(ListsIntersect(u"a/b/"_s, u"x/b"_s));
    EXPECT_FALSE(ListsIntersect(u"a/b"_s, u"b/"_s));       // the first list's last piece never counts

    EXPECT_EQ(NumberAfterSubject(u"化学"_s, u"物理3/化学12/"_s), 12.0);
    EXPECT_EQ(NumberAfterSubject(u"生物"_s, u"物理3/化学12/"_s), 0.0);
    // Without the slash after 化学12 no number is read: the result is nullopt, unlike the 0 for a
    // subject that is absent.
    EXPECT_EQ(NumberAfterSubject(u"化学"_s, u"物理3/化学12"_s), std::nullopt);
    EXPECT_EQ(slashList({u"高一1"_s, u"高一2"_s}), u"/高一1/高一2/"_s);
}

TEST(Helpers, LeadingNumberReadsTheNumberInFront)
{
    struct Case { QString text; double value; };
    // Only the start of the text counts, after blanks: "节4" gives 0, not 4.
    const Case cases[] = {{u"4节"_s, 4}, {u"节4"_s, 0}, {u" 12"_s, 12}, {u"2.5"_s, 2.5},
                          {u"-3x"_s, -3}, {QString(), 0}, {u"."_s, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.value) << c.text.toStdString();
}

TEST(Helpers, TypedNumberTakesNumbersOnly)
{
    struct Case { QString text; std::optional<double> value; };
    // The whole trimmed text must be a number; blank text gives 0, while inner spaces or
    // full-width digits give nullopt.
    const Case cases[] = {{u" 12 "_s, 12},      {u"-0.5"_s, -0.5},      {u"2.5"_s, 2.5},   {QString(), 0},
                          {u"  "_s, 0},        {u"5O"_s, std::nullopt}, {u"ab"_s, std::nullopt},
                          {u"4节"_s, std::nullopt}, {u"."_s, std::nullopt}, {u"1 2"_s, std::nullopt},
                          {u"１２"_s, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(typedNumber(c.text), c.value) << c.text.toStdString();
}

TEST(Helpers, NumbersBeyondALongLongStayDoubles)
{
    struct Case { QVariant value; QString text; };
    const Case cases[] = {{QVariant(12.0), u"12"_s},     {QVariant(2.5), u"2.5"_s},
                          {QVariant(1e20), u"1e+20"_s},  {QVariant(-1e20), u"-1e+20"_s},
                          {QVariant(std::numeric_limits<double>::infinity()), u"inf"_s}};
    for (const Case& c : cases)
        EXPECT_EQ(valueText(c.value), c.text) << c.text.toStdString();

    // Halves go to the even neighbour (49.5 to 50, -2.5 to -2); values beyond a long long clamp to
    // its limits, and NaN gives 0.
    EXPECT_EQ(roundHalfEven(49.5), 50);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(1e20), std::numeric_limits<long long>::max());
    EXPECT_EQ(roundHalfEven(-1e20), std::numeric_limits<long long>::min());
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}
