/*
 * Exercises AdjustmentCheck's checks on change requests against a fixed set of choice replies.
 * checkTableOne validates and reorders requested choices and fills former choices, markPairs finds
 * students whose new choice is another's old one, and verifyNumbers corrects numbers and home
 * classes through a yes/no callback. Each check returns an Outcome whose changed rows, problems
 * and message the tests compare. Only the pairing test loads the database fixture.
 */
#include "adjustmentfixture.h"

#include "selection/adjustmentcheck.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Four reply rows: 甲 and 乙 in 高一1, and two students named 丙 in 高一2. The two 丙 rows share one
// choice and differ only by number, 003 and 004.
QVector<ReplyRecord> replies()
{
    return {{u"001"_s, u"甲"_s, u"高一1"_s, u"/物理/化学/生物/"_s}, {u"002"_s, u"乙"_s, u"高一1"_s, u"/历史/化学/物理/"_s},
            {u"003"_s, u"丙"_s, u"高一2"_s, u"/物理/化学/地理/"_s}, {u"004"_s, u"丙"_s, u"高一2"_s, u"/物理/化学/地理/"_s}};
}

// Only id, name, choice and former are set; number and home class stay empty unless a test sets
// them.
AdjustmentRow request(qint64 id, const QString& name, const QString& choice, const QString& former = {})
{
    AdjustmentRow r;
    r.id = id;
    r.set(AdjustmentRow::Name, name);
    r.set(AdjustmentRow::Choice, choice);
    r.set(AdjustmentRow::Former, former);
    return r;
}

} // namespace

TEST(AdjustmentCheck, ChoiceTextsOfTableOne)
{
    struct Case {
        QString choice;
        QString written;   // the choice as the check leaves it
        bool problem;
    };
    // 甲 holds 物化生; 乙 holds 化史物 written out of order.
    const Case cases[] = {
        {u"/化学/历史/物理/"_s, u"/物理/化学/历史/"_s, false},   // canonical order, held by 乙
        {u"/物理/化学/地理/"_s, u"/物理/化学/地理/"_s, false},
        {u"/物理/物理/生物/"_s, u"/物理/物理/生物/"_s, true},    // ten characters, one subject twice
        {u"/物理/化学/天文/"_s, u"/物理/化学/天文/"_s, true},
        {u"/物理/化学/"_s, u"/物理/化学/"_s, true},
        {u"/物理/化学/生物/x"_s, u"/物理/化学/生物/x"_s, true},
        {QString(), QString(), true},
        {u"待编辑"_s, u"待编辑"_s, true},
        {u"/物理/化学/生物/"_s, u"/物理/化学/生物/"_s, true},    // 甲 holds it already
        {u"/生物/地理/政治/"_s, u"/生物/地理/政治/"_s, true},    // nobody holds it
    };
    for (const Case& c : cases) {
        // Each case sends 甲's request alone. written starts as the input and takes the choice of
        // the last changed row, so a case with no changed row expects its input back.
        const AdjustmentCheck::Outcome out = AdjustmentCheck::checkTableOne({request(1, u"甲"_s, c.choice)}, replies());
        QString written = c.choice;
        for (const AdjustmentRow& r : out.changed)
            written = r.choice();
        EXPECT_EQ(written, c.written) << c.choice.toStdString();
        // A valid case must give no problem and the closing message. An invalid one must give
        // exactly one problem, and that problem must begin with 甲.
        EXPECT_EQ(out.problems.size(), c.problem ? 1 : 0) << c.choice.toStdString();
        if (c.problem)
            EXPECT_TRUE(out.problems.value(0).startsWith(u"甲"_s)) << out.problems.value(0).toStdString();
        else
            EXPECT_EQ(out.message, u"除有提示外，已完成数据检查。"_s);
    }
}

TEST(AdjustmentCheck, ListsEveryProblemAndFillsFormerChoicesOnlyWhenClean)
{
    // Two faulty rows and one valid row go in a single call: 甲 names a subject twice, 丁 is absent
    // from the replies, and 乙's choice is only out of order.
    const QVector<AdjustmentRow> rows{request(1, u"甲"_s, u"/物理/物理/生物/"_s), request(2, u"丁"_s, u"/物理/化学/生物/"_s),
                                      request(3, u"乙"_s, u"/地理/化学/物理/"_s)};
    AdjustmentCheck::Outcome out = AdjustmentCheck::checkTableOne(rows, replies());
    ASSERT_EQ(out.problems.size(), 2);
    EXPECT_TRUE(out.problems[0].startsWith(u"甲"_s));
    EXPECT_EQ(out.problems[1], u"丁 新申请了调整志愿，但其姓名在全体学生名单中不存在！"_s);
    EXPECT_TRUE(out.message.contains(out.problems[0]) && out.message.contains(out.problems[1]));
    // The well-formed choice is put in order even so; no former choice is filled.
    ASSERT_EQ(out.changed.size(), 1);
    // 乙's /地理/化学/物理/ comes back as /物理/化学/地理/.
    EXPECT_EQ(out.changed[0].choice(), u"/物理/化学/地理/"_s);
    EXPECT_EQ(out.changed[0].former(), QString());

    // Clean rows: the former choice comes from the row's own reply row, a namesake's told by his 学号.
    AdjustmentRow third = request(2, u"丙"_s, u"/物理/化学/生物/"_s, u"旧"_s);
    // With number 004, the row is matched to that 丙 reply, and its stale former 旧 is replaced.
    third.set(AdjustmentRow::Number, u"004"_s);
    out = AdjustmentCheck::checkTableOne({request(1, u"乙"_s, u"/物理/化学/生物/"_s), third}, replies());
    ASSERT_TRUE(out.problems.isEmpty()) << out.problems.join(u'\n').toStdString();
    ASSERT_EQ(out.changed.size(), 2);
    EXPECT_EQ(out.changed[0].name(), u"乙"_s);
    EXPECT_EQ(out.changed[0].former(), u"/历史/化学/物理/"_s);
    EXPECT_EQ(out.changed[1].name(), u"丙"_s);
    EXPECT_EQ(out.changed[1].former(), u"/物理/化学/地理/"_s);
    // Without a 学号 the namesakes cannot be told apart: a problem naming theirs, no former filled.
    out = AdjustmentCheck::checkTableOne({request(2, u"丙"_s, u"/物理/化学/生物/"_s, u"旧"_s)}, replies());
    EXPECT_EQ(out.problems, QStringList{u"丙 在选课回信中有 2 名同名学生（学号 003、004），请在表一填写该生的学号。"_s});
    EXPECT_TRUE(out.changed.isEmpty());
}

TEST(AdjustmentCheck, PairsDoNotDependOnTheDisplayOrder)
{
    AdjustmentFixture f;
    // The stored rows and their reverse both run, so the pair numbers must not depend on the order
    // shown.
    QVector<AdjustmentRow> stored = f.adjustment.storage().rows().value();
    QVector<AdjustmentRow> reversed(stored.rbegin(), stored.rend());
    for (const QVector<AdjustmentRow>& shown : {stored, reversed}) {
        const AdjustmentCheck::Outcome out = AdjustmentCheck::markPairs(shown);
        QHash<QString, QString> pairs;
        for (const AdjustmentRow& r : out.changed)
            pairs[r.name()] = r.pair();
        EXPECT_EQ(pairs.value(u"张三"_s), u"1"_s);
        EXPECT_EQ(pairs.value(u"钱七"_s), u"1"_s);
        // 赵六 also asks for 张三's old choice, yet gets 0 while 钱七 takes the pair with 张三.
        EXPECT_EQ(pairs.value(u"赵六"_s), u"0"_s);
        EXPECT_EQ(pairs.value(u"李四"_s), u"0"_s);
        EXPECT_EQ(out.message, u"系统已完成  1 组互换，请看表内[互换]一栏 所填写的 号码 ，相同非0号码表示两个学生申请的新志愿正好为对方的原志愿,可通过互换走班班级来解决."_s);
    }
    // Without 钱七, 赵六 mirrors 张三 although both strings name the subjects in another order.
    stored.erase(std::remove_if(stored.begin(), stored.end(), [](const AdjustmentRow& r) { return r.name() == u"钱七"_s; }),
                 stored.end());
    // With 钱七 removed, 张三 and 赵六 form the pair, and only 李四 keeps 0.
    const AdjustmentCheck::Outcome out = AdjustmentCheck::markPairs(stored);
    for (const AdjustmentRow& r : out.changed)
        EXPECT_EQ(r.pair(), r.name() == u"李四"_s ? u"0"_s : u"1"_s) << r.name().toStdString();
}

TEST(AdjustmentCheck, VerifyingNumbersCorrectsOnYesAndStopsOnNo)
{
    AdjustmentRow row = request(1, u"甲"_s, u"/物理/化学/地理/"_s);
    row.set(AdjustmentRow::Number, u"009"_s);
    row.set(AdjustmentRow::HomeClass, u"高一9"_s);
    QStringList asked;
    const auto yes = [&](const QString& q) { asked << q; return true; };
    // 甲 claims number 009 and class 高一9 while the reply holds 001 and 高一1. Two questions are
    // therefore asked, the number first, and each yes applies that correction.
    AdjustmentCheck::Outcome out = AdjustmentCheck::verifyNumbers({row}, replies(), yes);
    ASSERT_EQ(out.changed.size(), 1);
    EXPECT_EQ(out.changed[0].value(AdjustmentRow::Number), u"001"_s);
    EXPECT_EQ(out.changed[0].value(AdjustmentRow::HomeClass), u"高一1"_s);
    EXPECT_EQ(asked, (QStringList{u"甲在表内学号 009 与初始学号 001 不符！,按初始数据修改并继续检查吗？"_s,
                                  u"甲在表内导师班 高一9 与初始导师班高一1 不符！,按初始数据修改并继续检查吗？"_s}));
    EXPECT_EQ(out.message, u"除提示外，已检查变更志愿表内各行姓名对应的学号和导师班。"_s);

    // No at the second question keeps the first correction and ends without the closing message.
    int answers = 0;
    // The callback says yes only on its first call. The number is corrected, the class question is
    // answered no, and the second row 戊 is never reached.
    out = AdjustmentCheck::verifyNumbers({row, request(2, u"戊"_s, {})}, replies(),
                                         [&](const QString&) { return ++answers == 1; });
    ASSERT_EQ(out.changed.size(), 1);
    EXPECT_EQ(out.changed[0].value(AdjustmentRow::Number), u"001"_s);
    EXPECT_EQ(out.changed[0].value(AdjustmentRow::HomeClass), u"高一9"_s);
    // A no ends the check with an empty message, while corrections made before it stay in changed.
    EXPECT_TRUE(out.message.isEmpty());
}
