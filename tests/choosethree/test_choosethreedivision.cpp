#include <gtest/gtest.h>
#include "choosethree/choosethreedivision.h"

using namespace Qt::StringLiterals;

namespace {

ChoiceDivisionRow row(std::optional<int> count, std::optional<QString> remark, const QString& number)
{
    ChoiceDivisionRow r;
    r.composition = u"/物理/化学/生物/"_s;
    r.count = count;
    r.remark = std::move(remark);
    r.numberText = number;
    r.grade = u"高一"_s;
    r.label = number;
    return r;
}

} // namespace

// Pending and class rows hold every counted student once; consumed, unmarked and reinforcement
// rows hold none of them.
TEST(ChooseThreeDivision, InvariantOfTheTable)
{
    const QVector<ChoiceDivisionRow> good{row(45, u"OK"_s, u"1"_s), row(20, u""_s, u"2"_s), row(15, u""_s, u"3"_s),
                                          row(35, u"OK"_s, u"4"_s), row(10, u"0"_s, u"5"_s),
                                          row(std::nullopt, u"加强班"_s, u"6"_s), row(3, std::nullopt, u"7"_s)};
    EXPECT_EQ(ChooseThreeDivision::invariantFaults(good, 90, 45), QStringList());

    struct Case {
        QVector<ChoiceDivisionRow> rows;
        int counted;
        int capacity;
        QString fault;
    };
    const Case cases[] = {
        {good, 91, 45, u"待配行与整班的人数之和 90 不等于统计人数 91"_s},
        {{row(46, u"0"_s, u"1"_s)}, 46, 45, u"第1行人数 46 超过班级容量 45"_s},
        {{row(10, u"0"_s, u"1"_s), row(10, u"0"_s, u"1"_s)}, 20, 45, u"第2行班号 1 重复"_s},
        {{row(10, u"0"_s, u""_s)}, 10, 45, u"第1行班号不是整数：“”"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseThreeDivision::invariantFaults(c.rows, c.counted, c.capacity), QStringList{c.fault});
    // Before the whole classes are cut a row may hold more than a class.
    EXPECT_EQ(ChooseThreeDivision::invariantFaults({row(100, u"0"_s, u"1"_s)}, 100, 0), QStringList());
}

TEST(ChooseThreeDivision, ClassNameOfANumber)
{
    QVector<ChoiceDivisionRow> rows{row(10, u"OK"_s, u"3"_s), row(10, u"OK"_s, u"3"_s), row(10, u"OK"_s, u"4"_s)};
    rows[1].label = u"9"_s;
    EXPECT_EQ(ChooseThreeDivision::classNameOf(rows, u"3"_s), u"高一3"_s);
    EXPECT_EQ(ChooseThreeDivision::classNameOf(rows, u"4"_s), u"高一4"_s);
    EXPECT_EQ(ChooseThreeDivision::classNameOf(rows, u"5"_s), QString());
}

// After a middle row is deleted the row count names a number still in use.
TEST(ChooseThreeDivision, NextNumberFollowsTheLargest)
{
    EXPECT_EQ(ChooseThreeDivision::nextNumber({}), 1);
    const QVector<ChoiceDivisionRow> gap{row(10, u"OK"_s, u"1"_s), row(10, u"0"_s, u"3"_s)};
    EXPECT_EQ(ChooseThreeDivision::nextNumber(gap), 4);
    const QVector<ChoiceDivisionRow> odd{row(10, u"0"_s, u"x"_s), row(10, u"0"_s, u"7"_s), row(10, u"0"_s, u""_s)};
    EXPECT_EQ(ChooseThreeDivision::nextNumber(odd), 8);
}
