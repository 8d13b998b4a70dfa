#include "core/classorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

// Each list is in the order a clerk counts the classes; any shuffle of it sorts back to it.
TEST(ClassOrder, ClassesComeByGradeThenByTheNumberInTheName)
{
    const QStringList orders[] = {
        {u"高一1"_s, u"高一2"_s, u"高一9"_s, u"高一10"_s, u"高一11"_s, u"高一15"_s, u"高二1"_s, u"高二11"_s,
         u"高二12"_s, u"高三3"_s},
        // Stages before years: a primary grade, then the junior, then the senior school.
        {u"一年2"_s, u"一年15"_s, u"二年1"_s, u"初一3"_s, u"初三12"_s, u"高二11"_s, u"高二12"_s},
        {u"七年级2"_s, u"八年级1"_s, u"十年级1"_s, u"十一年级1"_s, u"十二年级1"_s},
        {u"2023级1班"_s, u"2023级2班"_s, u"2023级10班"_s, u"2024级1班"_s},
        // The same number: what follows it decides, then a name without a number comes first.
        {u"高一"_s, u"高一3"_s, u"高一3A"_s, u"高一3B"_s, u"高一12"_s},
        // A grade named with a digit (高1): its digit is no part of the class number.
        {u"高11"_s, u"高12"_s, u"高19"_s, u"高110"_s, u"高140"_s, u"高21"_s, u"高29"_s, u"高210"_s, u"高31"_s},
        // Surrounding blanks, as stored in older tables, do not move a class.
        {u" 高一2"_s, u"高一10 "_s, u"高二 1"_s},
    };
    std::mt19937 random(7);
    for (const QStringList& order : orders)
        for (int round = 0; round < 5; ++round) {
            QStringList names = order;
            std::shuffle(names.begin(), names.end(), random);
            ClassOrder::sort(names);
            EXPECT_EQ(names, order) << order.join(u' ').toStdString();
        }
}

// A sort needs a strict order: opposite answers both ways, and "alike" only for the same class.
TEST(ClassOrder, TheComparisonIsAStrictOrder)
{
    const QString names[] = {u"高一1"_s, u"高一10"_s, u"高一1A"_s, u"高二1"_s, u"初一1"_s, u"一年1"_s, u"高一"_s};
    for (const QString& a : names)
        for (const QString& b : names) {
            const int ab = ClassOrder::compare(a, b), ba = ClassOrder::compare(b, a);
            EXPECT_EQ((ab > 0) - (ab < 0), (ba < 0) - (ba > 0)) << a.toStdString() << ' ' << b.toStdString();
            EXPECT_EQ(ab == 0, a == b) << a.toStdString() << ' ' << b.toStdString();
        }
}
