/*
 * Exercises TimetablePrint end to end against a TestDb and a RecordingPrinter. The fixture seeds
 * two teacher rows, builds a PrintPress for a chosen selection, copies text and layout, runs the
 * print and collects every message handed to the callback. The recorded documents are then read
 * back as pages of texts and lines, so a test can count timetables per page, pick out name lines,
 * or check fonts and colours. A parameterised suite covers selections and copy counts across
 * layouts. The remaining tests cover options, refusals, printer failures, the unit and custom
 * tables, and the static sheetOf that lays rows into a period-by-day grid.
 */
#include "printing/timetableprint.h"

#include "support/recordingprinter.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Message a successful run ends with; when the copies text is rejected, kCopiesWarning is told
// before it.
const QString kDone = u"打印完成。"_s;
const QString kCopiesWarning = u"指定的打印份数不合法或者太多，将按1份进行打印！"_s;
// Pool the selections are cut from. Only 张三 has rows, yet every selected name still gets its own
// timetable, as the page counts of the suite show.
const QStringList kTeachers{u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s, u"钱七"_s,
                            u"孙八"_s, u"周九"_s, u"吴十"_s, u"郑一"_s, u"冯二"_s};

class TimetablePrintTest : public ::testing::Test {
protected:
    // Only 张三 gets lessons, in periods 1 and 3, with both a null cell and an empty-string cell
    // among them.
    TimetablePrintTest()
    {
        addRow(u"教师课表"_s, u"张三"_s, 1, {u"初一1.语文"_s, QVariant(), u"初一2.语文"_s});
        addRow(u"教师课表"_s, u"张三"_s, 3, {QString(), u"初一1.语文"_s});
    }
    // Inserts one timetable row. days holds Monday onward and is padded to all seven day columns
    // with invalid QVariants, because value(d) past the end of the list yields one. The teacher
    // table keys on 教师; the other tables key on 名称.
    void addRow(const QString& table, const QString& name, const QVariant& period, const QVariantList& days)
    {
        QVariantList binds{name, period};
        for (int d = 0; d < 7; ++d)
            binds << days.value(d);
        const QString nameField = table == u"教师课表"_s ? u"教师"_s : u"名称"_s;
        t.exec(u"INSERT INTO "_s + table + u" ("_s + nameField
                   + u", 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               binds);
    }
    // The date is fixed so the printed date text can be matched. The defaults are one copy on the
    // js4b layout.
    PrintPress press(const QStringList& selected, const QString& copies = u"1"_s,
                     const QString& layout = u"js4b"_s) const
    {
        PrintPress p;
        p.options.layoutCode = layout;
        p.options.title = u"教师课程表"_s;
        p.copiesText = copies;
        p.selected = selected;
        p.today = QDate(2024, 5, 6);
        return p;
    }
    // Runs a fresh TimetablePrint on the shared printer and returns the messages in the order they
    // were told. The printer keeps what earlier runs recorded unless a test clears it.
    QStringList run(PrintedTable table, const PrintPress& p)
    {
        QStringList told;
        TimetablePrint(t.db, table).run(p, week, printer, [&told](const QString& m) { told << m; });
        return told;
    }
    // Timetables per page of every document: each timetable has one "时间" header.
    QVector<QVector<int>> tablesPerPage() const
    {
        // One inner vector per document, so two copies give two identical entries.
        QVector<QVector<int>> out;
        for (const RecordedDocument& doc : printer.documents) {
            QVector<int> pages;
            for (const RecordedPage& page : doc.pages)
                pages << int(std::count_if(page.texts.begin(), page.texts.end(),
                                           [](const RecordedText& x) { return x.text == u"时间"_s; }));
            out << pages;
        }
        return out;
    }
    // Picks one document's name lines: texts exactly 46 characters long, the width sheetOf pads a
    // title to with fixedText, trimmed back to the bare name. value() gives an empty document for
    // an index past the end.
    QStringList nameLines(int document = 0) const
    {
        QStringList out;
        for (const RecordedPage& page : printer.documents.value(document).pages)
            for (const RecordedText& x : page.texts)
                if (x.text.size() == 46)
                    out << x.text.trimmed();
        return out;
    }

    TestDb t;
    RecordingPrinter printer;
    // The five-day, eight-period week every run uses.
    Week week{5, 8, 4};
};

// One case of the selection suite. told is the exact message list expected, and an empty pages
// means nothing was printed and finish was never called.
struct SelectionCase {
    QString name;
    QString copies;
    int selected;        // the first n teachers
    QString layout;
    QStringList told;
    QVector<QVector<int>> pages;   // timetables on each page of each document
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.name.toStdString();
}

class PrintSelections : public TimetablePrintTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PrintSelections, PrintsTheSelectedTimetablesOnTheLayoutsPages)
{
    const SelectionCase& c = GetParam();
    // The selection is the first c.selected names of kTeachers, so 5 picks 张三 through 孙八.
    const QStringList told = run(PrintedTable::Teachers, press(kTeachers.mid(0, c.selected), c.copies, c.layout));
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(tablesPerPage(), c.pages);
    // There is one finish per run however many copies were printed: TwoCopies records two
    // documents but still expects finished to be 1.
    EXPECT_EQ(printer.finished, c.pages.isEmpty() ? 0 : 1);
}

// Pages follow each layout's capacity. Five timetables on js4b fill one page of 4 and spill 1; on
// js2b they go 2, 2, 1; js8b and jskd16b take them all on one page. A copies text of 0 stops with
// its own message, while 12, a letter or empty text is warned about and printed once. The empty
// case shows the copies check runs before the selection check.
INSTANTIATE_TEST_SUITE_P(
    Presses, PrintSelections,
    ::testing::Values(
        SelectionCase{u"NothingSelected"_s, u"1"_s, 0, u"js4b"_s, {u"请先指定要打印的教师！"_s}, {}},
        SelectionCase{u"One"_s, u"1"_s, 1, u"js4b"_s, {kDone}, {{1}}},
        SelectionCase{u"FiveOnFourUp"_s, u"1"_s, 5, u"js4b"_s, {kDone}, {{4, 1}}},
        SelectionCase{u"ExactlyAPage"_s, u"1"_s, 4, u"js4b"_s, {kDone}, {{4}}},
        SelectionCase{u"FiveOnTwoUp"_s, u"1"_s, 5, u"js2b"_s, {kDone}, {{2, 2, 1}}},
        SelectionCase{u"TenOnSixteenUp"_s, u"1"_s, 10, u"jskd16b"_s, {kDone}, {{10}}},
        SelectionCase{u"TwoCopies"_s, u"2"_s, 5, u"js8b"_s, {kDone}, {{5}, {5}}},
        SelectionCase{u"NoCopies"_s, u"0"_s, 5, u"js4b"_s, {u"打印份数为0，没有打印。"_s}, {}},
        SelectionCase{u"TwoDigitCopies"_s, u"12"_s, 1, u"js4b"_s, {kCopiesWarning, kDone}, {{1}}},
        SelectionCase{u"LetterCopies"_s, u"a"_s, 1, u"js4b"_s, {kCopiesWarning, kDone}, {{1}}},
        SelectionCase{u"NoCopiesTextNorSelection"_s, u""_s, 0, u"js4b"_s,
                      {kCopiesWarning, u"请先指定要打印的教师！"_s}, {}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name.toStdString(); });

TEST_F(TimetablePrintTest, LayoutSetsOrientationFontAndTitles)
{
    // js2b prints in portrait, and the names print with nothing added.
    PrintPress p = press({u"张三"_s, u"李四"_s}, u"1"_s, u"js2b"_s);
    p.options.fontName = u"楷体"_s;
    ASSERT_EQ(run(PrintedTable::Teachers, p), QStringList{kDone});
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_EQ(printer.documents[0].orientation, PageOrientation::Portrait);
    EXPECT_EQ(nameLines(), (QStringList{u"张三"_s, u"李四"_s}));
    // The chosen font reaches every text on the page, titles and lesson cells alike.
    for (const RecordedText& x : printer.documents[0].pages[0].texts)
        EXPECT_EQ(x.font, u"楷体"_s);
    // Two-up titles fit 22 points; elsewhere the name is addressed.
    EXPECT_EQ(printer.documents[0].pages[0].texts[0].size, 22);

    // Clearing documents leaves jobs untouched, so the job list checked below holds one entry for
    // each of the two runs.
    printer.documents.clear();
    // The default js4b press prints in landscape and appends 老师 to each name.
    ASSERT_EQ(run(PrintedTable::Teachers, press({u"张三"_s, u"李四"_s})), QStringList{kDone});
    EXPECT_EQ(printer.documents[0].orientation, PageOrientation::Landscape);
    EXPECT_EQ(nameLines(), (QStringList{u"张三老师"_s, u"李四老师"_s}));
    EXPECT_EQ(printer.jobs, (QStringList{u"教师课表"_s, u"教师课表"_s}));
}

TEST_F(TimetablePrintTest, TextsAndColoursComeFromThePress)
{
    PrintPress p = press({u"张三"_s});
    p.options.printRemark = true;
    p.options.remark = u"  注：周五放学早  "_s;
    // The colour slots as the checks below read them: title, date, lesson text, then ruling lines.
    p.options.colors = {0x0000FF, PrintOptions::WindowTextColor, 0x00FF00, 0xFF0000};
    ASSERT_EQ(run(PrintedTable::Teachers, p), QStringList{kDone});
    const RecordedPage& page = printer.documents[0].pages[0];
    auto find = [&page](const QString& text) {
        const auto it = std::find_if(page.texts.begin(), page.texts.end(),
                                     [&](const RecordedText& x) { return x.text == text; });
        return it == page.texts.end() ? nullptr : &*it;
    };
    ASSERT_NE(find(u"教师课程表"_s), nullptr);
    EXPECT_EQ(find(u"教师课程表"_s)->color, 0x0000FFu);
    ASSERT_NE(find(u"2024年5月6日"_s), nullptr);
    EXPECT_EQ(find(u"2024年5月6日"_s)->color, 0u);   // the window-text colour prints black
    ASSERT_NE(find(u"初一1.语文"_s), nullptr);
    EXPECT_EQ(find(u"初一1.语文"_s)->color, 0x00FF00u);
    // The remark prints trimmed of its surrounding spaces.
    EXPECT_NE(find(u"注：周五放学早"_s), nullptr);
    EXPECT_EQ(page.lines[0].color, 0xFF0000u);

    printer.documents.clear();
    // With these three flags off, the title, date and remark are left off the page entirely.
    p.options.printTitle = false;
    p.options.printDate = false;
    p.options.printRemark = false;
    ASSERT_EQ(run(PrintedTable::Teachers, p), QStringList{kDone});
    const QStringList texts = [this] {
        QStringList out;
        for (const RecordedText& x : printer.documents[0].pages[0].texts)
            out << x.text;
        return out;
    }();
    EXPECT_FALSE(texts.contains(u"教师课程表"_s));
    EXPECT_FALSE(texts.contains(u"2024年5月6日"_s));
    EXPECT_FALSE(texts.contains(u"注：周五放学早"_s));
}

TEST_F(TimetablePrintTest, EarlyReadingShiftsThePeriodNumbers)
{
    PrintPress p = press({u"张三"_s});
    p.earlyReading = true;
    ASSERT_EQ(run(PrintedTable::Teachers, p), QStringList{kDone});
    int numbers = 0;
    // Period numbers are the texts printed with a leading space. With eight periods and early
    // reading on, only seven of them are positive.
    for (const RecordedText& x : printer.documents[0].pages[0].texts)
        numbers += x.text.startsWith(u' ') && x.text.trimmed().toInt() > 0;
    EXPECT_EQ(numbers, 7);
}

TEST_F(TimetablePrintTest, RefusalsAndFailuresAreTold)
{
    // A second, empty database. The run stops at the empty-table message even though ten teachers
    // are selected.
    TestDb empty;
    QStringList told;
    TimetablePrint(empty.db, PrintedTable::Teachers).run(press(kTeachers), week, printer, [&](const QString& m) {
        told << m;
    });
    EXPECT_EQ(told, QStringList{u"目前教师课表为空。"_s});

    // bj2b is not accepted for the teacher table, so the run refuses and opens no job.
    EXPECT_EQ(run(PrintedTable::Teachers, press({u"张三"_s}, u"1"_s, u"bj2b"_s)),
              QStringList{u"打印版式无效，请在“样式”页重新选择版式。"_s});
    EXPECT_TRUE(printer.jobs.isEmpty());

    // A cancelled print dialog ends the run silently, with no message at all.
    printer.cancel = true;
    EXPECT_TRUE(run(PrintedTable::Teachers, press({u"张三"_s})).isEmpty());
    printer.cancel = false;

    // failBeginAt 0 fails the first document's begin; -1 switches that failure off.
    printer.failBeginAt = 0;
    EXPECT_EQ(run(PrintedTable::Teachers, press({u"张三"_s})), QStringList{u"打印机未就绪。"_s});
    printer.failBeginAt = -1;
    // failEndAt 1 fails the end of the second copy. Two documents are recorded, the third is never
    // begun, and nothing counts as finished.
    printer.failEndAt = 1;
    EXPECT_EQ(run(PrintedTable::Teachers, press({u"张三"_s}, u"3"_s)), QStringList{u"打印机未就绪。"_s});
    EXPECT_EQ(printer.documents.size(), 2);   // the third copy is not started
    EXPECT_EQ(printer.finished, 0);
}

TEST_F(TimetablePrintTest, CombinedTablesHaveTheirOwnMessagesAndAreReadAtEveryPress)
{
    // Both tables are empty in the fixture, so each reports its own emptiness. The rows added next
    // are found by the later runs, so nothing read here is cached between presses.
    EXPECT_EQ(run(PrintedTable::Units, press({u"高一物化"_s})), QStringList{u"目前单元课表为空。"_s});
    EXPECT_EQ(run(PrintedTable::Customs, press({u"周末"_s})), QStringList{u"目前自定义课表为空。"_s});
    addRow(u"单元课表"_s, u"高一物化"_s, 1, {u"物理/化学"_s});
    addRow(u"自定课表"_s, u"周末"_s, 2, {QVariant(), u"自习"_s});
    // Once a table has rows, an empty selection gets a prompt that names that table.
    EXPECT_EQ(run(PrintedTable::Units, press({})), QStringList{u"请先指定要打印的单元课表！"_s});
    EXPECT_EQ(run(PrintedTable::Customs, press({})), QStringList{u"请先指定要打印的自定义课表！"_s});
    ASSERT_EQ(run(PrintedTable::Units, press({u"高一物化"_s})), QStringList{kDone});
    ASSERT_EQ(run(PrintedTable::Customs, press({u"周末"_s})), QStringList{kDone});
    // Only the two successful runs opened jobs; the refused runs above added none.
    EXPECT_EQ(printer.jobs, (QStringList{u"单元课表"_s, u"自定义课表"_s}));
    EXPECT_EQ(nameLines(0), QStringList{u"高一物化"_s});   // no word added
    EXPECT_EQ(nameLines(1), QStringList{u"周末"_s});
}

// Lessons go into the period their 节序 names, whatever order the rows were saved in.
TEST(TimetableSheet, PlacesRowsByTheirPeriodNumber)
{
    // The rows come scrambled: a string period, a duplicate period, one past the day, a
    // non-numeric one, another name, and the name padded with spaces.
    RowSet rows;
    rows.fields = QStringList{u"名称"_s, u"节序"_s, u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s,
                              u"周六"_s, u"周日"_s};
    auto row = [](const QVariant& name, const QVariant& period, const QVariant& monday, const QVariant& saturday) {
        return QVariantList{name, period, monday, QVariant(), QVariant(), QVariant(), QVariant(), saturday, QVariant()};
    };
    rows.rows = {row(u"甲"_s, 3, u"三节"_s, u"周六三"_s), row(u"乙"_s, 1, u"别人"_s, QVariant()),
                 row(u"甲"_s, u"1"_s, u"一节"_s, QVariant()), row(u"甲"_s, 1, u"重复"_s, QVariant()),
                 row(u"甲"_s, 9, u"九节"_s, QVariant()), row(u"甲"_s, u"x"_s, u"无节"_s, QVariant()),
                 row(u" 甲 "_s, 2, u"二节"_s, QVariant())};
    // Traced through: 乙 is skipped; the string 1 counts as period 1, and the earlier 一节 keeps that
    // slot against the later duplicate. The padded name still matches and fills period 2, while
    // periods 9 and x place nothing.
    const PrintTimetable sheet = TimetablePrint::sheetOf(rows, u"甲"_s, u"甲"_s, Week{5, 8, 4});
    EXPECT_EQ(sheet.title, fixedText(u"甲"_s, 46));
    EXPECT_EQ(sheet.cells[0][0].trimmed(), u"一节"_s);
    EXPECT_EQ(sheet.cells[1][0].trimmed(), u"二节"_s);
    EXPECT_EQ(sheet.cells[2][0].trimmed(), u"三节"_s);
    EXPECT_TRUE(sheet.cells[2][5].trimmed().isEmpty());   // Saturday is past a five-day week
    EXPECT_TRUE(sheet.cells[3][0].trimmed().isEmpty());
    EXPECT_TRUE(sheet.cells[8][0].trimmed().isEmpty());   // period 9 is past an eight-period day
    // Every cell is padded to 32 characters, empty ones included.
    for (const auto& period : sheet.cells)
        for (const QString& cell : period)
            EXPECT_EQ(cell.size(), 32);
}

} // namespace
