#include "choosethree/exclusiongenerator.h"

#include "core/changenotifier.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExclusionGenerator;

namespace {

const QStringList kCourses{u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s};

// 选课分班 and 选课回信 in a test database, and the press of "生 成" on them.
struct GeneratorDb {
    TestDb t;
    ScriptedDialogs dialogs;
    QVector<qint64> order;   // the grid's order; empty = stored order

    // 设课表 offers every subject the students are placed in.
    GeneratorDb()
    {
        for (const QString& c : kCourses + QStringList{u"地理"_s, u"政治"_s, u"信息"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
    }

    void division(const QString& number, const QString& grade, const QString& label, const QString& surplus = {},
                  const QString& composition = u"/物理/化学/生物/"_s, const QVariant& count = {},
                  const QString& offered = {})
    {
        // As a plan may hold it: a label of blanks among it.
        t.storeAsEarlier(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位多出, 班号, 年级, 班别) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                         {composition, count, offered, surplus, number, grade, label});
    }
    // classes: 物理班 … 信息班 in order, "" for empty.
    void student(const QString& name, const QVariant& home, const QStringList& classes,
                 const QString& choice = u"/物理/化学/生物/"_s)
    {
        QVariantList values{name, choice, home};
        for (int f = 0; f < 7; ++f)
            values << classes.value(f);
        t.storeAsEarlier(u"INSERT INTO 选课回信 (姓名, 选课回信, 导师班, 物理班, 化学班, 生物班, 历史班, 地理班, 政治班, 信息班) "
                         u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                         values);
    }
    void previousRows(int n)
    {
        for (int i = 0; i < n; ++i)
            t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('旧1', '语文', '旧2', '物理')"_s);
    }
    QStringList rows() const
    {
        return t.column(u"SELECT 班级1 || ',' || 课程1 || ',' || 班级2 || ',' || 课程2 FROM 走班互斥 ORDER BY rowid"_s);
    }
    Outcome press(bool seven = false)
    {
        const PlanTalk talk{[&](const QString& text) { dialogs.message(text); },
                            [&](const QString& text) { return static_cast<Dialogs&>(dialogs).askYesNo(text); }};
        return generate(t.db, &t.notifier, kCourses, order, seven, talk, this);
    }
};

QStringList seatTexts(const QVector<SeatItem>& seats)
{
    QStringList out;
    for (const SeatItem& s : seats)
        out << s.text();
    return out;
}

} // namespace

// The worked example: home class 3, 物理 in 5, 化学 in 3, 生物 in 6; a second student alike adds
// nothing; the rows replace the old ones in one announced write and carry class names.
TEST(ExclusionGenerator, WorkedExampleWritesThirteenNamedRowsOnce)
{
    GeneratorDb g;
    for (const QString& n : {u"3"_s, u"5"_s, u"6"_s})
        g.division(n, u"高一"_s, n);
    g.student(u"甲"_s, u"3"_s, {u"5"_s, u"3"_s, u"6"_s});
    g.student(u"乙"_s, u"3"_s, {u"5"_s, u"3"_s, u"6"_s});
    g.previousRows(2);
    QSignalSpy heard(&g.t.notifier, &ChangeNotifier::changed);

    const Outcome out = g.press();
    EXPECT_TRUE(out.written);
    QStringList expected;
    for (const QString& x : kCourses)
        if (x != u"物理"_s)
            expected << u"高一3,"_s + x + u",高一5,物理"_s;
    for (const QString& x : kCourses)
        if (x != u"生物"_s)
            expected << u"高一3,"_s + x + u",高一6,生物"_s;
    expected << u"高一5,物理,高一6,生物"_s;
    EXPECT_EQ(g.rows(), expected);
    // Every pair is one student's two lessons, so every row is stored marked apart.
    EXPECT_EQ(g.t.column(u"SELECT DISTINCT ifnull(类型, '') FROM 走班互斥"_s), QStringList{u"互斥"_s});
    EXPECT_EQ(heard.size(), 1);
    ASSERT_FALSE(g.dialogs.messages().isEmpty());
    EXPECT_TRUE(g.dialogs.messages().last().startsWith(u"操作过程完成！若过程中无错误提示则走班互斥条件已正确生成： 13条。注："_s));
    EXPECT_TRUE(closingMessage(13, true).startsWith(u"走班互斥条件已生成： 13条。注："_s));
}

// Two students moving across between their home classes name one pair from both sides
// (高一3 物理 with 高一5 化学): it is written once.
TEST(ExclusionGenerator, StudentsMovingAcrossGiveTheirPairOnce)
{
    GeneratorDb g;
    for (const QString& n : {u"3"_s, u"5"_s})
        g.division(n, u"高一"_s, n);
    g.student(u"甲"_s, u"3"_s, {u"3"_s, u"5"_s, u"3"_s});
    g.student(u"乙"_s, u"5"_s, {u"3"_s, u"5"_s, u"5"_s});

    EXPECT_TRUE(g.press().written);
    QStringList expected;
    for (const QString& x : kCourses)
        if (x != u"化学"_s)
            expected << u"高一3,"_s + x + u",高一5,化学"_s;
    for (const QString& x : kCourses)
        if (x != u"物理"_s && x != u"化学"_s)
            expected << u"高一5,"_s + x + u",高一3,物理"_s;
    EXPECT_EQ(g.rows(), expected);
}

// Subject pairs and home pairs as the student's first three filled fields give them; a class
// number no row names stays a number; a home class equal to every subject class adds nothing.
TEST(ExclusionGenerator, PairsFollowTheRule)
{
    auto student = [](const QString& home, const QStringList& classes) {
        ReplyPlacement s;
        s.homeClass = home;
        for (int f = 0; f < 7; ++f)
            s.classes[f] = classes.value(f);
        return s;
    };
    const QStringList noCourses;
    struct Case {
        QVector<ReplyPlacement> students;
        QStringList expected;
    };
    auto texts = [](const QVector<ExclusionRow>& rows) {
        QStringList out;
        for (const ExclusionRow& r : rows)
            out << r.class1 + u',' + r.course1 + u',' + r.class2 + u',' + r.course2;
        return out;
    };
    for (const Case& c : {
             Case{{student(u"3"_s, {u"3"_s, u"3"_s, u"3"_s})}, {}},
             Case{{student(u"3"_s, {u"4"_s, u"5"_s, u"6"_s})},
                  {u"4,物理,5,化学"_s, u"4,物理,6,生物"_s, u"5,化学,6,生物"_s}},
             Case{{student(u"3"_s, {u"4"_s, u"4"_s, u"6"_s})}, {u"4,物理,6,生物"_s, u"4,化学,6,生物"_s}},
             Case{{student(u"3"_s, {u"4"_s, u""_s, u"5"_s, u""_s, u"6"_s}), student(u"3"_s, {u"4"_s, u""_s, u"5"_s})},
                  {u"4,物理,5,生物"_s, u"4,物理,6,地理"_s, u"5,生物,6,地理"_s}},
         }) {
        EXPECT_EQ(texts(pairs(c.students, noCourses)), c.expected);
    }
    QVector<ExclusionRow> rows = pairs({student(u"3"_s, {u"3"_s, u"9"_s, u"3"_s})}, {u"语文"_s, u""_s, u"化学"_s});
    ChoiceDivisionRow three;
    three.numberText = u"3"_s;
    three.grade = u"高一 "_s;
    three.label = u"3"_s;
    nameClasses(rows, {three});
    EXPECT_EQ(texts(rows), (QStringList{u"高一3,语文,9,化学"_s}));
}

// Free seats: 学位多出 less the students of other home classes who come in for that subject.
TEST(ExclusionGenerator, FreeSeatsCountTheIncomingStudents)
{
    struct Case {
        int incomingPhysics;
        QStringList expected;
    };
    for (const Case& c : {Case{4, {u"3班物理还剩8"_s, u"3班化学还剩3"_s}}, Case{12, {u"3班化学还剩3"_s}}}) {
        ChoiceDivisionRow row;
        row.numberText = u"3"_s;
        row.surplus = u"/物理12/化学3/"_s;
        QVector<ReplyPlacement> students;
        for (int i = 0; i < c.incomingPhysics; ++i) {
            ReplyPlacement s;
            s.homeClass = u"7"_s;
            s.classes[0] = u"3"_s;
            students << s;
        }
        ReplyPlacement own;   // in his home class: not incoming
        own.homeClass = u"3"_s;
        own.classes[0] = u"3"_s;
        own.classes[1] = u"3"_s;
        students << own;
        EXPECT_EQ(seatTexts(freeSeats({row}, students)), c.expected) << c.incomingPhysics;
    }
}

// A head count that differs from 人数 asks; No shows the panel and keeps the previous rows.
TEST(ExclusionGenerator, HeadCountQuestionAndNoKeepsThePreviousRows)
{
    GeneratorDb g;
    g.division(u"5"_s, u"高一"_s, u"5"_s, {}, u"/物理/化学/生物/"_s, 40, u"/物理/化学/生物/"_s);
    for (int i = 0; i < 38; ++i)
        g.student(u"生"_s + QString::number(i), u"5"_s, {u"5"_s, u"5"_s, u"5"_s});
    g.previousRows(3);
    g.dialogs.answerNo();
    const Outcome out = g.press();
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(out.showBasis);
    EXPECT_EQ(g.dialogs.texts(), (QStringList{
        u"5 规划的开设课程人数为：38 分班计划表内的 人数为：40  两者不符,若有必要请检查处理：对照配班剩余学位表进行规划栏目的手工修改。暂不停止继续操作吗？"_s}));
    EXPECT_EQ(g.rows().size(), 3);
}

// No class rows, or a class row without 班别: the messages, and 走班互斥 as it was.
TEST(ExclusionGenerator, ClassRowChecksStopBeforeAnythingChanges)
{
    const QString longText =
        u"班号 年级 班别 不能为空！请检查上一步分班操作后的分班表内 是否已将不同班号的行内 年级栏和班别栏进行了重命名（重命名须由手工完成，目的为了系统自动将分班添加到开班设课分工表,你所输入的年级班别要和设课分工表内容相匹配！）"_s;
    for (const bool seven : {false, true}) {
        GeneratorDb none;
        none.previousRows(2);
        none.press(seven);
        EXPECT_EQ(none.dialogs.texts(), (QStringList{u"没有分班。"_s}));
        EXPECT_EQ(none.rows().size(), 2);

        GeneratorDb blank;
        blank.division(u"3"_s, u"高一"_s, u"3"_s);
        blank.division(u"4"_s, u"高一"_s, u" "_s, {}, u"/历史/地理/政治/"_s);
        blank.student(u"甲"_s, u"3"_s, {u"3"_s, u"4"_s, u"3"_s});
        blank.previousRows(2);
        const Outcome out = blank.press(seven);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(blank.dialogs.texts(),
                  seven ? QStringList{longText} : (QStringList{longText, u"/历史/地理/政治/"_s}));
        EXPECT_EQ(blank.rows().size(), 2);
    }
}

// A student without 导师班, null or blank alike, is named and given no rows; the others are.
TEST(ExclusionGenerator, StudentWithoutHomeClassIsNamedAndLeftOut)
{
    for (const QVariant& home : {QVariant(), QVariant(u""_s), QVariant(u"  "_s)}) {
        GeneratorDb g;
        for (const QString& n : {u"3"_s, u"5"_s, u"6"_s})
            g.division(n, u"高一"_s, n);
        g.student(u"无班生"_s, home, {u"5"_s, u"3"_s, u"6"_s});
        g.student(u"甲"_s, u"5"_s, {u"5"_s, u"5"_s, u"6"_s});
        const Outcome out = g.press();
        EXPECT_TRUE(out.written);
        EXPECT_EQ(out.unplaced, QStringList{u"无班生"_s});
        EXPECT_TRUE(g.dialogs.texts().first().startsWith(u"尚有未完成配班的的学生！姓名：无班生  你可以重做规划"_s));
        for (const QString& row : g.rows()) {
            EXPECT_FALSE(row.startsWith(u","_s)) << row.toStdString();
            EXPECT_FALSE(row.startsWith(u"高一3,"_s)) << row.toStdString();
        }
        EXPECT_EQ(g.rows().size(), 6);   // 甲 alone: his home class 5 against 6 for 生物
    }
}

// A suggestion takes a seat of exactly the previous student's class and subject, one that is
// left; the item goes to the end with one seat less. Nothing is written while he has two classes.
TEST(ExclusionGenerator, SuggestionTakesAnExactItemWithSeatsLeft)
{
    GeneratorDb g;
    g.division(u"1"_s, u"高一"_s, u"1"_s, u"/物理3/"_s);
    g.division(u"11"_s, u"高一"_s, u"11"_s, u"/物理2/"_s);
    g.division(u"2"_s, u"高一"_s, u"2"_s);
    g.student(u"甲"_s, u"2"_s, {u"1"_s, u"2"_s, u"2"_s});
    g.student(u"乙"_s, u"2"_s, {u""_s, u"2"_s, u"2"_s});
    g.previousRows(4);
    g.dialogs.answerYes();
    const Outcome out = g.press();
    // 甲 came into class 1 for 物理: 1班物理 had 3, so 2 were listed.
    EXPECT_EQ(seatTexts(out.seats), (QStringList{u"11班物理还剩2"_s, u"1班物理还剩1"_s}));
    const QStringList texts = g.dialogs.texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], u"尚有未完成配班的学生！姓名：乙  你可以重做规划或者参考当前多出课位进行手工补进班号。"_s);
    EXPECT_TRUE(texts[1].startsWith(u"建议该生的：物理 按排 1 班；注意："_s));
    EXPECT_TRUE(texts[1].endsWith(u") 暂不停止继续操作吗？"_s));
    EXPECT_EQ(texts[2], unfitMessage(1));
    EXPECT_FALSE(out.written);
    EXPECT_EQ(g.rows().size(), 4);


    // The search over the list as it may stand after earlier suggestions: an exhausted item and a
    // longer class number are passed over.
    ReplyPlacement previous, student;
    previous.classes[0] = previous.classes[3] = u"1"_s;
    student.choice = u"/物理/化学/历史/"_s;
    student.classes[1] = u"1"_s;
    QVector<SeatItem> seats{{u"11"_s, u"物理"_s, 2}, {u"1"_s, u"物理"_s, 0}, {u"1"_s, u"物理"_s, 3}};
    EXPECT_EQ(suggest(student, &previous, seats), u"建议该生的：物理 按排 1 班；"_s);
    EXPECT_EQ(seatTexts(seats), (QStringList{u"11班物理还剩2"_s, u"1班物理还剩0"_s, u"1班物理还剩2"_s}));
    EXPECT_EQ(suggest(student, nullptr, seats), u"建议该生的："_s);
    seats = {{u"1"_s, u"物理"_s, 0}};
    EXPECT_EQ(suggest(student, &previous, seats), u"建议该生的："_s);
    EXPECT_EQ(seatTexts(seats), QStringList{u"1班物理还剩0"_s});
}

// The seven-subject window stops at a student with two classes: the message, nothing written.
TEST(ExclusionGenerator, SevenSubjectsStopsAtAStudentWithTwoClasses)
{
    GeneratorDb g;
    g.division(u"3"_s, u"高一"_s, u"3"_s);
    g.student(u"甲"_s, u"3"_s, {u"3"_s, u"3"_s});
    g.student(u"乙"_s, u"3"_s, {u"3"_s, u"3"_s, u"3"_s, u"3"_s});
    g.previousRows(2);
    const Outcome out = g.press(true);
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(out.showBasis);
    EXPECT_EQ(g.dialogs.texts(),
              (QStringList{u"尚有未完成配班的学生！姓名：甲  你可以重做规划或者参考当前多出课位进行手工补进班号。"_s,
                           u"建议该生的：注意：手工输入后班号后，若出现异常错误提示，请关闭窗口后 重新打开本窗再次进行条件生成即可。(避免异常的方法是按建议做完输入后，直接关闭本窗口后再次运行本窗进行条件生成。)"_s}));
    EXPECT_EQ(g.rows().size(), 2);
}

// A write that fails is reported and leaves the rows the table held; so does a student with more
// than three subject classes let through by Yes (six subjects), counted in the end message.
TEST(ExclusionGenerator, NothingIsReplacedWhenTheWriteFailsOrAStudentIsUnfit)
{
    GeneratorDb failing;
    failing.division(u"3"_s, u"高一"_s, u"3"_s);
    failing.division(u"5"_s, u"高一"_s, u"5"_s);
    failing.student(u"甲"_s, u"3"_s, {u"5"_s, u"3"_s, u"3"_s});
    failing.previousRows(2);
    failing.t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 走班互斥 WHEN NEW.课程1 = '历史' "
                   u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const Outcome out = failing.press();
    EXPECT_FALSE(out.written);
    EXPECT_EQ(failing.rows().size(), 2);
    ASSERT_EQ(failing.dialogs.messages().size(), 1);
    EXPECT_TRUE(failing.dialogs.messages().first().contains(u"原有的走班互斥条件保持不变"_s)) << failing.dialogs.messages().first().toStdString();

    GeneratorDb four;
    four.division(u"3"_s, u"高一"_s, u"3"_s);
    four.student(u"甲"_s, u"3"_s, {u"3"_s, u"3"_s, u"3"_s, u"3"_s});
    four.student(u"乙"_s, u"3"_s, {u"4"_s, u"3"_s, u"3"_s});
    four.previousRows(2);
    four.dialogs.answerYes();
    const Outcome unfit = four.press();
    EXPECT_FALSE(unfit.written);
    EXPECT_EQ(unfit.unfit, 1);
    EXPECT_EQ(four.dialogs.texts(),
              (QStringList{u"有配班不正确（多于三门课）的学生！姓名：甲  你可以重做规划或者参考当前多出课位进行手工修正班号。暂不停止继续操作吗？"_s,
                           unfitMessage(1)}));
    EXPECT_EQ(four.rows().size(), 2);
}
