#include "adjustmentfixture.h"

#include "selection/timetableadjustment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void prepareTables(AdjustmentFixture& f)
{
    const Result<QString> checked = f.adjustment.check();
    ASSERT_TRUE(checked.ok()) << checked.error().toStdString();
    ASSERT_EQ(checked.value(), u"除有提示外，已完成数据检查。"_s);
    ASSERT_TRUE(f.adjustment.markPairs().ok());
    ASSERT_TRUE(f.adjustment.buildSwapTable().ok());
}

} // namespace

TEST(TimetableAdjustment, CompleteUpdateGivesTheUnitsTimetablesAndCounts)
{
    AdjustmentFixture f;
    ASSERT_NO_FATAL_FAILURE(prepareTables(f));
    ASSERT_TRUE(f.adjustment.updateFromSwaps().ok());
    EXPECT_EQ(f.timetableOf(u"张三"_s), (QStringList{u"张三|高一1|1|史走.高一2|语文|换/钱七"_s, u"张三|高一1|2|化学|数学|换/钱七"_s}));
    EXPECT_EQ(f.timetableOf(u"钱七"_s), (QStringList{u"钱七|高一1|1|物走.高一1|语文|换/张三"_s, u"钱七|高一1|2|化学|数学|换/张三"_s}));

    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    FillInTable& three = f.adjustment.fillInTable();
    ASSERT_TRUE(three.fillMoving(f.rowOf(u"赵六"_s)));
    ASSERT_TRUE(three.fillStaying(f.rowOf(u"李四"_s)));
    const Status filled = f.adjustment.updateFromFillIns();
    ASSERT_TRUE(filled.ok()) << filled.error().toStdString();

    // 张三, listed first in 赵六's target unit, holds 钱七's week now: 王五's week is the unit's.
    EXPECT_EQ(f.timetableOf(u"赵六"_s), (QStringList{u"赵六|高一1|1|物走.高一1|语文|抄/王五"_s, u"赵六|高一1|2|化学|数学|抄/王五"_s}));
    EXPECT_EQ(f.timetableOf(u"李四"_s), (QStringList{u"李四|高一2|1|地理|英语|抄/张三丰"_s, u"李四|高一2|2|物理|化学|抄/张三丰"_s}));
    EXPECT_EQ(f.timetableOf(u"王五"_s), (QStringList{u"王五|高一1|1|物走.高一1|语文|"_s, u"王五|高一1|2|化学|数学|"_s}));
    EXPECT_EQ(f.plan(), (QStringList{u"3 /张三丰/孙八/李四/"_s, u"3 /张三/王五/赵六/"_s, u"1 /钱七/"_s}));
    const QStringList replies = f.replies();
    EXPECT_TRUE(replies.contains(u"李四 /物理/化学/地理/ 高一2 物化 高一2"_s));
    EXPECT_TRUE(replies.contains(u"赵六 /物理/化学/生物/ 高一1 化生 高一1"_s));
    EXPECT_EQ(f.t.column(u"SELECT 导师班 FROM 学生调整 WHERE 姓名 = '李四'"_s), QStringList{u"高一2"_s});

    // Each update runs once: a second run is refused and changes nothing.
    const QStringList after = f.snapshot();
    const Status again2 = f.adjustment.updateFromSwaps();
    EXPECT_EQ(again2.error(), u"当前学生课表已经过互换调整!不能重复进行互换操作。若确有需要重新进行调整，请先回到主窗口重新导出新的初始学生课表后再回到本窗进行。"_s);
    const Status again3 = f.adjustment.updateFromFillIns();
    EXPECT_EQ(again3.error(), u"系统内学生课表 已经 经过了志愿调整操作。不能重复再进行！（若重新进行，先得重新导出初始学生课表）"_s);
    EXPECT_EQ(f.snapshot(), after);
}

TEST(TimetableAdjustment, AMissingTimetableChangesNothing)
{
    struct Case {
        const char* label;
        QStringList missing;   // whose rows of 学生课表 are gone
        bool fillIn;        // the update from table three, else table two
        QString named;      // what the refusal must name
    };
    const Case cases[] = {
        {"second pair's partner", {u"孙八"_s}, false, u"孙八"_s},
        {"filled-in student", {u"赵六"_s}, true, u"赵六"_s},
        {"every member of the target unit", {u"张三"_s, u"李四"_s, u"王五"_s}, true, u"/物走/化/生/"_s},
    };
    for (const Case& c : cases) {
        AdjustmentFixture f;
        // 孙八 asks for what 李四 gives up: a second pair after 张三 and 钱七.
        f.t.exec(u"INSERT INTO 学生调整 (学号, 班级, 姓名, 选课回信, 备注, 导师班) VALUES ('006', '高一2', '孙八', "
                 "'/物理/化学/生物/', '/物理/化学/地理/', '高一2')"_s);
        ASSERT_TRUE(f.adjustment.reload(false).ok());
        ASSERT_NO_FATAL_FAILURE(prepareTables(f));
        ASSERT_EQ(f.adjustment.swapTable().rows.size(), 4) << c.label;
        ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
        if (c.fillIn) {
            ASSERT_TRUE(f.adjustment.fillInTable().fillMoving(f.rowOf(u"赵六"_s))) << c.label;
        }
        for (const QString& name : c.missing)
            f.t.exec(u"DELETE FROM 学生课表 WHERE 姓名 = ?"_s, {name});
        const QStringList before = f.snapshot();

        const Status s = c.fillIn ? f.adjustment.updateFromFillIns() : f.adjustment.updateFromSwaps();
        EXPECT_FALSE(s.ok()) << c.label;
        EXPECT_TRUE(s.error().contains(c.named)) << c.label << ": " << s.error().toStdString();
        EXPECT_TRUE(s.error().contains(u"未作任何改动"_s)) << c.label;
        EXPECT_EQ(f.snapshot(), before) << c.label;
    }
}

TEST(TimetableAdjustment, RefusesTablesNotBuiltAndUnmarkedTableThree)
{
    AdjustmentFixture f;
    EXPECT_EQ(f.adjustment.updateFromSwaps().error(), u"表二内，列数据缺失，请先生成表二。"_s);
    EXPECT_EQ(f.adjustment.updateFromFillIns().error(), u"表三尚未生成数据，请先生成表三。"_s);
    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    const QStringList before = f.snapshot();
    EXPECT_FALSE(f.adjustment.updateFromFillIns().ok());
    EXPECT_EQ(f.snapshot(), before);
    // A table two without pairs exchanges nothing and adds no rows.
    ASSERT_TRUE(f.adjustment.buildSwapTable().ok());
    EXPECT_TRUE(f.adjustment.updateFromSwaps().ok());
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_TRUE(f.adjustment.swapTable().cells().isEmpty());
}
