#include "selection/choicestatistics.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList kSeven{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s};

QStringList texts(const QVector<ChoiceStatistics::Combination>& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c.text();
    return out;
}

TEST(ChoiceStatistics, ListsTheCombinationsOfTheTickedSubjectsInTheSchoolsOrder)
{
    const auto seven = ChoiceStatistics::combinations(kSeven, true);
    ASSERT_EQ(seven.size(), 35);
    EXPECT_EQ(seven.first().text(), u"*物理*化学*生物*  0人"_s);
    EXPECT_EQ(seven.last().text(), u"*物理*政治*信息*  0人"_s);

    // Six of seven ticked, the sixth renamed: 信息 takes no part in 6选3.
    const QStringList six{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"技术"_s, u"信息"_s};
    const auto list = ChoiceStatistics::combinations(six, false);
    ASSERT_EQ(list.size(), 20);
    EXPECT_FALSE(texts(list).join(u""_s).contains(u"信息"_s));
    EXPECT_EQ(list[10].text(), u"*历史*地理*技术*  0人"_s);

    // 7选3 with six ticked: the seventh name is missing from the fifteen combinations that need it.
    const auto short7 = ChoiceStatistics::combinations(kSeven.mid(0, 6), true);
    EXPECT_EQ(short7[20].text(), u"*地理*政治**  0人"_s);
}

TEST(ChoiceStatistics, CountsEachChoiceOnceWhateverTheOrderOfItsSubjects)
{
    auto list = ChoiceStatistics::combinations(kSeven, true);
    const QStringList choices{u"/物理/化学/生物/"_s, u"/生物/物理/化学/"_s, u"/历史/地理/政治/"_s,
                              u"待输入"_s,           QString(),              u"/物理/化学/"_s,
                              u"/化学/地理/信息/"_s};
    EXPECT_EQ(ChoiceStatistics::count(list, choices), 3);
    QStringList counted;
    for (const auto& c : list)
        if (c.count > 0)
            counted << c.text();
    EXPECT_EQ(counted, (QStringList{u"*物理*化学*生物*  2人"_s, u"*历史*地理*政治*  1人"_s, u"*化学*地理*信息*  1人"_s}));

    // In 6选3 a choice with 信息 fits no combination.
    auto six = ChoiceStatistics::combinations(kSeven, false);
    EXPECT_EQ(ChoiceStatistics::count(six, {u"/化学/地理/信息/"_s}), 1);
}

} // namespace
