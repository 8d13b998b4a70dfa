/*
 * Tests for the text exports. These are the plain-text timetable, the micro timetable file and the
 * HTML query page. TextActions joins the text fixture to ActionDoors through its ExportFixture
 * base, and each test scripts the dialog answers before calling an action. The tests cover the
 * order of questions, cancel and No, failed writes that leave the old file or no file, empty
 * timetables, and the page's school-name and password checks. They also cover the extension given
 * to the plain-text file and the micro file's date, which must not depend on the locale.
 */
#include "export/microtimetablefile.h"

#include "actiondoors.h"
#include "textfixture.h"

#include <QDate>
#include <QDir>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// The first text shown by the plain-text export.
const QString kTextPrompt =
    u"提示：当您的系统由于兼容性原因不能自动调用您的EXCEL时，本功能为您提供文本格式的课表输出。输出后的文本格式课表，您可以打开后复制其内容手动粘贴到您的EXCEL中（但须自行添加表格线等修饰内容）。"_s;

struct TextActions : TextFixture, ActionDoors {
    TextActions() : ActionDoors(static_cast<ExportFixture&>(*this)) {}
    // The micro file always goes to this fixed name in the application folder. No save dialog
    // chooses it.
    QString microPath() const { return state.AppFolder + u"TxtWB.txt"_s; }
    // An ASSERT failing inside this void helper returns only from the helper, not from the test.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST(TextExportActions, ThePlainTextFileIsWrittenAfterTheQuestionsAndOnlyThenAnnounced)
{
    TextActions f;
    const QString path = f.path(u"课表.txt"_s);
    f.dialogs.answerFile(path);
    f.dialogs.answerYes();
    f.actions().plainTextTimetable();
    const QStringList texts = f.dialogs.texts();
    // Four texts in order: the prompt, the save dialog, the confirmation naming the path, and the
    // completion message.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], kTextPrompt);
    EXPECT_EQ(f.dialogs.asked()[1].proposed, f.state.AppFolder + u"非EXCEL课表.txt"_s);
    EXPECT_EQ(texts[2], u"输出的非EXCEL格式课表文件将命名保存在："_s + QDir::toNativeSeparators(path) + u" 确认继续吗？"_s);
    EXPECT_TRUE(texts[3].startsWith(u"已完成被非EXCEL课表的输出。"_s));
    // The written file must match the golden file byte for byte.
    EXPECT_EQ(fileBytes(path), golden(u"plaintext/expected.txt"_s));
}

TEST(TextExportActions, CancelNoOrAFailedWriteLeaveNoFileAndNoCompletionMessage)
{
    {
        TextActions f;
        f.dialogs.answerFile(QString());
        f.actions().plainTextTimetable();
        // A cancelled save ends with this message, and no confirmation is asked.
        EXPECT_EQ(f.dialogs.texts().last(), u"未指定文件名！"_s);
        EXPECT_FALSE(f.dialogs.texts().contains(u"输出的非EXCEL格式课表文件将命名保存在："_s));
    }
    {
        TextActions f;
        const QString path = f.path(u"课表.txt"_s);
        f.dialogs.answerFile(path);
        f.dialogs.answerNo();
        f.actions().plainTextTimetable();
        // Answering No stops after the third question, before anything is written.
        EXPECT_EQ(f.dialogs.asked().size(), 3);
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        TextActions f;
        const QString path = f.path(u"没有的文件夹/课表.txt"_s);
        f.dialogs.answerFile(path);
        f.dialogs.answerYes();
        f.actions().plainTextTimetable();
        // The folder does not exist. The last message says the file was not written, and no
        // completion message is shown.
        EXPECT_TRUE(f.dialogs.lastText().contains(u"没有写出"_s)) << qPrintable(f.dialogs.lastText());
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(TextExportActions, TheMicroFileIsReplacedWholeOrLeftAsItWas)
{
    TextActions f;
    // Starts with known old content, so the test can see whether a failed export touches the file.
    f.writeFile(f.microPath(), "old file");
    // A lesson whose text holds a slash makes the export refuse. The message quotes the text, and
    // the old bytes stay.
    f.classRow(u"高一2"_s, 1, {u"语/数"_s});
    f.actions().microTimetableFile();
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.dialogs.messages()[0].contains(u"语/数"_s)) << qPrintable(f.dialogs.messages()[0]);
    EXPECT_EQ(fileBytes(f.microPath()), QByteArray("old file"));

    f.dialogs.clear();
    // Without that row the export succeeds, even though the student timetables are empty.
    f.db.exec(u"DELETE FROM 班级课表 WHERE 班级 = '高一2'"_s);
    f.actions().microTimetableFile();
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    // No student timetables: the classes and teachers are written all the same, and said so.
    EXPECT_EQ(f.dialogs.messages()[0], u"祝贺！已完成微型课表文件导出。保存在："_s
                                           + QDir::toNativeSeparators(f.microPath())
                                           + u"\n学生课表为空，文件中只有班级和教师课表。"_s);
    const Result<MicroTimetable> written = MicroTimetableFile::read(f.microPath());
    ASSERT_TRUE(written.ok()) << qPrintable(written.error());
    // The written file reads back with 4 blocks.
    EXPECT_EQ(written->blocks.size(), 4);
}

TEST(TextExportActions, EmptyTimetablesAreSaidAndAnUnwritableFolderIsReported)
{
    TextActions f;
    f.db.exec(u"DELETE FROM 班级课表"_s);
    f.db.exec(u"DELETE FROM 教师课表"_s);
    // The application folder does not exist, so writing the micro file fails.
    f.state.AppFolder = f.path(u"没有的文件夹/"_s);
    f.actions().microTimetableFile();
    const QStringList messages = f.dialogs.messages();
    // Each empty timetable is reported, then the failure, which says the existing file was left
    // unchanged.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], u"班级课表为空！！"_s);
    EXPECT_EQ(messages[1], u"教师课表为空！！"_s);
    EXPECT_TRUE(messages[2].contains(u"原有的微型课表文件未改动"_s)) << qPrintable(messages[2]);
    EXPECT_FALSE(QFile::exists(f.microPath()));
}

TEST(TextExportActions, TheWebPageAsksTheSchoolAndThePasswordUntilItIsFiveDigits)
{
    TextActions f;
    // Surrounding spaces are trimmed, so the page is named 第一中学.htm.
    f.dialogs.answerInput(u" 第一中学 "_s);
    // Three password answers are queued. Only 54321 is accepted, and one rejection message is
    // recorded before it.
    for (const QString& typed : {u"1234"_s, u"12a45"_s, u"54321"_s})
        f.dialogs.answerInput(typed);
    f.actions().htmlTimetablePage();
    const QString page = f.state.AppFolder + u"第一中学.htm"_s;
    const QStringList messages = f.dialogs.messages();
    ASSERT_EQ(messages.size(), 4) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(messages[0], u"查询密码规定为5位数，须重新输入。"_s);
    EXPECT_TRUE(messages[1].startsWith(u"你设定的课表在线查询密码为 54321 请一定记住该码"_s));
    EXPECT_TRUE(messages[1].contains(u"不能防止他人读取"_s));
    EXPECT_EQ(messages[2], QDir::toNativeSeparators(page));
    EXPECT_TRUE(messages[3].startsWith(u"已完成网页文件输出，名称为：第一中学.htm  保存在当前排课目录"_s));
    EXPECT_EQ(f.dialogs.asked()[0].title, u"输入学校全称"_s);
    EXPECT_EQ(f.dialogs.asked()[1].title, u"查询密码"_s);
    // The accepted password is embedded in the page's script.
    EXPECT_TRUE(QString::fromUtf8(fileBytes(page)).contains(u"var c=\"54321\";"_s));
}

TEST(TextExportActions, TheWebPageStopsWithoutAUsableSchoolName)
{
    const struct {
        std::optional<QString> answer;
        QString message;
    } cases[] = {
        {std::nullopt, u"  学校名称不能为空！"_s},
        {u""_s, u"  学校名称不能为空！"_s},
        {u"一中/二中"_s, u"学校名称中含有不能用于文件名的字符（\\ / : * ? \" < > |），请重新输入。"_s},
    };
    for (const auto& c : cases) {
        TextActions f;
        if (c.answer)
            f.dialogs.answerInput(*c.answer);
        else
            f.dialogs.answerInputCancel();
        f.actions().htmlTimetablePage();
        EXPECT_EQ(f.dialogs.messages(), QStringList{c.message});
        EXPECT_TRUE(QDir(f.state.AppFolder).entryList({u"*.htm"_s}).isEmpty());
    }
}

TEST(TextExportActions, ThePlainTextDialogOffersTextFilesAndTheFileIsOneWhateverIsTyped)
{
    const struct {
        QString typed;
        QString written;
    } cases[] = {
        {u"课表.txt"_s, u"课表.txt"_s},
        {u"课表.TXT"_s, u"课表.TXT"_s},
        {u"课表"_s, u"课表.txt"_s},
        {u"课表.bat"_s, u"课表.bat.txt"_s},
    };
    for (const auto& c : cases) {
        TextActions f;
        f.dialogs.answerFile(f.path(c.typed));
        f.dialogs.answerYes();
        f.actions().plainTextTimetable();
        const auto& save = f.dialogs.asked().value(1);
        ASSERT_EQ(save.kind, u"save"_s);
        EXPECT_EQ(save.text, u"文本文件 (*.txt)"_s) << qPrintable(c.typed);
        EXPECT_EQ(fileBytes(f.path(c.written)), golden(u"plaintext/expected.txt"_s)) << qPrintable(c.typed);
        // When .txt was appended, no file exists under the name as typed.
        if (c.typed != c.written) {
            EXPECT_FALSE(QFile::exists(f.path(c.typed))) << qPrintable(c.typed);
        }
    }
}

TEST(TextExportActions, TheMicroFileIsDatedInOneFormWhateverTheLocale)
{
    // The default locale is saved here and restored after the loop, so the later tests are
    // unaffected.
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        TextActions f;
        // The fixture's today is fixed, so the date written is known.
        f.today = QDate(2025, 11, 7);
        f.actions().microTimetableFile();
        const Result<MicroTimetable> written = MicroTimetableFile::read(f.microPath());
        ASSERT_TRUE(written.ok()) << qPrintable(written.error());
        // As a Chinese machine writes it: year first, slashes, no leading zeros.
        EXPECT_EQ(written->date, u"2025/11/7"_s) << qPrintable(locale.name());
    }
    QLocale::setDefault(before);
    // dateText drops leading zeros but keeps two-digit parts, so 5 January 2027 becomes 2027/1/5.
    for (const auto& [day, text] : {std::pair{QDate(2026, 12, 14), u"2026/12/14"_s}, {QDate(2027, 1, 5), u"2027/1/5"_s}})
        EXPECT_EQ(MicroTimetableFile::dateText(day), text);
}
