/*
 * Tests `SheetGrid`, a sheet model whose `box` draws four edges and whose `rule` draws one edge of
 * a cell. A cell's edge and its neighbour's facing edge are one line, the heavier line wins, and
 * merging removes the inner edges of the merged range. Other tests check which merges are refused,
 * writing several grids with `writeWorkbook` and reading them back, width and height factors, and
 * what a failed write leaves behind. `Edges`, `edgesOf` and `show` pull the four edges out of a
 * `CellFormat` so they can be compared and printed.
 */
#include "export/sheetgrid.h"

#include "exportfixture.h"
#include "support/zipentry.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

using Edge = SheetGrid::Edge;
using Line = SheetGrid::Line;
constexpr Line None = Line::None;
constexpr Line Thin = Line::Thin;
constexpr Line Medium = Line::Medium;

// The defaulted `==` lets `EXPECT_EQ` compare all four edges at once.
struct Edges {
    Line top, bottom, left, right;
    bool operator==(const Edges&) const = default;
};

Edges edgesOf(const CellFormat& f)
{
    return {f.top, f.bottom, f.left, f.right};
}

std::string show(const Edges& e)
{
    // Prints each `Line` as its underlying integer, so a failure shows the numbers of the enum.
    const auto n = [](Line l) { return std::to_string(static_cast<int>(l)); };
    return "top " + n(e.top) + " bottom " + n(e.bottom) + " left " + n(e.left) + " right " + n(e.right);
}


} // namespace

// Grid coordinates start at 1. "thin after medium" sets (2,2)'s left to `Medium`; the later thin
// `box(2,1)` draws that same line as (2,1)'s right but leaves it `Medium`. `rule(4,4, Right)`
// still counts because it lies on the table's edge, while `rule(9,9)` lies outside the 4×4 grid.
TEST(SheetGrid, RulesMeetOnSharedLinesTheHeavierWinsAndMergesKeepTheirOuterEdges)
{
    const struct {
        const char* what;
        std::function<void(SheetGrid&)> draw;
        int row, col;
        Edges expected;
    } cases[] = {
        {"a thin box", [](SheetGrid& g) { g.box(2, 2, Thin); }, 2, 2, {Thin, Thin, Thin, Thin}},
        {"the neighbour below sees the box's bottom as its top",
         [](SheetGrid& g) { g.box(2, 2, Thin); }, 3, 2, {Thin, None, None, None}},
        {"a medium bottom is the next cell's medium top",
         [](SheetGrid& g) { g.rule(1, 3, Edge::Bottom, Medium); }, 2, 3, {Medium, None, None, None}},
        {"a medium right is the next cell's medium left",
         [](SheetGrid& g) { g.rule(2, 1, Edge::Right, Medium); }, 2, 2, {None, None, Medium, None}},
        {"medium after thin wins",
         [](SheetGrid& g) { g.box(2, 2, Thin); g.rule(2, 2, Edge::Top, Medium); }, 2, 2, {Medium, Thin, Thin, Thin}},
        {"thin after medium does not weaken it",
         [](SheetGrid& g) { g.rule(2, 2, Edge::Left, Medium); g.box(2, 2, Thin); g.box(2, 1, Thin); },
         2, 2, {Thin, Thin, Medium, Thin}},
        {"the neighbour's thin box does not weaken a medium facing edge",
         [](SheetGrid& g) { g.rule(2, 2, Edge::Right, Medium); g.box(2, 3, Thin); }, 2, 2, {None, None, None, Medium}},
        {"a merged range's first cell keeps its outer edges only",
         [](SheetGrid& g) {
             // The first cell's right edge is inside the merge and is cleared, while its top,
             // raised to `Medium` after merging, stays an outer edge.
             for (int c = 1; c <= 3; ++c)
                 g.box(1, c, Thin);
             g.merge(1, 1, 1, 3);
             g.rule(1, 1, Edge::Top, Medium);
         },
         1, 1, {Medium, Thin, Thin, None}},
        {"a merged range's middle cell has no inner edges",
         [](SheetGrid& g) {
             for (int c = 1; c <= 3; ++c)
                 g.box(1, c, Medium);
             // The middle cell keeps the medium top and bottom from its box, but both of its sides
             // lie inside the merge.
             g.merge(1, 1, 1, 3);
         },
         1, 2, {Medium, Medium, None, None}},
        {"a vertical merge's last cell keeps its bottom and sides",
         [](SheetGrid& g) {
             for (int r = 1; r <= 3; ++r)
                 g.box(r, 1, Thin);
             // In a vertical merge the last cell's top is the inner line it shares with the cell
             // above, so only its bottom and sides remain.
             g.merge(1, 1, 3, 1);
             g.rule(3, 1, Edge::Bottom, Medium);
         },
         3, 1, {None, Medium, Thin, Thin}},
        {"a rule outside the table is dropped",
         [](SheetGrid& g) { g.rule(9, 9, Edge::Top, Medium); g.rule(4, 4, Edge::Right, Medium); },
         4, 4, {None, None, None, Medium}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh 4×4 grid, so no case sees another's lines.
        SheetGrid grid(u"表"_s, 4, 4);
        c.draw(grid);
        const Edges got = edgesOf(grid.format(c.row, c.col));
        EXPECT_EQ(got, c.expected) << c.what << ": " << show(got);
    }
}

// The second merge shares cell (1,3) with the first and is dropped, the one-cell merge is dropped,
// and the reversed range is kept in normal order as "2,5:3,5".
TEST(SheetGrid, OverlappingOrSingleCellMergesAreRefused)
{
    SheetGrid grid(u"表"_s, 5, 5);
    grid.merge(1, 1, 1, 3);
    grid.merge(1, 3, 2, 4);   // overlaps the first
    grid.merge(4, 4, 4, 4);   // one cell
    grid.merge(3, 5, 2, 5);   // given backwards
    ASSERT_EQ(grid.merges().size(), 2);
    EXPECT_EQ(mergeTexts(grid.merges(), 0), (QStringList{u"1,1:1,3"_s, u"2,5:3,5"_s}));
}

// A slash is not allowed in an Excel sheet name, so it becomes "高一_1", and the repeated "汇总"
// becomes "汇总 (2)". `readBack` indexes from 0, so grid cell (1,1) is read as `cell(0,0)`, and the
// number 7 reads back as "7".
TEST(SheetGrid, WrittenSheetsReadBackInTabOrderWithTextsNumbersMergesAndTheActiveSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);
    SheetGrid first(u"汇总"_s, 3, 3);
    first.setText(1, 1, u"星期一"_s);
    first.merge(1, 1, 1, 3);
    first.setNumber(2, 2, 7);
    first.box(3, 3, Thin);
    first.rule(1, 3, Edge::Right, Medium);
    SheetGrid second(u"高一/1"_s, 2, 2);   // a name Excel refuses gets a usable one
    second.setText(2, 2, u"语文  张三"_s);
    second.setWrap(2, 2);
    SheetGrid third(u"汇总"_s, 1, 1);
    // The sheets are written in tab order, and 1 makes the second sheet the active one.
    ASSERT_TRUE(writeWorkbook({first, second, third}, 1, path).ok());

    const WorkbookData book = readBack(path);
    EXPECT_EQ(sheetNames(book), (QStringList{u"汇总"_s, u"高一_1"_s, u"汇总 (2)"_s}));
    EXPECT_EQ(book.activeSheet, 1);
    ASSERT_EQ(book.sheets.size(), 3);
    EXPECT_EQ(book.sheets[0].cell(0, 0), u"星期一"_s);
    EXPECT_EQ(book.sheets[0].cell(1, 1), u"7"_s);
    EXPECT_EQ(mergeTexts(book.sheets[0].merges, 1), QStringList{u"1,1:1,3"_s});
    EXPECT_EQ(book.sheets[1].cell(1, 1), u"语文  张三"_s);

    // Each edge reaches the file on its own side, and the merged heading's other cells keep
    // their own formats.
    const QByteArray styles = zipEntry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<bottom style=\"thin\">")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("<right style=\"medium\">"));
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    // C1 is the merge's last cell and also carries the medium right rule, so its `s` attribute
    // shows it keeps a format of its own.
    EXPECT_TRUE(sheet.contains("<c r=\"C1\" s=\"")) << sheet.toStdString();
}

// A column without its own factor uses the common one at any index, even 500, and rows default to
// 1. In the file, column 1 gets its own `<col>` and columns 2 to 16384, Excel's last column, share
// one. Row 2's height is 30 for factor 2, which puts the standard row at 15.
TEST(SheetGrid, WidthsAndHeightsAreFactorsOfTheStandardCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);
    SheetGrid sheet(u"表"_s, 2, 3);
    sheet.setCommonColumnFactor(1.25);
    sheet.setColumnFactor(1, 0.5);
    sheet.setRowFactor(2, 2);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(1), 0.5);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(2), 1.25);
    EXPECT_DOUBLE_EQ(sheet.columnFactor(500), 1.25);
    EXPECT_DOUBLE_EQ(sheet.rowFactor(1), 1);
    EXPECT_DOUBLE_EQ(sheet.rowFactor(2), 2);
    ASSERT_TRUE(writeWorkbook({sheet}, 0, path).ok());

    const QByteArray xml = zipEntry(path, "xl/worksheets/sheet1.xml");
    for (const char* expected : {"<col min=\"1\" max=\"1\"", "<col min=\"2\" max=\"16384\"", "ht=\"30\""})
        EXPECT_TRUE(xml.contains(expected)) << expected;
}

// When the folder is missing, the error names the path with native separators and no file appears.
TEST(SheetGrid, AFailedWriteLeavesNoFileAndAnEarlierFileUntouched)
{
    QTemporaryDir dir;
    SheetGrid sheet(u"表"_s, 1, 1);
    sheet.setText(1, 1, u"新"_s);

    const QString missing = dir.filePath(u"没有的文件夹/总课表.xlsx"_s);
    const Status failed = writeWorkbook({sheet}, 0, missing);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(QDir::toNativeSeparators(missing))) << qPrintable(failed.error());
    EXPECT_FALSE(QFile::exists(missing));

    // A target that cannot be replaced (a folder of that name) keeps what it was.
    const QString blocked = dir.filePath(u"课表.xlsx"_s);
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(writeWorkbook({sheet}, 0, blocked).ok());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // No other file, finished or partial, is left in the folder next to the blocking directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}
