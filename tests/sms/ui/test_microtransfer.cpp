/*
 * Tests the microtimetable transfer end to end. MicroTransfer::prepare reads TxtWB.txt from the
 * app folder, builds the byte stream as a list of pieces and writes the TxtWB0.txt copy.
 * MicroTransferWindow sends that stream through a serial port to a simulated terminal. The window
 * checks that the port is open, then that the file exists, then the file's student weeks, and
 * answers each failed check with a dialog. expectedStream rebuilds the stream on its own so each
 * test can compare exact bytes.
 */
#include "sms/microtransfer.h"
#include "export/microtimetablefile.h"
#include "sms/ui/microtransferwindow.h"

#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "studenttimetables/studentweekcheck.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "terminalsimulator.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Encodes as GB18030 so the expected bytes match what the terminal receives; every piece of the
// expected stream goes through it.
QByteArray gb(const QString& s)
{
    return TextFile::encodeGb18030(s);
}

// Default lines of expectedStream; the first test writes the same three lines to TxtWB.txt.
const QStringList kThreeLines{u"张三"_s, u"1 语数英"_s, u"[结束]"_s};

// A file goes out as the header, the start line, its lines and the 51 closing lines, each ended
// by ";".
QByteArray expectedStream(const QStringList& lines = kThreeLines)
{
    // The header comes before the file's lines, whatever they hold.
    QByteArray out = gb(u"/ALL/发自主机;[开始]微型课表wbk426;"_s);
    for (const QString& line : lines)
        out += gb(line + u";"_s);
    // The first closing line ends in an empty piece, ";;", and 50 lines of three [结束] follow it:
    // 51 closing lines in all, as the copy's count of 3 + 51 checks.
    out += gb(u"[结束];;"_s);
    for (int i = 0; i < 50; ++i)
        out += gb(u"[结束];[结束];[结束];;"_s);
    return out;
}

TEST(MicroTransfer, PreparesTheStreamAndTheCopy)
{
    TestDb t;
    ASSERT_TRUE(TextFile::writeLines(t.folder() + u"TxtWB.txt"_s, {u"张三"_s, u"1 语数英"_s, u"[结束]"_s}).ok());
    // prepare returns the stream and also writes the TxtWB0.txt copy, so the copy is read back
    // after it.
    const auto p = MicroTransfer::prepare(t.folder());
    ASSERT_TRUE(p.ok()) << qPrintable(p.error());
    EXPECT_EQ(p->fileLines, 3);
    // Besides the 3 file lines, 53 pieces carry the header and the closing lines; the count and
    // the joined bytes are checked apart, and bytes() must equal the joined size.
    EXPECT_EQ(p->pieces.size(), 3 + 53);
    EXPECT_EQ(p->pieces.join(), expectedStream());
    EXPECT_EQ(p->bytes(), expectedStream().size());
    const auto copy = TextFile::readLines(t.folder() + u"TxtWB0.txt"_s);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy->size(), 3 + 51);
    // The copy holds the stream's lines without the ";" that ends each piece, so its last line
    // keeps the inner separators and drops the final one.
    EXPECT_EQ(copy->last(), u"[结束];[结束];[结束];"_s);
}

TEST(MicroTransfer, MissingFileIsRefusedAndNoCopyIsMade)
{
    TestDb t;
    // Without TxtWB.txt, prepare fails before the copy is written.
    const auto p = MicroTransfer::prepare(t.folder());
    ASSERT_FALSE(p.ok());
    EXPECT_TRUE(p.error().startsWith(u"警告：没有找到文件："_s));
    EXPECT_TRUE(p.error().endsWith(u"请先进行[保存到本地硬盘]的操作生成此文件。"_s));
    EXPECT_FALSE(QFile::exists(t.folder() + u"TxtWB0.txt"_s));
    EXPECT_EQ(MicroTransfer::testPattern(1).size(), 1280);
    EXPECT_EQ(MicroTransfer::testPattern(3), QByteArray("A2F0E"));
}

// The window sends what the program saves: a file it reads whole and whose student weeks the
// program's check finds current (here it holds none).
TEST(MicroTransferWindow, SendsEveryByteAndSaysWhenDone)
{
    TerminalSimulator sim;
    if (!sim.start())
        GTEST_SKIP() << "no pseudo-terminal here";
    TestDb t;
    SharedState state;
    state.AppFolder = t.folder();
    ScriptedDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    AppContext ctx{t.db, state, dialogs, settings, opener, t.notifier};
    // The program's own student-week guard is wired in; the Class block written below holds no
    // student weeks, so it passes.
    ctx.studentWeek = StudentWeekCheck::guard(t.db, state);
    MicroTransferWindow w(ctx);

    // The port is checked before the file: with no port open, the missing file is not reported
    // yet.
    w.startTransfer();
    EXPECT_EQ(dialogs.lastText(), u"请先打开用于传输的串口。"_s);
    w.openPort(sim.devicePath());
    ASSERT_TRUE(w.portIsOpen());
    // With the port open, the absent TxtWB.txt is reported next.
    w.startTransfer();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"警告：没有找到文件："_s));

    MicroTimetable file;
    file.date = u"2026/9/1"_s;
    file.classes = 1;
    file.periods = 1;
    file.days = 1;
    // One class block with one period, enough for a non-empty file made by the program's own
    // writer.
    file.blocks << MicroTimetable::Block{MicroTimetable::Kind::Class, {}, u"高一1"_s, {}, {{1, {u"语文"_s}}}};
    ASSERT_TRUE(MicroTimetableFile::write(t.folder() + u"TxtWB.txt"_s, file).ok());
    // Taken from the writer, so the expected stream and the progress total follow the file
    // actually sent.
    const QStringList lines = MicroTimetableFile::lines(file);
    QSignalSpy finished(&w, &MicroTransferWindow::transferFinished);
    w.startTransfer();
    // The notice gives the byte count of the whole stream, header and closing lines included.
    EXPECT_EQ(dialogs.lastText(),
              u"提示：共有 "_s + QString::number(expectedStream(lines).size()) + u" 字节，传输过程需要较长一段时间。"_s);
    // The finish signal and the received bytes are awaited separately; the simulator reads its end
    // of the pseudo-terminal on its own schedule.
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.received().size() >= expectedStream(lines).size(); }, 5000));
    EXPECT_EQ(sim.received(), expectedStream(lines));
    EXPECT_EQ(w.findChild<QLabel*>(u"Label2"_s)->text(), u"传输完成！"_s);
    // The progress bar counts file lines, not pieces or bytes.
    EXPECT_EQ(w.findChild<QProgressBar*>(u"ProgressBar1"_s)->value(), lines.size());
}

} // namespace

namespace {

// The student weeks of the file are checked, one row a period line, before a byte is sent: a
// refusal is listed and nothing goes to the port.
TEST(MicroTransferWindow, AFileWhoseStudentWeeksDifferIsNotSent)
{
    TerminalSimulator sim;
    if (!sim.start())
        GTEST_SKIP() << "no pseudo-terminal here";
    TestDb t;
    SharedState state;
    state.AppFolder = t.folder();
    ScriptedDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    AppContext ctx{t.db, state, dialogs, settings, opener, t.notifier};
    QStringList checked;
    // Replaces the week check. It records each row it is shown as 姓名, 节序 and the 周一 cell (columns
    // 1, 3 and 4), and it always refuses, appending the notDone text the window passes in.
    ctx.studentWeek.copy = [&](const RowSet& rows, const QString& notDone) -> std::optional<StudentWeekRefusal> {
        for (const QVariantList& row : rows.rows)
            checked << row.value(1).toString() + row.value(3).toString() + row.value(4).toString();
        return StudentWeekRefusal{u"微型课表文件是较早一周的副本：…，"_s + notDone, {u"周一第1节 高一1 1人"_s}};
    };
    MicroTimetable file;
    file.date = u"2026/9/1"_s;
    file.periods = 2;
    file.days = 1;
    file.blocks << MicroTimetable::Block{MicroTimetable::Kind::Student, u"1001"_s, u"张三"_s, u"高一1"_s,
                                         {{1, {u"语文"_s}}, {2, {u"数学"_s}}}};
    ASSERT_TRUE(MicroTimetableFile::write(t.folder() + u"TxtWB.txt"_s, file).ok());
    MicroTransferWindow w(ctx);
    w.openPort(sim.devicePath());
    ASSERT_TRUE(w.portIsOpen());
    QSignalSpy finished(&w, &MicroTransferWindow::transferFinished);
    w.startTransfer();
    // One row per period line of the student block: period 1 with 语文, period 2 with 数学.
    EXPECT_EQ(checked, (QStringList{u"张三1语文"_s, u"张三2数学"_s}));
    // The refusal is the only dialog, shown as a list; no byte-count notice comes before it.
    ASSERT_EQ(dialogs.asked().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.asked()[0].kind, u"list"_s);
    EXPECT_EQ(dialogs.asked()[0].text, u"微型课表文件是较早一周的副本：…，微型课表文件未传输"_s);
    EXPECT_FALSE(w.transferring());   // nothing was written to the port
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
