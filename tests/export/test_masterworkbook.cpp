#include "export/exportschool.h"
#include "export/masterframe.h"
#include "export/mastertimetableworkbook.h"
#include "export/storedtimetables.h"

#include "exportfixture.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Edge = SheetGrid::Edge;
using Line = SheetGrid::Line;

// Two days of three periods, two in the morning; the second class's name holds a quote and
// it has no rows, the first has a duplicate row for period 1 and none for period 3.
struct MasterFixture : ExportFixture {
    MasterFixture() : ExportFixture(2, 3, 2, {u"高一1"_s, u"高一2'"_s, u"高一3"_s})
    {
        classRow(u"高一1"_s, 1, {u"语文"_s, u"数学"_s}, {u"张三"_s, u"李四"_s});
        classRow(u"高一1"_s, 2, {QVariant(), QVariant()}, {u"王五"_s, QVariant()});
        classRow(u"高一1"_s, 1, {u"英语"_s, u"英语"_s}, {u"钱七"_s, u"钱七"_s});
        classRow(u"高一3"_s, 1, {u" 物理 "_s, u""_s}, {u"赵六"_s, u""_s});
    }

    QVector<SheetGrid> sheets()
    {
        school = ExportSchool::from(state);
        const Result<StoredClassTimetables> read = StoredClassTimetables::read(db.db);
        EXPECT_TRUE(read.ok());
        stored.emplace(*read);
        return MasterTimetableWorkbook(school, *stored).sheets();
    }

    ExportSchool school;
    std::optional<StoredClassTimetables> stored;
};

} // namespace

TEST(MasterTimetableWorkbook, FourSheetsInTabOrderWithTheLessonsOfEachClass)
{
    MasterFixture f;
    const QString path = f.path(u"总课表.xlsx"_s);
    f.sheets();
    ASSERT_TRUE(MasterTimetableWorkbook(f.school, *f.stored).write(path).ok());
    const WorkbookData book = readBack(path);
    ASSERT_EQ(sheetNames(book), (QStringList{u"纵式总任课表"_s, u"纵式总表"_s, u"总任课表"_s, u"总课程表"_s}));
    EXPECT_EQ(book.activeSheet, 0);

    const SheetData& courses = book.sheets[3];
    // Each day's name is merged over its periods, and reads in every cell the merge covers.
    EXPECT_EQ(courses.rows.value(0).mid(0, 5), (QStringList{u"时间"_s, u"星期一"_s, u"星期一"_s, u"星期一"_s, u"星期二"_s}));
    EXPECT_TRUE(std::any_of(courses.merges.cbegin(), courses.merges.cend(),
                            [](const SheetData::Range& m) { return m.firstRow == 0 && m.firstCol == 1 && m.lastCol == 3; }));
    EXPECT_EQ(courses.rows.value(1), (QStringList{u"班级"_s, u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"2"_s, u"3"_s}));
    // The first stored row of a period counts; a period without a row stays empty.
    EXPECT_EQ(courses.rows.value(2), (QStringList{u"高一1"_s, u"语文"_s, u""_s, u""_s, u"数学"_s, u""_s, u""_s}));
    // A name with a quote is looked up exactly: it gets no other class's lessons.
    EXPECT_EQ(courses.rows.value(3), (QStringList{u"高一2'"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(courses.cell(4, 1), u"物理"_s);
    EXPECT_EQ(mergeTexts(courses.merges, 1), (QStringList{u"1,2:1,4"_s, u"1,5:1,7"_s}));

    const SheetData& assignments = book.sheets[2];
    EXPECT_EQ(assignments.cell(2, 1), u"语文  张三"_s);
    EXPECT_EQ(assignments.cell(2, 2), u"  王五"_s);   // a null course with a teacher
    EXPECT_EQ(assignments.cell(2, 5), u"  "_s);       // both null
    EXPECT_EQ(assignments.cell(3, 1), u""_s);
    EXPECT_EQ(assignments.cell(4, 1), u"物理  赵六"_s);

    const SheetData& vertical = book.sheets[1];
    EXPECT_EQ(vertical.rows.value(0), (QStringList{u"星期"_s, u"节次"_s, u"高一1"_s, u"高一2'"_s, u"高一3"_s}));
    const QStringList dayColumn{vertical.cell(1, 0), vertical.cell(4, 0)};
    EXPECT_EQ(dayColumn, (QStringList{u"一"_s, u"二"_s}));
    EXPECT_EQ(vertical.cell(3, 1), u"3"_s);
    EXPECT_EQ(vertical.cell(1, 2), u"语文"_s);
    EXPECT_EQ(vertical.cell(4, 2), u"数学"_s);
    EXPECT_EQ(vertical.cell(1, 4), u"物理"_s);
    EXPECT_EQ(vertical.cell(1, 3), u""_s);
    EXPECT_EQ(mergeTexts(vertical.merges, 1), (QStringList{u"2,1:4,1"_s, u"5,1:7,1"_s}));
    EXPECT_EQ(book.sheets[0].cell(4, 2), u"数学  李四"_s);
}

// Classes stored out of counting order (as 设课表 may keep them) come out in it on every sheet.
TEST(MasterTimetableWorkbook, EverySheetListsTheClassesInCountingOrder)
{
    ExportFixture f(1, 1, 1, {u"高二1"_s, u"高一10"_s, u"初三2"_s, u"高一2"_s});
    for (const QString& name : {u"高二1"_s, u"高一10"_s, u"初三2"_s, u"高一2"_s})
        f.classRow(name, 1, {name.right(1)}, {u"张三"_s});
    const QString path = f.path(u"总课表.xlsx"_s);
    const StoredClassTimetables stored = *StoredClassTimetables::read(f.db.db);
    ASSERT_TRUE(MasterTimetableWorkbook(ExportSchool::from(f.state), stored).write(path).ok());
    const WorkbookData book = readBack(path);
    const QStringList counted{u"初三2"_s, u"高一2"_s, u"高一10"_s, u"高二1"_s};
    ASSERT_EQ(book.sheets.size(), 4);
    for (const int sheet : {0, 1})
        EXPECT_EQ(book.sheets[sheet].rows.value(0).mid(2), counted) << sheet;
    for (const int sheet : {2, 3}) {
        QStringList column;
        for (int r = 2; r < 6; ++r)
            column << book.sheets[sheet].cell(r, 0);
        EXPECT_EQ(column, counted) << sheet;
        EXPECT_EQ(book.sheets[sheet].cell(5, 1).left(1), u"1"_s) << "the lessons go with their class";
    }
}

TEST(MasterTimetableWorkbook, CourseSheetSizesTheClassRowsAndOnlyTheSlotColumns)
{
    MasterFixture f;
    const QVector<SheetGrid> sheets = f.sheets();
    const SheetGrid& courses = sheets[3];
    const SheetGrid& assignments = sheets[2];
    ASSERT_EQ(courses.name(), u"总课程表"_s);
    // The heading rows keep the standard height; every class row, down to the last, is raised.
    for (int r : {1, 2})
        EXPECT_DOUBLE_EQ(courses.rowFactor(r), 1.0) << r;
    for (int r = 3; r <= 5; ++r) {
        EXPECT_DOUBLE_EQ(courses.rowFactor(r), 1.1) << r;
        EXPECT_DOUBLE_EQ(assignments.rowFactor(r), 2.2) << r;
    }
    // Column A and the first column after the table keep the standard width.
    for (const SheetGrid* sheet : {&courses, &assignments}) {
        EXPECT_DOUBLE_EQ(sheet->columnFactor(1), 1.0);
        EXPECT_DOUBLE_EQ(sheet->columnFactor(8), 1.0);
    }
    for (int c = 2; c <= 7; ++c) {
        EXPECT_DOUBLE_EQ(courses.columnFactor(c), 0.6) << c;
        EXPECT_DOUBLE_EQ(assignments.columnFactor(c), 0.8) << c;
    }
    EXPECT_TRUE(assignments.format(3, 2).wrap);
    EXPECT_FALSE(courses.format(3, 2).wrap);
}

TEST(MasterTimetableWorkbook, RulesFrameTheTableTheHeadingsTheDaysAndTheMorning)
{
    MasterFixture f;
    const QVector<SheetGrid> sheets = f.sheets();
    const SheetGrid& h = sheets[3];
    const SheetGrid& v = sheets[1];
    const struct {
        const SheetGrid* sheet;
        int row, col;
        Edge edge;
        Line expected;
    } cases[] = {
        {&h, 1, 1, Edge::Top, Line::Medium},     {&h, 1, 1, Edge::Right, Line::Medium},
        {&h, 2, 3, Edge::Bottom, Line::Medium},  {&h, 3, 3, Edge::Right, Line::Medium},   // after the morning
        {&h, 1, 3, Edge::Right, Line::None},     // inside the merged day heading
        {&h, 3, 2, Edge::Right, Line::Thin},     {&h, 4, 2, Edge::Bottom, Line::Thin},
        {&h, 5, 7, Edge::Bottom, Line::Medium},  {&h, 5, 7, Edge::Right, Line::Medium},
        {&h, 3, 4, Edge::Right, Line::Medium},   {&h, 3, 6, Edge::Right, Line::Medium},  // between the days, second morning
        {&v, 1, 3, Edge::Bottom, Line::Medium},  {&v, 3, 3, Edge::Bottom, Line::Medium},  // after the morning
        {&v, 3, 1, Edge::Bottom, Line::None},    // the merged day cell has no morning rule
        {&v, 4, 3, Edge::Bottom, Line::Medium},  {&v, 2, 3, Edge::Bottom, Line::Thin},
        {&v, 2, 2, Edge::Left, Line::Medium},    {&v, 2, 3, Edge::Left, Line::Medium},
        {&v, 7, 5, Edge::Right, Line::Medium},   {&v, 7, 5, Edge::Bottom, Line::Medium},
    };
    for (const auto& c : cases) {
        const CellFormat fmt = c.sheet->format(c.row, c.col);
        const Line got = c.edge == Edge::Top ? fmt.top
                         : c.edge == Edge::Bottom ? fmt.bottom
                         : c.edge == Edge::Left ? fmt.left
                                                : fmt.right;
        EXPECT_EQ(got, c.expected) << qPrintable(c.sheet->name()) << " " << c.row << "," << c.col << " edge "
                                   << static_cast<int>(c.edge);
    }
}

TEST(MasterTimetableWorkbook, NoClassesGivesTheHeadingsInTheirFrame)
{
    ExportFixture f(5, 8, 4, {});
    const ExportSchool school = ExportSchool::from(f.state);
    const StoredClassTimetables stored{RowSet{}};
    const QVector<SheetGrid> sheets = MasterTimetableWorkbook(school, stored).sheets();
    const SheetGrid& h = sheets[3];
    EXPECT_EQ(h.rows(), 2);
    EXPECT_EQ(h.columns(), 41);
    EXPECT_EQ(h.format(2, 20).bottom, Line::Medium);
    const SheetGrid& v = sheets[0];
    EXPECT_EQ(v.rows(), 41);
    EXPECT_EQ(v.columns(), 2);
    EXPECT_EQ(v.text(1 + 5 * 8, 2), u""_s);
    EXPECT_DOUBLE_EQ(v.number(1 + 5 * 8, 2), 8);
}
