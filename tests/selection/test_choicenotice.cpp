/*
 * Tests the choice notice: queueing one text per chosen student, the checks that refuse before
 * anything is queued, and the sample's replies. It also covers writing, printing and addressing
 * the notice. A fake queue stands in for the send queue, recording appended items and letting a
 * test close the port or leave items pending. send takes two yes/no callbacks: the first is asked
 * once per phone of wrong length, the second a later question, and a no at either queues nothing.
 */
#include "selection/choicenotice.h"
#include "selection/choicereply.h"
#include "selection/recipientlistmodel.h"

#include "platform/textfile.h"
#include "selectionfixture.h"
#include "support/recordingprinter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Public fields let tests set the port state and pending items directly. showForQueueing only
// counts its calls, and the send area is empty and ignored.
struct FakeQueue : SendQueue {
    bool open = true;
    QList<QueueItem> items;
    int prepared = 0;
    void showForQueueing() override { ++prepared; }
    bool portOpen() const override { return open; }
    int waitingItems() const override { return static_cast<int>(items.size()); }
    void append(const QList<QueueItem>& more) override { items += more; }
    SendArea sendArea() override { return {}; }
    void setSendArea(const SendArea&) override {}
};

NoticeRecipient student(const QString& name, const QString& phone)
{
    return {u"高一"_s, u"1"_s, name, phone};
}

const auto yes = [](const QString&) { return true; };

TEST(ChoiceNotice, QueuesOneItemPerChosenStudentWithAValidPhoneAndTheTextUntrimmed)
{
    FakeQueue queue;
    QStringList asked;
    // The recipients have a padded valid phone, a ten-digit and a twelve-digit phone, no phone,
    // and a plain valid phone. Only 张三, with the spaces trimmed, and 钱七 are queued.
    const QList<NoticeRecipient> chosen{student(u"张三"_s, u" 13800000001 "_s), student(u"李四"_s, u"1380000000"_s),
                                        student(u"王五"_s, u"138000000012"_s), {u"高一"_s, u"1"_s, u"赵六"_s, {}},
                                        student(u"钱七"_s, u"13800000007"_s)};
    const QString text = u" 请回复选课 "_s;
    // The phone callback records each question and answers yes, so the checks go on past both bad
    // numbers.
    const auto queued = ChoiceNotice::send(queue, chosen, text, [&](const QString& q) { asked << q; return true; }, yes);
    ASSERT_TRUE(queued.ok()) << queued.error().toStdString();
    // Only the two numbers of wrong length are asked about; the missing one passes silently.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], u"所选对象中有手机号不合法的：李四1380000000 ，发送前需要取消对该对象的选择。  继续检查吗？"_s);
    QStringList lines;
    for (const QueueItem& i : queue.items)
        lines << i.text();
    // Each item reads phone+text+name.
    EXPECT_EQ(lines, (QStringList{u"13800000001+ 请回复选课 +张三"_s, u"13800000007+ 请回复选课 +钱七"_s}));
    // The summary counts all 5 chosen but only the 2 queued.
    EXPECT_EQ(queued->summary, u"当前选中 5 条。 2 条记录已转到收发平台窗口左下方列表，等待发送。"_s);
}

TEST(ChoiceNotice, RefusesBeforeQueueingAnything)
{
    const QList<NoticeRecipient> one{student(u"张三"_s, u"13800000001"_s)};
    struct Refusal {
        bool portOpen;
        int pending;
        QString text;
        QList<NoticeRecipient> chosen;
        QString message;
    };
    // Each case breaks one condition. In the last one, 69 characters plus the two of 张三 make 71,
    // one over the 70 allowed.
    const QList<Refusal> cases{
        {false, 0, u"通知"_s, one, u"短信平台未设置连接成功！"_s},
        {true, 1, u"通知"_s, one, u"发送区还有未发短信！"_s},
        {true, 0, u"  \n "_s, one, u"待发送选课通知短信内容不能为空!请先编写内容。"_s},
        {true, 0, u"通知"_s, {}, u"未选定接收方手机号！"_s},
        {true, 0, QString(69, u'字'), one, u"选课通知短信连同学生姓名“张三”共 71 个字符，超过一条短信的 70 个字符"_s},
    };
    for (const Refusal& c : cases) {
        FakeQueue queue;
        queue.open = c.portOpen;
        for (int i = 0; i < c.pending; ++i)
            queue.items << *QueueItem::parse(u"1+x+y"_s);
        const auto r = ChoiceNotice::send(queue, c.chosen, c.text, yes, yes);
        ASSERT_FALSE(r.ok()) << c.message.toStdString();
        EXPECT_TRUE(r.error().startsWith(c.message)) << r.error().toStdString();
        EXPECT_EQ(queue.items.size(), c.pending);
    }
    // 70 characters with the name fit; Latin letters too, as the platform sends the queue as
    // Unicode and the terminal takes no more than 70 of them.
    FakeQueue queue;
    // 68 characters plus the two-character name make exactly 70, which passes.
    EXPECT_TRUE(ChoiceNotice::send(queue, one, QString(68, u'字'), yes, yes).ok());
    EXPECT_TRUE(ChoiceNotice::messageRefusal(QString(68, u'a'), {student(u"Li"_s, {})}).isEmpty());
    EXPECT_EQ(ChoiceNotice::messageRefusal(QString(69, u'a'), {student(u"Li"_s, {})}),
              u"选课通知短信连同学生姓名“Li”共 71 个字符，超过一条短信的 70 个字符，请缩短后再发送。"_s);
}

TEST(ChoiceNotice, APhoneClearedInTheRosterPassesLikeAMissingOne)
{
    FakeQueue queue;
    QStringList asked;
    // Empty and blank phones are neither asked about nor queued, and the send still succeeds.
    const auto queued = ChoiceNotice::send(queue, {student(u"孙八"_s, u""_s), student(u"周九"_s, u"  "_s)}, u"通知"_s,
                                           [&](const QString& q) { asked << q; return true; }, yes);
    ASSERT_TRUE(queued.ok());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(queue.items.isEmpty());
}

TEST(ChoiceNotice, APlusInTheTextStaysInTheQueuedBody)
{
    FakeQueue queue;
    // The text holds a +, the same sign that joins phone, body and name in an item. Parsing the
    // item back must still give the whole body and the name.
    ASSERT_TRUE(ChoiceNotice::send(queue, {student(u"张三"_s, u"13800000001"_s)}, u"回复 XK+课程"_s, yes, yes).ok());
    ASSERT_EQ(queue.items.size(), 1);
    const std::optional<QueueItem> back = QueueItem::parse(queue.items[0].text());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->body, u"回复 XK+课程"_s);
    EXPECT_EQ(back->name, u"张三"_s);
}

TEST(ChoiceNotice, NoAtAQuestionQueuesNothing)
{
    const QList<NoticeRecipient> chosen{student(u"李四"_s, u"1380000000"_s), student(u"张三"_s, u"13800000001"_s)};
    const auto no = [](const QString&) { return false; };
    for (const bool stopAtPhone : {true, false}) {
        FakeQueue queue;
        // Each pass answers no at one question and yes at the other. Either no gives a failure
        // with an empty error, unlike the refusals, which carry a message.
        const auto r = ChoiceNotice::send(queue, chosen, u"通知"_s, stopAtPhone ? no : yes, stopAtPhone ? yes : no);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error().isEmpty());
        EXPECT_TRUE(queue.items.isEmpty());
    }
}

TEST(ChoiceNotice, TheDefaultTextFitsOneMessage)
{
    // A four-character name is added to the default text.
    EXPECT_TRUE(ChoiceNotice::messageRefusal(ChoiceNotice::defaultMessage(), {student(u"欧阳小明"_s, {})}).isEmpty());
}

TEST(ChoiceNotice, TheSamplesExamplesAreRepliesTheCollectionTakes)
{
    for (const bool seven : {true, false}) {
        const QStringList lines = ChoiceNotice::sample(seven);
        // Index 3 of the sample lists the offered subjects after a full-width colon, two spaces
        // apart.
        const QString list = lines[3].trimmed();
        EXPECT_TRUE(list.startsWith(seven ? u"7门待选课程为："_s : u"6门待选课程为："_s));
        // Every subject the sample offers is one a reply may name.
        const QStringList offered = list.section(u'：', 1).split(u"  "_s);
        ASSERT_EQ(offered.size(), seven ? 7 : 6);
        // Each full group of three consecutive subjects is tried, then the last three, so every
        // subject appears in some reply. For example, with 7 subjects the groups start at 0 and 3,
        // and the last three are 4 to 6.
        for (int i = 0; i + 2 < offered.size(); i += 3) {
            const QString reply = u"XK/"_s + offered.mid(i, 3).join(u'/') + u"/张三"_s;
            EXPECT_TRUE(ChoiceReply::parse(reply, ChoiceReply::Format::One).ok()) << reply.toStdString();
        }
        const QString last = offered.mid(offered.size() - 3).join(u'/');
        EXPECT_TRUE(ChoiceReply::parse(u"XK/"_s + last + u"/张三"_s, ChoiceReply::Format::One).ok());
        // The two examples parents copy.
        for (const QString& example : {lines[14].section(u'：', 1).trimmed(), lines[16].trimmed()})
            EXPECT_TRUE(ChoiceReply::parse(example, ChoiceReply::Format::One).ok()) << example.toStdString();
    }
}

TEST(ChoiceNotice, WritesTheNoticeFileInTheSchoolsTextForm)
{
    SelectionFixture f;
    const auto path = ChoiceNotice::writeNotice(f.t.folder(), u"尊敬的家长：\n  选课\n"_s);
    ASSERT_TRUE(path.ok()) << path.error().toStdString();
    EXPECT_TRUE(path->endsWith(u"/书面通知.txt"_s));
    QFile file(path.value());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is GB18030 with CRLF line ends, and one more blank line follows the text's final
    // newline.
    EXPECT_EQ(file.readAll(), TextFile::encodeGb18030(u"尊敬的家长：\r\n  选课\r\n\r\n"_s));
}

TEST(ChoiceNotice, PrintsEveryLineOfTheNotice)
{
    RecordingPrinter printer;
    QStringList told;
    QStringList lines;
    // Sixty lines force more than one page, and every line must print once and in order.
    for (int i = 0; i < 60; ++i)
        lines << u"第%1行"_s.arg(i);
    ChoiceNotice::print(lines.join(u'\n'), printer, [&](const QString& t) { told << t; });
    ASSERT_EQ(printer.documents.size(), 1);
    QStringList printed;
    for (const RecordedPage& page : printer.documents[0].pages)
        for (const RecordedText& text : page.texts)
            printed << text.text;
    EXPECT_EQ(printed, lines);
    EXPECT_GT(printer.documents[0].pages.size(), 1);
    // The callback hears exactly one message once printing ends.
    EXPECT_EQ(told, QStringList{u"打印完成。"_s});
}

TEST(RecipientListModel, TheClassChoiceFindsStudentsByDesignationOrWholeClassName)
{
    SelectionFixture f;
    RecipientListModel model;
    model.setStudents(ChoiceNotice::recipients(f.t.db).value());
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.at(r).name;
        return out;
    };
    // 高二1 matches 王五 by grade 高二 with class 1, and 赵六 by the whole class name stored for him.
    model.restrictToClass(u"高二1"_s);
    EXPECT_EQ(names(), (QStringList{u"王五"_s, u"赵六"_s}));
    // The grade filter replaces the class filter rather than narrowing it, so all three 高一
    // students show.
    model.restrictToGrade(u"高一"_s);
    EXPECT_EQ(names(), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    model.restrictToClass(u"高一2"_s);
    EXPECT_EQ(names(), QStringList{u"王五"_s});
}

} // namespace
