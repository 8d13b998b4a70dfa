/*
 * Tests the reply-grid tools: the sort prompt text, how a typed answer becomes a sort field,
 * finding a name in the grid's current order, and exporting the grid to an xlsx workbook. The
 * PlanTable fixture inserts rows into the reply table over a scratch database and builds a
 * ReplyTableModel on it. Each test reloads the model before using it, since rows added afterwards
 * are not seen until then.
 */
#include "choosethree/plantabletools.h"

#include "platform/workbook.h"
#include "selection/replytablemodel.h"
#include "support/testdb.h"
#include "support/zipentry.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct PlanTable {
    TestDb t;
    ReplyTableModel replies{t.db, &t.notifier};

    void add(const QString& number, const QString& name, const QString& choice, const QVariant& score = {})
    {
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 语文分) VALUES (?, ?, ?, ?)"_s,
               {number, name, choice, score});
    }
    QStringList column(const QString& field) const
    {
        QStringList out;
        for (int r = 0; r < replies.rowCount(); ++r)
            out << replies.text(r, field);
        return out;
    }
};

TEST(PlanTableTools, TheSortPromptListsEveryFieldUnderItsNumber)
{
    // Fields are numbered from 0 and each line ends in CRLF, the last one included.
    EXPECT_EQ(PlanTableTools::sortPrompt({u"学号"_s, u"班级"_s, u"姓名"_s}),
              u"请选取排序的字段(序号)：\r\n0:学号\r\n1:班级\r\n2:姓名\r\n"_s);
}

TEST(PlanTableTools, AnAnswerPicksTheFieldOfItsLeadingNumber)
{
    PlanTable p;
    ASSERT_TRUE(p.replies.reload().ok());
    const QStringList& fields = p.replies.fields();
    // The "1 2" case reads field 12, so at least 13 fields are needed.
    ASSERT_GT(fields.size(), 12);
    struct Case {
        QString answer;
        std::optional<QString> key;
    };
    // An empty answer gives the default two-field key. Leading blanks and trailing letters are
    // ignored, and blanks between digits are dropped, so "1 2" reads as 12. An answer with no
    // leading digits picks field 0. Negative, out-of-range or overflowing numbers give no key.
    const QVector<Case> cases{
        {QString(), u"选课回信,导师班"_s},
        {u"4"_s, fields[4]},
        {u"  4"_s, fields[4]},
        {u"4abc"_s, fields[4]},
        {u"1 2"_s, fields[12]},
        {u"x"_s, fields[0]},
        {u"   "_s, fields[0]},
        {u"-1"_s, std::nullopt},
        {QString::number(fields.size()), std::nullopt},
        {QString::number(fields.size() - 1), fields.last()},
        {u"99999999999999999999"_s, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanTableTools::sortKey(c.answer, fields), c.key) << c.answer.toStdString();
}

TEST(PlanTableTools, FindLandsOnTheFirstExactNameInTheCurrentOrder)
{
    PlanTable p;
    p.add(u"2"_s, u"王芳"_s, u"/物理/化学/生物/"_s);
    p.add(u"1"_s, u"王芳"_s, u"/历史/地理/政治/"_s);
    // A name no door takes, and one with a blank after it, held by a plan written elsewhere.
    p.t.storeAsEarlier(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES ('3', ?, '/物理/化学/地理/')"_s, {u"O'Neil"_s});
    p.t.storeAsEarlier(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES ('4', '王芳 ', '/物理/化学/地理/')"_s);
    // The plan opened again: a grid on it now.
    ReplyTableModel replies{p.t.db, &p.t.notifier};
    ASSERT_TRUE(replies.reload().ok());

    EXPECT_EQ(replies.text(PlanTableTools::findName(replies, u"王芳"_s), u"学号"_s), u"2"_s);
    ASSERT_TRUE(replies.sortBy(u"学号"_s).ok());
    // After sorting by 学号, the student numbered 1 is now the first 王芳, so the match follows the
    // grid's current order and not insertion order.
    EXPECT_EQ(replies.text(PlanTableTools::findName(replies, u"王芳"_s), u"学号"_s), u"1"_s);
    EXPECT_EQ(replies.text(PlanTableTools::findName(replies, u"王芳 "_s), u"学号"_s), u"4"_s);
    EXPECT_EQ(replies.text(PlanTableTools::findName(replies, u"O'Neil"_s), u"学号"_s), u"3"_s);
    // Matching is exact: a prefix finds nothing, an empty name finds nothing, and a trailing blank
    // must match.
    EXPECT_EQ(PlanTableTools::findName(replies, u"王"_s), -1);
    EXPECT_EQ(PlanTableTools::findName(replies, QString()), -1);
}

TEST(PlanTableTools, AnEmptyTableExportsItsHeaderRowOnly)
{
    PlanTable p;
    ASSERT_TRUE(p.replies.reload().ok());
    const QString path = p.t.folder() + u"空表.xlsx"_s;
    ASSERT_TRUE(PlanTableTools::exportWorkbook(p.replies, path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    ASSERT_EQ(book->sheets.size(), 1);
    EXPECT_EQ(book->sheets[0].name, u"选课回信"_s);
    ASSERT_EQ(book->sheets[0].rows.size(), 1);
    EXPECT_EQ(book->sheets[0].rows[0], p.replies.fields());
}

TEST(PlanTableTools, TheExportWritesTheRowsInTheGridsOrderWithTheirOwnKinds)
{
    PlanTable p;
    // A choice that looks like a formula must be exported as plain text.
    p.add(u"2"_s, u"乙"_s, u"=1+1"_s, 87.5);
    p.add(u"1"_s, u"甲"_s, u"/物理/化学/生物/"_s);
    p.add(u"3"_s, u"丙"_s, u"/历史/地理/政治/"_s, 90);
    ASSERT_TRUE(p.replies.reload().ok());
    ASSERT_TRUE(p.replies.sortBy(u"学号"_s).ok());
    const QString path = p.t.folder() + u"规划.xlsx"_s;
    ASSERT_TRUE(PlanTableTools::exportWorkbook(p.replies, path).ok());

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const SheetData& sheet = book->sheets[0];
    ASSERT_EQ(sheet.rows.size(), 4);
    const int name = int(p.replies.fields().indexOf(u"姓名"_s));
    const int choice = int(p.replies.fields().indexOf(u"选课回信"_s));
    const int score = int(p.replies.fields().indexOf(u"语文分"_s));
    EXPECT_EQ((QStringList{sheet.cell(1, name), sheet.cell(2, name), sheet.cell(3, name)}),
              (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));
    EXPECT_EQ(sheet.cell(2, choice), u"=1+1"_s);
    // A missing score exports as an empty cell.
    EXPECT_EQ(sheet.cell(1, score), QString());
    EXPECT_EQ(sheet.cell(2, score), u"87.5"_s);

    // In the file itself: no formula anywhere, the score a number cell, the text a string cell.
    const QString xml = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_FALSE(xml.contains(u"<f>"_s));
    // Builds the A1-style reference for a 0-based row and column (up to two letters), then returns
    // the XML of that cell up to its closing tag, or empty if the cell is absent.
    const auto cellXml = [&](int row, int col) {
        const QString ref = QChar(u'A' + col % 26);
        const QString name = (col >= 26 ? QString(QChar(u'A' + col / 26 - 1)) : QString()) + ref
            + QString::number(row + 1);
        const qsizetype at = xml.indexOf(u"<c r=\""_s + name + u'"');
        return at < 0 ? QString() : xml.mid(at, xml.indexOf(u"</c>"_s, at) - at);
    };
    // A number cell carries no type attribute, while text is written as a shared string with
    // t="s".
    EXPECT_FALSE(cellXml(2, score).contains(u"t=\""_s)) << cellXml(2, score).toStdString();
    EXPECT_TRUE(cellXml(2, choice).contains(u"t=\"s\""_s)) << cellXml(2, choice).toStdString();
    // The sheet must hold a column entry for column B.
    EXPECT_TRUE(xml.contains(u"<col min=\"2\" max=\"2\""_s));
}

TEST(PlanTableTools, AWriteThatFailsLeavesNoFileAndSaysWhere)
{
    PlanTable p;
    p.add(u"1"_s, u"甲"_s, u"/物理/化学/生物/"_s);
    ASSERT_TRUE(p.replies.reload().ok());
    // The folder does not exist, so the write must fail, the error must name the file, and no
    // partial file may be left.
    const QString path = p.t.folder() + u"没有的文件夹/规划.xlsx"_s;
    const Status s = PlanTableTools::exportWorkbook(p.replies, path);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(u"规划.xlsx"_s)) << s.error().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
