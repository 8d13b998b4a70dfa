/*
 * Drives ReplyCollection::collect over messages placed in the mailbox by
 * SelectionFixture::receive, which takes a sender, a text, a day and a time. Clerk stands in for
 * the user: it answers every Finding with one fixed Decision and records each one, so a test can
 * check which kinds of question were put, in what order, and what reached the reply table through
 * f.replies(). Cases cover matching senders to registered numbers, refused texts, same-name
 * students, the latest reply by time, Stop, and the guards that refuse a run before any question
 * is put.
 */
#include "selection/replycollection.h"

#include "selectionfixture.h"

#include "core/namerules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Finding = ReplyCollection::Finding;
using Kind = Finding::Kind;
using Decision = ReplyCollection::Decision;

// Answers every question with one decision and remembers what was asked.
struct Clerk {
    explicit Clerk(Decision a = Decision::Reject) : answer(a) {}
    Decision answer;
    QList<Finding> asked;
    ReplyCollection::Decide decide()
    {
        // The lambda captures this, so a Clerk must outlive the collect call that uses its Decide;
        // each test keeps it on the stack for the whole run.
        return [this](const Finding& f) {
            asked << f;
            return answer;
        };
    }
    QList<Kind> kinds() const
    {
        QList<Kind> out;
        for (const Finding& f : asked)
            out << f.kind;
        return out;
    }
};

TEST(ReplyCollection, StoresAReplyFromTheRegisteredNumberInCanonicalFormWithItsSender)
{
    SelectionFixture f;
    f.receive(u"13800000001"_s, u"XK/历史/化学/物理/张三"_s, 7, u"08:00"_s);
    f.receive(u"+8613800000002"_s, u"XK/信息/地理/生物/李四"_s, 7, u"08:05"_s);
    Clerk clerk;
    // Both senders are registered and both texts are valid, so no question is put, and the written
    // order 历史/化学/物理 is stored as /物理/化学/历史/.
    const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    EXPECT_TRUE(clerk.asked.isEmpty());
    EXPECT_EQ(outcome->stored, 2);
    // Stored as it was matched: the digits without the country code.
    EXPECT_EQ(f.replies(), (QStringList{u"张三|/物理/化学/历史/|13800000001"_s, u"李四|/生物/地理/信息/|13800000002"_s}));
}

// A reply closed with a "/" after the name, as parents type it, is a reply like any other.
TEST(ReplyCollection, AReplyEndingInASlashIsStored)
{
    SelectionFixture f;
    f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三/"_s, 7, u"08:00"_s);
    Clerk clerk;
    const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    EXPECT_TRUE(clerk.asked.isEmpty());
    EXPECT_EQ(f.replies(), QStringList{u"张三|/物理/化学/生物/|13800000001"_s});
}

TEST(ReplyCollection, AStrangersReplyIsStoredOnlyWhenTheClerkAcceptsIt)
{
    // Each pass builds a fresh fixture, so the Accept and Reject runs see the same single message
    // from an unregistered number.
    for (const Decision answer : {Decision::Accept, Decision::Reject}) {
        SelectionFixture f;
        f.receive(u"13912345678"_s, u"XK/物理/化学/生物/李四"_s, 7, u"09:00"_s);
        Clerk clerk{answer};
        const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(clerk.kinds(), QList<Kind>{Kind::WrongSender});
        EXPECT_TRUE(clerk.asked.first().question().startsWith(u"13912345678发送的 XK/物理/化学/生物/李四"_s));
        // Accept stores the reply with the stranger's own number and lists it under accepted;
        // Reject stores nothing and lists it under rejected.
        if (answer == Decision::Accept) {
            EXPECT_EQ(f.replies(), QStringList{u"李四|/物理/化学/生物/|13912345678"_s});
            EXPECT_EQ(outcome->accepted.size(), 1);
        } else {
            EXPECT_TRUE(f.replies().isEmpty());
            EXPECT_EQ(outcome->rejected.size(), 1);
        }
    }
}

TEST(ReplyCollection, InvalidChoicesAreRefusedAndListedEvenWhenTheClerkGoesOn)
{
    SelectionFixture f;
    // Seven faults: an unknown subject, an abbreviation, a repeat, an empty item, no name, only
    // two subjects, and 信技.
    const QStringList bad{u"XK/理化/生物/地理/张三"_s, u"XK/物/化学/生物/张三"_s, u"XK/物理/物理/生物/张三"_s,
                          u"XK//化学/生物/张三"_s,     u"XK/物理/化学/生物/"_s,    u"XK/物理/化学/张三"_s,
                          u"XK/信技/化学/生物/张三"_s};
    for (int i = 0; i < bad.size(); ++i)
        f.receive(u"13800000001"_s, bad[i], 7, u"10:0%1"_s.arg(i));
    Clerk clerk{Decision::Reject};
    const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
    ASSERT_TRUE(outcome.ok());
    // Every refused text is still put to the clerk, one Refused finding per message, and Reject
    // leaves the table empty.
    EXPECT_EQ(clerk.kinds(), QList<Kind>(bad.size(), Kind::Refused));
    EXPECT_EQ(outcome->refused.size(), bad.size());
    EXPECT_TRUE(f.replies().isEmpty());
}

// Whatever the sender or the text holds, nothing that is no phone number or no name is stored,
// and every message meant as a reply that is not collected is listed with why.
TEST(ReplyCollection, SendersAndNamesThatCannotBeTrueAreRefusedAndListed)
{
    struct Case {
        const char* name;
        QString phone;
        QString text;
        QString why;  // a piece of the listed reason
    };
    // Sixty characters, three times the twenty-character limit named in the expected reason.
    const QString sixty = QString(60, QChar(u'张'));
    const Case cases[] = {
        {"senderEndsInNul", u"13800000001\0"_s, u"XK/物理/化学/生物/张三"_s, u"不是手机号"_s},
        {"senderWithLettersAndControls", u"ab13800000001\x01\x7f"_s, u"XK/物理/化学/生物/张三"_s, u"不是手机号"_s},
        {"senderTooShort", u"10086"_s, u"XK/物理/化学/生物/张三"_s, u"不是手机号"_s},
        {"zeroWidthAfterName", u"13800000001"_s, u"XK/物理/化学/生物/张三\u200B"_s, u"看不见"_s},
        {"directionInName", u"13800000001"_s, u"XK/物理/化学/生物/张\u202E三"_s, u"看不见"_s},
        {"nulInName", u"13800000001"_s, u"XK/物理/化学/生物/张\0三"_s, u"控制字符"_s},
        {"garbledName", u"13800000001"_s, u"XK/物理/化学/生物/张\uFFFD"_s, u"乱码"_s},
        {"sixtyCharacterName", u"13800000001"_s, u"XK/物理/化学/生物/"_s + sixty, u"超过20个字"_s},
        {"directionBeforeHead", u"13800000001"_s, u"\u202AXK/物理/化学/生物/张三"_s, u"看不见"_s},
        {"fullWidthHead", u"13800000001"_s, u"ＸＫ/物理/化学/生物/张三"_s, u"应含有XK"_s},
        {"lowerCaseHead", u"13800000001"_s, u"xk/物理/化学/生物/张三"_s, u"应含有XK"_s},
    };
    for (const Case& c : cases) {
        SelectionFixture f;
        // Each case adds a valid reply from another number and a thank-you text; the thanks raises
        // no finding, so exactly one question, about the bad message, is expected.
        f.receive(c.phone, c.text, 7, u"08:00"_s);
        f.receive(u"13800000002"_s, u"XK/物理/化学/生物/李四"_s, 7, u"08:10"_s);
        f.receive(u"13800000002"_s, u"谢谢老师"_s, 7, u"08:20"_s);  // no reply: passed over
        // Even with Accept the refused message stays out, and only 李四's reply is stored.
        Clerk clerk{Decision::Accept};
        const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
        ASSERT_TRUE(outcome.ok()) << c.name;
        EXPECT_EQ(clerk.kinds(), QList<Kind>{Kind::Refused}) << c.name;
        ASSERT_EQ(outcome->refused.size(), 1) << c.name;
        EXPECT_TRUE(outcome->refused.first().reason.contains(c.why)) << c.name << " " << outcome->refused.first().reason.toStdString();
        EXPECT_EQ(f.replies(), QStringList{u"李四|/物理/化学/生物/|13800000002"_s}) << c.name;
        // The question and the list draw what cannot be seen as "□", never as the name it hides.
        const QString listed = ReplyCollection::describe(outcome->refused).join(u"\n"_s);
        // The listed reasons and the question are both scanned with NameRules, so no hidden or
        // control character reaches the screen as written.
        for (const QString& line : {listed, clerk.asked.first().question()}) {
            EXPECT_FALSE(NameRules::holdsInvisible(line) || NameRules::holdsControl(line)) << c.name;
        }
    }
}

// A reply for her from another phone would take the place of the one she sent from her own: the
// question says so, and only the clerk's yes lets it.
TEST(ReplyCollection, AnotherPhonesReplyOverHerOwnIsNamedInTheQuestion)
{
    for (const Decision answer : {Decision::Accept, Decision::Reject}) {
        SelectionFixture f;
        f.receive(u"13800000002"_s, u"XK/物理/化学/生物/李四"_s, 7, u"08:00"_s);
        // Her registered phone replies first at 08:00 and another phone at 09:00 for the same
        // name; only the second raises WrongSender, and its question quotes her earlier choice.
        f.receive(u"18678721495"_s, u"XK/历史/地理/政治/李四"_s, 7, u"09:00"_s);
        Clerk clerk{answer};
        ASSERT_TRUE(ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide()).ok());
        ASSERT_EQ(clerk.kinds(), QList<Kind>{Kind::WrongSender});
        EXPECT_TRUE(clerk.asked.first().question().contains(u"已从登记的手机号 13800000002 回信选 /物理/化学/生物/"_s))
            << clerk.asked.first().question().toStdString();
        // Accept replaces her own reply with the later one and its number; Reject keeps the first.
        EXPECT_EQ(f.replies(), QStringList{answer == Decision::Accept ? u"李四|/历史/地理/政治/|18678721495"_s
                                                                      : u"李四|/物理/化学/生物/|13800000002"_s});
    }
    // Without a reply of her own the question says nothing of one.
    SelectionFixture f;
    f.receive(u"18678721495"_s, u"XK/历史/地理/政治/李四"_s, 7, u"09:00"_s);
    Clerk clerk;
    ASSERT_TRUE(ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide()).ok());
    ASSERT_EQ(clerk.asked.size(), 1);
    EXPECT_FALSE(clerk.asked.first().question().contains(u"已从登记的手机号"_s));
}

TEST(ReplyCollection, TheLaterReplyByRealTimeWinsWhateverTheTextOrder)
{
    SelectionFixture f;
    // As text "2026/3/10…" sorts before "2026/3/9…"; by time it is the later reply.
    f.receive(u"13800000001"_s, u"XK/地理/政治/信息/张三"_s, 10, u"08:00"_s);
    // The two replies on day 9 differ only by time of day; the one on day 10 at 08:00 still wins
    // over 17:30 on day 9, so arrival is compared as a date and time.
    f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 9, u"17:30"_s);
    f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 9, u"07:30"_s);
    Clerk clerk;
    ASSERT_TRUE(ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide()).ok());
    EXPECT_EQ(f.replies(), QStringList{u"张三|/地理/政治/信息/|13800000001"_s});
}

TEST(ReplyCollection, ArrivalReadsTheOlderTimeTextWithItsWeekday)
{
    MailboxRow older;
    // The older text puts a weekday between date and time; the current one joins them with no
    // separator, and 08:05:09 reads as 8:05:09.
    older.time = u"2014/5/6 星期二10:12:30"_s;
    EXPECT_EQ(ReplyCollection::arrival(older), QDateTime(QDate(2014, 5, 6), QTime(10, 12, 30)));
    MailboxRow current;
    current.time = u"2026/3/10"_s + u"08:05:09"_s;
    EXPECT_EQ(ReplyCollection::arrival(current), QDateTime(QDate(2026, 3, 10), QTime(8, 5, 9)));
}

TEST(ReplyCollection, SameNameStudentsAreFlaggedAndNeverMergedSilently)
{
    SelectionFixture f;
    // Two numbers each send a reply for 王五; both raise SameName, the reason counts two students,
    // and Reject stores neither.
    f.receive(u"13800000003"_s, u"XK/物理/化学/生物/王五"_s, 7, u"08:00"_s);
    f.receive(u"13800000004"_s, u"XK/历史/地理/政治/王五"_s, 7, u"08:10"_s);
    Clerk clerk{Decision::Reject};
    const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(clerk.kinds(), (QList<Kind>{Kind::SameName, Kind::SameName}));
    EXPECT_TRUE(clerk.asked.first().reason.contains(u"2 名学生同名“王五”"_s));
    EXPECT_TRUE(f.replies().isEmpty());
}

TEST(ReplyCollection, StopEndsTheRunAndKeepsWhatWasAcceptedBefore)
{
    SelectionFixture f;
    f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 7, u"08:00"_s);
    // Ordered by time, the registered 张三 is stored first, the unregistered 13999999999 then raises
    // the only question, and Stop ends the run, so 赵六's later reply is neither asked about nor
    // stored.
    f.receive(u"13999999999"_s, u"XK/物理/化学/生物/李四"_s, 7, u"08:10"_s);
    f.receive(u"13800000003"_s, u"XK/物理/化学/生物/赵六"_s, 7, u"08:20"_s);
    Clerk clerk{Decision::Stop};
    const auto outcome = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome->stopped);
    EXPECT_EQ(clerk.asked.size(), 1);
    EXPECT_EQ(f.replies(), QStringList{u"张三|/物理/化学/生物/|13800000001"_s});
}

TEST(ReplyCollection, RefusesToRunOverAFilledTableAnEmptyRosterOrAnEmptyMailbox)
{
    // One Clerk serves all three blocks, and the last check shows that none of the guards put a
    // question.
    Clerk clerk;
    {
        SelectionFixture f;
        f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 7, u"08:00"_s);
        // Any row already in 选课回信, even a placeholder 待输入, blocks a new run.
        f.t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('某', '待输入')"_s);
        const auto r = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
        EXPECT_EQ(r.error(), u"若重新进行收信汇总，则请先清空当前选课回信表！"_s);
    }
    {
        SelectionFixture f;
        f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 7, u"08:00"_s);
        f.t.exec(u"DELETE FROM 学生"_s);
        const auto r = ReplyCollection(f.t.db).collect(ChoiceReply::Format::One, clerk.decide());
        EXPECT_TRUE(r.error().startsWith(u"学生表为空"_s));
    }
    {
        SelectionFixture f;
        // Only an XK message is present, so a Format Two run finds no matching reply and reports
        // the mailbox as empty.
        f.receive(u"13800000001"_s, u"XK/物理/化学/生物/张三"_s, 7, u"08:00"_s);  // format one only
        const auto r = ReplyCollection(f.t.db).collect(ChoiceReply::Format::Two, clerk.decide());
        EXPECT_TRUE(r.error().startsWith(u"当前收件箱为空。"_s));
    }
    EXPECT_TRUE(clerk.asked.isEmpty());
}

TEST(ReplyCollection, FormatTwoStoresTheTeachersAndRatingsOfEachSubject)
{
    SelectionFixture f;
    // 周英@7分 is read as 7, 物理@@9 stores a null teacher, and 化教 stays null because chemistry was not
    // chosen; SQLite shows the real ratings as 8.0, 9.5 and so on.
    f.receive(u"13800000001"_s, u"XM/陈语@8/林数@9.5/周英@7分/历史@吴史@8/物理@@9/信息@郑信@10/张三"_s, 7, u"08:00"_s);
    Clerk clerk;
    ASSERT_TRUE(ReplyCollection(f.t.db).collect(ChoiceReply::Format::Two, clerk.decide()).ok());
    EXPECT_TRUE(clerk.asked.isEmpty());
    EXPECT_EQ(f.t.column(u"SELECT 选课回信 || '|' || 语教 || 语文分 || '|' || 数教 || 数学分 || '|' || 英教 || 英语分 "
                         u"|| '|' || 历教 || 历史分 || '|' || coalesce(物教, '') || 物理分 || '|' || 信教 || 信息分 "
                         u"|| '|' || coalesce(化教, '-') FROM 选课回信"_s),
              QStringList{u"/物理/历史/信息/|陈语8.0|林数9.5|周英7.0|吴史8.0|9.0|郑信10.0|-"_s});
}

} // namespace
