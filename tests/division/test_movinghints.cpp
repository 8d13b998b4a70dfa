/*
 * Checks MovingHints, which reads the plan database and SharedState to fill the moving-class hint
 * panels and to place and size them. The fixture fills 分层计划 and 选课回信 and sets the class names.
 * preferredTeachers gives, for each subject, every teacher a class's students prefer, with a
 * coefficient that sums those students' scores. The subject helper flattens one subject's list
 * into teacher–coefficient pairs. The remaining tests cover the class choices, the tables the
 * panels show, the tooltip and caption texts, and the arithmetic that moves a panel inside the
 * window and steps its column widths.
 */
#include "core/sharedstate.h"
#include "division/movinghints.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// Units of 高一1 (two of them), 高一2 and 高二1; replies whose names contain one another
// (张三 inside 张三丰), students of no class and a reply without a preferred teacher.
class MovingHintsTest : public ::testing::Test {
protected:
    // Units 1 and 3 both belong to 高一1, so its students are 张三, 李四 and 王五. 赵七 and 钱八 have no 导师班
    // and can only count toward 全校.
    MovingHintsTest()
    {
        const auto unit = [this](const QString& grade, const QString& label, const QVariant& students) {
            t.exec(u"INSERT INTO 分层计划 (年级, 班别, 学生名单) VALUES (?, ?, ?)"_s, {grade, label, students});
        };
        unit(u"高一"_s, u"1"_s, u"/张三/李四/"_s);
        unit(u"高一"_s, u"2"_s, u"/张三丰/"_s);
        unit(u"高一"_s, u"1"_s, u"/王五/"_s);
        // A typed null QVariant stores SQL NULL, so the 高二 unit names no student.
        unit(u"高二"_s, u"1"_s, QVariant(QMetaType(QMetaType::QString)));
        const auto reply = [this](const QString& name, const QString& home, const QString& chinese, double score,
                                  const QString& maths) {
            // 数学分 is fixed at 1, so a maths coefficient equals the number of students who prefer
            // that teacher.
            t.exec(u"INSERT INTO 选课回信 (姓名, 导师班, 语教, 语文分, 数教, 数学分) VALUES (?, ?, ?, ?, ?, 1)"_s,
                   {name, home, chinese, score, maths});
        };
        reply(u"张三"_s, u"高一1"_s, u"陈老师"_s, 5, u"马老师"_s);
        reply(u"张三丰"_s, u"高一2"_s, u"陈老师"_s, 7, QString());
        reply(u"李四"_s, u"高一1"_s, u"刘老师"_s, 9, u"马老师"_s);
        reply(u"王五"_s, u"高一1"_s, u"陈老师"_s, 1, QString());
        reply(u"赵七"_s, QString(), u"刘老师"_s, 100, QString());
        reply(u"钱八"_s, QString(), QString(), 50, QString());
        // Slots 0 and 3 are empty, and classChoices leaves them out.
        state.ClassNames = {QString(), u"高一1"_s, u"高一2"_s, QString(), u"高二1"_s};
        state.ClassCount = 4;
    }

    using Ranked = QVector<QPair<QString, double>>;
    // Index 0 is the Chinese subject and index 1 maths. The helper returns an empty list when the
    // call fails or yields no subject k.
    Ranked subject(const QString& classText, int k)
    {
        Ranked out;
        const auto lists = MovingHints::preferredTeachers(t.db, state, classText);
        EXPECT_TRUE(lists.ok()) << lists.error().toStdString();
        if (lists && k < lists->size())
            for (const MovingHints::PreferredTeacher& p : lists->at(k).teachers)
                out.push_back({p.teacher, p.coefficient});
        return out;
    }

    TestDb t;
    SharedState state;
};

// For 高一1, 刘老师 gets 李四's 9, and 陈老师 gets 张三's 5 plus 王五's 1, which makes 6.
TEST_F(MovingHintsTest, ClassCountsOnlyItsOwnStudentsByWholeName)
{
    // 高一1 joins its two units; 张三丰's reply is not 张三's.
    EXPECT_EQ(subject(u"高一1"_s, 0), (Ranked{{u"刘老师"_s, 9}, {u"陈老师"_s, 6}}));
    // The list "/张三丰/" holds 张三 as a substring, not as a name.
    EXPECT_EQ(subject(u"高一2"_s, 0), (Ranked{{u"陈老师"_s, 7}}));
    // 张三 and 李四 each prefer 马老师 with a score of 1, which gives 2. 王五 named no maths teacher.
    EXPECT_EQ(subject(u"高一1"_s, 1), (Ranked{{u"马老师"_s, 2}}));
    // 高二1's list is NULL, so the class has no students to count.
    EXPECT_TRUE(subject(u"高二1"_s, 0).isEmpty());
}

// A class's students are the rows of 选课回信 its lists name as the plan reads them: a piece in
// another spelling still counts, a namesake of another class does not.
TEST_F(MovingHintsTest, ClassCountsTheRowsItsListsNameNotTheirSpellings)
{
    // The list now has a full-width space after 张三 and no outer slashes, yet 张三 is still found in
    // the expected result.
    t.exec(u"UPDATE 分层计划 SET 学生名单 = '张三　/李四' WHERE rowid = 1"_s);
    // This second 张三 has 导师班 高一2 and 40 points, and neither class's result moves.
    t.exec(u"INSERT INTO 选课回信 (姓名, 导师班, 语教, 语文分) VALUES ('张三', '高一2', '陈老师', 40)"_s);
    EXPECT_EQ(subject(u"高一1"_s, 0), (Ranked{{u"刘老师"_s, 9}, {u"陈老师"_s, 6}}));
    EXPECT_EQ(subject(u"高一2"_s, 0), (Ranked{{u"陈老师"_s, 7}})) << "an unlisted namesake is no student of the class";
}

TEST_F(MovingHintsTest, WholeSchoolCountsEveryReplyWithATeacher)
{
    const auto lists = MovingHints::preferredTeachers(t.db, state, u"全校"_s);
    ASSERT_TRUE(lists.ok());
    ASSERT_EQ(lists->size(), 10);
    EXPECT_EQ(lists->at(0).subject.coefficientField, u"语教心仪系数"_s);
    EXPECT_EQ(lists->at(9).subject.teacherField, u"信教"_s);
    EXPECT_EQ(lists->at(9).subject.scoreField, u"信息分"_s);
    // 陈老师 gets 5 + 7 + 1 = 13 and 刘老师 gets 9 + 100 = 109, which counts 赵七 although he has no
    // class. 钱八 names no Chinese teacher and is skipped.
    EXPECT_EQ(subject(u"全校"_s, 0), (Ranked{{u"陈老师"_s, 13}, {u"刘老师"_s, 109}}));
    // The fixture fills only the Chinese and maths columns, so subject 5 lists no teacher.
    EXPECT_TRUE(subject(u"全校"_s, 5).isEmpty());
}

TEST_F(MovingHintsTest, NoClassChosenQueriesNothing)
{
    // An empty text and a class missing from ClassNames both give an ok, empty result rather than
    // an error.
    for (const QString& text : {QString(), u"高九9"_s}) {
        const auto lists = MovingHints::preferredTeachers(t.db, state, text);
        ASSERT_TRUE(lists.ok());
        EXPECT_TRUE(lists->isEmpty());
    }
    // Empty name slots are dropped and 全校 comes after the classes.
    EXPECT_EQ(MovingHints::classChoices(state), (QStringList{u"高一1"_s, u"高一2"_s, u"高二1"_s, u"全校"_s}));
}

TEST_F(MovingHintsTest, PanelsReadTheirTables)
{
    t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('物理走班2个')"_s);
    t.exec(u"INSERT INTO 开课要求 (开课) VALUES (NULL)"_s);
    t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('化学走班1个')"_s);
    // Rows come back in insertion order, and a NULL 开课 stays in place as a null QString.
    EXPECT_EQ(*MovingHints::courseRequirements(t.db), (QStringList{u"物理走班2个"_s, QString(), u"化学走班1个"_s}));
    const Result<RowSet> plan = MovingHints::unitPlan(t.db);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->fields, t.db.columns(u"分层计划"_s));
    EXPECT_EQ(plan->rows.size(), 4);
    EXPECT_EQ(MovingHints::choiceDivision(t.db)->fields, t.db.columns(u"选课分班"_s));
}

TEST(MovingHintsLabel, ToolTipSaysWhetherThePlanWasHandedOver)
{
    SharedState state;
    EXPECT_EQ(MovingHints::hintToolTip(state), u"系统当前固二走一设定（鼠标右击可显示）走班可能尚未进行"_s);
    state.UnopenedMovingCourses = u"/"_s;
    EXPECT_EQ(MovingHints::hintToolTip(state), u"系统当前固二走一设定（鼠标右击可显示）走班课不须设置到本表的有：/"_s);
}

TEST(MovingHintsPanels, CaptionTogglesTheFollowingMode)
{
    const QString first = MovingHints::panelCaption();
    EXPECT_FALSE(MovingHints::followsPointer(first));
    const QString moving = MovingHints::toggledCaption(first);
    EXPECT_EQ(moving, u"走班设置提示(鼠标右击停止移动)"_s);
    EXPECT_TRUE(MovingHints::followsPointer(moving));
    EXPECT_EQ(MovingHints::toggledCaption(moving), first);
}

struct Move {
    const char* name;
    QPoint from;
    int step;        // 0..3 an arrow button, 4 a right press on "右", 5 following the pointer (40, 30)
    QPoint to;
};

TEST(MovingHintsPanels, MovesUseTheirStepAndStayInTheWindow)
{
    using MovingHints::Step;
    // The panel's x may reach 21225 − 5295 = 15930 and its y 12510 − 7935 = 4575, and the low
    // bound is 20 on both axes. An arrow step moves x by 300, a right press by 2300, and following
    // adds the pointer offset, each clamped to these bounds.
    const QSize panel(5295, 7935);
    const QSize window(21225, 12510);
    const QVector<Move> cases = {
        {"left one step", {2000, 960}, 0, {1700, 960}},
        {"left past the edge", {200, 960}, 0, {20, 960}},
        {"right one step", {6600, 960}, 1, {6900, 960}},
        {"right at the edge", {15900, 960}, 1, {15930, 960}},
        {"down at the bottom", {6600, 4500}, 2, {6600, 4575}},
        {"up past the top", {6600, 100}, 3, {6600, 20}},
        {"right press", {6600, 960}, 4, {8900, 960}},
        {"right press near the edge", {14000, 960}, 4, {15930, 960}},
        {"following the pointer", {6600, 960}, 5, {6640, 990}},
        {"following off the bottom", {6600, 4560}, 5, {6640, 4575}},
    };
    for (const Move& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect at(c.from, panel);
        QPoint to;
        // Steps 0 to 3 are cast straight to Step, so the cases rely on its order being left,
        // right, down, up.
        if (c.step < 4)
            to = MovingHints::steppedPosition(at, static_cast<Step>(c.step), window);
        else if (c.step == 4)
            to = MovingHints::rightPressPosition(at, window);
        else
            to = MovingHints::followedPosition(at, QPoint(40, 30), window);
        EXPECT_EQ(to, c.to);
    }
    // A panel larger than the window keeps its corner on screen.
    EXPECT_EQ(MovingHints::keptInside({-500, -500}, QSize(30000, 20000), window), QPoint(20, 20));
}

// Each widen adds 100 and each narrow takes 100, clamped at 0. So 500 + 200 − 100 = 600, 80
// becomes 180, and 0 becomes 100.
TEST(MovingHintsPanels, ColumnWidthsNeverGoBelowZero)
{
    const QVector<int> widths{500, 80, 0};
    EXPECT_EQ(MovingHints::narrowedColumns(MovingHints::widenedColumns(MovingHints::widenedColumns(widths))),
              (QVector<int>{600, 180, 100}));
    EXPECT_EQ(MovingHints::narrowedColumns(widths), (QVector<int>{400, 0, 0}));
}

} // namespace
