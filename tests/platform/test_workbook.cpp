/*
 * Round-trip and robustness tests for the workbook writer and reader, run against real files in
 * temporary folders. Each test either builds a book with WorkbookWriter and saves it, or assembles
 * an xlsx package by hand as a list of zip entries and writes it with libzip. It then reads the
 * file back with WorkbookReader::read and checks sheet names, cell texts, merges, sizes or the
 * error message. The helpers in the anonymous namespaces build package parts (worksheet wrapper,
 * root relationships, one-sheet book) and check results (rectangular rows, an exact merge). Error
 * cases are matched by message prefix plus a keyword, never by the whole text.
 */
#include "support/testdata.h"
#include "platform/workbook.h"
#include "support/zipentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// Writes the bytes to the path, replacing any content. The ASSERTs only return from this helper,
// so the calling test carries on after a failed write.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write returns fewer bytes than asked for and fails here rather than leaving a
    // truncated file unnoticed.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Returns an empty array when the file cannot be opened, so callers cannot tell a missing file
// from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a zip at the path from (name, data) pairs. ZIP_TRUNCATE replaces any archive already
// there, which lets tests reuse one path for many cases.
void writeZip(const QString& path, const Entries& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        // With freep 0 the buffer stays owned by the caller, and libzip reads it only when the
        // archive is written at zip_close, so the entries must outlive that call; the const
        // reference held by the caller keeps them alive.
        zip_source_t* source = zip_source_buffer(zip, data.constData(), data.size(), 0);
        ASSERT_NE(source, nullptr);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry instead of failing the
        // add.
        ASSERT_GE(zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE), 0);
    }
    // zip_close is where the archive is actually written, so write errors show up only here.
    ASSERT_EQ(zip_close(zip), 0);
}

// Namespaces for sheet and workbook parts, for the r:id attributes and relationship types, and for
// the .rels files.
const QByteArray mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray pkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Wraps sheet content such as sheetData and mergeCells in a worksheet root that carries the XML
// declaration and the main namespace as default.
QByteArray worksheet(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\""
        + mainNs + "\">" + inner + "</worksheet>";
}

// Package-level relationships pointing the officeDocument at xl/workbook.xml; every hand-built
// package in this file uses it.
QByteArray rootRels()
{
    return "<Relationships xmlns=\"" + pkgRelNs + "\"><Relationship Id=\"rId1\" Type=\"" + relNs
        + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

// The smallest package the reader accepts: one sheet named "表一", optional shared strings.
Entries oneSheetBook(const QByteArray& sheetInner, const QByteArray& sharedStrings = {})
{
    // The target is relative to xl/, so it resolves to xl/worksheets/sheet1.xml, the entry added
    // below.
    QByteArray rels = "<Relationships xmlns=\"" + pkgRelNs + "\"><Relationship Id=\"rId1\" Type=\""
        + relNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // An empty argument leaves out both the relationship and the part, giving a book with no
    // shared strings at all.
    if (!sharedStrings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + relNs
            + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    Entries entries{
        {"_rels/.rels", rootRels()},
        {"xl/workbook.xml", "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs
                                + "\"><sheets><sheet name=\"表一\" sheetId=\"1\" r:id=\"rId1\"/>"
                                  "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", worksheet(sheetInner)},
    };
    if (!sharedStrings.isEmpty())
        entries.emplace_back("xl/sharedStrings.xml",
                             "<sst xmlns=\"" + mainNs + "\">" + sharedStrings + "</sst>");
    return entries;
}

// Compares every row's length with the first row's. On a sheet with no rows the loop body never
// runs, so first() is never called on an empty list.
void expectRectangular(const SheetData& sheet)
{
    for (const QStringList& row : sheet.rows)
        EXPECT_EQ(row.size(), sheet.rows.first().size()) << qPrintable(sheet.name);
}

// True only when one merge matches all four zero-based, inclusive bounds; the order of merges in
// the list does not matter.
bool hasMerge(const SheetData& sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    return std::any_of(sheet.merges.begin(), sheet.merges.end(), [&](const SheetData::Range& r) {
        return r.firstRow == firstRow && r.firstCol == firstCol && r.lastRow == lastRow
            && r.lastCol == lastCol;
    });
}

} // namespace

TEST(Workbook, WrittenBookReadsBackTextsNumbersMergesAndSheets)
{
    QTemporaryDir dir;
    // A non-ASCII file name, so the path has to go through the file-name encoding correctly.
    const QString path = dir.filePath(u"课程表.xlsx"_s);

    WorkbookWriter writer;
    CellFormat title;
    title.bold = true;
    title.hAlign = CellFormat::HAlign::Center;
    // addSheet returns the new sheet's index. The write and merge calls that follow go to the most
    // recently added sheet, which is why the teacher writes below land on sheet 1.
    EXPECT_EQ(writer.addSheet(u"高一(1)班"_s), 0);
    // Arguments are first row, first column, last row, last column, matching the order hasMerge
    // checks below: row 0, columns 0 to 3.
    writer.merge(0, 0, 0, 3, u"高一(1)班课程表"_s, title);
    writer.writeText(1, 0, u"星期一"_s);
    // Whole and fractional numbers come back in their shortest form: "4", not "4.0".
    writer.writeNumber(1, 1, 4);
    writer.writeNumber(1, 2, 2.5);
    writer.writeNumber(1, 3, -0.1);
    writer.writeText(2, 0, u"语文\n王老师"_s);
    // A vertical merge over rows 2 to 4 of column 1, given no format.
    writer.merge(2, 1, 4, 1, u"自习"_s);
    EXPECT_EQ(writer.addSheet(u"教师"_s), 1);
    writer.writeText(0, 0, u"张伟"_s);
    // One sparse cell at row 5, column 2 sets the second sheet's size to 6 rows by 3 columns,
    // padded with empty cells.
    writer.writeNumber(5, 2, 12);
    ASSERT_TRUE(writer.save(path).ok());

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    ASSERT_EQ(book->sheets.size(), 2);

    const SheetData& classes = book->sheets[0];
    EXPECT_EQ(classes.name, u"高一(1)班"_s);
    EXPECT_EQ(classes.cell(0, 0), u"高一(1)班课程表"_s);
    // A merged range reads as its value in every cell it covers, as Excel shows it.
    EXPECT_EQ(classes.cell(0, 3), u"高一(1)班课程表"_s);
    EXPECT_EQ(classes.cell(1, 0), u"星期一"_s);
    EXPECT_EQ(classes.cell(1, 1), u"4"_s);
    EXPECT_EQ(classes.cell(1, 2), u"2.5"_s);
    EXPECT_EQ(classes.cell(1, 3), u"-0.1"_s);
    EXPECT_EQ(classes.cell(2, 0), u"语文\n王老师"_s);
    EXPECT_EQ(classes.cell(2, 1), u"自习"_s);
    EXPECT_EQ(classes.cell(4, 1), u"自习"_s);
    EXPECT_EQ(classes.merges.size(), 2);
    EXPECT_TRUE(hasMerge(classes, 0, 0, 0, 3));
    EXPECT_TRUE(hasMerge(classes, 2, 1, 4, 1));
    EXPECT_EQ(classes.rows.size(), 5);   // the vertical merge reaches row 4
    expectRectangular(classes);
    // The title merge reaches column 3, so the sheet is 4 columns wide.
    EXPECT_EQ(classes.rows.first().size(), 4);

    const SheetData& teachers = book->sheets[1];
    EXPECT_EQ(teachers.name, u"教师"_s);
    EXPECT_EQ(teachers.cell(0, 0), u"张伟"_s);
    EXPECT_EQ(teachers.cell(5, 2), u"12"_s);
    ASSERT_EQ(teachers.rows.size(), 6);
    expectRectangular(teachers);
    EXPECT_EQ(teachers.rows.first().size(), 3);
    EXPECT_TRUE(teachers.merges.isEmpty());
    // Cells past the last row or column, and negative indices, read as an empty string instead of
    // failing.
    EXPECT_EQ(teachers.cell(6, 0), QString());
    EXPECT_EQ(teachers.cell(0, 3), QString());
    EXPECT_EQ(teachers.cell(-1, 0), QString());
}

// A text that spells a stored character ("_x0041_", which Excel keeps for an "A") and the
// characters XML cannot carry come back as they were written, not as what they spell.
TEST(Workbook, TextsSpellingAStoredCharacterReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"备注.xlsx"_s);
    // Escape-like texts in lower and upper case, overlapping and underscore-doubled forms, a form
    // too short to be an escape, and the control characters BEL and CR; each must survive the
    // round trip unchanged.
    const QStringList texts{u"_x0041_"_s, u"备注_x000D_与_X00e9_"_s, u"_x0041_x0042_"_s, u"__x0041__"_s,
                            u"A\u0007B\rC"_s, u"_x12_"_s};
    WorkbookWriter writer;
    writer.addSheet(u"表"_s);
    for (int r = 0; r < texts.size(); ++r)
        writer.writeText(r, 0, texts[r]);
    // The merged text goes through the same path, checked through the merge's last cell, (0, 3).
    writer.merge(0, 2, 0, 3, u"_x0041_"_s);
    const Status saved = writer.save(path);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    for (int r = 0; r < texts.size(); ++r)
        EXPECT_EQ(book->sheets[0].cell(r, 0), texts[r]) << r;
    EXPECT_EQ(book->sheets[0].cell(0, 3), u"_x0041_"_s);
}

// Checks the raw XML the writer produces rather than what the reader returns, because the reader
// gives back only texts.
TEST(Workbook, FormatsAndPageSetupReachTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);

    CellFormat heading;
    heading.fontName = u"宋体"_s;
    heading.fontSize = 14;
    heading.bold = true;
    heading.fontColor = 0x000000;   // black must not be mistaken for "no colour"
    heading.fillColor = 0xFFFF00;
    heading.border = true;
    heading.hAlign = CellFormat::HAlign::Center;
    heading.vAlign = CellFormat::VAlign::Center;
    heading.wrap = true;
    CellFormat note;
    note.fontColor = 0xFF0000;
    note.hAlign = CellFormat::HAlign::Right;
    note.vAlign = CellFormat::VAlign::Top;

    WorkbookWriter writer;
    writer.addSheet(u"课表"_s);
    for (int col = 0; col < 3; ++col)
        writer.writeText(0, col, u"节次"_s, heading);
    writer.writeText(1, 0, u"备注"_s, note);
    // Columns 0 to 2 zero-based appear as min 1, max 3 one-based in the sheet part.
    writer.setColumnWidth(0, 2, 20);
    writer.setRowHeight(0, 30);
    writer.setLandscape(true);
    ASSERT_TRUE(writer.save(path).ok());

    // Colours are written with an opaque alpha byte in front: 0xFFFF00 becomes FFFFFF00, 0xFF0000
    // becomes FFFF0000 and black becomes FF000000.
    const QByteArray styles = zipEntry(path, "xl/styles.xml");
    // Substring checks, so attribute order and the rest of the styles part do not matter. border =
    // true has to produce at least thin left and bottom edges.
    for (const char* expected :
         {"<name val=\"宋体\"/>", "<sz val=\"14\"/>", "<b/>", "<color rgb=\"FF000000\"/>",
          "<color rgb=\"FFFF0000\"/>", "patternType=\"solid\"", "rgb=\"FFFFFF00\"",
          "<left style=\"thin\">", "<bottom style=\"thin\">", "horizontal=\"center\"",
          "vertical=\"center\"", "wrapText=\"1\"", "horizontal=\"right\"", "vertical=\"top\""})
        EXPECT_TRUE(styles.contains(expected)) << expected;

    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    for (const char* expected : {"orientation=\"landscape\"", "<col min=\"1\" max=\"3\"",
                                 "ht=\"30\"", "customHeight=\"1\""})
        EXPECT_TRUE(sheet.contains(expected)) << expected;
}

TEST(Workbook, SheetNamesAreMadeValidForExcel)
{
    // Longer than the 31-character limit on sheet names, so it exercises truncation.
    const QString tooLong = u"第一学期高一年级各班级课程安排总表及教师任课一览表（含自习）补充说明"_s;
    ASSERT_GT(tooLong.size(), 31);
    // Cases in the order the sheets are added. Forbidden characters become underscores;
    // apostrophes at both ends are dropped; a long name is cut to 31; a repeat of it becomes 27
    // characters plus " (2)", 31 in all; a name differing only in case counts as taken; the empty
    // name becomes "Sheet" plus its one-based position (8th); "history" is taken even though no
    // earlier sheet uses it.
    const struct {
        QString wanted;
        QString expected;
    } cases[] = {
        {u"初一/二:三"_s, u"初一_二_三"_s},
        {u"[课表]*?\\"_s, u"_课表____"_s},
        {u"'引号'"_s, u"引号"_s},
        {tooLong, tooLong.left(31)},
        {tooLong, tooLong.left(27) + u" (2)"_s},
        {u"Teachers"_s, u"Teachers"_s},
        {u"TEACHERS"_s, u"TEACHERS (2)"_s},
        {QString(), u"Sheet8"_s},
        {u"history"_s, u"history (2)"_s},
    };

    QTemporaryDir dir;
    const QString path = dir.filePath(u"names.xlsx"_s);
    WorkbookWriter writer;
    // Each sheet gets one written cell, holding the name that was asked for.
    for (const auto& c : cases) {
        writer.addSheet(c.wanted);
        writer.writeText(0, 0, c.wanted);
    }
    const Status saved = writer.save(path);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    // An equal count shows that no sheet was merged into another or dropped.
    ASSERT_EQ(book->sheets.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(book->sheets[static_cast<qsizetype>(i)].name, cases[i].expected) << i;
}

TEST(Workbook, SaveReplacesAWholeFileOrLeavesNone)
{
    QTemporaryDir dir;
    WorkbookWriter writer;
    writer.addSheet(u"表"_s);
    writer.writeText(0, 0, u"新内容"_s);

    // The folder does not exist, so saving must fail with the write prefix and create nothing at
    // that path.
    const QString missingFolder = dir.filePath(u"没有的文件夹/book.xlsx"_s);
    const Status failed = writer.save(missingFolder);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().startsWith(u"无法写入工作簿文件："_s)) << qPrintable(failed.error());
    EXPECT_FALSE(QFile::exists(missingFolder));

    const QString existing = dir.filePath(u"old.xlsx"_s);
    // The target holds bytes that are not a zip; save must replace it outright rather than try to
    // open or merge it.
    writeFile(existing, "old contents");
    ASSERT_TRUE(writer.save(existing).ok());
    const Result<WorkbookData> book = WorkbookReader::read(existing);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    // QList::value returns a default SheetData when there is no sheet 0, so a bad read fails this
    // check instead of crashing.
    EXPECT_EQ(book->sheets.value(0).cell(0, 0), u"新内容"_s);
    // Only the workbook itself is left in the folder: no temporary files behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"old.xlsx"_s});
}

// Numbers are shown rounded to 15 significant digits, without trailing zeros or a negative zero.
// For example, 3.3333333333333335 becomes 3.33333333333333 and 0.30000000000000004 becomes 0.3.
// 1E-3 is spelled out, while 1E+20 keeps the exponent form.
TEST(Workbook, NumbersReadAsAUserSeesThem)
{
    const struct {
        QByteArray stored;
        QString shown;
    } cases[] = {
        {"4", u"4"_s},
        {"4.0", u"4"_s},
        {"2.5", u"2.5"_s},
        {"-7", u"-7"_s},
        {"0.30000000000000004", u"0.3"_s},
        {"3.3333333333333335", u"3.33333333333333"_s},
        {"1E-3", u"0.001"_s},
        {"123456789012", u"123456789012"_s},
        {"1234567.125", u"1234567.125"_s},
        {"-0", u"0"_s},
        {"1E+20", u"1E+20"_s},
    };
    // One row per case with one-based r attributes; the check below reads case i at zero-based row
    // i, column 0.
    QByteArray rows;
    for (size_t i = 0; i < std::size(cases); ++i)
        rows += "<row r=\"" + QByteArray::number(i + 1) + "\"><c r=\"A"
            + QByteArray::number(i + 1) + "\"><v>" + cases[i].stored + "</v></c></row>";

    QTemporaryDir dir;
    const QString path = dir.filePath(u"numbers.xlsx"_s);
    writeZip(path, oneSheetBook("<sheetData>" + rows + "</sheetData>"));
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(book->sheets[0].cell(static_cast<int>(i), 0), cases[i].shown)
            << cases[i].stored.constData();
}

// A package shaped as other programs write it: shared strings with rich runs and phonetic
// guides, inline strings, formula results, cells and rows without positions, element prefixes
// and an absolute entry name.
TEST(Workbook, ReadsSharedAndInlineStringsFromOtherWriters)
{
    // Shared string 1 is two rich runs that must join into "高一(1) 班". String 2 carries a phonetic
    // guide that must not appear in the text. String 3 holds an escaped CR that must decode,
    // unlike the texts in the round-trip test, which the writer itself wrote.
    const QByteArray shared =
        "<si><t>语文</t></si>"
        "<si><r><rPr><b/></rPr><t>高一</t></r><r><t xml:space=\"preserve\">(1) 班</t></r></si>"
        "<si><t>张三</t><rPh sb=\"0\" eb=\"2\"><t>zhang san</t></rPh></si>"
        "<si><t>第一行_x000D_\n第二行</t></si>";
    // Row 2 is absent. C3 is a boolean, D3 a formula with an empty text result, and E3 carries
    // only a style index.
    const QByteArray first =
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>体育</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\" t=\"str\"><f>A1&amp;\"课\"</f>"
        "<v>语文课</v></c><c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" t=\"str\"><f>\"\"</f><v></v></c>"
        "<c r=\"E3\" s=\"1\"/></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>3</v></c><c r=\"B4\" t=\"inlineStr\"><is><r><t>数</t>"
        "</r><r><t>学</t></r></is></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells>";
    // Prefixed elements with no r attributes, so cells and rows take consecutive positions. The
    // empty x:c holds column A of row 2.
    const QByteArray second =
        "<x:worksheet xmlns:x=\"" + mainNs + "\"><x:sheetData>"
        "<x:row><x:c t=\"inlineStr\"><x:is><x:t>周一</x:t></x:is></x:c><x:c><x:v>8</x:v></x:c>"
        "</x:row><x:row><x:c/><x:c t=\"s\"><x:v>0</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>";
    // Sheet order follows workbook.xml, not the relationship ids. The absolute target
    // /xl/data/b.xml resolves from the package root, and the relative ones from xl/.
    const Entries entries{
        {"_rels/.rels", rootRels()},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + mainNs + "\" xmlns:rel=\"" + relNs + "\">"
         "<bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
         "<sheet name=\"班级\" sheetId=\"1\" rel:id=\"rId7\"/><sheet name=\"节次\" sheetId=\"2\" "
         "rel:id=\"rId3\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + pkgRelNs + "\">"
         "<Relationship Id=\"rId3\" Type=\"" + relNs + "/worksheet\" Target=\"/xl/data/b.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"" + relNs + "/worksheet\" Target=\"sheets/a.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"" + relNs + "/sharedStrings\" Target=\"strings.xml\"/>"
         "</Relationships>"},
        {"xl/sheets/a.xml", worksheet(first)},
        {"xl/data/b.xml", second},
        {"xl/strings.xml", "<sst xmlns=\"" + mainNs + "\">" + shared + "</sst>"},
    };

    QTemporaryDir dir;
    const QString path = dir.filePath(u"other.xlsx"_s);
    writeZip(path, entries);
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    ASSERT_EQ(book->sheets.size(), 2);
    EXPECT_EQ(book->activeSheet, 1);   // the sheet in front when it was saved
    EXPECT_EQ(book->active().name, u"节次"_s);

    const SheetData& a = book->sheets[0];
    EXPECT_EQ(a.name, u"班级"_s);
    EXPECT_EQ(a.cell(0, 0), u"语文"_s);
    // B1 keeps a text under the merge A1:B2, which Excel does not show: the range reads as A1.
    EXPECT_EQ(a.cell(0, 1), u"语文"_s);
    // Row 2 is absent from the file, but B2 lies inside A1:B2, so it reads as A1.
    EXPECT_EQ(a.cell(1, 1), u"语文"_s);
    EXPECT_EQ(a.cell(0, 2), u"体育"_s);
    EXPECT_EQ(a.cell(2, 0), u"张三"_s);
    EXPECT_EQ(a.cell(2, 1), u"语文课"_s);
    // A boolean 1 is shown as TRUE.
    EXPECT_EQ(a.cell(2, 2), u"TRUE"_s);
    EXPECT_EQ(a.cell(2, 3), QString());   // a formula whose result is the empty text
    // The decoded escape gives a CR before the literal newline.
    EXPECT_EQ(a.cell(3, 0), u"第一行\r\n第二行"_s);
    EXPECT_EQ(a.cell(3, 1), u"数学"_s);
    EXPECT_EQ(a.rows.size(), 4);
    expectRectangular(a);
    EXPECT_EQ(a.rows.first().size(), 3);   // D3 holds nothing and E3 is only formatted: no column
    ASSERT_EQ(a.merges.size(), 1);
    EXPECT_TRUE(hasMerge(a, 0, 0, 1, 1));

    const SheetData& b = book->sheets[1];
    EXPECT_EQ(b.name, u"节次"_s);
    EXPECT_EQ(b.cell(0, 0), u"周一"_s);
    EXPECT_EQ(b.cell(0, 1), u"8"_s);
    // Shared string 0, reached through a cell whose position was counted, not stated.
    EXPECT_EQ(b.cell(1, 1), u"语文"_s);
    EXPECT_EQ(b.rows.size(), 2);
    expectRectangular(b);
}

TEST(Workbook, BrokenOrHostileFilesGiveAMessage)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(u"good.xlsx"_s);
    WorkbookWriter writer;
    writer.addSheet(u"课表"_s);
    // 200 rows make the saved file over 1000 bytes, so the halved and shortened copies below cut
    // through compressed data.
    for (int row = 0; row < 200; ++row)
        writer.writeText(row, 0, u"第"_s + QString::number(row) + u"节"_s);
    ASSERT_TRUE(writer.save(good).ok());
    const QByteArray whole = readFile(good);
    ASSERT_GT(whole.size(), 1000);

    // Writes the entries to one scratch zip, overwritten on each call, and returns its bytes.
    const auto zipped = [&](const Entries& entries) {
        const QString scratch = dir.filePath(u"scratch.zip"_s);
        writeZip(scratch, entries);
        return readFile(scratch);
    };
    // small.xls with one byte changed from 0x02 to 0x16: freexl 1.0.6 crashes opening it.
    QByteArray xlsCrashingFreexl = readFile(testDataDir() + u"/platform/small.xls"_s);
    // The size check makes sure the single-byte patch below lands in the expected file.
    ASSERT_EQ(xlsCrashingFreexl.size(), 5632);
    xlsCrashingFreexl[2067] = '\x16';

    // Keywords the messages must contain: damaged file, outside the row and column range, and too
    // much.
    const QString broken = u"已损坏"_s;
    const QString outside = u"行列范围"_s;
    const QString tooMuch = u"太多"_s;
    const struct {
        const char* what;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"empty file", QByteArray(), broken},
        {"text file", "课程,教师\r\n语文,张三\r\n", broken},
        {"first half of an xlsx", whole.left(whole.size() / 2), broken},
        {"xlsx cut short by a few bytes", whole.left(whole.size() - 10), broken},
        {"zip that is no workbook", zipped({{"readme.txt", "你好"}}), broken},
        {"OLE2 header then garbage", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
                                         + QByteArray(600, '\x7F'), broken},
        {"xls with a byte that crashes freexl", xlsCrashingFreexl, broken},
        {"sheet XML cut off", zipped(oneSheetBook("<sheetData><row r=\"1\"><c r=\"A1\"><v>1")),
         broken},
        {"shared string index past the table",
         zipped(oneSheetBook("<sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData>",
                             "<si><t>一</t></si>")),
         broken},
        {"cell beyond the last column",
         zipped(oneSheetBook("<sheetData><row><c r=\"XFE1\"><v>1</v></c></row></sheetData>")),
         outside},
        {"row beyond the last row",
         zipped(oneSheetBook("<sheetData><row r=\"1048577\"><c><v>1</v></c></row></sheetData>")),
         outside},
        {"merge beyond the grid",
         zipped(oneSheetBook("<sheetData/><mergeCells><mergeCell ref=\"A1:A1048577\"/>"
                             "</mergeCells>")),
         outside},
        {"two cells spanning the whole grid",
         zipped(oneSheetBook("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                             "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"
                             "</sheetData>")),
         tooMuch},
        {"sheet entry larger than 64 MiB",
         zipped(oneSheetBook("<sheetData/>" + QByteArray(65 << 20, ' '))), tooMuch},
    };
    // Every case is written over the same case.xlsx, so no earlier case can affect a later one.
    for (const auto& c : cases) {
        const QString path = dir.filePath(u"case.xlsx"_s);
        writeFile(path, c.bytes);
        const Result<WorkbookData> book = WorkbookReader::read(path);
        EXPECT_FALSE(book.ok()) << c.what;
        EXPECT_TRUE(book.error().startsWith(u"无法读取工作簿："_s)) << c.what;
        EXPECT_TRUE(book.error().contains(c.says)) << c.what << ": " << qPrintable(book.error());
    }

    // A missing file fails at opening, with a different prefix from the read failures above.
    const Result<WorkbookData> missing = WorkbookReader::read(dir.filePath(u"无此文件.xlsx"_s));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().startsWith(u"无法打开工作簿文件："_s)) << qPrintable(missing.error());
}

// A value the file does not hold is refused, not read as its error text or as an empty cell: the
// message names the sheet and every such cell, and a formula saved with its result reads as usual.
TEST(Workbook, CellsWithoutAValueRefuseTheWorkbookNamingThem)
{
    // A readable first row. B1 is a formula saved with its result 2, which the readable cases
    // check at (0, 1).
    const QByteArray good = "<c r=\"A1\" t=\"inlineStr\"><is><t>学号</t></is></c>"
                            "<c r=\"B1\"><f>1+1</f><v>2</v></c>";
    // An empty named list marks a case the reader must accept; otherwise each listed text must
    // appear in the message. Several bad cells are joined with "、" in the order they occur, as the
    // "several" case shows.
    const struct {
        const char* what;
        QByteArray cells;
        QStringList named;   // empty: the workbook reads
    } cases[] = {
        {"error value", "<c r=\"C5\" t=\"e\"><v>#REF!</v></c>", {u"C5（Excel错误值 #REF!）"_s}},
        {"error of a formula", "<c r=\"B7\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", {u"B7（Excel错误值 #DIV/0!）"_s}},
        {"formula saved without its result", "<c r=\"D2\"><f>A1&amp;B1</f></c>", {u"D2（公式没有保存计算结果）"_s}},
        {"text formula without its result", "<c r=\"D3\" t=\"str\"><f>A1</f></c>", {u"D3（公式没有保存计算结果）"_s}},
        // Generators that save formulas without computing them leave the value empty.
        {"formula saved with an empty value", "<c r=\"D2\"><f>A1&amp;B1</f><v></v></c><c r=\"E2\"><f>1</f><v/></c>"
         "<c r=\"F2\" t=\"b\"><f>B1=2</f><v> </v></c>",
         {u"D2（公式没有保存计算结果）"_s, u"E2（公式没有保存计算结果）"_s, u"F2（公式没有保存计算结果）"_s}},
        {"several", "<c r=\"A4\" t=\"e\"><v>#N/A</v></c><c r=\"C4\" t=\"e\"><v>#VALUE!</v></c>",
         {u"A4（Excel错误值 #N/A）、C4（Excel错误值 #VALUE!）"_s}},
        {"formula with its result", "<c r=\"C5\"><f>B1*2</f><v>4</v></c>", {}},
        {"formula whose result is the empty text", "<c r=\"C5\" t=\"str\"><f>\"\"</f><v></v></c>", {}},
        {"text formula whose result is empty, written short", "<c r=\"C5\" t=\"str\"><f>\"\"</f><v/></c>", {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"case.xlsx"_s);
    for (const auto& c : cases) {
        // The case's cells go into a second row without r. The cells themselves carry references,
        // and those references are what the messages name.
        writeZip(path, oneSheetBook("<sheetData><row r=\"1\">" + good + "</row><row>" + c.cells
                                    + "</row></sheetData>"));
        const Result<WorkbookData> book = WorkbookReader::read(path);
        if (c.named.isEmpty()) {
            ASSERT_TRUE(book.ok()) << c.what << ": " << qPrintable(book.error());
            EXPECT_EQ(book->sheets[0].cell(0, 1), u"2"_s) << c.what;
            continue;
        }
        ASSERT_FALSE(book.ok()) << c.what;
        // The message starts with the read prefix followed by the quoted sheet name.
        EXPECT_TRUE(book.error().startsWith(u"无法读取工作簿：工作表“"_s)) << qPrintable(book.error());
        for (const QString& named : c.named)
            EXPECT_TRUE(book.error().contains(named)) << c.what << ": " << qPrintable(book.error());
    }
}

// One stray value far out makes a sheet of 600 rows too large to keep: the message names it.
TEST(Workbook, ASheetTooLargeNamesTheCellThatStretchesIt)
{
    // The stray cell is either at the far right of row 1 or at the last row of column A. Either
    // one stretches 600 rows of 8 columns to the whole grid's width or height.
    const struct {
        QByteArray stray;
        QString named;
    } cases[] = {
        {"<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>", u"XFD1"_s},
        {"<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>", u"A1048576"_s},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"case.xlsx"_s);
    for (const auto& c : cases) {
        QByteArray rows;
        for (int r = 2; r <= 600; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r)
                + "</v></c><c r=\"H" + QByteArray::number(r) + "\"><v>1</v></c></row>";
        // XFD1 is on row 1, so it must come before rows 2 to 600; A1048576 must come after them.
        const QByteArray data = c.named == u"XFD1"_s ? c.stray + rows : rows + c.stray;
        writeZip(path, oneSheetBook("<sheetData>" + data + "</sheetData>"));
        const Result<WorkbookData> book = WorkbookReader::read(path);
        ASSERT_FALSE(book.ok()) << qPrintable(c.named);
        // The spaces on both sides make the cell reference match as a whole word, not as part of a
        // longer one.
        EXPECT_TRUE(book.error().contains(u" "_s + c.named + u" 单元格"_s)) << qPrintable(book.error());
    }
}

// small.xls was written by Debian's python3-xlwt: two sheets, Chinese texts, 4, 2.5 and 12.
TEST(Workbook, ReadsOldXlsFiles)
{
    // Reads the old binary format through the same entry point as xlsx.
    const Result<WorkbookData> book =
        WorkbookReader::read(testDataDir() + u"/platform/small.xls"_s);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    ASSERT_EQ(book->sheets.size(), 2);

    const SheetData& classes = book->sheets[0];
    EXPECT_EQ(classes.name, u"课程表"_s);
    EXPECT_EQ(classes.cell(0, 0), u"星期一"_s);
    EXPECT_EQ(classes.cell(0, 1), u"语文"_s);
    EXPECT_EQ(classes.cell(1, 0), u"4"_s);
    EXPECT_EQ(classes.cell(1, 1), u"2.5"_s);
    EXPECT_EQ(classes.cell(2, 2), u"张老师"_s);
    EXPECT_EQ(classes.rows.size(), 3);
    expectRectangular(classes);
    EXPECT_EQ(classes.rows.first().size(), 3);

    const SheetData& teachers = book->sheets[1];
    EXPECT_EQ(teachers.name, u"教师"_s);
    EXPECT_EQ(teachers.cell(0, 0), u"李明"_s);
    EXPECT_EQ(teachers.cell(3, 1), u"12"_s);
    EXPECT_EQ(teachers.rows.size(), 4);
    expectRectangular(teachers);
    EXPECT_EQ(teachers.rows.first().size(), 2);
}

namespace {

// "A" for column 1, "DKJ" for column 3000.
QByteArray columnName(int column)
{
    // Bijective base 26, least significant letter first. For 3000: 2999 % 26 = 9 gives J, then
    // 2999 / 26 = 115; 114 % 26 = 10 gives K, then 114 / 26 = 4; 3 % 26 = 3 gives D, then 3 / 26 =
    // 0, which ends the loop with "DKJ". A column of 0 or less gives an empty name.
    QByteArray name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// One numeric cell per row, rows 1 to the given count, each in the given one-based column. The
// padded sheet is rows × column places.
QByteArray rowsWithOneCellIn(int rows, int column)
{
    QByteArray xml = "<sheetData>";
    for (int r = 1; r <= rows; ++r)
        xml += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"" + columnName(column) + QByteArray::number(r)
            + "\"><v>1</v></c></row>";
    return xml + "</sheetData>";
}

} // namespace

// A small file must not cost memory out of proportion: every shared string, cell and padded place
// it would keep counts against one budget of two million.
TEST(Workbook, WhatAWorkbookWouldKeepIsBoundedWhereverItComesFrom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"case.xlsx"_s);
    // Checks the helper's own arithmetic before the cases depend on it.
    ASSERT_EQ(columnName(3000), QByteArray("DKJ"));
    QByteArray strings;
    // 1.5 million one-letter shared strings, none used by any cell, compress to very little.
    for (int i = 0; i < 1'500'000; ++i)
        strings += "<si><t>a</t></si>";
    const struct {
        const char* what;
        Entries entries;
        bool kept;
    } cases[] = {
        {"a far cell in each of 600 rows: 1.8 million places", oneSheetBook(rowsWithOneCellIn(600, 3000)), true},
        {"a far cell in each of 700 rows: 2.1 million places", oneSheetBook(rowsWithOneCellIn(700, 3000)), false},
        {"1.5 million strings no cell uses, and 600,000 places",
         oneSheetBook("<sheetData><row r=\"600\"><c r=\"" + columnName(1000) + "600\"><v>1</v></c></row></sheetData>",
                      strings),
         false},
    };
    for (const auto& c : cases) {
        writeZip(path, c.entries);
        // Each package stays under 2 MiB (2 << 20), so any refusal comes from what the file would
        // expand to, not from its size.
        ASSERT_LT(QFileInfo(path).size(), 2 << 20) << c.what;
        const Result<WorkbookData> book = WorkbookReader::read(path);
        if (c.kept) {
            ASSERT_TRUE(book.ok()) << c.what << ": " << qPrintable(book.error());
            // The last cell of a kept case: row 600, column 3000, zero-based.
            EXPECT_EQ(book->sheets.first().cell(599, 2999), u"1"_s) << c.what;
            continue;
        }
        ASSERT_FALSE(book.ok()) << c.what;
        EXPECT_TRUE(book.error().contains(u"太多"_s)) << c.what << ": " << qPrintable(book.error());
    }
}
