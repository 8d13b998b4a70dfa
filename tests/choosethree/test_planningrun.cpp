/*
 * Checks PlanningRun against a scratch database: the fixture inserts student replies and division
 * rows, runs a plan with scripted yes/no answers, and reads each student's stored classes back as
 * one line. The tests check the stored placements, the change signals heard, the dialog texts
 * shown and the returned outcome.
 */
#include "choosethree/planningrun.h"

#include "scriptedtalk.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kDone = u"规划走班已完成。（如果出现异常 可关闭窗口后再次启动走班规划）"_s;

struct PlanningDb {
    TestDb t;
    ScriptedDialogs dialogs;

    // The home class goes into both 导师班 and 物理班, 信息班 is fixed at 5 and every student starts marked
    // Y, so a later N shows the run itself reset the student.
    void student(const QString& name, const QString& choice, const QString& home = {})
    {
        t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班, 物理班, 信息班, 标记) VALUES (?, ?, ?, ?, ?, 'Y')"_s,
               {name, choice, home, home, u"5"_s});
    }
    void division(const QString& composition, const QString& count, const QString& offered, const QString& number,
                  const QString& shortage = {}, const QString& surplus = {})
    {
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号) VALUES (?, ?, ?, ?, ?, ?)"_s,
               {composition, count, offered, shortage, surplus, number});
    }
    QStringList stored()
    {
        // Each line reads name:导师班/the six subject classes run together/信息班/标记, in insertion
        // order.
        return t.column(u"SELECT 姓名 || ':' || 导师班 || '/' || 物理班 || 化学班 || 生物班 || 历史班 || 地理班 || 政治班 "
                        u"|| '/' || 信息班 || '/' || 标记 FROM 选课回信 ORDER BY rowid"_s);
    }
    // Every call builds a new PlanningRun and answers its dialogs through the scripted replies.
    Result<PlanOutcome> run() { return PlanningRun(t.db, &t.notifier, this).run(talkOf(dialogs)); }
};

TEST(PlanningRun, StoresThePlanInOneAnnouncedWriteAndTellsTheClerk)
{
    PlanningDb p;
    // A quote inside a choice (and so inside a subject that is none of the seven).
    const QString quoted = u"/物'/化学/生物/"_s;
    p.student(u"甲"_s, quoted);
    // 乙 starts in home class 9 and is expected in class 2, so the run overwrites 导师班.
    p.student(u"乙"_s, u"/物理/化学/地理/"_s, u"9"_s);
    p.student(u"丙"_s, u"/物理/化学/地理/"_s);
    p.division(quoted, u"1"_s, quoted, u"1"_s);
    p.division(u"/历史/地理/政治/*0+/物理/化学/地理/*2"_s, u"2"_s, u"/历史/地理/政治/"_s, u"2"_s, u"/物理2/化学2/"_s);
    p.division(u"/物理/化学/生物/"_s, u"0"_s, u"/物理/化学/生物/"_s, u"3"_s, {}, u"/物理5/化学1/"_s);
    p.dialogs.answerYes();
    QSignalSpy heard(&p.t.notifier, &ChangeNotifier::changed);

    const Result<PlanOutcome> out = p.run();
    ASSERT_TRUE(out.ok());
    // The whole plan must reach the notifier as a single change.
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(p.stored(), (QStringList{u"甲:1/11/5/N"_s, u"乙:2/332/5/Y"_s, u"丙:2/32/5/N"_s}));
    EXPECT_EQ(p.dialogs.texts(), (QStringList{u"接下来开始走班规划"_s, u"导师班班号1 已完成规划。继续吗？"_s,
                                               kDone + u"\n仍有 1 项学位缺少未能补足：/物理/化学/地理/2缺化学1"_s
                                                   + u"\n有 2 名学生未完成配班：甲、丙"_s
                                                   + u"\n班号1：“物'”不是选考科目，未安排。"_s}));
    // The surplus left over is reported per class, as in "3班物理3".
    EXPECT_EQ(out->surplusLeft, (QStringList{u"3班物理3"_s}));
}

TEST(PlanningRun, AnEmptyDivisionClearsThePlanAndSaysSo)
{
    PlanningDb p;
    p.student(u"甲"_s, u"/物理/化学/生物/"_s, u"4"_s);
    const Result<PlanOutcome> out = p.run();
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out->noClasses);
    // With no division rows, 甲's home class 4 is cleared, 信息班 stays 5 and the marker turns N.
    EXPECT_EQ(p.stored(), QStringList{u"甲://5/N"_s});
    EXPECT_EQ(p.dialogs.texts(), (QStringList{u"接下来开始走班规划"_s, u"没有分班。"_s}));
}

TEST(PlanningRun, NoStoresThePlacementsSoFarWithoutTheClosingMessage)
{
    PlanningDb p;
    p.student(u"甲"_s, u"/物理/化学/生物/"_s);
    p.student(u"乙"_s, u"/物理/化学/地理/"_s);
    p.division(u"/物理/化学/生物/"_s, u"1"_s, u"/物理/化学/生物/"_s, u"1"_s);
    p.division(u"/物理/化学/地理/"_s, u"1"_s, u"/物理/化学/地理/"_s, u"2"_s);
    p.dialogs.answerNo();
    const Result<PlanOutcome> out = p.run();
    ASSERT_TRUE(out.ok());
    EXPECT_FALSE(out->completed);
    // Answering no after class 1 keeps 甲's placement but leaves 乙 cleared and marked N.
    EXPECT_EQ(p.stored(), (QStringList{u"甲:1/111/5/Y"_s, u"乙://5/N"_s}));
    EXPECT_EQ(p.dialogs.texts(), (QStringList{u"接下来开始走班规划"_s, u"导师班班号1 已完成规划。继续吗？"_s}));
}

} // namespace
