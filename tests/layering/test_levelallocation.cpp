/*
 * Tests LevelAllocation, which checks each row's plan of seats per class and deals the students in
 * a level's home-class list into those classes. Tables of cases pin the stored plans, refusals,
 * questions and dealt lists for both variants. A three-row run shows that one stopped row leaves
 * every list unbuilt. A seeded random test checks that every student is listed once and that a
 * repeat run gives the same lists.
 */
#include <gtest/gtest.h>
#include "layering/levelallocation.h"
#include "layering/leveltext.h"

#include <QRandomGenerator>
#include <algorithm>

using namespace Qt::StringLiterals;
using LevelAllocation::Variant;

namespace {

// 高二11 and 语A are not in this list, so plans naming them raise a question.
const QString kClasses = u"/高二1/高二2/高二3/高二4/高二5/"_s;
// Seven students: 甲 乙 丙 of 高二1, 丁 戊 of 高二2, 己 庚 of 高二3, each group led by its head count.
const QString kSeven = u"/高二1班/3人-甲-乙-丙/高二2班/2人-丁-戊/高二3班/2人-己-庚/"_s;

// One row run with Yes to every question; the questions asked come back in `asked`.
LevelAllocation::Run runOne(const QString& total, const QString& homes, const QString& plan, Variant variant,
                            QStringList* asked = nullptr, bool answer = true)
{
    // A one-row run for 语文层A over kClasses; the callback records each question and returns answer,
    // which defaults to yes.
    return LevelAllocation::run({{u"语文层A"_s, total, homes, plan}}, kClasses, variant, [&](const QString& q) {
        if (asked)
            *asked << q;
        return answer;
    });
}

// The names of every class piece of a list, in order.
QStringList listedNames(const QString& text)
{
    QStringList out;
    // Joins the names of all groups, so a list spread over several classes can be compared as one
    // list.
    for (const LevelText::Group& g : LevelText::groups(text))
        out << g.names;
    return out;
}

} // namespace

TEST(LevelAllocation, DealsOwnStudentsFirstThenThePoolInHomeClassOrder)
{
    const struct {
        Variant variant;
        QString plan;
        QString lists;
    } cases[] = {
        {Variant::SeatsFirst, u"/高二1班2/高二2班5/"_s, u"/高二1班2/-甲-乙/高二2班5/-丁-戊-丙-己-庚-"_s},
        {Variant::WholeHomeClasses, u"/高二1班2/高二2班5/"_s, u"/高二1班2/-甲-乙-丙/高二2班5/-丁-戊-己-庚/"_s},
        // A class that is no home class of the level takes from the pool only.
        {Variant::SeatsFirst, u"/高二4班4/高二3班3/"_s, u"/高二4班4/-甲-乙-丙-丁/高二3班3/-己-庚-戊-"_s},
        // 高二1 is not 高二11: whole class names are matched.
        {Variant::SeatsFirst, u"/高二11班3/高二2班4/"_s, u"/高二11班3/-甲-乙-丙/高二2班4/-丁-戊-己-庚-"_s},
    };
    for (const auto& c : cases) {
        QStringList asked;
        const LevelAllocation::Run run = runOne(u"7"_s, kSeven, c.plan, c.variant, &asked);
        ASSERT_TRUE(run.allocated) << c.plan.toStdString() << run.refusal.toStdString();
        EXPECT_EQ(run.lists, QStringList{c.lists}) << c.plan.toStdString();
        EXPECT_EQ(run.plans, QStringList{c.plan});
        // Only the plan naming 高二11, outside kClasses, asks a question.
        EXPECT_EQ(asked.size(), c.plan.contains(u"高二11"_s) ? 1 : 0);
    }
}

TEST(LevelAllocation, ChecksAndNormalisesEachPlan)
{
    const QString noClass = u"格式不对，未见“班”分隔字符。"_s;
    const QString sum = u"语文层A 的开课班及人数列 所定人数和 不等于 总人数，请修改。"_s;
    const struct {
        QString plan;
        QString total;
        QString stored;
        QString refusal;
        int questions;
    } cases[] = {
        {u"高二3班55"_s, u"55"_s, u"/高二3班55/"_s, {}, 0},
        {u"///高二3班55/"_s, u"55"_s, u"//高二3班55/"_s, noClass, 0},
        {u"待填：/某班某数/某班某数/..."_s, u"0"_s, u"/待填：/某班某数/某班某数/.../"_s, u"待填："_s + noClass, 0},
        {u"/高二1班*5/"_s, u"5"_s, u"/高二1*5/"_s, u"高二1*5"_s + noClass, 0},
        {u"/高二1班45/高二4班54/"_s, u"100"_s, u"/高二1班45/高二4班54/"_s, sum, 0},
        {u"/高二1班45/高二4班54/"_s, u"99"_s, u"/高二1班45/高二4班54/"_s, {}, 0},
        {u"/高二1班45/语A班10/"_s, u"55"_s, u"/高二1班45/语A班10/"_s, {}, 1},
        {QString(), u"0"_s, u"/"_s, {}, 0},
    };
    for (const auto& c : cases) {
        const LevelAllocation::PlanCheck check = LevelAllocation::checkPlan(u"语文层A"_s, c.total, c.plan, kClasses);
        EXPECT_EQ(check.plan, c.stored) << c.plan.toStdString();
        EXPECT_EQ(check.refusal, c.refusal) << c.plan.toStdString();
        EXPECT_EQ(check.questions.size(), c.questions) << c.plan.toStdString();
    }
    // The question names the unknown piece with its 班 and asks whether to go on.
    EXPECT_EQ(LevelAllocation::checkPlan(u"语文层A"_s, u"10"_s, u"/语A班10/"_s, kClasses).questions,
              QStringList{u"提示：语文层A 的开课班及人数列有班级名不属于当前系统：语A班  若为自定义的附加授课班级名，则可继续运行。继续吗？ "_s});
}

TEST(LevelAllocation, RefusesARowThatCannotPlaceEveryStudentExactlyOnce)
{
    const struct {
        Variant variant;
        QString total;
        QString homes;
        QString plan;
        QString refusal;   // the start of it
    } cases[] = {
        {Variant::SeatsFirst, u"7"_s, kSeven, u"/高二1班7/高二3班0/"_s, u"请检查开课班高二3 的人数！"_s},
        {Variant::WholeHomeClasses, u"7"_s, kSeven, u"/高二1班7/高二3班0/"_s, u"请检查开课班高二3 的人数！"_s},
        {Variant::SeatsFirst, u"2"_s, u"/高二1班/甲-乙/"_s, u"/高二1班2/"_s, u"高二1班未包含[人]字符！不合规定。"_s},
        // A student of the level without a home class of the system: the pool runs one short.
        {Variant::SeatsFirst, u"3"_s, u"/高二1班/2人-甲-乙/"_s, u"/语A班3/"_s, u"语文层A 的开课班人数比班名姓名串中的学生多 1 人"_s},
        // More students than seats (总人数 edited by hand): someone would be left out.
        {Variant::SeatsFirst, u"2"_s, u"/高二1班/3人-甲-乙-丙/"_s, u"/高二1班2/"_s, u"语文层A 的班名姓名串中有 1 名学生排不进开课班"_s},
        {Variant::WholeHomeClasses, u"2"_s, u"/高二1班/1人-甲/高二2班/2人-乙-丙/"_s, u"/高二1班2/"_s,
         u"语文层A 的班名姓名串中有 1 名学生排不进开课班"_s},
    };
    // Each case must fail with no lists and return its plan as given; only the start of the
    // refusal is compared.
    for (const auto& c : cases) {
        const LevelAllocation::Run run = runOne(c.total, c.homes, c.plan, c.variant);
        EXPECT_FALSE(run.allocated) << c.plan.toStdString();
        EXPECT_TRUE(run.lists.isEmpty());
        EXPECT_TRUE(run.refusal.startsWith(c.refusal)) << run.refusal.toStdString();
        EXPECT_EQ(run.plans, QStringList{c.plan});
    }
    // 总人数 0 and no plan: nothing to deal.
    const LevelAllocation::Run empty = runOne(u"0"_s, u"/"_s, QString(), Variant::SeatsFirst);
    EXPECT_TRUE(empty.allocated);
    EXPECT_EQ(empty.plans, QStringList{u"/"_s});
    EXPECT_EQ(empty.lists, QStringList{u"/"_s});
}

TEST(LevelAllocation, AStopInAnyRowLeavesEveryListUnbuilt)
{
    const QVector<LevelAllocation::Row> rows{
        {u"语文层A"_s, u"7"_s, kSeven, u"/高二1班2/高二2班5/"_s},
        {u"语文层B"_s, u"7"_s, kSeven, u"高二1班7/高二3班0"_s},
        {u"语文层C"_s, u"7"_s, kSeven, u"/语A班7/"_s},
    };
    const LevelAllocation::Run stopped = LevelAllocation::run(rows, kClasses, Variant::SeatsFirst, [](const QString&) {
        return true;
    });
    EXPECT_FALSE(stopped.allocated);
    EXPECT_TRUE(stopped.lists.isEmpty());
    EXPECT_EQ(stopped.refusal, u"请检查开课班高二3 的人数！"_s);
    EXPECT_EQ(stopped.lastRowShown, 1);
    EXPECT_EQ(stopped.plans, (QStringList{u"/高二1班2/高二2班5/"_s, u"/高二1班7/高二3班0/"_s, u"/语A班7/"_s}));

    // No to the question about 语A ends the run after the check of that row, without a message.
    int asked = 0;
    // Row A asks nothing, so the one question is about 语A in row C. Answering no stops without a
    // refusal and with lastRowShown -1, yet both plans are returned.
    const LevelAllocation::Run no = LevelAllocation::run({rows[0], rows[2]}, kClasses, Variant::SeatsFirst,
                                                         [&asked](const QString&) { return ++asked, false; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(no.allocated);
    EXPECT_TRUE(no.refusal.isEmpty());
    EXPECT_EQ(no.plans.size(), 2);
    EXPECT_EQ(no.lastRowShown, -1);
}

TEST(LevelAllocation, EveryStudentStandsOnceAndASecondRunGivesTheSameLists)
{
    // A fixed seed makes any failure repeatable.
    QRandomGenerator random(57);
    for (int round = 0; round < 200; ++round) {
        // Home classes of random sizes (one large enough to pass a thousand names through the pool).
        const int homeCount = 1 + int(random.bounded(6));
        QString homes = u"/"_s;
        QStringList names;
        for (int h = 1; h <= homeCount; ++h) {
            // Round 0's first class has 1500 students; the others have 0 to 11, so a class may be
            // empty.
            const int size = round == 0 && h == 1 ? 1500 : int(random.bounded(12));
            homes += u"高二"_s + QString::number(h) + u"班/"_s + QString::number(size) + u'人';
            for (int i = 0; i < size; ++i) {
                const QString name = u"生"_s + QString::number(h) + u'_' + QString::number(i % 9);   // namesakes too
                homes += u'-' + name;
                names << name;
            }
            homes += u'/';
        }
        // Seats that add up to the head count, over home classes (one may be named twice) and a
        // class that may be no home class.
        QString plan = u"/"_s;
        qsizetype left = names.size();
        for (int item = 0; left > 0; ++item) {
            // The first four pieces take 1 to left seats each, and the next piece takes the rest,
            // so the seats add up to the head count. 高二5 is a home class only when there are five
            // or six classes. 高二6 is outside kClasses and raises a question that runOne answers
            // yes.
            const qsizetype seats = item < 4 ? 1 + random.bounded(int(left)) : left;
            const QString cls = item == 0 ? u"高二5"_s : u"高二"_s + QString::number(1 + random.bounded(homeCount));
            plan += cls + u'班' + QString::number(seats) + u'/';
            left -= seats;
        }
        for (Variant variant : {Variant::SeatsFirst, Variant::WholeHomeClasses}) {
            const LevelAllocation::Run first =
                runOne(QString::number(names.size()), homes, plan, variant);
            ASSERT_TRUE(first.allocated) << plan.toStdString() << " " << first.refusal.toStdString();
            // Sorting both sides compares them as multisets, so namesakes must each be listed
            // exactly once.
            QStringList listed = listedNames(first.lists.value(0));
            QStringList expected = names;
            std::sort(listed.begin(), listed.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listed, expected) << plan.toStdString();
            if (variant == Variant::SeatsFirst) {
                // A SeatsFirst list ends in '-' unless there are no students at all.
                EXPECT_TRUE(first.lists.value(0).endsWith(u'-') || names.isEmpty());
            }
            // The same input must give identical lists, so the dealing depends on nothing but its
            // input.
            EXPECT_EQ(runOne(QString::number(names.size()), homes, plan, variant).lists, first.lists);
        }
    }
}
