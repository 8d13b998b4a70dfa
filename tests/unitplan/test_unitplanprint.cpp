/*
 * Checks UnitPlanPrint, which lays out one unit plan per page. RecordingSurface and
 * RecordingPrinter record each text with its position, font and size, so the tests can compare
 * positions worked out by hand on a 200 × 287 mm area. nameLines() splits the student list into
 * the lines that draw() prints. A list too long for one page runs onto the next. unitsToPrint()
 * chooses which plan-table rows to print, fontFor() picks the typeface, and print() sends the
 * units to a printer and reports the done message.
 */
#include "unitplan/unitplanprint.h"

#include "choicetables/planlayout.h"
#include "planprintingfixture.h"
#include "support/recordingprinter.h"
#include "unitplan/plantablemodel.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tolerance for positions in millimetres.
constexpr double kEps = 1e-6;

// A unit by position, with the given 学生名单 and a few descriptive fields.
UnitPlanPrint::Unit unit(const QVariant& names, const QString& name = u"物走5"_s)
{
    UnitPlanPrint::Unit u(PlanLayout::FieldCount);
    u[PlanLayout::Key] = 1;
    u[PlanLayout::Grade] = u" 高一 "_s;
    u[PlanLayout::Section] = u"5"_s;
    u[PlanLayout::Moving] = u"物走"_s;
    u[PlanLayout::UnitName] = name;
    u[PlanLayout::Count] = qint64(30);
    u[PlanLayout::StudentList] = names;
    return u;
}

// Gives n characters cycling through the 20 code points from 甲, so a long list varies in content
// and a line of 24 can be told from its neighbours.
QString chars(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'甲' + i % 20);
    return s;
}

// Counts the texts whose x is within kEps of x. At 58.5, the value column, this counts the value
// lines on a page.
int textsAt(const RecordedPage& page, double x)
{
    int n = 0;
    for (const RecordedText& t : page.texts)
        n += std::abs(t.at.x() - x) < kEps ? 1 : 0;
    return n;
}

} // namespace

// The measures of a 200 × 287 mm printable area, worked out by hand.
TEST(UnitPlanPrint, PlacesEverythingAsWorkedOutForA4)
{
    RecordingSurface page({200, 287});
    UnitPlanPrint::draw(page, PlanLayout::fields(), {unit(u"/张三/李四/"_s)}, u"楷体"_s);
    ASSERT_EQ(page.pages.size(), 1);

    const RecordedText* title = page.find(u"教学单元计划"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->at.x(), 78.75, kEps);
    EXPECT_NEAR(title->at.y(), 27.552, kEps);
    EXPECT_EQ(title->font, u"楷体"_s);
    EXPECT_EQ(title->size, 16);

    const RecordedText* label = page.find(u"学生名单 :"_s);
    const RecordedText* names = page.find(u"/张三/李四/"_s);
    ASSERT_TRUE(label && names);
    EXPECT_NEAR(label->at.x(), 24.5, kEps);
    EXPECT_NEAR(label->at.y(), 54.243, kEps);
    EXPECT_NEAR(names->at.x(), 58.5, kEps);
    EXPECT_NEAR(names->at.y(), 54.243, kEps);

    // One name line, then the nine detail lines 11.184 apart.
    const std::pair<QString, QString> details[] = {
        {u"导师班   :"_s, u"高一5"_s}, {u"走一     :"_s, u"物走"_s}, {u"单元名称 :"_s, u"物走5"_s},
        {u"固二     :"_s, QString()}, {u"单元描述 :"_s, QString()}, {u"学生数   :"_s, u"30"_s},
        {u"上课地点 :"_s, QString()}, {u"授课教师 :"_s, QString()}, {u"节数     :"_s, QString()}};
    const QVector<RecordedText>& texts = page.pages[0].texts;
    // The title, the label, one name line, then a label and value pair for each of the nine
    // details: 3 + 18 = 21 texts.
    ASSERT_EQ(texts.size(), 3 + 2 * 9);
    for (int i = 0; i < 9; ++i) {
        const RecordedText& l = texts[3 + 2 * i];
        const RecordedText& v = texts[4 + 2 * i];
        EXPECT_EQ(l.text, details[i].first) << i;
        EXPECT_EQ(v.text, details[i].second) << i;
        EXPECT_NEAR(l.at.x(), 24.5, kEps);
        EXPECT_NEAR(v.at.x(), 58.5, kEps);
        // The first detail sits one line below the names, at 54.243 + 11.184 = 65.427.
        EXPECT_NEAR(l.at.y(), 54.243 + (i + 1) * 11.184, kEps) << i;
        EXPECT_NEAR(v.at.y(), l.at.y(), kEps);
    }
}

// Lines of 24 characters of the trimmed list, counted from the trimmed list: blanks around it
// add no empty line.
TEST(UnitPlanPrint, NameLinesOfTwentyFourCharacters)
{
    struct Case {
        QVariant list;
        QStringList lines;
    };
    // 23 characters make one line, while exactly 24 add a trailing empty line. Fifty characters
    // make 24 + 24 + 2. A null or empty list still gives one empty line.
    const Case cases[] = {
        {chars(23), {chars(23)}},
        {QString(u"   "_s + chars(23) + u"    "_s), {chars(23)}},
        {chars(24), {chars(24), QString()}},
        {QString(u"  "_s + chars(50) + u" "_s), {chars(24), chars(50).mid(24, 24), chars(50).right(2)}},
        {QVariant(), {QString()}},
        {u""_s, {QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitPlanPrint::nameLines(c.list), c.lines) << qPrintable(c.list.toString());
}

// A list too long for its page continues on the next one; nothing is drawn below the printable
// area, and the next unit starts on a page of its own.
TEST(UnitPlanPrint, ALongListContinuesOnAFurtherPage)
{
    RecordingSurface page({200, 287});
    // 720 characters are 30 full lines, plus the trailing empty line that a full last line brings:
    // 31.
    const QString longList = chars(24 * 30);   // 31 name lines and 9 details: 40 lines
    UnitPlanPrint::draw(page, PlanLayout::fields(), {unit(longList), unit(u"/王五/"_s, u"化走6"_s)}, u"宋体"_s);
    // The first unit fills pages 0 and 1, and the second unit has page 2 to itself.
    ASSERT_EQ(page.pages.size(), 3);
    const double lineHeight = RecordingSurface::lineHeight(16);
    int valueLines = 0;
    for (int p = 0; p < 2; ++p) {
        for (const RecordedText& t : page.pages[p].texts)
            EXPECT_LE(t.at.y() + lineHeight, 287 + kEps) << p << ": " << t.text.toStdString();
        valueLines += textsAt(page.pages[p], 58.5);
    }
    // Across both pages, every name and detail value of the first unit is drawn exactly once.
    EXPECT_EQ(valueLines, 31 + 9);
    EXPECT_NE(page.find(u"节数     :"_s, 1), nullptr);
    const RecordedText* second = page.find(u"/王五/"_s, 2);
    ASSERT_NE(second, nullptr);
    // On its own page, the second unit's names sit where the first page's names did.
    EXPECT_NEAR(second->at.y(), 54.243, kEps);
    EXPECT_NE(page.find(u"物走5"_s, 1), nullptr);
    EXPECT_NE(page.find(u"化走6"_s, 2), nullptr);
}

// The selected units in the order they were selected, else every unit in the grid's order.
TEST(UnitPlanPrint, PrintsTheSelectionElseEveryUnitInGridOrder)
{
    PlanPrintingDb db;
    db.addUnit({u"高一"_s, u"2"_s, u"物走"_s, u"物走2"_s, 20, u"高一2"_s, u"/甲/"_s});
    db.addUnit({u"高一"_s, u"1"_s, u"化走"_s, u"化走1"_s, 10, QVariant(), u"/乙/"_s});
    db.addUnit({u"高一"_s, u"3"_s, u"生走"_s, u"生走3"_s, 30, u"高一3"_s, u"/丙/"_s});
    PlanTableModel plan(db.db, &db.notifier);
    ASSERT_TRUE(plan.reload().ok());
    // Sorted by 班别, the grid order becomes 化走1, 物走2, 生走3. The selection {2, 0} below is taken in
    // the order given, not in grid order.
    ASSERT_TRUE(plan.sortBy(u"班别"_s).ok());

    const auto names = [](const QVector<UnitPlanPrint::Unit>& units) {
        QStringList out;
        for (const UnitPlanPrint::Unit& u : units)
            out << u.value(PlanLayout::UnitName).toString();
        return out;
    };
    EXPECT_EQ(names(UnitPlanPrint::unitsToPrint(plan, {})), (QStringList{u"化走1"_s, u"物走2"_s, u"生走3"_s}));
    EXPECT_EQ(names(UnitPlanPrint::unitsToPrint(plan, {2, 0})), (QStringList{u"生走3"_s, u"化走1"_s}));
    const QVector<UnitPlanPrint::Unit> units = UnitPlanPrint::unitsToPrint(plan, {});
    // Each unit carries every layout field, and any field the table does not supply, such as
    // Place, is null.
    EXPECT_EQ(units[0].size(), PlanLayout::FieldCount);
    EXPECT_TRUE(units[0].value(PlanLayout::Place).isNull());

    RecordingPrinter printer;
    QStringList told;
    UnitPlanPrint::print(printer, plan.fields(), units, UnitPlanPrint::fontFor(QString()),
                         [&](const QString& m) { told << m; });
    ASSERT_EQ(printer.documents.size(), 1);
    // Three units, each on a page of its own.
    EXPECT_EQ(printer.documents[0].pages.size(), 3);
    // An empty face falls back to the fixed face.
    EXPECT_EQ(printer.documents[0].pages[0].texts.first().font, u"仿宋_GB2312"_s);
    EXPECT_EQ(told, QStringList{UnitPlanPrint::doneMessage()});
}

TEST(UnitPlanPrint, FaceOfTheClassTimetablesOrAFixedOne)
{
    EXPECT_EQ(UnitPlanPrint::fontFor(u"黑体"_s), u"黑体"_s);
    EXPECT_EQ(UnitPlanPrint::fontFor(QString()), u"仿宋_GB2312"_s);
    // A face made only of blanks counts as no face.
    EXPECT_EQ(UnitPlanPrint::fontFor(u"  "_s), u"仿宋_GB2312"_s);
}
