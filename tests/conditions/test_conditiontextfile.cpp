#include "support/testdata.h"
#include "conditionfixture.h"

#include "conditions/conditioneditor.h"
#include "conditions/conditiontextfile.h"
#include "platform/database.h"
#include "platform/textfile.h"


#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A line as the export writes it: the four texts, then the limits given and -1 for the rest of
// the 84 cells.
QString fullLine(const QString& texts, const QStringList& limits = {})
{
    QStringList all = limits;
    while (all.size() < MaxConditionCells)
        all << u"-1"_s;
    return u"*"_s + texts + u"*"_s + all.join(u'*') + u"*"_s;
}

class ConditionTextFileTest : public ConditionPlan {
protected:
    // One condition imported ahead, for a refused import to leave as it was.
    void importOneCondition(ConditionEditor& editor)
    {
        ASSERT_TRUE(TextFile::writeLines(t.folder() + u"旧.txt"_s, {fullLine(u"旧*教师**/张三/"_s, {u"1"_s})}).ok());
        ASSERT_EQ(editor.importText(t.folder() + u"旧.txt"_s).messages.size(), 1);
        ASSERT_EQ(table().size(), 1);
    }
    QVector<QVariantList> table() const
    {
        return selectRows(t.sql(), u"SELECT "_s + ConditionStorage::fields().join(u", "_s) + u" FROM 条件 ORDER BY rowid"_s)
            ->rows;
    }
};

} // namespace

TEST_F(ConditionTextFileTest, ExportThenImportGivesBackEveryLimitOfAFullWeek)
{
    state.DaysPerWeek = 7;
    state.PeriodsPerDay = 12;
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    // Every cell different, so a shifted or lost limit shows; 82 to 84 are the week's last cells.
    ConditionDraft course = draft(ConditionKind::Course, {u"高一2"_s, u"高一3"_s}, QString(), u"数学"_s);
    course.name = u"场地"_s;
    for (int n = 1; n <= 84; ++n)
        course.captions[n - 1] = QString::number(n % 5 - 1);
    course.captions[83] = u"3"_s;
    ConditionDraft teacher = draft(ConditionKind::Teacher, {u"张三"_s, u"李四"_s}, u"-1"_s);
    teacher.name = u"行政会"_s;
    for (const ConditionDraft& d : {course, teacher}) {
        // The course condition breaks the placed lessons; it is added all the same.
        ASSERT_GE(editor.add(d, [](const QString&, const ConditionCheck::Outcome&) { return true; }).newRow, 0);
    }
    const QVector<QVariantList> before = table();

    const QString path = t.folder() + u"文本条件.txt"_s;
    EXPECT_EQ(editor.exportText(), u"已将全部条件以文本形式，保存在 "_s + path + u"  可供查看和下次导入复用。"_s);
    const QStringList lines = TextFile::readLines(path).value();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(u"*行政会*教师**/张三/李四/*-1*"_s));
    EXPECT_EQ(lines[0].count(u'*'), 89);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().endsWith("*\r\n"));

    t.exec(u"DELETE FROM 条件"_s);
    const ConditionEditor::TextImportReply reply = editor.importText(path);
    EXPECT_EQ(reply.messages,
              QStringList{u"已导入 2 条 记录的文本条件 加入当前系统，请务必检查这些条件的正确性和必要性，再决定是否保留使用！"_s});
    EXPECT_TRUE(reply.faults.isEmpty());
    EXPECT_EQ(table(), before);
    EXPECT_EQ(editor.model()->rowCount(), 2);
}

TEST_F(ConditionTextFileTest, MalformedFileChangesNothingAndSaysWhy)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    const ConditionEditor::TextImportReply reply = editor.importText(testDataDir() + u"/conditions/malformed.txt"_s);
    EXPECT_TRUE(reply.messages.isEmpty());
    EXPECT_EQ(reply.faultHeading, u"文本条件文件中有 3 行不是有效的条件，整个文件没有导入，原有条件未改动："_s);
    EXPECT_EQ(reply.faults, (QStringList{u"第 1 行类型不是“课程”或“教师”。"_s, u"第 3 行第 2 个条件值“两”不是数字。"_s,
                                         u"第 4 行类型不是“课程”或“教师”。"_s}));
    EXPECT_TRUE(table().isEmpty());

    EXPECT_EQ(editor.importText(QString()).messages, QStringList{u"未指定文件名！"_s});
}

TEST_F(ConditionTextFileTest, ImportReadsEveryLineAndEmptyTableRefusesExport)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    EXPECT_EQ(editor.exportText(), u"当前条件为空，不须存！"_s);
    EXPECT_FALSE(QFile::exists(t.folder() + u"文本条件.txt"_s));

    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << fullLine(u"条件%1*教师**/张三/"_s.arg(i), {u"1"_s, QString()}) << QString();
    // One faulty line refuses the whole file, naming the line; without it every line comes in.
    const QString path = t.folder() + u"六十.txt"_s;
    ASSERT_TRUE(TextFile::writeLines(path, lines + QStringList{u"*坏*课程*数学*/高一1/*x*"_s}).ok());
    const ConditionEditor::TextImportReply refused = editor.importText(path);
    EXPECT_EQ(refused.faults, QStringList{u"第 121 行第 1 个条件值“x”不是数字。"_s});
    EXPECT_TRUE(table().isEmpty());
    ASSERT_TRUE(TextFile::writeLines(path, lines).ok());
    const QStringList messages = editor.importText(path).messages;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"已导入 60 条"_s));
    const QVector<QVariantList> rows = table();
    ASSERT_EQ(rows.size(), 60);
    // An empty limit element reads as 0.
    EXPECT_EQ(rows[59].mid(0, 7), (QVariantList{u"条件60"_s, u"教师"_s, QString(), u"/张三/"_s, 1.0, 0.0, -1.0}));
}

TEST_F(ConditionTextFileTest, LimitsThatAreNoNumberACellCanHoldAreRefused)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    const QStringList values{u"inf"_s, u"-inf"_s, u"+INF"_s, u"nan"_s, u"NaN"_s, u"infinity"_s};
    QStringList lines;
    for (const QString& v : values)
        lines << u"*限*教师**/张三/*1*"_s + v + u'*';
    const QString path = t.folder() + u"无穷.txt"_s;
    ASSERT_TRUE(TextFile::writeLines(path, lines).ok());
    const QStringList faults = editor.importText(path).faults;
    ASSERT_EQ(faults.size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(faults[i], u"第 "_s + QString::number(i + 1) + u" 行第 2 个条件值“"_s + values[i] + u"”不是数字。"_s);
    EXPECT_TRUE(table().isEmpty());
}

TEST_F(ConditionTextFileTest, AFileOfMoreLinesThanAnySchoolHasIsRefusedWhole)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    const QString path = t.folder() + u"过多.txt"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("*c*\xbd\xcc\xca\xa6**/x/*1*\r\n").repeated(TextFile::MaxLines + 1));   // 教师 in GB18030
    file.close();
    const QStringList messages = editor.importText(path).messages;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"超过 100000 行"_s)) << qPrintable(messages[0].left(200));
    EXPECT_TRUE(table().isEmpty());
}

// Bytes neither GB18030 nor UTF-8 are never replaced by guesses: a guess would add a condition
// on a teacher no one wrote.
TEST_F(ConditionTextFileTest, AFileThatIsNotTextIsRefusedNamingItsLineAndChangesNothing)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    ASSERT_NO_FATAL_FAILURE(importOneCondition(editor));
    const QVector<QVariantList> before = table();

    const QString path = t.folder() + u"坏.txt"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TextFile::encodeGb18030(u"*甲*教师**/李四/*1**\r\n"_s) + "*\x80\xFF\x80*"
               + TextFile::encodeGb18030(u"教师**/王伟/*1**\r\n"_s));
    file.close();
    EXPECT_EQ(editor.importText(path).messages,
              QStringList{u"文件“"_s + QDir::toNativeSeparators(path)
                          + u"”第 2 行有无法识别的字节，既不是 GB18030 也不是 UTF-8 编码的文字。没有导入任何条件，原有条件未改动。"_s});
    EXPECT_EQ(table(), before);
}

// A stray LF inside a CRLF line must not store the first half as a condition with the limits it
// lacks filled in: both halves are named, and the file is refused whole.
TEST_F(ConditionTextFileTest, ALineCutShortIsNamedNeverFilledInAndTheFileRefused)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    const QString cut = fullLine(u"06*课程*语文*/高一1/"_s, QStringList(84, u"1"_s));
    const qsizetype at = cut.indexOf(u'*', cut.indexOf(u"/*"_s) + 2 + 38 * 2);   // after the 39th limit
    const QString text = fullLine(u"05*教师**/张三/"_s) + u"\r\n"_s + cut.left(at) + u"\n"_s + cut.mid(at + 1) + u"\r\n"_s
                         + fullLine(u"07*教师**/李四/"_s, {u"0"_s}) + u"\r\n"_s + u"*08*教师**/王五/*1*1*\r\n"_s;
    const QString path = t.folder() + u"断行.txt"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TextFile::encodeGb18030(text));
    file.close();

    const ConditionEditor::TextImportReply reply = editor.importText(path);
    EXPECT_TRUE(reply.messages.isEmpty());
    EXPECT_EQ(reply.faults,
              (QStringList{u"第 2 行只有 39 个条件值，应有 84 个（该行不完整，或被行中的换行符断开）。"_s,
                           u"第 3 行类型不是“课程”或“教师”。"_s,
                           u"第 5 行只有 2 个条件值，应有 84 个（该行不完整，或被行中的换行符断开）。"_s}));
    EXPECT_TRUE(table().isEmpty());

    // The whole lines of that file, alone, come in as written.
    ASSERT_TRUE(TextFile::writeLines(path, {fullLine(u"05*教师**/张三/"_s), fullLine(u"07*教师**/李四/"_s, {u"0"_s})}).ok());
    ASSERT_EQ(editor.importText(path).messages.size(), 1);
    const QVector<QVariantList> rows = table();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0), QVariant(u"05"_s));
    EXPECT_EQ(rows[1].value(0), QVariant(u"07"_s));
    QVariantList limits(84, QVariant(-1.0));
    limits[0] = 0.0;
    EXPECT_EQ(rows[1].mid(4), limits);
}

// A UTF-8 file with one broken sequence may still be valid GB18030: read that way no line has
// the shape of a condition, and the clerk is told the encoding could not be told, not given a
// "类型不是…" for every line.
TEST_F(ConditionTextFileTest, AFileWithNoLineOfItsShapeSaysItsEncodingCouldNotBeTold)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    QByteArray bytes = (fullLine(u"早读*课程*语文*/高一/"_s) + u"\r\n"_s + fullLine(u"会议*教师**/张三/"_s) + u"\r\n"_s).toUtf8();
    bytes[bytes.indexOf("\xE8\xAF\xBE") + 1] = '\xC0';   // a byte of 课 that no UTF-8 sequence has there
    const Result<QString> decoded = TextFile::decode(bytes);
    ASSERT_TRUE(decoded.ok());
    ASSERT_FALSE(decoded->contains(u"课程"_s));   // read as GB18030
    const QString path = t.folder() + u"乱码.txt"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const QStringList messages = editor.importText(path).messages;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"文件中没有一行是文本条件的格式"_s)) << qPrintable(messages[0]);
    EXPECT_TRUE(messages[0].contains(u"无法判断它的编码"_s)) << qPrintable(messages[0]);
    EXPECT_TRUE(table().isEmpty());
}

// A file with a faulty line is refused whole, every faulty line named and 条件 as it was: an
// unknown kind (alone in its file or among good lines), a limit no cell holds, a file of nine
// good lines and two faulty ones.
TEST_F(ConditionTextFileTest, RefusesEveryFileWithAFaultyLineNamingEachOne)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    ASSERT_NO_FATAL_FAILURE(importOneCondition(editor));
    const QVector<QVariantList> before = table();

    const QString good = fullLine(u"好*课程*语文*/高一1/"_s, {u"2"_s});
    const QString student = fullLine(u"甲*学生**/张三/"_s);
    const QString notAllowed = u"”不是 -1、0 或正整数（格中的条件值只能是这些）。"_s;
    QStringList nineAndTwo;
    for (int i = 1; i <= 11; ++i)
        nineAndTwo << (i == 4 ? fullLine(u"坏*课程*数学*/高一1/"_s, {u"1"_s, u"1.5"_s})
                       : i == 10 ? student : fullLine(u"条件%1*教师**/李四/"_s.arg(i)));
    struct Case {
        const char* name;
        QStringList lines;
        QStringList faults;
    };
    const Case cases[] = {
        {"an unknown kind alone", {student}, {u"第 1 行类型不是“课程”或“教师”。"_s}},
        {"an unknown kind among good lines", {good, QString(), student, good}, {u"第 3 行类型不是“课程”或“教师”。"_s}},
        {"1e308", {fullLine(u"大*教师**/张三/"_s, {u"0"_s, u"-1"_s, u"1e308"_s})}, {u"第 1 行第 3 个条件值“1e308"_s + notAllowed}},
        {"-5", {good, fullLine(u"负*教师**/张三/"_s, {u"-5"_s})}, {u"第 2 行第 1 个条件值“-5"_s + notAllowed}},
        {"+1 and past a whole number", {fullLine(u"正*教师**/张三/"_s, {u"+1"_s}), fullLine(u"多*教师**/张三/"_s, {u"99999999999"_s})},
         {u"第 1 行第 1 个条件值“+1"_s + notAllowed, u"第 2 行第 1 个条件值“9999999999…"_s + notAllowed}},
        // Every text field is held to its kind's rule, as the editor holds what it lists.
        {"a field of each kind", {fullLine(u"零\u200B宽*教师**/张三/"_s), fullLine(u"反*教师**/张\u202E三/"_s),
                                  fullLine(u"控*课程*语文*/高一1/\x01"_s), fullLine(u"制\t表*教师**/张三/"_s),
                                  fullLine(u"换*教师**/张三\u0085/"_s), fullLine(u"软*课程*语\u00AD*/高一1/"_s),
                                  fullLine(u"全*课程*语文*/高一１/"_s), fullLine(u"合*教师**/\u0301/"_s), good},
         {u"第 1 行条件名“零□宽”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s,
          u"第 2 行范围“/张□三/”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s,
          u"第 3 行范围“/高一1/□”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s,
          u"第 4 行条件名“制□表”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s,
          u"第 5 行范围“/张三□/”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s,
          u"第 6 行课名“语□”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s,
          u"第 7 行范围中班级“高一１”中有全角的数字或字母（如“１”“Ａ”），与半角的“1”“A”看起来几乎一样，却是另一个。请切换到半角（英文输入状态）重新输入。"_s,
          u"第 8 行范围中教师名“□”中含有前面没有字的附加符号（如单独的声调符号，引号中以“□”标出）。这样的名称看起来与别的名称相同，却被当作另一个，请删去后重新输入。"_s}},
        // A name is held to the editor's length, however long the line.
        {"a name of 100000 characters", {fullLine(QString(100000, u'长') + u"*教师**/张三/"_s)},
         {u"第 1 行条件名“长长长长长长长长长长…”超过100个字，请缩短。"_s}},
        {"nine good lines and two faulty", nineAndTwo,
         {u"第 4 行第 2 个条件值“1.5"_s + notAllowed, u"第 10 行类型不是“课程”或“教师”。"_s}},
    };
    const QString path = t.folder() + u"条件.txt"_s;
    for (const Case& c : cases) {
        ASSERT_TRUE(TextFile::writeLines(path, c.lines).ok()) << c.name;
        const ConditionEditor::TextImportReply reply = editor.importText(path);
        EXPECT_TRUE(reply.messages.isEmpty()) << c.name;
        EXPECT_EQ(reply.faultHeading, u"文本条件文件中有 "_s + QString::number(c.faults.size())
                                          + u" 行不是有效的条件，整个文件没有导入，原有条件未改动："_s)
            << c.name;
        EXPECT_EQ(reply.faults, c.faults) << c.name;
        EXPECT_EQ(table(), before) << c.name;
    }

    // A file of blank lines holds no condition and says so.
    ASSERT_TRUE(TextFile::writeLines(path, {QString(), u"  "_s}).ok());
    EXPECT_EQ(editor.importText(path).messages,
              QStringList{u"文件中没有一行文本条件。没有导入任何条件，原有条件未改动。"_s});
    EXPECT_EQ(table(), before);
}

// What still comes in: names with a middle dot, of one and of four characters, and every limit a
// cell holds (-1, 0, a whole number, and an empty one read as 0).
TEST_F(ConditionTextFileTest, TakesDottedShortAndLongNamesAndEveryLimitACellHolds)
{
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    const QString path = t.folder() + u"条件.txt"_s;
    ASSERT_TRUE(TextFile::writeLines(path, {fullLine(u"会*教师**/阿依古丽·买买提/王/欧阳修文/"_s, {u"-1"_s, u"0"_s, u"12"_s, QString(), u" 3 "_s})})
                    .ok());
    EXPECT_EQ(editor.importText(path).messages.size(), 1);
    const QVector<QVariantList> rows = table();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(0, 9),
              (QVariantList{u"会"_s, u"教师"_s, QString(), u"/阿依古丽·买买提/王/欧阳修文/"_s, -1.0, 0.0, 12.0, 0.0, 3.0}));
}
