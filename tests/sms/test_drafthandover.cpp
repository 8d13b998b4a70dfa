/*
 * Checks the rules that turn selected drafts into items for the sending window's queue, and the
 * rules behind the draft table's field prompts, filters and phone fixes. Each test feeds a table
 * of inputs and expected results. DraftHandOver is tested for refusal order, number checking,
 * planning with its summary, and splitting long notices to a per-message limit. DraftRules is
 * tested for the field-number answer, text matching and phone edits drawn from a teacher list. No
 * database is used: every draft is built in memory by the draft helper.
 */
#include "sms/drafthandover.h"
#include "sms/draftrules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using DraftHandOver::Order;

// A closed port is reported first under both orders. Only once the port is open does the order
// choose which of nothing-selected and a non-empty queue is named first. For example, with the
// port open, nothing selected and the queue busy, QueueFirst gives busy but SelectionFirst gives
// none. An empty string means no refusal.
TEST(DraftHandOver, RefusalsComeInEachWindowsOrder)
{
    struct Case {
        Order order;
        bool portOpen, anySelected, queueEmpty;
        QString expected;
    };
    const QString port = u"短信平台未设置连接成功！"_s;
    const QString none = u"没有在表内选择要发送的短信及收信人！"_s;
    const QString busy = u"发送区还有未发短信！"_s;
    const Case cases[] = {
        {Order::SelectionFirst, false, false, false, port},
        {Order::QueueFirst, false, false, false, port},
        {Order::SelectionFirst, true, false, false, none},
        {Order::QueueFirst, true, false, false, busy},
        {Order::SelectionFirst, true, true, false, busy},
        {Order::QueueFirst, true, false, true, none},
        {Order::SelectionFirst, true, true, true, QString()},
        {Order::QueueFirst, true, true, true, QString()},
    };
    // The streamed fields name the failing row, since a case carries no label of its own.
    for (const Case& c : cases)
        EXPECT_EQ(DraftHandOver::refusal(c.order, c.portOpen, c.anySelected, c.queueEmpty), c.expected)
            << int(c.order) << c.portOpen << c.anySelected << c.queueEmpty;
}

// The queue takes the eleven digits the terminal sends to; a phone stored with the country's code
// (as the teacher list takes it) is that number, another country's is none.
TEST(DraftHandOver, OnlyElevenDigitsAfterTrimmingMakeANumber)
{
    // Surrounding blanks are trimmed and a leading +86 is dropped. A wrong length, another
    // country's code, or blanks, hyphens, full-width digits or a zero-width space inside the
    // number all give an empty result.
    const std::pair<QString, QString> cases[] = {
        {u"13800000001"_s, u"13800000001"_s}, {u"  13800000001 "_s, u"13800000001"_s},
        {u"1380000000"_s, QString()},          {u"138000000012"_s, QString()},
        {u"+8613800000001"_s, u"13800000001"_s}, {u"+12025550123"_s, QString()},
        {u"138 0000 0001"_s, QString()},       {u"138-0000-0001"_s, QString()},
        {u"１３８０００００００１"_s, QString()}, {u"1380000\u200B0001"_s, QString()},
        {QString(), QString()},
    };
    for (const auto& [phone, expected] : cases)
        EXPECT_EQ(DraftHandOver::validNumber(phone), expected) << qPrintable(phone);
}

// Fields follow the Draft aggregate's order: row id, kind, title, recipient, phone, text, time
// queued. Every draft here gets the same kind and the title t, which the matching test relies on
// when it looks for x in titles.
Draft draft(qint64 id, const QString& recipient, const QString& phone, const QString& text, const QString& queued = {})
{
    return {id, u"课表"_s, u"t"_s, recipient, phone, text, queued};
}

TEST(DraftHandOver, QueuesDraftsWithANumberAndAText)
{
    // Row 2 has ten digits and row 4 only blanks, so both are left out. Row 3 has no recipient and
    // was queued before, yet it is queued again and also listed in alreadyQueued.
    const QList<Draft> selected{draft(1, u"张三"_s, u"13800000001"_s, u" 一1A A=初一3.数学 "_s),
                                draft(2, u"李四"_s, u"1380000000"_s, u"x"_s),
                                draft(3, QString(), u"13800000003"_s, u"y"_s, u"2026/3/7 08:05"_s),
                                draft(4, u"王五"_s, u"13800000004"_s, u"   "_s)};
    // 70 is the character limit for one outgoing message.
    const DraftHandOver::Plan plan = DraftHandOver::plan(selected, 70);
    ASSERT_EQ(plan.items.size(), 2);
    // An item's text is the phone, the trimmed text and the name joined by +, so an empty
    // recipient leaves the text ending in +.
    EXPECT_EQ(plan.items[0].text(), u"13800000001+一1A A=初一3.数学+张三"_s);
    EXPECT_EQ(plan.items[1].text(), u"13800000003+y+"_s);
    EXPECT_EQ(plan.queuedRows, (QList<qint64>{1, 3}));
    ASSERT_EQ(plan.alreadyQueued.size(), 1);
    EXPECT_EQ(plan.alreadyQueued[0].rowId, 3);
    // The summary counts the selection and the queued rows, then gives one line for each reason a
    // row was left out, naming its recipient.
    EXPECT_EQ(DraftHandOver::summary(4, plan), u"当前选中 4 条。 2 条记录已转收发平台窗口，以待发送。"
                                               u"\n1 条未转，手机号不是11位数字（李四）。\n1 条未转，短信内容为空（王五）。"_s);
    // The question about sending again quotes the time the row was queued before.
    EXPECT_TRUE(DraftHandOver::requeueQuestion(plan.alreadyQueued).contains(u"2026/3/7 08:05"_s));
}

// A notice longer than one message goes out in pieces that each fit with the name in front,
// broken where a day or a legend entry begins, and nothing of it is lost.
TEST(DraftHandOver, ALongNoticeIsSplitIntoMessagesThatFit)
{
    const QString notice = u"一1A2B3C二1A2B3C三1D2E四1F2G五1H2I A=高一1.数学B=高一2.数学C=高一3.数学"
                           u"D=高一4.数学E=高一5.数学F=高一6.数学G=高一7.数学H=高一8.数学I=高一9.数学"_s;
    const QString name = u"欧阳明月"_s;
    // A single draft whose notice, with the name, is over 70 characters yields several items, each
    // carrying the same name and phone.
    const QList<QueueItem> items = DraftHandOver::plan({draft(1, name, u"13800000001"_s, notice)}, 70).items;
    ASSERT_GE(items.size(), 2);
    QString joined;
    for (const QueueItem& item : items) {
        // outgoing() is what the terminal gets, name included, so it is the text held to the limit
        // rather than body.
        EXPECT_LE(item.outgoing().size(), 70) << qPrintable(item.body);
        EXPECT_EQ(item.name, name);
        EXPECT_EQ(item.phone, u"13800000001"_s);
        joined += item.body;
        // Every piece after the first starts a day, the legend or a legend entry.
        if (&item != &items.first()) {
            // A legend entry is a letter followed by =, so the second character is checked; a day
            // starts with one of the weekday characters.
            EXPECT_TRUE(item.body.size() > 1 && (item.body.at(1) == u'=' || u"一二三四五六日"_s.contains(item.body.at(0))))
                << qPrintable(item.body);
        }
    }
    // Blanks are removed on both sides before comparing, since a break at a blank may drop it;
    // every other character must survive, in order.
    EXPECT_EQ(joined.remove(u' '), QString(notice).remove(u' '));

    // A text without any good place to break is cut where it has to be.
    const QStringList pieces = DraftHandOver::split(QString(100, u'x'), 30);
    EXPECT_EQ(pieces, (QStringList{QString(30, u'x'), QString(30, u'x'), QString(30, u'x'), QString(10, u'x')}));
    EXPECT_EQ(DraftHandOver::split(u"short"_s, 30), QStringList{u"short"_s});
}

// A non-number or an empty answer reads as field 0, a leading blank is ignored, and 2.7 reads as
// 2. Numbers outside 0 to 5, including the eleven-digit one, give no field.
TEST(DraftRules, FieldNumbersAsTheClerkTypesThem)
{
    const std::pair<QString, std::optional<DraftField>> cases[] = {
        {u"abc"_s, DraftField::Kind},    {QString(), DraftField::Kind},     {u"2"_s, DraftField::Recipient},
        {u" 4"_s, DraftField::Text},     {u"2.7"_s, DraftField::Recipient}, {u"5"_s, DraftField::QueuedAt},
        {u"6"_s, std::nullopt},          {u"-1"_s, std::nullopt},           {u"99999999999"_s, std::nullopt},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(DraftRules::fieldByNumber(answer), expected) << qPrintable(answer);
    // The prompt quotes the typed text in brackets and ends with the six field numbers in order.
    const QString prompt = DraftRules::fieldPrompt(u"张"_s);
    EXPECT_TRUE(prompt.startsWith(u"[张]  刚才所输入信息被包含在短信表哪个栏目中?"_s));
    EXPECT_TRUE(prompt.endsWith(u"\n\n0--类型\n1--标题\n2--收信人\n3--手机号\n4--内容\n5--已转发送\n"_s));
}

TEST(DraftRules, SelectionByTextInAField)
{
    const QList<Draft> rows{draft(1, u"张三"_s, u"13800000001"_s, u"a"_s), draft(2, u"张三丰"_s, QString(), u"b"_s),
                            draft(3, QString(), u""_s, u"c"_s), draft(4, u"李四"_s, u"13900000004"_s, u"d"_s)};
    struct Case {
        DraftField field;
        QString text;
        QList<int> expected;
    };
    // A match need not cover the whole field, so 张三 also finds 张三丰 at index 1. An empty text
    // matches every row whose field holds something, which skips the null recipient at index 2 and
    // the null and empty phones at indexes 1 and 2.
    const Case cases[] = {
        {DraftField::Recipient, u"张三"_s, {0, 1}},
        {DraftField::Recipient, QString(), {0, 1, 3}},
        {DraftField::Phone, QString(), {0, 3}},
        {DraftField::Phone, u"139"_s, {3}},
        {DraftField::Title, u"x"_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DraftRules::matching(rows, c.field, c.text), c.expected) << int(c.field) << qPrintable(c.text);
}

TEST(DraftRules, PhoneMatchingByTrimmedNameKeepsGoodNumbers)
{
    // Two teachers share a name, two have no usable number, and one is stored with blanks around
    // the name.
    const QList<TeacherPhone> teachers{{u"张三"_s, u"13800000001"_s}, {u"张三"_s, u"13800000009"_s},
                                       {u"李四"_s, QString()},           {u"王五"_s, u""_s},
                                       {u" 赵六 "_s, u"13800000006"_s}};
    struct Case {
        QString recipient;
        QString phone;
        std::optional<QString> expected;  // the new number; none when the draft stays
    };
    const Case cases[] = {
        {u"张三"_s, QString(), u"13800000001"_s},        // the first teacher of the name
        {u" 张三 "_s, u"1"_s, u"13800000001"_s},         // recipients are trimmed
        {u"李四"_s, u"13900000004"_s, std::nullopt},     // a teacher without number
        {u"王五"_s, u"13900000005"_s, std::nullopt},     // an empty number leaves the good one
        {u"赵六"_s, QString(), u"13800000006"_s},
        {u"钱七"_s, u"13900000007"_s, std::nullopt},     // no such teacher
        {QString(), QString(), std::nullopt},
        {u"张三"_s, u"13800000001"_s, std::nullopt},     // already right
        {u"O'Neil"_s, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case holds one draft with row id 7, so the check can confirm that the edit points
        // back at it.
        const QList<DraftStorage::Edit> edits = DraftRules::phoneEdits({draft(7, c.recipient, c.phone, u"x"_s)}, teachers);
        if (!c.expected) {
            EXPECT_TRUE(edits.isEmpty()) << qPrintable(c.recipient);
            continue;
        }
        ASSERT_EQ(edits.size(), 1) << qPrintable(c.recipient);
        EXPECT_EQ(edits[0].rowId, 7);
        EXPECT_EQ(edits[0].field, DraftField::Phone);
        EXPECT_EQ(edits[0].value, *c.expected);
    }
}

} // namespace
