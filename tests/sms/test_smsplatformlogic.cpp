/*
 * Tests the SMS side of the platform: how terminal replies become log lines, how the mailbox
 * stores, queries, exports and marks the roster, and how a batch of queued messages is sent and
 * confirmed. ReplyLog::line maps a reply's kind, result and parameter to the window's text, or to
 * no line at all. Each MailboxTest gets a fresh TestDb with a MailboxStorage on it, so mailbox
 * rows and roster rows never carry over between tests. QueueItem parses queue lines, SentLedger
 * matches send reports to recorded messages, and BatchRun drives a queue through a send callback
 * until its finished signal carries a Summary.
 */
#include "core/changenotifier.h"
#include "sms/batchqueue.h"
#include "sms/mailboxstorage.h"
#include "sms/mailboxmodel.h"
#include "platform/workbook.h"
#include "sms/replylog.h"

#include "support/testdb.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets only the three command fields, so each case differs just in kind, result and parameter
// while every other property keeps its default.
TerminalProperties reply(const QString& kind, const QString& result, const QString& parameter)
{
    TerminalProperties p;
    p.commandDataType = kind;
    p.commandResult = result;
    p.commandParameter = parameter;
    return p;
}

// The second argument, "3", is the channel that an InputTelRes line quotes. The ReadMainNumRes
// cases show that length decides: seven digits give 没有号码, nine digits give no line, and ten digits
// are quoted as the number.
TEST(ReplyLog, LinesForRepliesAsTheWindowShowsThem)
{
    struct Case {
        TerminalProperties reply;
        std::optional<QString> line;
    };
    // A ReturnReceipt line quotes receivedNumber, not the parameter.
    TerminalProperties receipt = reply(u"ReturnReceipt"_s, u"OK"_s, u"0"_s);
    receipt.receivedNumber = u"13911112222"_s;
    // The same OK send report that gives a line with the default commandSetType gives none once
    // commandSetType is "far".
    TerminalProperties far = reply(u"SmsNotifyRes"_s, u"OK"_s, u"007"_s);
    far.commandSetType = u"far"_s;
    const Case cases[] = {
        {reply(u"SmsNotifyRes"_s, u"OK"_s, u"007"_s), u"<:信息号为:[007]的短信已发出"_s},
        {reply(u"AutoReturnSmsRes"_s, u"ERROR"_s, u"2"_s), u"<:无法完成设置"_s},
        {reply(u"ReceiptRes"_s, u"ERROR"_s, u"2"_s), u"<:无法完成操作"_s},
        {reply(u"ReadMainNumRes"_s, u"OK"_s, u"1234567"_s), u"<:没有号码"_s},
        {reply(u"ReadMainNumRes"_s, u"OK"_s, u"123456789"_s), std::nullopt},
        {reply(u"ReadMainNumRes"_s, u"OK"_s, u"1380000000"_s), u"<:主站号码:1380000000"_s},
        {reply(u"InputSpringRes"_s, u"OK"_s, u"12012012"_s), u"spring=12012012"_s},
        {reply(u"GsmFlagRes"_s, u"OK"_s, u"2"_s), std::nullopt},
        {reply(u"GsmFlagRes"_s, u"OK"_s, u"AB"_s), u"<:读取短信标识符成功,标识符为:AB"_s},
        {reply(u"InputTelRes"_s, u"OK"_s, QString()), u"<:通道[3]号码:"_s},
        {reply(u"ReadASCRes"_s, u"ERROR"_s, u"1"_s), std::nullopt},
        {reply(u"ReadASCRes"_s, u"OK"_s, u"0"_s), u"<:信号错，发送不能保证..."_s},
        {reply(u"DelAllNumRes"_s, u"ERROR"_s, u"2"_s), std::nullopt},
        {reply(u"NoSuchKind"_s, u"OK"_s, u"0"_s), std::nullopt},
        {receipt, u"<:收到[13911112222]发来的短信回执"_s},
        {far, std::nullopt},
    };
    // The kind is streamed because the table rows carry no names of their own.
    for (const Case& c : cases)
        EXPECT_EQ(ReplyLog::line(c.reply, u"3"_s), c.line) << qPrintable(c.reply.commandDataType);
}

// A setting's code says what happened: some codes only with their result, some whatever it is,
// and a code the log does not know gives no line.
TEST(ReplyLog, EachCodeOfASettingHasItsLine)
{
    // Raw char16_t pointers keep the table a plain constant aggregate. Each row becomes QStrings
    // only inside the loop.
    const struct {
        const char16_t* kind;
        const char16_t* result;
        const char16_t* parameter;
        std::optional<QString> line;
    } cases[] = {
        {u"AddOneNumRes", u"OK", u"1", u"<:设置成功"_s},
        {u"AddOneNumRes", u"ERROR", u"1", u"<:参数错误"_s},
        {u"SendOkNotifyRes", u"ERROR", u"2", u"<:无法完成设置"_s},
        {u"SendOkNotifyRes", u"ERROR", u"3", std::nullopt},
        {u"AutoReturnSmsRes", u"NULL", u"1", std::nullopt},
        {u"DelOneNumRes", u"ERROR", u"2", u"<:删除失败,没有此号码"_s},
        {u"DelOneNumRes", u"OK", u"2", u"<:删除成功"_s},
        {u"CountryCodeRes", u"OK", u"86", u"<:国家区号为：86"_s},
        {u"CountryCodeRes", u"ERROR", u"2", std::nullopt},
        {u"SetDefaultRes", u"ERROR", u"0", u"<:设置失败"_s},
        {u"GsmFlagRes", u"ERROR", u"3", u"<:没有设置标识符"_s},
        {u"GsmFlagRes", u"NULL", u"4", u"<:参数错误"_s},
        {u"SmsPwdRes", u"OK", u"2", u"<:参数出错"_s},
        {u"SmsPwdRes", u"OK", u"123456", u"<:短信控制指令的密码******"_s},
        {u"InputSpringRes", u"OK", u"0", u"<:设置成功"_s},
        {u"InputTelRes", u"OK", u"4", u"<:此卡不存在"_s},
        {u"InputTelRes", u"OK", u"5", std::nullopt},
        {u"InputMsgRes", u"OK", u"3", u"<:删除成功"_s},
        {u"InputMsgRes", u"OK", u"明天放假", u"<:通道内容明天放假"_s},
        {u"ReadDtrVerRes", u"OK", u"V2.1", u"<:硬件版本号:V2.1"_s},
        {u"ReadASCRes", u"OK", u"1", u"<:信号正常，可以发送..."_s},
        // The parameter is quoted as it came, never read as a placeholder.
        {u"SmsNotifyRes", u"OK", u"%1%2", u"<:信息号为:[%1%2]的短信已发出"_s},
    };
    for (const auto& c : cases) {
        const TerminalProperties r = reply(QString::fromUtf16(c.kind), QString::fromUtf16(c.result),
                                           QString::fromUtf16(c.parameter));
        EXPECT_EQ(ReplyLog::line(r, u"3"_s), c.line)
            << qPrintable(r.commandDataType) << " " << qPrintable(r.commandParameter);
    }
}

// Members are built in declaration order, so t exists before box takes t.db.
class MailboxTest : public testing::Test {
protected:
    TestDb t;
    MailboxStorage box{t.db};
    // Single-digit month, day and hour show the stored formats: an unpadded date "2026/3/7" and a
    // padded time "08:05:09".
    const QDateTime morning{QDate(2026, 3, 7), QTime(8, 5, 9)};
};

TEST_F(MailboxTest, ReceivedAndSentRowsCarryTheirDatesAndTimes)
{
    ASSERT_TRUE(box.addReceived(u"13911112222"_s, u"XK/物理/化学/生物/李明"_s, morning).ok());
    ASSERT_TRUE(box.addSent(u"13800000000"_s, u"李明家长：请回复"_s, morning.addDays(1)).ok());
    // Without arguments, list gives both directions in insertion order, received row first here.
    const auto rows = box.list();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 2);
    const MailboxRow& in = rows->at(0);
    EXPECT_EQ(in.direction, u"收"_s);
    EXPECT_EQ(in.date, u"2026/3/7"_s);
    // A received row's time column holds the date glued to the time. A sent row holds only the
    // time, yet when() rebuilds the full QDateTime from either.
    EXPECT_EQ(in.time, u"2026/3/708:05:09"_s);
    // The sender stays empty until fillSenders runs.
    EXPECT_TRUE(in.sender.isEmpty());
    EXPECT_EQ(in.when(), morning);
    EXPECT_EQ(rows->at(1).time, u"08:05:09"_s);
    EXPECT_EQ(rows->at(1).when(), morning.addDays(1));

    EXPECT_EQ(box.list(MailboxStorage::Direction::Received)->size(), 1);
    EXPECT_EQ(box.list(MailboxStorage::Direction::Sent)->at(0).phone, u"13800000000"_s);
}

// Dates compare as dates: 2026/3/10 comes after 2026/3/7, which text comparison gets wrong.
TEST_F(MailboxTest, DateQueryAndTimeOrderUseRealDates)
{
    ASSERT_TRUE(box.addReceived(u"1"_s, u"early"_s, morning).ok());
    ASSERT_TRUE(box.addReceived(u"2"_s, u"late"_s, QDateTime(QDate(2026, 3, 10), QTime(7, 0))).ok());
    ASSERT_TRUE(box.addSent(u"3"_s, u"sent"_s, QDateTime(QDate(2026, 3, 12), QTime(7, 0))).ok());
    // The cutoff 3/8 skips "early" on 3/7, and the direction skips "sent" on 3/12, leaving only
    // "late" on 3/10.
    const auto since = box.since(MailboxStorage::Direction::Received, QDate(2026, 3, 8));
    ASSERT_TRUE(since.ok());
    ASSERT_EQ(since->size(), 1);
    EXPECT_EQ(since->at(0).text, u"late"_s);

    // Newest first: "sent" on 3/12 leads and "early" on 3/7 comes last.
    const auto newestFirst = box.list(MailboxStorage::Direction::Any, MailboxStorage::Order::TimeDescending);
    ASSERT_EQ(newestFirst->size(), 3);
    EXPECT_EQ(newestFirst->at(0).text, u"sent"_s);
    EXPECT_EQ(newestFirst->at(2).text, u"early"_s);
}

TEST_F(MailboxTest, TextQueryTakesQuotesAndWildcardsLiterally)
{
    ASSERT_TRUE(box.addReceived(u"1"_s, u"it's 100% done"_s, morning).ok());
    ASSERT_TRUE(box.addReceived(u"2"_s, u"nothing"_s, morning).ok());
    EXPECT_EQ(box.containing(u"it's"_s)->size(), 1);
    EXPECT_EQ(box.containing(u"100%"_s)->size(), 1);
    // "%" finds only the row that really contains a percent sign, and "_" finds nothing, so
    // neither works as a LIKE wildcard.
    EXPECT_EQ(box.containing(u"%"_s)->size(), 1);
    EXPECT_EQ(box.containing(u"_"_s)->size(), 0);
}

TEST_F(MailboxTest, RosterCheckMatchesTheWholeNameAtTheEnd)
{
    // The fourth student has neither a name nor a phone and must receive no mark.
    const QStringList names{u"李明"_s, u"李明华"_s, u"王芳"_s, QString()};
    const QStringList phones{u"13900000003"_s, u"13900000001"_s, u"13900000002"_s, QString()};
    // Every remark starts as 'old', so any later value shows that the check rewrote it.
    for (qsizetype i = 0; i < names.size(); ++i)
        t.exec(u"INSERT INTO 学生 (姓名, 手机号, 备注) VALUES (?, ?, 'old')"_s, {names[i], phones[i]});
    ASSERT_TRUE(box.addReceived(u"13900000001"_s, u"XK/物理/化学/生物/李明华"_s, morning).ok());
    ASSERT_TRUE(box.addSent(u"13900000002"_s, u"XK/物理/化学/生物/王芳"_s, morning).ok());  // sent rows are no replies
    // The reply from "+86 139 0000 0003" still matches 13900000003, and the trailing space after
    // 李明 does not stop the match. 李明华's reply does not mark 李明, because the whole name must stand
    // at the end.
    ASSERT_TRUE(box.addReceived(u"+86 139 0000 0003"_s, u"XK/历史/地理/政治/李明 "_s, morning.addSecs(60)).ok());

    const auto check = box.checkRoster();
    ASSERT_TRUE(check.ok()) << qPrintable(check.error());
    // Two received rows matched; the sent row is not counted.
    EXPECT_EQ(check->received, 2);
    EXPECT_TRUE(check->foreign.isEmpty());
    const auto remarks = selectRows(t.sql(), u"SELECT 姓名, 备注 FROM 学生 ORDER BY rowid"_s);
    ASSERT_EQ(remarks->rows.size(), 4);
    // The remark is 已收 followed by the message with the name after the last slash cut off.
    EXPECT_EQ(remarks->rows[0][1].toString(), u"已收XK/历史/地理/政治/"_s);
    EXPECT_EQ(remarks->rows[1][1].toString(), u"已收XK/物理/化学/生物/"_s);
    // 王芳's only message was sent, so her 'old' remark is emptied; the nameless row's remark is
    // emptied likewise.
    EXPECT_EQ(remarks->rows[2][1].toString(), QString());
    EXPECT_EQ(remarks->rows[3][1].toString(), QString());
}

// Anyone can text a name: only the student's registered number marks 已收, and the receipt
// printed from 备注 would otherwise carry a stranger's choice for the parents to sign.
TEST_F(MailboxTest, RosterCheckTakesOnlyTheRegisteredNumberAndListsTheOthers)
{
    t.exec(u"INSERT INTO 学生 (姓名, 手机号, 备注) VALUES ('李四', '13900000004', 'old')"_s);
    t.exec(u"INSERT INTO 学生 (姓名, 手机号, 备注) VALUES ('张三', '13900000003', 'old')"_s);
    // 赵六 has an empty number, so no sender can be hers.
    t.exec(u"INSERT INTO 学生 (姓名, 手机号, 备注) VALUES ('赵六', '', 'old')"_s);
    ASSERT_TRUE(box.addReceived(u"13800009999"_s, u"XK/历史/地理/政治/李四"_s, morning).ok());
    // Only this row comes from 李四's registered number. The earlier row from 13800009999 that
    // claims 李四 still ends up foreign.
    ASSERT_TRUE(box.addReceived(u"13900000004"_s, u"XK/物理/化学/生物/李四"_s, morning.addSecs(60)).ok());
    ASSERT_TRUE(box.addReceived(u"13800009999"_s, u"XK/物理/化学/生物/张三"_s, morning.addSecs(120)).ok());
    ASSERT_TRUE(box.addReceived(u"13800009998"_s, u"XK/物理/化学/生物/赵六"_s, morning.addSecs(180)).ok());
    // Her digits with a NUL or letters around them are no phone of hers.
    ASSERT_TRUE(box.addReceived(u"13900000003\0"_s, u"XK/历史/地理/政治/张三"_s, morning.addSecs(240)).ok());
    ASSERT_TRUE(box.addReceived(u"ab13900000003\x01"_s, u"XK/历史/地理/政治/张三"_s, morning.addSecs(300)).ok());

    const auto check = box.checkRoster();
    ASSERT_TRUE(check.ok()) << qPrintable(check.error());
    // Of six received rows only one counts. The five others are listed in foreign with the name
    // they claim.
    EXPECT_EQ(check->received, 1);
    ASSERT_EQ(check->foreign.size(), 5);
    // Here foreign follows the roster's order of students: 李四, then 张三's three rows, then 赵六.
    EXPECT_EQ(check->foreign[0].name, u"李四"_s);
    EXPECT_EQ(check->foreign[0].row.phone, u"13800009999"_s);
    EXPECT_EQ(check->foreign[1].name, u"张三"_s);
    EXPECT_EQ(check->foreign[2].name, u"张三"_s);
    EXPECT_EQ(check->foreign[2].row.phone, u"13900000003\0"_s);
    EXPECT_EQ(check->foreign[3].name, u"张三"_s);
    EXPECT_EQ(check->foreign[4].name, u"赵六"_s);

    // No reply means an empty remark, not NULL, as the printed receipts and filters expect.
    const auto remarks = selectRows(t.sql(), u"SELECT 备注, 备注 IS NULL FROM 学生 ORDER BY rowid"_s);
    ASSERT_EQ(remarks->rows.size(), 3);
    EXPECT_EQ(remarks->rows[0][0].toString(), u"已收XK/物理/化学/生物/"_s);
    for (int i : {1, 2}) {
        EXPECT_EQ(remarks->rows[i][0].toString(), QString()) << i;
        EXPECT_EQ(remarks->rows[i][1].toInt(), 0) << "备注 of row " << i << " is NULL";
    }
}

// rosterEmpty says there was no student to match, which a zero count alone would not show.
TEST_F(MailboxTest, RosterCheckOnAnEmptyRosterMarksNothing)
{
    ASSERT_TRUE(box.addReceived(u"1"_s, u"XK/物理/化学/生物/李明"_s, morning).ok());
    const auto check = box.checkRoster();
    ASSERT_TRUE(check.ok());
    // The received row is not counted, because no student exists to match it.
    EXPECT_TRUE(check->rosterEmpty);
    EXPECT_EQ(check->received, 0);
}

TEST_F(MailboxTest, FillSendersTakesTheNameAfterTheLastSlash)
{
    ASSERT_TRUE(box.addReceived(u"1"_s, u"XK/物理/化学/生物/李明"_s, morning).ok());
    ASSERT_TRUE(box.addReceived(u"2"_s, u"XK/物理/"_s, morning).ok());
    ASSERT_TRUE(box.addReceived(u"3"_s, u"no slash"_s, morning).ok());
    // Only "李明" counts. "XK/物理/" has nothing after its last slash, and "no slash" has no slash at
    // all.
    ASSERT_EQ(box.fillSenders().value(), 1);
    const auto rows = box.list();
    EXPECT_EQ(rows->at(0).sender, u"李明"_s);
    EXPECT_TRUE(rows->at(1).sender.isEmpty());
    ASSERT_TRUE(box.clear().ok());
    EXPECT_TRUE(box.list()->isEmpty());
}

// A cell holds the whole message: a NUL must not cut it, and no character may vanish.
TEST_F(MailboxTest, ExportWritesEveryCharacterOfATextVisibly)
{
    struct Case {
        QString text;
        QString cell;
    };
    // Here NUL, BEL (7) and form feed (12) become U+2400, U+2407 and U+240C, each 0x2400 plus its
    // code. A lone high surrogate becomes U+FFFD, while a newline, a real emoji pair and CJK text
    // stay as they are.
    const Case cases[] = {
        {u"A"_s + QChar(0) + u"B😀选课"_s, u"A\u2400B😀选课"_s},
        {u"响铃"_s + QChar(7) + u"与换页"_s + QChar(12) + u"止"_s, u"响铃\u2407与换页\u240C止"_s},
        {u"孤"_s + QChar(0xD800) + u"单"_s, u"孤\uFFFD单"_s},
        {u"两行\n第二行"_s, u"两行\n第二行"_s},
    };
    QList<MailboxRow> rows;
    for (const Case& c : cases)
        rows.append(MailboxRow{0, u"13900000001"_s, c.text, u"2026/3/7"_s, u"08:05:09"_s, u"收"_s, QString()});
    const QString path = t.folder() + u"信箱.xlsx"_s;
    ASSERT_TRUE(writeMailboxWorkbook(rows, path).ok());
    const auto book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    // Row 0 holds the headings, with 内容 in column 1, so case i lands in row i + 1.
    EXPECT_EQ(book->active().cell(0, 1), u"内容"_s);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(book->active().cell(i + 1, 1), cases[i].cell) << i;
}

// Case two keeps "1+1=2" whole as the body because only the first and last plus split. A trailing
// plus gives an empty name, and a single plus fails to parse. outgoing() is the name followed by
// the body.
TEST(QueueItem, SplitsAtTheFirstAndLastPlusOnly)
{
    struct Case {
        QString text;
        bool ok;
        QString phone, body, name;
    };
    const Case cases[] = {
        {u"13900001111+家长：请选课+李明"_s, true, u"13900001111"_s, u"家长：请选课"_s, u"李明"_s},
        {u"13900001111+1+1=2+李明"_s, true, u"13900001111"_s, u"1+1=2"_s, u"李明"_s},
        {u"13900001111+body+"_s, true, u"13900001111"_s, u"body"_s, QString()},
        {u"13900001111+only two"_s, false, {}, {}, {}},
        {u"no plus"_s, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto item = QueueItem::parse(c.text);
        ASSERT_EQ(item.has_value(), c.ok) << qPrintable(c.text);
        if (!item)
            continue;
        EXPECT_EQ(item->phone, c.phone);
        EXPECT_EQ(item->body, c.body);
        EXPECT_EQ(item->name, c.name);
        EXPECT_EQ(item->outgoing(), c.name + c.body);
    }
}

TEST(SentLedger, ReportsFindTheirOwnMessageInAnyOrder)
{
    SentLedger ledger;
    ledger.record(u"001"_s, {u"139"_s, u"first"_s, 7});
    ledger.record(u"002"_s, {u"138"_s, u"second"_s, 8});
    // Settling a number returns its record only the first time. A second settle of "002" returns
    // nothing and leaves the outcome at Sent.
    const auto second = ledger.settle(u"002"_s, true);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->text, u"second"_s);
    EXPECT_EQ(second->itemKey, 8u);
    EXPECT_FALSE(ledger.settle(u"002"_s, false).has_value());
    EXPECT_EQ(ledger.outcome(u"002"_s), SentLedger::Outcome::Sent);
    // An unknown number settles nothing and stays unknown.
    EXPECT_FALSE(ledger.settle(u"999"_s, true).has_value());
    EXPECT_FALSE(ledger.known(u"999"_s));
    // A false settle marks the message Failed but still returns its record.
    EXPECT_EQ(ledger.settle(u"001"_s, false)->phone, u"139"_s);
    EXPECT_EQ(ledger.outcome(u"001"_s), SentLedger::Outcome::Failed);
    // A new message under a used number is pending again.
    ledger.record(u"001"_s, {u"137"_s, u"again"_s, 9});
    EXPECT_EQ(ledger.outcome(u"001"_s), SentLedger::Outcome::Pending);
    EXPECT_EQ(ledger.settle(u"001"_s, true)->text, u"again"_s);
}

// A run over five items: three reported sent (one of them late), one refused, one never reported.
TEST(BatchRun, EndsWithTheCountsAndKeepsWhatDidNotGoOut)
{
    QList<QueueItem> queue;
    // "+b+B" parses with an empty phone, so the callback refuses it.
    for (const QString& t : {u"139+a+A"_s, u"+b+B"_s, u"138+c+C"_s, u"137+d+D"_s, u"136+e+E"_s})
        queue.append(*QueueItem::parse(t));
    QList<QString> sentTexts;
    // The callback's timers reach run through this pointer, because run is constructed only after
    // the lambda is written. It is set before start.
    BatchRun* runPtr = nullptr;
    QHash<QString, quint64> keys;  // by name
    // A refused Attempt has an empty first field and an error text; that text ends up as the queue
    // item's detail. A sent Attempt returns the name and no error.
    BatchRun run(queue, [&](const QueueItem& item) -> BatchRun::Attempt {
        if (item.phone.isEmpty())
            return {QString(), u"手机号为空!"_s};
        sentTexts << item.outgoing();
        // Keys are remembered by name, so a timer can report another item's key, as D's timer does
        // for C.
        keys.insert(item.name, item.key);
        // A is confirmed in time, C only during D's wait (too late to count for D), D and E in
        // time / never.
        if (item.name == u"A")
            QTimer::singleShot(5, [&] { runPtr->report(keys.value(u"A"_s), true); });
        if (item.name == u"D")
            QTimer::singleShot(5, [&] { runPtr->report(keys.value(u"C"_s), true); });
        if (item.name == u"E")
            QTimer::singleShot(5, [&] { runPtr->report(keys.value(u"E"_s), true); });
        return {item.name, QString()};
    });
    runPtr = &run;
    run.setPause(20, 4);
    QSignalSpy finished(&run, &BatchRun::finished);
    // start succeeds once; a second call while the run is going returns false.
    ASSERT_TRUE(run.start());
    EXPECT_TRUE(run.running());
    EXPECT_FALSE(run.start());
    ASSERT_TRUE(finished.wait(5000));
    // finished carries the Summary as its first argument.
    const auto summary = finished.at(0).at(0).value<BatchRun::Summary>();
    EXPECT_EQ(summary.sent, 3);
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(summary.unconfirmed, 1);
    EXPECT_EQ(summary.failed, 0);
    // B reaches the callback but returns before being recorded, so only four texts went out.
    EXPECT_EQ(sentTexts, (QList<QString>{u"Aa"_s, u"Cc"_s, u"Dd"_s, u"Ee"_s}));
    // Only items that did not go out stay in the queue: B refused and D unconfirmed. A, E and the
    // late-confirmed C are gone.
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].state, QueueItem::State::Refused);
    EXPECT_EQ(queue[0].detail, u"手机号为空!"_s);
    EXPECT_EQ(queue[1].name, u"D"_s);
    EXPECT_EQ(queue[1].state, QueueItem::State::Unconfirmed);
    EXPECT_FALSE(run.running());
}

TEST(BatchRun, EmptyQueueDoesNotStart)
{
    QList<QueueItem> queue;
    int sends = 0;
    // The callback counts calls, so the test can show that an empty queue never sends.
    BatchRun run(queue, [&](const QueueItem&) { ++sends; return BatchRun::Attempt{}; });
    EXPECT_FALSE(run.start());
    EXPECT_EQ(sends, 0);
}

} // namespace

// The choice statistics read the mailbox: a clearing they never hear of leaves them counting
// replies that are gone.
TEST(MailboxChanges, EveryCommittedWriteIsAnnounced)
{
    TestDb t;
    ChangeNotifier notifier;
    // With a notifier, each committed write emits changed with box as its origin.
    MailboxStorage box{t.db, &notifier};
    QStringList heard;
    QObject::connect(&notifier, &ChangeNotifier::changed, [&](const DataChange& c) {
        EXPECT_EQ(c.origin, &box);
        heard << c.tables.values();
    });
    const QDateTime when(QDate(2026, 3, 7), QTime(8, 5, 9));
    ASSERT_TRUE(box.addReceived(u"13800000001"_s, u"XK/物理/化学/生物/李明"_s, when));
    ASSERT_TRUE(box.addSent(u"13800000001"_s, u"收到"_s, when));
    ASSERT_TRUE(box.fillSenders());
    // Three writes give three announcements, each naming only the 信箱 table.
    EXPECT_EQ(heard, (QStringList{u"信箱"_s, u"信箱"_s, u"信箱"_s}));
    heard.clear();
    ASSERT_TRUE(box.clear());
    // clear is announced too, so readers of the mailbox stop counting replies that were removed.
    EXPECT_EQ(heard, QStringList{u"信箱"_s});
}
