/*
 * Tests InvigilationCounts on hand-built plans. examCount counts, over all grades, the exam
 * columns in which a room cell holds the whole name. cellsHolding lists a table's cells holding a
 * name from a given column on, as QPoint(column, row). leafWithCount and nameOfLeaf write and read
 * a "name/count" label.
 */
#include "invigilation/invigilationcounts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

InvigilationPlan twoGrades()
{
    InvigilationPlan plan;
    plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s, u"高一2班"_s}, {u"语文"_s, u"数学"_s})
                << GradeTable(u"高二"_s, {u"高二1班"_s}, {u"语文"_s});
    GradeTable& one = plan.grades[0];
    // 高一 has rooms in rows 4 and 5 and exams in columns 3 and 4; 高二 has one room and one exam. 李四
    // is in 语文 room 2 and both 数学 rooms, so his count is 2. 王一 is in 高一 语文 and 高二 语文, which also
    // gives 2.
    one.setText(4, 3, u"王一凡"_s);
    one.setText(5, 3, u"李四 王一"_s);
    one.setText(4, 4, u"王一凡 李四"_s);
    one.setText(5, 4, u"李四"_s);   // two rooms of one exam count once
    plan.grades[1].setText(4, 3, u"王一"_s);
    return plan;
}

} // namespace

TEST(InvigilationCounts, WholeNamesPerExamColumn)
{
    const InvigilationPlan plan = twoGrades();
    struct Case {
        QString name;
        int count;
    };
    // 王 begins both 王一 and 王一凡 yet counts 0, because cells are matched on whole names.
    for (const Case& c : {Case{u"王一"_s, 2}, Case{u"王一凡"_s, 2}, Case{u"李四"_s, 2}, Case{u"王"_s, 0}, Case{u"赵六"_s, 0}})
        EXPECT_EQ(InvigilationCounts::examCount(plan, c.name), c.count) << c.name.toStdString();
}

TEST(InvigilationCounts, EveryColumnCounts)
{
    QStringList courses;
    for (int k = 0; k < 130; ++k)
        courses << u"科目"_s + QString::number(k);
    InvigilationPlan plan;
    plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s}, courses);
    // Columns 123 and 132 both count, so the scan follows the table's exam columns rather than a
    // fixed width.
    plan.grades[0].setText(4, 3 + 120, u"王一"_s);
    plan.grades[0].setText(4, 3 + 129, u"王一"_s);
    EXPECT_EQ(InvigilationCounts::examCount(plan, u"王一"_s), 2);
}

TEST(InvigilationCounts, NamesOutsideTheRoomsAndExamsDoNotCount)
{
    InvigilationPlan plan = twoGrades();
    GradeTable& one = plan.grades[0];
    one.setText(6, 3, u"赵六"_s);   // the blank row after the rooms
    one.setText(4, 5, u"赵六"_s);   // a column without a subject
    // Column 6 is past 高一's last subject too, so 王一 keeps the two exams of twoGrades.
    one.setText(5, 6, u"王一"_s);
    EXPECT_EQ(InvigilationCounts::examCount(plan, u"赵六"_s), 0);
    EXPECT_EQ(InvigilationCounts::examCount(plan, u"王一"_s), 2);
}

TEST(InvigilationCounts, MarkedCellsHoldTheWholeName)
{
    InvigilationPlan plan = twoGrades();
    plan.grades[0].setText(4, 1, u"王一"_s);   // an address cell naming him
    const GradeTable& t = plan.grades[0];
    // {1, 4} is the address cell in column 1 of row 4. The third argument is the first column
    // searched, so starting at 3 drops that cell.
    EXPECT_EQ(InvigilationCounts::cellsHolding(t, u"王一"_s, 1), (QVector<QPoint>{{1, 4}, {3, 5}}));
    EXPECT_EQ(InvigilationCounts::cellsHolding(t, u"王一"_s, 3), (QVector<QPoint>{{3, 5}}));
}

TEST(InvigilationCounts, LeafTextCarriesTheCountAfterTheName)
{
    EXPECT_EQ(InvigilationCounts::leafWithCount(u"王一"_s, 3), u"王一/3"_s);
    // nameOfLeaf trims spaces and drops the "/count" part; a bare name comes back unchanged.
    EXPECT_EQ(InvigilationCounts::nameOfLeaf(u" 王一/3"_s), u"王一"_s);
    EXPECT_EQ(InvigilationCounts::nameOfLeaf(u"王一"_s), u"王一"_s);
}
