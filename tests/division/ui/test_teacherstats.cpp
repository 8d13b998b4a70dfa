#include "division/teacherstats.h"
#include "test_columnvalues_fixture.h"

using namespace Qt::StringLiterals;

namespace {

using Cells = QVector<QPair<int, int>>;

class TeacherStatsTest : public ToolsFixture {
protected:
    Cells marked(const TeacherMarks& marks)
    {
        Cells out;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 7; ++column)
                if (marks.isMarked(row, column))
                    out.push_back({row, column});
        return out;
    }
};

TEST_F(TeacherStatsTest, MarkingHighlightsExactNamesAndStoresNothing)
{
    const QString before = snapshot(u"设课表"_s);
    TeacherMarks marks;
    ASSERT_TRUE(marks.mark(t.db, u"张三"_s).ok());
    // Not 张三甲 in row 1, and only teacher columns.
    EXPECT_EQ(marked(marks), (Cells{{0, 3}, {2, 5}, {4, 5}}));
    EXPECT_EQ(marks.displayText(2, 5, u"张三"_s), u"【张三"_s);
    EXPECT_EQ(marks.displayText(1, 3, u"张三甲"_s), u"张三甲"_s);

    ASSERT_TRUE(marks.mark(t.db, u"李四"_s).ok());
    EXPECT_EQ(marked(marks), (Cells{{0, 5}}));

    // A four-character name is highlighted like any other: nothing has to fit into the cell.
    ASSERT_TRUE(marks.mark(t.db, u"欧阳小明"_s).ok());
    EXPECT_EQ(marked(marks), (Cells{{3, 5}}));
    EXPECT_EQ(snapshot(u"设课表"_s), before);
}

TEST_F(TeacherStatsTest, MarkingRefusals)
{
    TeacherMarks marks;
    ASSERT_TRUE(marks.mark(t.db, u"张三"_s).ok());
    EXPECT_EQ(marks.mark(t.db, QString()).error(), u"无指示有效单元，当前不可标记。"_s);
    EXPECT_EQ(marks.count(), 3);
    // A marked text clears every highlight first, then refuses.
    EXPECT_EQ(marks.mark(t.db, u"【张三"_s).error(), u"已有标记。"_s);
    EXPECT_EQ(marks.count(), 0);
}

TEST_F(TeacherStatsTest, AssignmentStatistics)
{
    t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高三1', '语文', 2.5)"_s);
    const Result<TeacherStats::Assignments> zhang = TeacherStats::assignments(t.db, u"张三"_s);
    ASSERT_TRUE(zhang.ok());
    // 5 + 3 + 2 + 2.5 = 12.5 periods, a whole number by rounding to even.
    EXPECT_EQ(zhang->label, u"4组12节"_s);
    EXPECT_EQ(zhang->rows.fields, t.db.columns(u"任课表"_s));
    ASSERT_EQ(zhang->rows.rows.size(), 4);
    EXPECT_EQ(zhang->rows.rows[1][1].toString(), u"高一3"_s);

    EXPECT_EQ(TeacherStats::assignments(t.db, u"张"_s)->label, u"0组0节"_s);
    EXPECT_EQ(TeacherStats::assignments(t.db, u"O'Neil"_s)->label, u"0组0节"_s);
    EXPECT_EQ(TeacherStats::assignments(t.db, QString()).error(), u"无指示有效单元，当前不可统计。"_s);
}

TEST_F(TeacherStatsTest, RightClickLineNamesTheTrimmedTeacherAndHisPeriods)
{
    const Result<TeacherStats::Assignments> plain = TeacherStats::assignedPeriods(t.db, u" 张三 "_s);
    ASSERT_TRUE(plain.ok()) << plain.error().toStdString();
    EXPECT_EQ(plain->label, u"张三 当前已任节数=10"_s);
    EXPECT_EQ(plain->rows.rows.size(), 3);

    // Fractions are summed as they stand; a 节数 that is no number adds nothing.
    t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高三1', '语文', 2.5)"_s);
    t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高三2', '语文', 'x')"_s);
    EXPECT_EQ(TeacherStats::assignedPeriods(t.db, u"张三"_s)->label, u"张三 当前已任节数=12.5"_s);
    EXPECT_EQ(TeacherStats::assignedPeriods(t.db, u"无名"_s)->label, u"无名 当前已任节数=0"_s);
}

TEST(TeacherStatsTotals, WeeklyTotalsFollowTheClassCount)
{
    SharedState state;
    state.ClassCount = 2;
    state.ClassNames = {QString(), u"高一1"_s, u"高一2"_s};
    state.ClassWeeklyPeriods = {0, 38, 5};
    EXPECT_EQ(TeacherStats::weeklyTotals(state), (QStringList{u"高一1:38"_s, u"高一2:5"_s}));
    state.ClassCount = 3;   // a class added since the totals were computed
    EXPECT_TRUE(TeacherStats::weeklyTotals(state).isEmpty());
}

TEST(TeacherStatsGuide, TwoBoxesWithTheirLineEnds)
{
    const QStringList boxes = TeacherStats::guide();
    ASSERT_EQ(boxes.size(), 2);
    // The lock comes first: the window opens locked, and the clerk reads how to unlock it.
    EXPECT_TRUE(boxes[0].startsWith(u"提示：\r\n     本窗打开时表格处于锁定状态"_s));
    EXPECT_TRUE(boxes[0].contains(u"点菜单【解锁】"_s));
    EXPECT_TRUE(boxes[0].contains(u"\r\n\r\n     首次添加课程时"_s));
    EXPECT_TRUE(boxes[0].endsWith(u"(未完待续)\r\n\r\n"_s));
    EXPECT_EQ(boxes[0].count(u"\r\n\r\n"_s), 9);
    EXPECT_TRUE(boxes[1].startsWith(u"     如果排课工作"_s));
    EXPECT_TRUE(boxes[1].contains(u"浮动在表上可移动和复制姓名）。\r\n\r\n    总之"_s));
    EXPECT_TRUE(boxes[1].endsWith(u"按钮进行。"_s));
}

} // namespace
