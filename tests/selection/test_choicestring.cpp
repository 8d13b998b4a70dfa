/*
 * Tests ChoiceString: checked trims spaces around the string and each item, refuses anything but
 * three distinct known subjects between slashes with a message naming the fault, and returns the
 * subjects in a fixed order; isCanonical holds only for a string already in that form. Two
 * parameterised suites feed accepted and refused strings, while subjects and subjectNames are
 * checked on their own.
 */
#include "selection/choicestring.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Accepted {
    QString text;
    QString canonical;
};

class ChoiceAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(ChoiceAccepted, GivesTheCanonicalForm)
{
    const Result<QString> c = ChoiceString::checked(GetParam().text);
    ASSERT_TRUE(c.ok()) << c.error().toStdString();
    EXPECT_EQ(*c, GetParam().canonical);
    EXPECT_TRUE(ChoiceString::isCanonical(*c));
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceAccepted, ::testing::Values(
    Accepted{u"/物理/化学/历史/"_s, u"/物理/化学/历史/"_s},
    Accepted{u"/历史/化学/物理/"_s, u"/物理/化学/历史/"_s},
    Accepted{u"/信息/政治/地理/"_s, u"/地理/政治/信息/"_s},
    Accepted{u"  /生物/物理/信息/ "_s, u"/物理/生物/信息/"_s},
    Accepted{u"/ 地理/历史 /生物/"_s, u"/生物/历史/地理/"_s}));

struct Refused {
    QString text;
    QString reasonPart;   // a piece of the message that names the fault
};

class ChoiceRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(ChoiceRefused, SaysWhy)
{
    const Result<QString> c = ChoiceString::checked(GetParam().text);
    // c.value() is streamed only when the assertion fails, that is when a string meant to be
    // refused was accepted.
    ASSERT_FALSE(c.ok()) << c.value().toStdString();
    EXPECT_TRUE(c.error().contains(GetParam().reasonPart)) << c.error().toStdString();
    EXPECT_FALSE(ChoiceString::isCanonical(GetParam().text));
    EXPECT_TRUE(ChoiceString::subjects(GetParam().text).isEmpty());
}

// "/物理化学历史/" counts as one item, while "/" fails the slash rule rather than the count.
INSTANTIATE_TEST_SUITE_P(Choices, ChoiceRefused, ::testing::Values(
    Refused{u""_s, u"为空"_s},
    Refused{u"   "_s, u"为空"_s},
    Refused{u"/理化/生物/历史/"_s, u"“理化”不是科目名"_s},
    Refused{u"/物/化/生/"_s, u"“物”不是科目名"_s},
    Refused{u"/信技/物理/化学/"_s, u"“信技”不是科目名"_s},
    Refused{u"/物理//化学/"_s, u"缺少科目名"_s},
    Refused{u"/物理/物理/化学/"_s, u"“物理”重复"_s},
    Refused{u"/物理/化学/"_s, u"写了 2 个"_s},
    Refused{u"/物理/化学/历史/地理/"_s, u"写了 4 个"_s},
    Refused{u"物理/化学/历史"_s, u"以“/”开头和结尾"_s},
    Refused{u"/物理化学历史/"_s, u"写了 1 个"_s},
    Refused{u"/"_s, u"以“/”开头和结尾"_s}));

TEST(ChoiceString, CanonicalMeansValidAndInSubjectOrder)
{
    EXPECT_TRUE(ChoiceString::isCanonical(u"/化学/生物/政治/"_s));
    EXPECT_FALSE(ChoiceString::isCanonical(u"/政治/化学/生物/"_s));
    // Only the exact form counts: a leading space that checked would trim still makes the string
    // non-canonical.
    EXPECT_FALSE(ChoiceString::isCanonical(u" /化学/生物/政治/"_s));
    EXPECT_FALSE(ChoiceString::isCanonical(u"待输入"_s));
}

TEST(ChoiceString, SubjectsKeepTheWrittenOrder)
{
    EXPECT_EQ(ChoiceString::subjects(u"/历史/化学/物理/"_s), (QStringList{u"历史"_s, u"化学"_s, u"物理"_s}));
}

TEST(ChoiceString, EverySubjectNameIsAcceptedInAChoice)
{
    // The names a notice shows parents must be the names the check takes.
    const QStringList names = ChoiceString::subjectNames();
    ASSERT_EQ(names.size(), 7);
    for (int i = 0; i < names.size(); ++i) {
        // Traced with wrap-around: i = 5 gives names 5, 6 and 0, so each name is tried in three
        // triples and none repeats within a triple.
        const QStringList three{names[i], names[(i + 1) % 7], names[(i + 2) % 7]};
        EXPECT_TRUE(ChoiceString::checked(u"/"_s + three.join(u'/') + u"/"_s).ok()) << names[i].toStdString();
    }
}

} // namespace
