/*
 * Exercises the import of a student sheet from a workbook in three layers. SheetFile writes rows
 * to an .xlsx in a temporary folder and reads them back as an ImportSheet. The ImportSheet reports
 * trimmed titles, a numbered listing, whether row 1 is a title row and where the data end.
 * takeRows passes each data row through a ColumnMapping, whose columns follow the order of its
 * fields, and through a per-row check that may refuse the row; refusedRowsText formats those
 * refusals. ColumnMappingQuestions asks for the sheet and the mapping through ScriptedDialogs,
 * whose queued answers and recorded questions let each test script and inspect the conversation.
 */
#include "core/columnmapping.h"
#include "widgets/columnmappingquestions.h"

#include "support/scripteddialogs.h"
#include "sheetfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A small workbook written the way a school's own sheet would be: row 1 titles, then data.
class SheetFile {
public:
    // m_dir is built before this body runs, so path() already names a folder when the file is
    // written; the file lasts only as long as this object, since the temporary folder is removed
    // with it.
    explicit SheetFile(const QVector<QStringList>& rows) { writeSheetFile(path(), rows); }
    QString path() const { return m_dir.path() + u"/名单.xlsx"_s; }

    // A failed read is recorded as a test failure but does not stop the test: it goes on with an
    // ImportSheet over an empty SheetData, and the checks that follow fail on their own.
    ImportSheet read() const
    {
        Result<WorkbookData> book = WorkbookReader::read(path());
        EXPECT_TRUE(book.ok()) << book.error().toStdString();
        return ImportSheet(book ? book->active() : SheetData{});
    }

private:
    QTemporaryDir m_dir;
};

// Titles are numbered from 1 to count, matching the sheet's own column numbers; numberedTitles(3)
// gives 列1, 列2, 列3.
QStringList numberedTitles(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << u"列"_s + QString::number(i);
    return out;
}

// An empty column between titles hides no title after it: each keeps its column's number.
TEST(ImportSheet, TitlesLoseTheirBlanksAndAnEmptyColumnHidesNoLaterTitle)
{
    const SheetFile file({{u" 年 级"_s, u"班级"_s, u"姓名 "_s, QString(), u"手机号"_s}});
    const ImportSheet sheet = file.read();
    // Blanks are removed inside a title as well as at its ends (" 年 级" becomes 年级), and the empty
    // fourth title stays in place as an empty string.
    EXPECT_EQ(sheet.titles(), (QStringList{u"年级"_s, u"班级"_s, u"姓名"_s, QString(), u"手机号"_s}));
    EXPECT_TRUE(sheet.hasTitleRow());
    // The listing skips column 4 but still numbers 手机号 as 5; each entry is the number, a colon,
    // the title, three spaces and CRLF.
    EXPECT_EQ(sheet.listing(), u"1:年级   \r\n2:班级   \r\n3:姓名   \r\n5:手机号   \r\n"_s);
}

TEST(ImportSheet, ThirtyTitlesAreListedAndLaterColumnsStillRead)
{
    // The sheet has 35 titles and one data row of 35 values, 值1 to 值35.
    QStringList titles = numberedTitles(35);
    QStringList row = numberedTitles(35);
    row.replaceInStrings(u"列"_s, u"值"_s);
    const SheetFile file({titles, row});
    const ImportSheet sheet = file.read();
    // Only the first 30 titles are kept, yet cell(2, 33) further down still reads 值33 from row 2,
    // column 33.
    ASSERT_EQ(sheet.titles().size(), 30);
    EXPECT_EQ(sheet.titles().last(), u"列30"_s);
    EXPECT_TRUE(sheet.listing().endsWith(u"30:列30   \r\n"_s));
    EXPECT_EQ(sheet.cell(2, 33), u"值33"_s);
}

TEST(ImportSheet, NoTitleRowWhenA1IsEmptyOrAllFiftyTitlesAreFilled)
{
    // A1 is empty, so the sheet has no title row even though B1 holds 班级.
    const SheetFile noFirst({{QString(), u"班级"_s}, {u"高一"_s, u"3"_s}});
    EXPECT_FALSE(noFirst.read().hasTitleRow());
    // Fifty filled titles count as no title row, while 49 still do.
    const SheetFile fifty({numberedTitles(50)});
    EXPECT_FALSE(fifty.read().hasTitleRow());
    const SheetFile fortyNine({numberedTitles(49)});
    EXPECT_TRUE(fortyNine.read().hasTitleRow());
}

TEST(ImportSheet, DataEndAtTheFirstRowMissingColumnOneOrTwo)
{
    // Row 3 holds only blanks in column 2, which counts as missing, so the data end at row 3 and
    // row 4 (王芳) lies past the end.
    const SheetFile file({{u"班级"_s, u"姓名"_s},
                          {u"3"_s, u"张伟"_s},
                          {u"3"_s, u"  "_s},
                          {u"4"_s, u"王芳"_s}});
    EXPECT_EQ(file.read().endRow(), 3);
    const SheetFile noData({{u"班级"_s, u"姓名"_s}, {QString(), u"张伟"_s}});
    // With column 1 empty on row 2, the end row is 2, the row right after the titles, so there is
    // no data row.
    EXPECT_EQ(noData.read().endRow(), 2);
}

// One answer typed into the mapping question and the column it must yield; std::nullopt stands for
// no answer at all.
struct AnswerCase {
    std::optional<QString> answer;
    int column;
};

class MappingAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MappingAnswer, NamesTheColumn)
{
    EXPECT_EQ(ColumnMapping::columnFromAnswer(GetParam().answer), GetParam().column);
}

// Absent, empty, blank and negative answers all leave the field out. Surrounding spaces are
// trimmed (" 33 " gives 33), "2.6" gives 3, and text that is no number gives 0.
INSTANTIATE_TEST_SUITE_P(Answers, MappingAnswer, ::testing::Values(
    AnswerCase{std::nullopt, ColumnMapping::LeftOut},
    AnswerCase{u""_s, ColumnMapping::LeftOut},
    AnswerCase{u"   "_s, ColumnMapping::LeftOut},
    AnswerCase{u"-1"_s, ColumnMapping::LeftOut},
    AnswerCase{u"3"_s, 3},
    AnswerCase{u" 33 "_s, 33},
    AnswerCase{u"2.6"_s, 3},
    AnswerCase{u"甲"_s, 0}));

TEST(ColumnMapping, RowsComeThroughTheMappingAndRefusedRowsAreListed)
{
    const SheetFile file({{u"班级"_s, u"姓名"_s, u"手机号"_s},
                          {u"3"_s, u"张伟"_s, u"13800000001"_s},
                          {u"3"_s, u"李娜"_s, u"138"_s},
                          {u"4"_s, u" 王芳 "_s, QString()},
                          {QString(), u"  "_s, QString()}});
    const ImportSheet sheet = file.read();
    // Fields 姓名, 性别, 手机号 and 行政班号 read columns 2, none, 3 and 1. Each taken row's values therefore
    // follow field order, and the left-out 性别 comes through as an empty string.
    const ColumnMapping mapping{{u"姓名"_s, u"性别"_s, u"手机号"_s, u"行政班号"_s},
                                {2, ColumnMapping::LeftOut, 3, 1}};
    // The check sees the mapped values, so values[2] is 手机号; returning text refuses the row with
    // that reason, and std::nullopt takes it.
    const MappedRows taken = takeRows(sheet, mapping, [](QStringList& values) -> std::optional<QString> {
        if (!values[2].isEmpty() && values[2].size() != 11)
            return u"手机号不是11位"_s;
        return std::nullopt;
    });
    // Row 5 is empty in columns 1 and 2, so it ends the data. Of rows 2 to 4, row 3 is refused for
    // its three-digit phone, and rows 2 and 4 are taken, with 王芳 trimmed.
    EXPECT_EQ(taken.endRow, 5);
    ASSERT_EQ(taken.rows.size(), 2);
    EXPECT_EQ(taken.rows[0].sheetRow, 2);
    EXPECT_EQ(taken.rows[0].values, (QStringList{u"张伟"_s, QString(), u"13800000001"_s, u"3"_s}));
    EXPECT_EQ(taken.rows[1].sheetRow, 4);
    EXPECT_EQ(taken.rows[1].values, (QStringList{u"王芳"_s, QString(), QString(), u"4"_s}));
    ASSERT_EQ(taken.refused.size(), 1);
    // A refusal is printed as 第 N 行： followed by the reason, N being the sheet row.
    EXPECT_EQ(refusedRowsText(taken.refused), u"第 3 行：手机号不是11位"_s);
}

// The data end at the first row missing column 1 or 2. Text on that row or below it, in column 1
// up to the last mapped one, would be dropped without a word (a blank line, a merged cell, a
// formula read empty): the end row is refused, listed after the faulty rows above it. Blank rows
// at the end, and text in a column the mapping does not read, end the data as before.
TEST(ColumnMapping, TextOnOrBelowTheEndRowRefusesIt)
{
    // %1 takes the number of rows below the end row that hold text in column 1 up to the last
    // mapped column.
    const QString below = u"第1列或第2列为空，但它下面还有 %1 行写有内容：这一行以下的行不会被读入，表格可能已损坏"
                          "（空行、合并的单元格或没有保存值的公式）。请删去空行或补上第1列和第2列后再导入。"_s;
    const QString onIt = u"第1列或第2列为空，但这一行写有内容：这一行不会被读入。请补上第1列和第2列或删去这一行后再导入。"_s;
    const QStringList zhang{u"3"_s, u"张伟"_s, u"13800000001"_s};
    // Each case lists rows from row 2 on. In the first, row 3 is blank and ends the data, and rows
    // 4 and 5 below it hold text, so row 3 is refused with below.arg(2) and only row 2 is taken.
    // With a faulty row 2 above a gap at row 4, both refusals are listed, row 2 first.
    const struct Case {
        const char* name;
        QVector<QStringList> rows;   // below the titles, from row 2
        QString refused;             // refusedRowsText of the refused rows
        int taken;
    } cases[] = {
        {"a blank row between students", {zhang, {}, {u"4"_s, u"王芳"_s}, {u"4"_s, u"李娜"_s}},
         u"第 3 行："_s + below.arg(2), 1},
        {"a merged class cell read empty below its first row", {zhang, {QString(), u"李娜"_s}, {u"4"_s, u"王芳"_s}},
         u"第 3 行："_s + below.arg(1), 1},
        {"a student without a class on the last row", {zhang, {QString(), u"赵六"_s, u"13800000004"_s}},
         u"第 3 行："_s + onIt, 1},
        {"only a phone below the gap", {zhang, {}, {QString(), QString(), u"13800000004"_s}},
         u"第 3 行："_s + below.arg(1), 1},
        {"a faulty row above the gap", {{u"3"_s, u"李娜"_s, u"138"_s}, zhang, {}, {u"4"_s, u"王芳"_s}},
         u"第 2 行：手机号不是11位\n第 4 行："_s + below.arg(1), 1},
        {"trailing blank rows", {zhang, {u" "_s, u" "_s, u" "_s}, {}}, QString(), 1},
        {"a note past the last mapped column", {zhang, {}, {QString(), QString(), QString(), u"制表：王老师"_s}},
         QString(), 1},
        {"a name with a middle dot", {zhang, {u"4"_s, u"阿依古丽·买买提"_s}}, QString(), 2},
    };
    // Columns 2, 3 and 1 are read, so column 3 is the last mapped one, and a note in column 4 is
    // ignored rather than refusing the end row.
    const ColumnMapping mapping{{u"姓名"_s, u"手机号"_s, u"行政班号"_s}, {2, 3, 1}};
    for (const Case& c : cases) {
        SheetData data;
        // A four-column title row with an empty fourth title, so a note in column 4 lies in the
        // sheet but outside the mapping.
        data.rows << QStringList{u"班级"_s, u"姓名"_s, u"手机号"_s, QString()};
        for (QStringList row : c.rows) {
            // Every row is padded to four cells; an empty case row {} becomes four empty cells, a
            // blank row.
            while (row.size() < 4)
                row << QString();
            data.rows << row;
        }
        // The ImportSheet is built from the SheetData directly, without a file; with the fields
        // 姓名, 手机号 and 行政班号, the phone is values[1].
        const MappedRows taken = takeRows(ImportSheet(data), mapping, [](QStringList& values) -> std::optional<QString> {
            if (!values[1].isEmpty() && values[1].size() != 11)
                return u"手机号不是11位"_s;
            return std::nullopt;
        });
        EXPECT_EQ(refusedRowsText(taken.refused), c.refused) << c.name;
        EXPECT_EQ(taken.rows.size(), c.taken) << c.name;
    }
}

// The table name shown in each question, the hint appended to it, and requiredRefusal, the message
// shown when a required field is left out.
const MappingTexts kTexts{u"学生表"_s, u"(输入空值或点击 取消 则不导入内容到该列)"_s, u"班级和姓名不能为空， 请重新选择！"_s};

TEST(ColumnMappingQuestions, AskFieldByFieldAndAgainWhileARequiredFieldIsLeftOut)
{
    const SheetFile file({{u"班级"_s, u"姓名"_s}, {u"3"_s, u"张伟"_s}});
    const ImportSheet sheet = file.read();
    ScriptedDialogs d;
    // First round: 行政班号 from column 1 and 姓名 left out; second round: columns 1 and 2.
    d.answerInput(u"1"_s);
    d.answerInput(QString());   // 姓名 left out: refused, asked again
    d.answerInput(u"1"_s);
    d.answerInput(u"2"_s);
    ColumnMappingQuestions q(d);
    // The first list holds the fields asked for, in order, and the second holds the required ones.
    const std::optional<ColumnMapping> m = q.askMapping(sheet, {u"行政班号"_s, u"姓名"_s}, {u"行政班号"_s, u"姓名"_s}, kTexts);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->columns, (QVector<int>{1, 2}));
    // Five dialogs: two questions, the refusal message, then both questions again.
    ASSERT_EQ(d.asked().size(), 5);
    EXPECT_EQ(d.asked()[2].kind, u"message"_s);
    EXPECT_EQ(d.asked()[2].text, kTexts.requiredRefusal);
    // The question for 姓名 embeds the sheet's listing, the field name and the hint from kTexts.
    EXPECT_EQ(d.asked()[1].text,
              u"经检查：所选EXCEL表<首行默认为标题行>,内有下列栏目内容：\n1:班级   \r\n2:姓名   \r\n\n\n请问排课系统学生表中的： '姓名' "
              u"列将从EXCEL表中的哪个栏目中取值？请把此指定栏目（：前的编号）输入到下框：\n(输入空值或点击 取消 则不导入内容到该列)"_s);
}

TEST(ColumnMappingQuestions, ARoundThatMapsNothingEndsTheQuestions)
{
    const SheetFile file({{u"班级"_s, u"姓名"_s}});
    ScriptedDialogs d;
    // Both fields are cancelled, so nothing is mapped and the questions end after two dialogs with
    // no refusal, even though 姓名 is required.
    d.answerInputCancel();
    d.answerInputCancel();
    ColumnMappingQuestions q(d);
    EXPECT_FALSE(q.askMapping(file.read(), {u"行政班号"_s, u"姓名"_s}, {u"姓名"_s}, kTexts).has_value());
    EXPECT_EQ(d.asked().size(), 2);
}

TEST(ColumnMappingQuestions, SheetQuestionEndsQuietlyOnCancelAndSaysWhyOtherwise)
{
    ScriptedDialogs cancelled;
    // An empty file answer ends askSheet with no sheet and no message.
    cancelled.answerFile(QString());
    EXPECT_FALSE(ColumnMappingQuestions(cancelled).askSheet().has_value());
    EXPECT_TRUE(cancelled.messages().isEmpty());

    QTemporaryDir dir;
    const QString junk = dir.path() + u"/坏.xlsx"_s;
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file that is not a workbook is refused with exactly one message.
    f.write("not a workbook");
    f.close();
    ScriptedDialogs broken;
    broken.answerFile(junk);
    EXPECT_FALSE(ColumnMappingQuestions(broken).askSheet().has_value());
    ASSERT_EQ(broken.messages().size(), 1);

    const SheetFile untitled({{QString(), u"姓名"_s}});
    ScriptedDialogs empty;
    empty.answerFile(untitled.path());
    ColumnMappingQuestions emptyQuestions(empty);
    const std::optional<ImportSheet> untitledSheet = emptyQuestions.askSheet();
    ASSERT_TRUE(untitledSheet.has_value());
    // The sheet is still returned; only acceptsTitles refuses it, with noTitleRowMessage, because
    // A1 is empty.
    EXPECT_FALSE(emptyQuestions.acceptsTitles(*untitledSheet));
    EXPECT_EQ(empty.messages(), QStringList{ColumnMappingQuestions::noTitleRowMessage()});

    // A banner above the titles (replies, roster and choice changes all map through here).
    const SheetFile bannered({{u"高一选课回信"_s}, {u"班级"_s, u"姓名"_s}, {u"3"_s, u"张伟"_s}});
    ScriptedDialogs banner;
    banner.answerFile(bannered.path());
    ColumnMappingQuestions bannerQuestions(banner);
    const std::optional<ImportSheet> banneredSheet = bannerQuestions.askSheet();
    ASSERT_TRUE(banneredSheet.has_value());
    // Row 1 holds a single title, so the titles are refused, and the message names that title and
    // says titles belong in row 1.
    EXPECT_FALSE(bannerQuestions.acceptsTitles(*banneredSheet));
    ASSERT_EQ(banner.messages().size(), 1);
    EXPECT_TRUE(banner.messages().first().startsWith(u"EXCEL表第 1 行只有一个标题“高一选课回信”"_s))
        << qPrintable(banner.messages().first());
    EXPECT_TRUE(banner.messages().first().contains(u"各列标题须写在第 1 行"_s));

    const SheetFile good({{u"班级"_s, u"姓名"_s}, {u"3"_s, u"张伟"_s}});
    ScriptedDialogs fine;
    fine.answerFile(good.path());
    const std::optional<ImportSheet> sheet = ColumnMappingQuestions(fine).askSheet();
    ASSERT_TRUE(sheet.has_value());
    // A second ColumnMappingQuestions on the same dialogs accepts the titles 班级 and 姓名 without a
    // message; cell(2, 2) reads row 2, column 2.
    EXPECT_TRUE(ColumnMappingQuestions(fine).acceptsTitles(*sheet));
    EXPECT_TRUE(fine.messages().isEmpty());
    EXPECT_EQ(sheet->cell(2, 2), u"张伟"_s);
}

} // namespace
