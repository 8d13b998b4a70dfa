#include "unitplan/examplematerial.h"
#include "unitplan/slideshow.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

// The worked example agrees with what its explanatory texts say of it.
TEST(ExampleMaterial, UnitsAgreeWithTheExplanations)
{
    const ExampleTable plan = ExampleMaterial::unitPlan();
    ASSERT_EQ(plan.rows.size(), 30);
    const int name = int(plan.headers.indexOf(u"单元名称"_s));
    const int count = int(plan.headers.indexOf(u"学生数"_s));
    const int description = int(plan.headers.indexOf(u"单元描述"_s));
    QSet<QString> names;
    int fewest = 1000;
    int most = 0;
    for (const QStringList& row : plan.rows) {
        names.insert(row[name]);
        fewest = std::min(fewest, row[count].toInt());
        most = std::max(most, row[count].toInt());
        // /科目/科目/X走/, the moving initial at character 8 and the unit named after it.
        EXPECT_EQ(row[description].size(), 10) << qPrintable(row[description]);
        EXPECT_EQ(row[description].mid(7, 1), row[name].left(1)) << qPrintable(row[name]);
    }
    EXPECT_EQ(names.size(), 30);
    EXPECT_EQ(fewest, 1);
    EXPECT_EQ(most, 33);
    const QStringList ofNine{u"生9"_s, u"政9"_s, u"历9"_s, u"地9"_s};
    for (const QString& unit : ofNine + QStringList{u"物10"_s, u"化10"_s})
        EXPECT_TRUE(names.contains(unit)) << qPrintable(unit);
}

// Every class timetable holds its units' moving lessons exactly in the set periods: 周一至周四
// 第4节 and 周二至周五第7节.
TEST(ExampleMaterial, MovingLessonsOnlyInTheSetPeriods)
{
    const QVector<ExampleTable> slides = ExampleMaterial::classTimetables();
    ASSERT_EQ(slides.size(), SlideShow::Slides);
    for (int c = 0; c < slides.size(); ++c) {
        ASSERT_EQ(slides[c].rows.size(), ExampleMaterial::Periods);
        for (int p = 1; p <= ExampleMaterial::Periods; ++p)
            for (int d = 0; d < ExampleMaterial::Days; ++d) {
                const bool moving = slides[c].rows[p - 1].value(d + 1).startsWith(u"走班"_s);
                const bool set = (p == 4 && d <= 3) || (p == 7 && d >= 1 && d <= 4);
                EXPECT_EQ(moving, set) << c << " day " << d << " period " << p;
            }
    }
    EXPECT_EQ(slides[9].rows[3].value(1), u"走班:物10 化10"_s);
}

// One slide a tick, 0 to 16 and round again.
TEST(SlideShow, RunsRoundTheSeventeenSlides)
{
    SlideShow show;
    QList<int> shown;
    for (int i = 0; i < 18; ++i)
        shown << show.tick();
    QList<int> expected;
    for (int i = 0; i < 17; ++i)
        expected << i;
    expected << 0;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(show.next(), 1);
    EXPECT_FALSE(show.running());
    show.toggle();
    EXPECT_TRUE(show.running());
}
