/*
 * Tests the spreadsheet backups of the reply table and of the unit plan.
 * `PlanBackups::fromReplies` and `fromPlan` take rows as a table model shows them, and
 * `writeReplies` and `writePlan` write the `.xlsx` file. The tests read values back with
 * `WorkbookReader` and open the zip entries for the sheet and style XML to check cell types,
 * borders and column widths. The helpers find a cell's XML by its A1 reference, read its style
 * index, and resolve that index through `cellXfs` and `borders`, both counted in document order.
 */
#include "unitplan/planbackups.h"

#include "planprintingfixture.h"
#include "platform/workbook.h"
#include "selection/replytablemodel.h"
#include "support/zipentry.h"
#include "unitplan/plantablemodel.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The XML of one written cell, empty when the cell was not written.
QString cellXml(const QString& sheetXml, const QString& ref)
{
    // The quote after the reference keeps `A1` from matching `A10`; the lazy `.*?` stops at the
    // first `</c>`, and a cell written as `<c .../>` ends at `/>`.
    const QRegularExpression cell(u"<c r=\""_s + ref + u"\"[^>]*(/>|>.*?</c>)"_s);
    return cell.match(sheetXml).captured(0);
}

// The style index of a written cell (0 when it has none).
int styleOf(const QString& sheetXml, const QString& ref)
{
    const QRegularExpression s(u"\\bs=\"(\\d+)\""_s);
    // A missing cell or one without an `s` attribute gives an empty capture, which `toInt` turns
    // into 0, the default style.
    return s.match(cellXml(sheetXml, ref)).captured(1).toInt();
}

// The four edges (left, right, top, bottom) of a cell style: "" for none, else the line style.
QStringList edgesOf(const QString& stylesXml, int style)
{
    const QRegularExpression xfs(u"<cellXfs[^>]*>(.*?)</cellXfs>"_s, QRegularExpression::DotMatchesEverythingOption);
    const QString cellXfs = xfs.match(stylesXml).captured(1);
    // `xf` entries are numbered from 0 as a cell's `s` attribute counts them; the loop runs to the
    // end and picks out the one at `style`.
    QRegularExpressionMatchIterator it = QRegularExpression(u"<xf [^>]*"_s).globalMatch(cellXfs);
    // Stays -1 when `style` is beyond the list, so no border is chosen and all four edges come
    // back empty.
    int border = -1;
    for (int i = 0; it.hasNext(); ++i) {
        const QString xf = it.next().captured(0);
        if (i == style)
            border = QRegularExpression(u"borderId=\"(\\d+)\""_s).match(xf).captured(1).toInt();
    }
    const QRegularExpression bs(u"<borders[^>]*>(.*?)</borders>"_s, QRegularExpression::DotMatchesEverythingOption);
    const QString borders = bs.match(stylesXml).captured(1);
    // The pattern takes both `<border/>` and `<border>…</border>`, so an empty border still uses
    // up its index.
    QRegularExpressionMatchIterator b =
        QRegularExpression(u"<border(?: [^>]*)?(?:/>|>(.*?)</border>)"_s, QRegularExpression::DotMatchesEverythingOption)
            .globalMatch(borders);
    QString chosen;
    for (int i = 0; b.hasNext(); ++i) {
        const QString xml = b.next().captured(0);
        if (i == border)
            chosen = xml;
    }
    QStringList edges;
    for (const char* edge : {"left", "right", "top", "bottom"})
        edges << QRegularExpression(u"<"_s + QLatin1StringView(edge) + u" style=\"(\\w+)\""_s).match(chosen).captured(1);
    return edges;
}

// Three replies inserted out of `学号` order, with one null `选课回信` and one null `物理分`, so both
// sorting and null cells show in the file.
struct ThreeReplies : PlanPrintingDb {
    ThreeReplies()
    {
        exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 物理分) VALUES ('003', '丙', '/物理/化学/生物/', 88.5)"_s);
        exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 物理分) VALUES ('001', '甲', NULL, 90)"_s);
        exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 物理分) VALUES ('002', '乙', '/历史/地理/政治/', NULL)"_s);
    }
};

} // namespace

// Three records give a framed range A1 to the last column of row 4, row 4 the last record in the
// grid's order; a score stays a number, a number stored as text stays text, a null cell is empty.
TEST(PlanBackups, RepliesInGridOrderFramedAndCentred)
{
    ThreeReplies db;
    ReplyTableModel replies(db.db, &db.notifier);
    ASSERT_TRUE(replies.reload().ok());
    // After sorting by `学号`, sheet rows 1 to 3 hold `001` (`甲`), `002` and `003` (`丙`).
    ASSERT_TRUE(replies.sortBy(u"学号"_s).ok());
    const QString path = db.folder() + u"回信.xlsx"_s;
    ASSERT_TRUE(PlanBackups::writeReplies(PlanBackups::fromReplies(replies), path).ok());

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const SheetData& sheet = book->active();
    EXPECT_EQ(sheet.name, u"选课回信统计表"_s);
    ASSERT_EQ(sheet.rows.size(), 4);
    // The header row is the model's field list in its order, so field indexes from the model
    // address sheet columns.
    const int columns = int(replies.fields().size());
    ASSERT_EQ(sheet.rows[0].size(), columns);
    EXPECT_EQ(sheet.rows[0], replies.fields());
    const int name = int(replies.fields().indexOf(u"姓名"_s));
    const int choice = int(replies.fields().indexOf(u"选课回信"_s));
    const int score = int(replies.fields().indexOf(u"物理分"_s));
    EXPECT_EQ(sheet.cell(1, name), u"甲"_s);
    EXPECT_EQ(sheet.cell(3, name), u"丙"_s);
    EXPECT_EQ(sheet.cell(3, choice), u"/物理/化学/生物/"_s);
    EXPECT_EQ(sheet.cell(1, choice), QString());
    // The reader gives the number back as its text, `88.5`.
    EXPECT_EQ(sheet.cell(3, score), u"88.5"_s);

    const QString xml = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(zipEntry(path, "xl/styles.xml"));
    // Converts a zero-based row and column to an A1 reference in bijective base 26. Column 0 gives
    // `A`; column 26 gives `AA`: c=27 gives `A`, then c=(27-1)/26=1 gives another `A`. The row is
    // shifted by one.
    const auto ref = [](int row, int col) -> QString {
        std::string letters;
        for (int c = col + 1; c > 0; c = (c - 1) / 26)
            letters.insert(letters.begin(), char('A' + (c - 1) % 26));
        return QString::fromStdString(letters) + QString::number(row + 1);
    };
    // In SpreadsheetML a cell without a `t` attribute holds a number; `t="s"` or an inline string
    // marks text.
    EXPECT_FALSE(cellXml(xml, ref(3, score)).contains(u"t=\""_s)) << "a score is a number";
    EXPECT_TRUE(cellXml(xml, ref(1, 0)).contains(u"t=\""_s)) << "学号 stays text";
    const int last = columns - 1;
    struct Edge {
        int row, col;
        QStringList edges;   // left, right, top, bottom
    };
    // The outer edges of the range are medium and inner edges thin: corners get two medium edges,
    // while row 2 column 1 lies inside and is thin all round.
    const Edge cases[] = {
        {0, 0, {u"medium"_s, u"thin"_s, u"medium"_s, u"thin"_s}},
        {0, last, {u"thin"_s, u"medium"_s, u"medium"_s, u"thin"_s}},
        {2, 1, {u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}},
        {1, choice, {u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}},   // a null cell keeps its lines
        {3, 0, {u"medium"_s, u"thin"_s, u"thin"_s, u"medium"_s}},
        {3, last, {u"thin"_s, u"medium"_s, u"thin"_s, u"medium"_s}},
    };
    for (const Edge& e : cases)
        EXPECT_EQ(edgesOf(styles, styleOf(xml, ref(e.row, e.col))), e.edges) << e.row << "," << e.col;
    // Row index 4 is the fifth sheet row, just below the last record.
    EXPECT_TRUE(cellXml(xml, ref(4, 0)).isEmpty()) << "nothing below the records";
}

// The plan as the grid shows it: every field in table order, rows in its sort and filter, counts
// as numbers; an empty plan gives the header row alone.
TEST(PlanBackups, PlanInGridOrderAndFilter)
{
    PlanPrintingDb db;
    // The filter keeps the two `物走` units, and the descending sort puts `物走3` (30) before `物走2`
    // (20).
    db.addUnit({u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, 20, u"高一2"_s, u"/甲/"_s});
    db.addUnit({u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, 10, QVariant(), u"/乙/"_s});
    db.addUnit({u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, 30, u"高一3"_s, u"/丙/"_s});
    PlanTableModel plan(db.db, &db.notifier);
    plan.setFilter(u"走一"_s, u"物走"_s);
    ASSERT_TRUE(plan.sortBy(u"学生数 DESC"_s).ok());
    ASSERT_EQ(plan.rowCount(), 2);

    const QString path = db.folder() + u"计划.xlsx"_s;
    ASSERT_TRUE(PlanBackups::writePlan(PlanBackups::fromPlan(plan), path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const SheetData& sheet = book->active();
    EXPECT_EQ(sheet.name, u"走班单元计划表"_s);
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0], plan.fields());
    EXPECT_EQ(sheet.cell(0, 0), u"编号"_s);
    // Column 4 holds `单元名称` and column 7 `学生数`, the same column as `H` below; `I` is the next
    // field, `上课地点`.
    EXPECT_EQ(sheet.cell(1, 4), u"物走3"_s);
    EXPECT_EQ(sheet.cell(2, 4), u"物走2"_s);
    EXPECT_EQ(sheet.cell(1, 7), u"30"_s);
    const QString xml = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(cellXml(xml, u"H2"_s).contains(u"t=\""_s)) << "学生数 is a number";
    EXPECT_TRUE(cellXml(xml, u"I2"_s).contains(u"t=\""_s)) << "上课地点 is text";
    // Stored widths carry the file format's padding: A and C on share one, B is half as wide again.
    const auto widthOf = [&](int first) {
        // Reads the width of the `<col>` element whose `min` is the given one-based column.
        const QRegularExpression col(u"<col min=\""_s + QString::number(first) + u"\"[^>]*width=\"([0-9.]+)\""_s);
        return col.match(xml).captured(1).toDouble();
    };
    // The stored width exceeds the standard width by more than a quarter, the padding the format
    // adds.
    EXPECT_GT(widthOf(1), WorkbookStandard::ColumnWidth * 1.25);
    EXPECT_DOUBLE_EQ(widthOf(3), widthOf(1));
    EXPECT_GT(widthOf(2), widthOf(1) * 1.4);
    EXPECT_LT(widthOf(2), widthOf(1) * 1.5);

    PlanPrintingDb empty;
    PlanTableModel none(empty.db, &empty.notifier);
    ASSERT_TRUE(none.reload().ok());
    const QString emptyPath = empty.folder() + u"空.xlsx"_s;
    // A plan with no rows still writes its header row.
    ASSERT_TRUE(PlanBackups::writePlan(PlanBackups::fromPlan(none), emptyPath).ok());
    const Result<WorkbookData> header = WorkbookReader::read(emptyPath);
    ASSERT_TRUE(header.ok());
    ASSERT_EQ(header->active().rows.size(), 1);
    EXPECT_EQ(header->active().rows[0], none.fields());
}

TEST(PlanBackups, AFailedWriteSaysSoAndLeavesNoFile)
{
    PlanPrintingDb db;
    const QString path = db.folder() + u"无此文件夹/计划.xlsx"_s;
    // A one-field, one-row table written into a folder that does not exist.
    const Status s = PlanBackups::writePlan({{u"编号"_s}, {{1}}}, path);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.error().isEmpty());
    // A failed write leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}
