/*
 * Checks how class timetables are laid out and printed. drawTimetableGrid draws onto a
 * RecordingSurface, and ClassTimetablePrint reads 班级课表 rows from a TestDb and prints through a
 * RecordingPrinter. The tests read back each recorded text's string, position, size, colour and
 * clip, and compare them with positions worked out by hand in millimetres. The fixture builds a
 * print request, runs it while collecting every message it reports, and finds each table's corner
 * from its padded class line.
 */
#include "printing/classtimetableprint.h"
#include "printing/timetablegrid.h"

#include "support/recordingprinter.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tolerance for positions computed here with the same arithmetic as the drawing, so only rounding
// can differ.
constexpr double kEps = 1e-6;
const QString kDone = u"打印完成。"_s;

// Text settings for the grid tests: a 26-point title and 16-point body. The header and body
// colours differ, so a cell's colour shows which setting it was drawn with.
GridText classText()
{
    GridText t;
    t.title = u"班级课程表"_s;
    t.titleSize = 26;
    t.bodySize = 16;
    t.headerColor = 0x00FF00;
    t.bodyColor = 0xFF0000;
    return t;
}

// Returns pointers into page.texts, so they are only valid while that page is alive and unchanged.
// An empty result means the string was never drawn as one whole text.
QVector<const RecordedText*> textsOf(const RecordedPage& page, const QString& text)
{
    QVector<const RecordedText*> out;
    for (const RecordedText& x : page.texts)
        if (x.text == text)
            out << &x;
    return out;
}

// The morning and afternoon labels stand in the middle of their blocks, whatever the blocks hold.
struct LabelCase {
    // Days, periods, and periods in the morning, in that order, as PrintTo reads them.
    Week week;
    double morningMiddle;     // in rows from the rectangle's top
    double afternoonMiddle;   // 0: no afternoon, no labels
};

// Lets gtest name a failing case by its periods and morning size instead of dumping raw bytes.
void PrintTo(const LabelCase& c, std::ostream* out)
{
    *out << c.week.periods << " periods, " << c.week.morning << " in the morning";
}

// The grid has periods + 4 rows and its body starts at row 3. The morning block's middle is
// therefore 3 + morning / 2, and the afternoon's is 3 + morning + (periods − morning) / 2.
// Example: Week{5, 8, 4} gives 5 and 9.
void expectCentredDayHalves(const LabelCase& c, const GridStyle& style)
{
    RecordingSurface s;
    const QRectF rect(10, 20, 180, 120);
    drawTimetableGrid(s, rect, c.week, blankSheet(u"高一1班"_s), classText(), style);
    // Row height. For the 120 mm rectangle and 8 periods, this is 120 / 12 = 10 mm.
    const double r = rect.height() / (c.week.periods + 4);
    const double th = RecordingSurface::lineHeight(16);
    // The label is centred in the left half of the first column. With 5 days the column is 180 / 6
    // = 30 mm, so the half is 15 mm.
    const double lx = 10 + (rect.width() / (c.week.days + 1) / 2 - RecordingSurface::widthOf(u"上"_s, 16)) / 2;

    const auto up = textsOf(s.pages[0], u"上"_s);
    const auto down = textsOf(s.pages[0], u"下"_s);
    const auto noon = textsOf(s.pages[0], u"午"_s);
    ASSERT_EQ(up.size(), 1);
    ASSERT_FALSE(noon.isEmpty());
    EXPECT_NEAR(up[0]->at.x(), lx, kEps);
    // 上 sits one line height above the middle, so 上 and the 午 below it straddle the block's
    // middle.
    EXPECT_NEAR(up[0]->at.y(), 20 + c.morningMiddle * r - th, kEps);
    EXPECT_NEAR(noon[0]->at.y(), 20 + c.morningMiddle * r, kEps);
    if (c.afternoonMiddle == 0) {
        EXPECT_TRUE(down.isEmpty());
        EXPECT_EQ(noon.size(), 1);
        return;
    }
    ASSERT_EQ(down.size(), 1);
    ASSERT_EQ(noon.size(), 2);
    EXPECT_NEAR(down[0]->at.y(), 20 + c.afternoonMiddle * r - th, kEps);
    EXPECT_NEAR(noon[1]->at.y(), 20 + c.afternoonMiddle * r, kEps);
}

class DayHalves : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DayHalves, ClassLabelsAreCentredInTheirBlocks)
{
    expectCentredDayHalves(GetParam(), GridStyle::classTimetable());
}

TEST_P(DayHalves, StudentLabelsAreCentredInTheirBlocks)
{
    expectCentredDayHalves(GetParam(), GridStyle::student());
}

// Worked middles: morning 1 of 8 spans rows 3–4 (3.5), with the afternoon over rows 4–11 (7.5).
// Week{5, 7, 7} is all morning, so it gets no 下 and only one 午.
INSTANTIATE_TEST_SUITE_P(
    MorningSizes, DayHalves,
    ::testing::Values(LabelCase{{5, 8, 1}, 3.5, 7.5}, LabelCase{{5, 8, 2}, 4, 8}, LabelCase{{5, 8, 4}, 5, 9},
                      LabelCase{{5, 6, 4}, 5, 8}, LabelCase{{5, 7, 7}, 6.5, 0}));

// Rectangle (10, 20, 180, 120), five days of eight periods: a row is 10 mm, a column 30 mm.
TEST(ClassPageRoutine, CellsShowTheirFirstTwoCharactersInTheTitleFontLessTwo)
{
    RecordingSurface s;
    PrintTimetable sheet = blankSheet(u"高一1班"_s);
    sheet.cells[0][0] = fixedText(u"数学"_s, 32);
    sheet.cells[0][1] = fixedText(u"物理实验"_s, 32);
    sheet.cells[2][4] = fixedText(u"  体"_s, 32);
    GridText t = classText();
    t.date = u"班主任：王老师"_s;
    drawTimetableGrid(s, QRectF(10, 20, 180, 120), Week{5, 8, 4}, sheet, t, GridStyle::classTimetable());
    // Cells are drawn at 24 points, which is the title's 26 less two. Any two-character name at
    // that size gives the horizontal centring offset within a 30 mm column. The expected position
    // for 体 uses the same offset.
    const double cellLeft = (30 - RecordingSurface::widthOf(u"语文"_s, 24)) / 2;
    const double cellTop = (10 - RecordingSurface::lineHeight(24)) / 2;
    struct Cell {
        QString text;
        int day;
        int period;
    };
    // 物理实验 must show only 物理, and "  体" must show as 体, each in its own cell.
    for (const Cell& c : {Cell{u"数学"_s, 0, 0}, Cell{u"物理"_s, 1, 0}, Cell{u"体"_s, 4, 2}}) {
        const auto found = textsOf(s.pages[0], c.text);
        ASSERT_EQ(found.size(), 1) << c.text.toStdString();
        EXPECT_EQ(found[0]->size, 24);
        EXPECT_EQ(found[0]->color, 0xFF0000u);
        // Column 0 holds the period numbers, so day d is in column d + 1. The body starts three
        // rows down. Example: 体, day 4 period 2, is at x = 10 + 5·30 + offset and y = 20 + 5·10 +
        // offset.
        EXPECT_NEAR(found[0]->at.x(), 10 + (c.day + 1) * 30 + cellLeft, kEps);
        EXPECT_NEAR(found[0]->at.y(), 20 + (c.period + 3) * 10 + cellTop, kEps);
        // A name wider than its column is cut at the column's rules.
        ASSERT_TRUE(found[0]->clip.has_value());
        EXPECT_EQ(*found[0]->clip, QRectF(10 + (c.day + 1) * 30, 20 + (c.period + 3) * 10, 30, 10));
    }
    EXPECT_TRUE(textsOf(s.pages[0], u"物理实验"_s).isEmpty());
    const auto date = textsOf(s.pages[0], u"班主任：王老师"_s);
    ASSERT_EQ(date.size(), 1);
    // The date line ends flush with the rectangle's right edge at 10 + 180 = 190.
    EXPECT_NEAR(date[0]->at.x(), 190 - RecordingSurface::widthOf(u"班主任：王老师"_s, 16), kEps);
}

TEST(ClassPageRoutine, EarlyReadingLeavesTheFirstRowUnnumbered)
{
    // With early reading, eight period rows carry only the numbers 1 to 7, because the first row
    // is left without a number.
    for (const bool early : {false, true}) {
        RecordingSurface s;
        GridText t = classText();
        t.earlyReading = early;
        drawTimetableGrid(s, QRectF(10, 20, 180, 120), Week{5, 8, 4}, blankSheet(u"高一1班"_s), t,
                          GridStyle::classTimetable());
        QStringList numbers;
        QVector<double> rows;
        for (const RecordedText& x : s.pages[0].texts) {
            bool isNumber = false;
            x.text.toInt(&isNumber);
            if (isNumber) {
                numbers << x.text;
                rows << x.at.y();
            }
        }
        // Only texts that parse as integers are collected. The test relies on nothing else on the
        // blank grid being a number.
        const QStringList expected = early ? QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}
                                           : QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s,
                                                         u"8"_s};
        EXPECT_EQ(numbers, expected) << early;
        // Numbers stay in their rows: with early reading, "1" is in the second period row.
        ASSERT_FALSE(rows.isEmpty());
        // The first number is vertically centred in a 10 mm row. That row is 3 without early
        // reading and 4 with it.
        EXPECT_NEAR(rows[0], 20 + (early ? 4 : 3) * 10 + (10 - RecordingSurface::lineHeight(16)) / 2, kEps);
    }
}

class ClassPrintTest : public ::testing::Test {
protected:
    // Days beyond those given are bound as default-constructed QVariants, so a row may name fewer
    // than seven days.
    void addRow(const QString& className, const QVariant& period, const QVariantList& days)
    {
        QVariantList binds{className, period};
        for (int d = 0; d < 7; ++d)
            binds << days.value(d);
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
               u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               binds);
    }
    // Classes are named 高一1 to 高一N, with head teachers 班主任1 to 班主任N. Today is fixed so the printed
    // date line is predictable.
    ClassPrintPress press(int classes, const QString& layout, const QString& copies = u"1"_s) const
    {
        ClassPrintPress p;
        p.options.layoutCode = layout;
        p.options.title = u"班级课程表"_s;
        p.copiesText = copies;
        p.today = QDate(2024, 9, 2);
        for (int i = 1; i <= classes; ++i)
            p.selected << PrintedClass{u"高一"_s + QString::number(i), u"班主任"_s + QString::number(i)};
        return p;
    }
    // Collects every message the print reports, in order.
    QStringList run(const ClassPrintPress& p)
    {
        QStringList told;
        ClassTimetablePrint(t.db).run(p, week, printer, [&told](const QString& m) { told << m; });
        return told;
    }
    // The class lines of every page, with the top-left corner of their table.
    struct Placed {
        QString line;
        QPointF origin;
    };
    // Finds each table by its class line, which is padded to exactly 46 characters and trimmed
    // here. The table's top is recovered from the line's baseline position as y − 2r + th + r/4,
    // with rows r = layout height / (periods + 4).
    QVector<QVector<Placed>> placed(const ClassPageLayout& layout) const
    {
        QVector<QVector<Placed>> out;
        for (const RecordedDocument& doc : printer.documents)
            for (const RecordedPage& page : doc.pages) {
                QVector<Placed> tables;
                for (const RecordedText& x : page.texts)
                    if (x.text.size() == 46) {
                        const double h = layoutHeight(layout);
                        const double r = h / (week.periods + 4);
                        const double th = RecordingSurface::lineHeight(layout.bodySize);
                        tables << Placed{x.text.trimmed(), QPointF(x.at.x(), x.at.y() - 2 * r + th + r / 4)};
                    }
                out << tables;
            }
        return out;
    }
    // The recording printer's printable page is portrait; landscape layouts swap width and height
    // before the height percentage is taken.
    double layoutHeight(const ClassPageLayout& layout) const
    {
        const QSizeF page = layout.orientation == PageOrientation::Landscape ? printer.portrait.transposed()
                                                                             : printer.portrait;
        return page.height() * layout.heightPercent / 100;
    }

    TestDb t;
    RecordingPrinter printer;
    Week week{5, 8, 4};
};

struct PlacedCase {
    QString name;
    QString layout;
    int classes;
    QString copies;
    PageOrientation orientation;
    // Every page: the class line and the corner of its table, worked out by hand on a printable
    // page of 200 x 287 mm (287 x 200 landscape).
    QVector<QVector<std::tuple<QString, double, double>>> pages;
};

void PrintTo(const PlacedCase& c, std::ostream* out)
{
    *out << c.name.toStdString();
}

// Combines the fixture with a parameter, so each PlacedCase runs against a fresh database and
// printer.
class ClassPrintPlaces : public ClassPrintTest, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(ClassPrintPlaces, TablesGoToTheLayoutsPlacesAndCopiesFollowOnTheSamePages)
{
    const PlacedCase& c = GetParam();
    addRow(u"高一1"_s, 1, {u"语文"_s});
    ASSERT_EQ(run(press(c.classes, c.layout, c.copies)), QStringList{kDone});
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_EQ(printer.documents[0].orientation, c.orientation);
    EXPECT_EQ(printer.finished, 1);
    // The layout is looked up by code; the pages must match the hand-worked table in count, order
    // and corner.
    const auto pages = placed(*ClassPageLayout::find(c.layout));
    ASSERT_EQ(pages.size(), c.pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].size(), c.pages[p].size()) << "page " << p;
        for (int i = 0; i < pages[p].size(); ++i) {
            const auto& [line, x, y] = c.pages[p][i];
            EXPECT_EQ(pages[p][i].line, line);
            EXPECT_NEAR(pages[p][i].origin.x(), x, 1e-3) << line.toStdString();
            EXPECT_NEAR(pages[p][i].origin.y(), y, 1e-3) << line.toStdString();
        }
    }
}

// The two tables of a two-up page are 287 / 2 = 143.5 mm apart (150.675 − 7.175). On the wide
// four-up the columns are 100 mm apart, and tables fill a column top to bottom before the next.
// Copies continue on the same pages: three classes × two copies on two-up gives 3 pages. One-up
// prints one class per page and repeats the whole run.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ClassPrintPlaces,
    ::testing::Values(
        PlacedCase{u"FiveOnTheWideFourUp"_s, u"bjkd4b"_s, 5, u"1"_s, PageOrientation::Portrait,
                   {{{u"高一1班"_s, 5, 9.566667}, {u"高一2班"_s, 5, 148.283333}, {u"高一3班"_s, 105, 9.566667},
                     {u"高一4班"_s, 105, 148.283333}},
                    {{u"高一5班"_s, 5, 9.566667}}}},
        PlacedCase{u"ThreeOnTwoUp"_s, u"bj2b"_s, 3, u"1"_s, PageOrientation::Portrait,
                   {{{u"高一1班"_s, 5, 7.175}, {u"高一2班"_s, 5, 150.675}}, {{u"高一3班"_s, 5, 7.175}}}},
        PlacedCase{u"TwoCopiesContinueOnTheSamePages"_s, u"bj2b"_s, 3, u"2"_s, PageOrientation::Portrait,
                   {{{u"高一1班"_s, 5, 7.175}, {u"高一2班"_s, 5, 150.675}},
                    {{u"高一3班"_s, 5, 7.175}, {u"高一1班"_s, 5, 150.675}},
                    {{u"高一2班"_s, 5, 7.175}, {u"高一3班"_s, 5, 150.675}}}},
        PlacedCase{u"OneUpTwoCopies"_s, u"bj1b"_s, 2, u"2"_s, PageOrientation::Landscape,
                   {{{u"高一1"_s, 19.133333, 5}}, {{u"高一2"_s, 19.133333, 5}}, {{u"高一1"_s, 19.133333, 5}},
                    {{u"高一2"_s, 19.133333, 5}}}},
        PlacedCase{u"WideTwoUp"_s, u"bjkd2b"_s, 2, u"1"_s, PageOrientation::Landscape,
                   {{{u"高一1班"_s, 28.7, 5}, {u"高一2班"_s, 28.7, 105}}}}),
    [](const ::testing::TestParamInfo<PlacedCase>& info) { return info.param.name.toStdString(); });

struct RefusalCase {
    QString name;
    int classes;
    QString copies;
    QString layout;
    QStringList told;
    int documents;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name.toStdString();
}

class ClassPrintRefusals : public ClassPrintTest, public ::testing::WithParamInterface<RefusalCase> {};

// Zero copies, no selection or an invalid layout print no document. Letters or 10 as the copy
// count warn, then print one copy.
TEST_P(ClassPrintRefusals, BadPressesAreToldAndPrintNothing)
{
    const RefusalCase& c = GetParam();
    addRow(u"高一1"_s, 1, {u"语文"_s});
    EXPECT_EQ(run(press(c.classes, c.layout, c.copies)), c.told);
    EXPECT_EQ(printer.documents.size(), c.documents);
}

const QString kCopiesWarning = u"指定的打印份数不合法或者太多，将按1份进行打印！"_s;

INSTANTIATE_TEST_SUITE_P(
    Presses, ClassPrintRefusals,
    ::testing::Values(RefusalCase{u"NoCopies"_s, 1, u"0"_s, u"bj2b"_s, {u"打印份数为0，没有打印。"_s}, 0},
                      RefusalCase{u"NothingSelected"_s, 0, u"1"_s, u"bj2b"_s, {u"请先指定要打印的班级！"_s}, 0},
                      RefusalCase{u"LetterCopies"_s, 1, u"a"_s, u"bj2b"_s, {kCopiesWarning, kDone}, 1},
                      RefusalCase{u"TwoDigitCopies"_s, 1, u"10"_s, u"bj2b"_s, {kCopiesWarning, kDone}, 1},
                      RefusalCase{u"AnotherWindowsLayout"_s, 1, u"1"_s, u"js4b"_s,
                                  {u"打印版式无效，请在“样式”页重新选择版式。"_s}, 0}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name.toStdString(); });

TEST_F(ClassPrintTest, AnEmptyTableIsRefusedWhateverWasPrintedBefore)
{
    EXPECT_EQ(run(press(1, u"bj2b"_s)), QStringList{u"无班级表可打印！"_s});
    // Rows of another class only: the table is not empty, and the selected class prints blank.
    addRow(u"高二9"_s, 1, {u"化学"_s});
    ASSERT_EQ(run(press(1, u"bj2b"_s)), QStringList{kDone});
    EXPECT_TRUE(textsOf(printer.documents[0].pages[0], u"化学"_s).isEmpty());
}

// A class without rows prints an empty table, never the rows of the class printed before it;
// rows are placed by their 节序 whatever order they were saved in.
TEST_F(ClassPrintTest, EveryClassPrintsItsOwnRowsInPeriodOrder)
{
    addRow(u"高一1"_s, 2, {u"英语"_s});
    addRow(u"高一1"_s, 1, {u"语文"_s, u"数学"_s});
    addRow(u"高一3"_s, 1, {u"物理"_s});
    // bjkd4b places the three classes at (5, 9.57), (5, 148.28) and (105, 9.57).
    ASSERT_EQ(run(press(3, u"bjkd4b"_s)), QStringList{kDone});
    const RecordedPage& page = printer.documents[0].pages[0];
    auto cell = [&page](const QString& text) {
        const auto found = textsOf(page, text);
        return found.size() == 1 ? found[0]->clip.value_or(QRectF()) : QRectF();
    };
    // The first table: 90 x 129.15 at (5, 9.5667); rows of 10.7625, columns of 15.
    const double r = 129.15 / 12;
    EXPECT_NEAR(cell(u"语文"_s).top(), 9.566667 + 3 * r, 1e-3);
    EXPECT_NEAR(cell(u"数学"_s).left(), 5 + 2 * 15, 1e-3);
    EXPECT_NEAR(cell(u"英语"_s).top(), 9.566667 + 4 * r, 1e-3);
    // The third table (right, upper) holds 高一3's lesson; the second holds none.
    EXPECT_NEAR(cell(u"物理"_s).left(), 105 + 15, 1e-3);
    // Exactly four clipped texts means the four lessons. 高一2's table shows none, and 高一3 does not
    // repeat 高一1's rows.
    int cells = 0;
    for (const RecordedText& x : page.texts)
        cells += x.clip.has_value();
    EXPECT_EQ(cells, 4);
}

TEST_F(ClassPrintTest, TheLineAboveEachTableIsTheDateOrTheClassesHeadTeacher)
{
    addRow(u"高一1"_s, 1, {u"语文"_s});
    // With printDate off, each table's line names that class's own head teacher.
    ClassPrintPress p = press(2, u"bj2b"_s);
    p.options.printDate = false;
    ASSERT_EQ(run(p), QStringList{kDone});
    const RecordedPage& page = printer.documents[0].pages[0];
    EXPECT_EQ(textsOf(page, u"班主任：班主任1"_s).size(), 1);
    EXPECT_EQ(textsOf(page, u"班主任：班主任2"_s).size(), 1);

    // The printer keeps documents across runs, so they are cleared before the second run reads
    // documents[0].
    printer.documents.clear();
    p.options.printDate = true;
    p.options.printTitle = false;
    ASSERT_EQ(run(p), QStringList{kDone});
    EXPECT_EQ(textsOf(printer.documents[0].pages[0], u"2024年9月2日"_s).size(), 2);
    EXPECT_TRUE(textsOf(printer.documents[0].pages[0], u"班级课程表"_s).isEmpty());
}

TEST_F(ClassPrintTest, PrinterFailuresAreTold)
{
    addRow(u"高一1"_s, 1, {u"语文"_s});
    // With failEndAt at 0, the run must report the printer as not ready and count no finished
    // document.
    printer.failEndAt = 0;
    EXPECT_EQ(run(press(1, u"bj2b"_s)), QStringList{u"打印机未就绪。"_s});
    EXPECT_EQ(printer.finished, 0);
    printer.failEndAt = -1;
    // A cancelled print must report nothing at all, not even the done message.
    printer.cancel = true;
    EXPECT_TRUE(run(press(1, u"bj2b"_s)).isEmpty());
}

} // namespace
