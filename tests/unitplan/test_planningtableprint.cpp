/*
 * Draws the planning table onto a recording surface and checks the result: page count, ruling and
 * text positions in millimetres, shrinking of values too wide for their cell, building records
 * from the choice table, shortening of subject lists, and the print run with its closing message.
 * The helpers read a recorded page back. They split its lines into horizontal and vertical rules
 * by comparing endpoint coordinates, and they find the student numbers by their prefix.
 */
#include "unitplan/planningtableprint.h"

#include "planprintingfixture.h"
#include "selection/replytablemodel.h"
#include "support/recordingprinter.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tolerance in millimetres. It decides whether a recorded line counts as horizontal or vertical,
// and it is the margin for every EXPECT_NEAR here.
constexpr double kEps = 1e-6;

// Only columns 0 and 1 are filled; every other column stays empty. Numbers run 20260001, 20260002
// and so on, so each starts with "2026" while count is below 10000, which numbersOn relies on.
QVector<PlanningTablePrint::Record> students(int count)
{
    QVector<PlanningTablePrint::Record> out;
    for (int i = 1; i <= count; ++i) {
        PlanningTablePrint::Record r;
        r[0] = QString::number(20260000 + i);
        r[1] = u"学生"_s + QString::number(i);
        out << r;
    }
    return out;
}

// Sorted ascending, so first() is the topmost rule and last() the lowest. A zero-length line would
// fall in both this list and verticalRules.
QVector<double> horizontalRules(const RecordedPage& page)
{
    QVector<double> ys;
    for (const RecordedLine& l : page.lines)
        if (std::abs(l.from.y() - l.to.y()) < kEps)
            ys << l.from.y();
    std::sort(ys.begin(), ys.end());
    return ys;
}

QVector<double> verticalRules(const RecordedPage& page)
{
    QVector<double> xs;
    for (const RecordedLine& l : page.lines)
        if (std::abs(l.from.x() - l.to.x()) < kEps)
            xs << l.from.x();
    std::sort(xs.begin(), xs.end());
    return xs;
}

// The student numbers printed on a page (column 0 texts below the header).
QStringList numbersOn(const RecordedPage& page)
{
    QStringList out;
    // A match by prefix only: any other text starting with "2026" would be counted as a student
    // number too.
    for (const RecordedText& t : page.texts)
        if (t.text.startsWith(u"2026"_s))
            out << t.text;
    return out;
}

} // namespace

// The page count and what each page holds: every page gets the title, the header and the whole
// ruling of 38 rows, however few students are left for it.
TEST(PlanningTablePrint, PagesHoldThirtyEightStudentsUnderTheFullRuling)
{
    struct Case {
        int students;
        QVector<int> perPage;
    };
    // The counts straddle the 38-row page: 38 fills one page exactly, 39 spills a single student
    // onto a second page, and 77 needs a third.
    const Case cases[] = {{1, {1}}, {38, {38}}, {39, {38, 1}}, {76, {38, 38}}, {77, {38, 38, 1}}};
    for (const Case& c : cases) {
        RecordingSurface page;
        PlanningTablePrint::draw(page, students(c.students));
        // Asserted before the loop so that c.perPage[p] below is never indexed past its end.
        ASSERT_EQ(page.pages.size(), c.perPage.size()) << c.students;
        EXPECT_EQ(PlanningTablePrint::pageCount(c.students), c.perPage.size()) << c.students;
        for (int p = 0; p < page.pages.size(); ++p) {
            const RecordedPage& pg = page.pages[p];
            EXPECT_EQ(numbersOn(pg).size(), c.perPage[p]) << c.students << " page " << p;
            // 41 horizontal rules on every page, whether the page holds 1 student or 38, so the
            // empty rows are ruled too.
            EXPECT_EQ(horizontalRules(pg).size(), 1 + 1 + 38 + 1) << c.students << " page " << p;
            // 14 vertical rules bound the 13 columns, matching record indices 0 to 12.
            EXPECT_EQ(verticalRules(pg).size(), 14) << c.students << " page " << p;
            EXPECT_NE(page.find(u"    * * 走班规划表 * *"_s, p), nullptr);
            EXPECT_NE(page.find(u"      学号"_s, p), nullptr);
        }
    }
    RecordingSurface page;
    PlanningTablePrint::draw(page, students(39));
    // The 39th student stands alone on page 2, so students are paged in the order given.
    EXPECT_EQ(numbersOn(page.pages[1]), QStringList{u"20260039"_s});
}

// The measures of a 200 × 287 mm printable area, worked out by hand.
TEST(PlanningTablePrint, PlacesEverythingAsWorkedOutForA4)
{
    RecordingSurface page({200, 287});
    PlanningTablePrint::draw(page, students(38));
    const RecordedPage& pg = page.pages[0];

    const QVector<double> xs = verticalRules(pg);
    // Margins of 2 mm on each side of the 200 mm width. Worked widths: 36.75 for column 0, then
    // 18.375 twice, then ten columns of 12.25 mm. That gives 36.75 + 36.75 + 122.5 = 196 = 198 −
    // 2.
    const double bounds[] = {2, 38.75, 57.125, 75.5, 87.75, 100, 112.25, 124.5, 136.75, 149, 161.25, 173.5, 185.75, 198};
    ASSERT_EQ(xs.size(), 14);
    for (int k = 0; k < 14; ++k)
        EXPECT_NEAR(xs[k], bounds[k], kEps) << k;
    // Every vertical rule runs from the top rule to the bottom rule, and every horizontal rule
    // spans the full width from 2 to 198.
    for (const RecordedLine& l : pg.lines)
        if (std::abs(l.from.x() - l.to.x()) < kEps) {
            EXPECT_NEAR(l.from.y(), 12.628, kEps);
            EXPECT_NEAR(l.to.y(), 281.26, kEps);
        } else {
            EXPECT_NEAR(l.from.x(), 2, kEps);
            EXPECT_NEAR(l.to.x(), 198, kEps);
        }

    const QVector<double> ys = horizontalRules(pg);
    EXPECT_NEAR(ys.first(), 12.628, kEps);
    // The title sits at y 5.74 and the row pitch is 6.888. The top rule 12.628 is 5.74 + 6.888.
    // The header rule lies half a millimetre above the next grid line: 5.74 + 2 × 6.888 − 0.5 =
    // 19.016.
    EXPECT_NEAR(ys[1], 12.628 + 6.888 - 0.5, kEps);
    // Each student rule lies 1 mm above a grid line: ys[2] = 25.404. The last such rule, 5.74 + 40
    // × 6.888 − 1 = 280.26, is 1 mm above the bottom rule on the grid line at 281.26.
    EXPECT_NEAR(ys[2], 5.74 + 3 * 6.888 - 1, kEps);
    EXPECT_NEAR(ys[ys.size() - 2], 280.26, kEps);
    EXPECT_NEAR(ys.last(), 281.26, kEps);

    const RecordedText* title = page.find(u"    * * 走班规划表 * *"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->at.x(), 70.6, kEps);
    EXPECT_NEAR(title->at.y(), 5.74, kEps);
    EXPECT_EQ(title->size, 11);

    const std::pair<QString, double> headers[] = {
        {u"      学号"_s, 2}, {u" 选课回信"_s, 57.125}, {u"信息班"_s, 161.25}, {u"固二"_s, 174}, {u"走班"_s, 186.25}};
    for (const auto& [text, x] : headers) {
        const RecordedText* h = page.find(text);
        ASSERT_NE(h, nullptr) << qPrintable(text);
        EXPECT_NEAR(h->at.x(), x, kEps) << qPrintable(text);
        // Header texts sit 1 mm below the top rule. 固二 and 走班 are placed 0.5 mm right of their
        // column rules (173.5, 185.75); the other headers start on the rule itself.
        EXPECT_NEAR(h->at.y(), 13.628, kEps) << qPrintable(text);
    }

    const RecordedText* first = page.find(u"20260001"_s);
    const RecordedText* last = page.find(u"20260038"_s);
    const RecordedText* name = page.find(u"学生1"_s);
    ASSERT_TRUE(first && last && name);
    EXPECT_NEAR(first->at.x(), 2.8, kEps);
    // Row texts sit on the grid: 19.516 = 5.74 + 2 × 6.888 for row 1, and 274.372 = 5.74 + 39 ×
    // 6.888 for row 38. They are placed 0.8 mm inside the left rule.
    EXPECT_NEAR(first->at.y(), 19.516, kEps);
    EXPECT_NEAR(last->at.y(), 274.372, kEps);
    EXPECT_NEAR(name->at.x(), 38.75 + 0.8, kEps);
}

// A class name wider than its column is printed smaller, between the column's rules; a value that
// fits keeps the table's size.
TEST(PlanningTablePrint, AValueWiderThanItsCellIsPrintedInsideIt)
{
    RecordingSurface page({200, 287});
    QVector<PlanningTablePrint::Record> records = students(1);
    // Column 3 spans 75.5 to 87.75 and column 4 spans 87.75 to 100, so each text must end at least
    // 0.8 mm before its right rule.
    records[0][3] = u"高二10"_s;   // 导师班, 12.25 mm wide
    records[0][4] = u"高二12"_s;   // 物理班
    records[0][5] = u"2"_s;
    PlanningTablePrint::draw(page, records);
    const std::pair<QString, double> cells[] = {{u"高二10"_s, 87.75}, {u"高二12"_s, 100}};
    for (const auto& [text, right] : cells) {
        const RecordedText* t = page.find(text);
        ASSERT_NE(t, nullptr) << qPrintable(text);
        EXPECT_LT(t->size, PlanningTablePrint::FontSize) << qPrintable(text);
        EXPECT_LE(t->at.x() + RecordingSurface::widthOf(text, t->size), right - 0.8 + kEps) << qPrintable(text);
    }
    const RecordedText* fits = page.find(u"2"_s);
    ASSERT_NE(fits, nullptr);
    // Only overflowing values shrink; a value that fits keeps the table's size.
    EXPECT_EQ(fits->size, PlanningTablePrint::FontSize);
}

// The values as the choice table gives them, in its current order: the choice and the fixed pair
// shortened, 走班 trimmed, a null printing nothing.
TEST(PlanningTablePrint, RecordsFollowTheChoiceTable)
{
    PlanPrintingDb db;
    db.addReply({u"003"_s, u"丙"_s, u"/物理/化学/生物/"_s, u"高一1"_s, u"/物理/化学/"_s, u" 生走3 "_s});
    db.addReply({u"001"_s, u"甲"_s, u"/历史/地理/政治/"_s, QVariant(), u"/历史/地理/"_s, QVariant()});
    db.addReply({u"002"_s, u"乙"_s, QVariant(), u"高一2"_s, QVariant(), u"物走1"_s});
    ReplyTableModel replies(db.db, &db.notifier);
    ASSERT_TRUE(replies.reload().ok());
    ASSERT_TRUE(replies.sortBy(u"学号"_s).ok());

    // Records come out in the model's current sort order. Column 2 is the shortened choice, 3 the
    // class, 11 the shortened pair and 12 the trimmed 走班. A null value gives an empty QString.
    const QVector<PlanningTablePrint::Record> records = PlanningTablePrint::records(replies);
    ASSERT_EQ(records.size(), 3);
    // By 学号: 甲 乙 丙.
    EXPECT_EQ(records[0][1], u"甲"_s);
    EXPECT_EQ(records[1][1], u"乙"_s);
    EXPECT_EQ(records[2][1], u"丙"_s);
    EXPECT_EQ(records[2][2], u"物/化/生"_s);
    EXPECT_EQ(records[2][3], u"高一1"_s);
    EXPECT_EQ(records[2][11], u"物/化"_s);
    EXPECT_EQ(records[2][12], u"生走3"_s);
    EXPECT_EQ(records[0][2], u"历/地/政"_s);
    EXPECT_EQ(records[1][2], QString());
    EXPECT_EQ(records[1][11], QString());

    RecordingSurface page;
    PlanningTablePrint::draw(page, records);
    // 甲 has no 导师班 and no 走班: row 1 prints four values: 学号, 姓名, 选课回信 and the pair.
    int onRowOne = 0;
    for (const RecordedText& t : page.pages[0].texts)
        onRowOne += std::abs(t.at.y() - 19.516) < kEps ? 1 : 0;
    EXPECT_EQ(onRowOne, 4);
}

TEST(PlanningTablePrint, ShortensChoicesAndPairs)
{
    // The second case shows shortChoice keeping the trailing separator of a two-subject text while
    // shortPair drops it. In every case here shortPair yields at most two initials.
    const std::tuple<QString, QString, QString> cases[] = {
        {u"/物理/化学/生物/"_s, u"物/化/生"_s, u"物/化"_s},
        {u"/物理/化学/"_s, u"物/化/"_s, u"物/化"_s},
        {u""_s, u""_s, u""_s},
        {u"/物理"_s, u"物"_s, u"物"_s},
    };
    for (const auto& [text, choice, pair] : cases) {
        EXPECT_EQ(PlanningTablePrint::shortChoice(text), choice) << qPrintable(text);
        EXPECT_EQ(PlanningTablePrint::shortPair(text), pair) << qPrintable(text);
    }
}

// One run, one document; the done text only when the job went through.
TEST(PlanningTablePrint, TellsDoneOrTheFailure)
{
    for (const bool fail : {false, true}) {
        RecordingPrinter printer;
        // With failEndAt set to 0, the single message told must be printer.failure instead of
        // doneMessage.
        if (fail)
            printer.failEndAt = 0;
        QStringList told;
        PlanningTablePrint::print(printer, students(39), [&](const QString& m) { told << m; });
        ASSERT_EQ(printer.documents.size(), 1);
        // 39 students give two pages in either run; the failure does not drop pages from the
        // recorded document.
        EXPECT_EQ(printer.documents[0].pages.size(), 2);
        EXPECT_EQ(printer.documents[0].orientation, PageOrientation::Portrait);
        EXPECT_EQ(told, QStringList{fail ? printer.failure : PlanningTablePrint::doneMessage()});
    }
}
