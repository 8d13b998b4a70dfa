/*
 * Tests teacher workloads. `TeacherLoadQuery::compose` turns one teacher's assignments into "set"
 * lines and the timetable rows inside the week into "placed" lines, each ending with a total.
 * `TeacherLoadQuery::all` does this for every teacher listed in 教师表, and `TeacherWorkloadWorkbook`
 * writes one sheet row per entry.
 */
#include "export/teacherworkloadworkbook.h"
#include "scheduling/teacherload.h"

#include "exportfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The pointers address elements of `rows`, so they stay valid only while that vector lives
// unchanged; each caller keeps it alive through the `compose` call.
QVector<const QVariantList*> pointers(const QVector<QVariantList>& rows)
{
    QVector<const QVariantList*> out;
    for (const QVariantList& r : rows)
        out << &r;
    return out;
}

} // namespace

// `Week{2, 3, 2}` allows periods 1 to 3 and the two day columns after the period. Placed 高一1.语文 is
// 1 from the first row plus 2 from the period-2 row, which makes 3. 高一2.语文 is 1 after trimming.
// The period-4 row and "语文课" are skipped, so the total is 4. The set lines take only 张三's
// assignments: 5 + 4 = 9.
TEST(TeacherLoad, SetAndPlacedListsCountOnlyExactLessonsInTheWeek)
{
    const Week week{2, 3, 2};
    const QVector<Assignment> assignments{
        {u"张三"_s, u"高一1"_s, u"语文"_s, 5, u"高一"_s},
        {u"李四"_s, u"高一1"_s, u"数学"_s, 6, u"高一"_s},
        {u"张三"_s, u"高一2"_s, u"语文"_s, 4, u"高一"_s},
    };
    const QVector<QVariantList> rows{
        {u"张三"_s, 1, u"高一1.语文"_s, u" 高一2.语文 "_s},
        {u"张三"_s, 2, u"高一1.语文课"_s, QVariant()},      // not exactly the lesson
        {u"张三"_s, 2, u"高一1.语文"_s, u"高一1.语文"_s},    // every row of a period counts
        {u"张三"_s, 4, u"高一1.语文"_s, u"高一1.语文"_s},    // a period past the week does not
    };
    const TeacherLoad load = TeacherLoadQuery::compose(u"张三"_s, assignments, pointers(rows), week);
    EXPECT_EQ(load.setLines,
              (QStringList{u"教师已设："_s, u"高一1.语文:5"_s, u"高一2.语文:4"_s, u"----共计节数 9"_s}));
    EXPECT_EQ(load.placedLines,
              (QStringList{u"教师已排："_s, u"高一1.语文:3"_s, u"高一2.语文:1"_s, u"----共计节数 4"_s}));
    EXPECT_EQ(load.setTotal, 9);
    EXPECT_EQ(load.placedTotal, 4);
}

// Rounding halves to even: 2.5 gives 2, and 0.5 gives 0 each time, so three of them still total 0.
TEST(TeacherLoad, TotalsRoundAfterEveryAdditionHalvesToEven)
{
    const struct {
        QVector<double> periods;
        int total;
    } cases[] = {
        {{1.5, 1.5}, 4},   // 0 + 1.5 rounds to 2, 2 + 1.5 to 4
        {{2.5}, 2},
        {{0.5, 0.5, 0.5}, 0},
        {{5, 5}, 10},
        {{}, 0},
    };
    for (const auto& c : cases) {
        QVector<Assignment> assignments;
        // One class each: the same class and course twice is one lesson.
        for (double p : c.periods)
            assignments << Assignment{u"张三"_s, u"高一"_s + QString::number(assignments.size() + 1), u"语文"_s, p,
                                      QString()};
        const TeacherLoad load = TeacherLoadQuery::compose(u"张三"_s, assignments, {}, Week{5, 8, 4});
        EXPECT_EQ(load.setTotal, c.total) << c.periods.size();
        EXPECT_EQ(load.setLines.last(), u"----共计节数 "_s + QString::number(c.total));
    }
}

// `all` follows 教师表 order. The null name gets a `failure`, and 王五, with no lessons, still gets a
// zero total. In the sheet, a cell holds every line after the heading, each ending in CRLF. 张三's
// set work is 5 + 5 = 10, and his one period-1 row on two days places 2.
TEST(TeacherWorkloadWorkbook, OneRowPerTeacherOfTheListAndUnnamedOnesReported)
{
    ExportFixture f(5, 8, 4, {});
    for (const QVariant& name : {QVariant(u"张三"_s), QVariant(), QVariant(u"王五"_s)})
        f.db.exec(u"INSERT INTO 教师表 (教师名) VALUES (?)"_s, {name});
    f.db.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES ('张三', '高一1', '语文', 5, '高一')"_s);
    f.db.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES ('张三', '高一2', '语文', 5, '高一')"_s);
    f.teacherRow(u"张三"_s, 1, {u"高一1.语文"_s, u"高一2.语文"_s});
    const Result<QVector<TeacherLoad>> loads = TeacherLoadQuery::all(f.db.db, Week{5, 8, 4});
    ASSERT_TRUE(loads.ok()) << qPrintable(loads.error());
    ASSERT_EQ(loads->size(), 3);
    EXPECT_TRUE((*loads)[0].failure.isEmpty());
    EXPECT_FALSE((*loads)[1].failure.isEmpty());
    EXPECT_EQ((*loads)[2].setLines, (QStringList{u"教师已设："_s, u"----共计节数 0"_s}));

    const QString path = f.path(u"工作量.xlsx"_s);
    ASSERT_TRUE(TeacherWorkloadWorkbook(*loads).write(path).ok());
    const WorkbookData book = readBack(path);
    ASSERT_EQ(sheetNames(book), QStringList{u"教师工作量列表"_s});
    const SheetData& sheet = book.sheets[0];
    EXPECT_EQ(sheet.rows.value(0),
              (QStringList{u"序号"_s, u"教师"_s, u"设定工作量"_s, u"合计"_s, u"已排工作量"_s, u"合计"_s}));
    EXPECT_EQ(sheet.rows.value(1),
              (QStringList{u"1"_s, u"张三"_s, u"高一1.语文:5\r\n高一2.语文:5\r\n----共计节数 10\r\n"_s, u"10"_s,
                           u"高一1.语文:1\r\n高一2.语文:1\r\n----共计节数 2\r\n"_s, u"2"_s}));
    // The unnamed row keeps its place and number, and nothing of another teacher.
    EXPECT_EQ(sheet.rows.value(2), (QStringList{u"2"_s, u""_s, u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(sheet.rows.value(3),
              (QStringList{u"3"_s, u"王五"_s, u"----共计节数 0\r\n"_s, u"0"_s, u"----共计节数 0\r\n"_s, u"0"_s}));
}
