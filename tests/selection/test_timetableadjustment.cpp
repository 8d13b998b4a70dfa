#include "adjustmentfixture.h"

#include "choicetables/unitmembership.h"
#include "platform/copyaside.h"
#include "platform/filefaults.h"
#include "platform/keptplan.h"
#include "selection/timetableadjustment.h"
#include "support/wholeplan.h"

#include <QDir>
#include <QFileInfo>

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
    const QHash<QString, QStringList> before = wholePlanRows(f.t.sql());
    const Result<QString> swapped = f.adjustment.updateFromSwaps();
    ASSERT_TRUE(swapped.ok()) << swapped.error().toStdString();
    // No backup holds what the update rewrites: the whole plan as it was is kept aside first.
    const QString kept = CopyAside::keptName(f.t.db.path(), u"调整前"_s, 1);
    EXPECT_EQ(*swapped, u"更新之前的整个排课方案已完整复制到文件夹“"_s + QDir::toNativeSeparators(kept) + u"”中。"_s
                            + KeptPlan::takeBack(kept, f.t.db.path()));
    EXPECT_TRUE(differingTables(wholePlanRowsOf(QDir(kept).filePath(u"dbLumo.db"_s)), before).isEmpty());
    EXPECT_EQ(f.timetableOf(u"张三"_s), (QStringList{u"张三|高一1|1|史走.高一2|语文|换/钱七"_s, u"张三|高一1|2|化学|数学|换/钱七"_s}));
    EXPECT_EQ(f.timetableOf(u"钱七"_s), (QStringList{u"钱七|高一1|1|物走.高一1|语文|换/张三"_s, u"钱七|高一1|2|化学|数学|换/张三"_s}));

    ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
    FillInTable& three = f.adjustment.fillInTable();
    ASSERT_TRUE(three.fillMoving(f.rowOf(u"赵六"_s)));
    ASSERT_TRUE(three.fillStaying(f.rowOf(u"李四"_s)));
    const Result<QString> filled = f.adjustment.updateFromFillIns();
    ASSERT_TRUE(filled.ok()) << filled.error().toStdString();

    // 钱七, listed first in 赵六's target unit since the exchange, is exchanged; 李四 leaves it
    // himself: 王五's week is the unit's.
    EXPECT_EQ(f.timetableOf(u"赵六"_s), (QStringList{u"赵六|高一1|1|物走.高一1|语文|抄/王五"_s, u"赵六|高一1|2|化学|数学|抄/王五"_s}));
    EXPECT_EQ(f.timetableOf(u"李四"_s), (QStringList{u"李四|高一2|1|地理|英语|抄/张三丰"_s, u"李四|高一2|2|物理|化学|抄/张三丰"_s}));
    EXPECT_EQ(f.timetableOf(u"王五"_s), (QStringList{u"王五|高一1|1|物走.高一1|语文|"_s, u"王五|高一1|2|化学|数学|"_s}));
    EXPECT_EQ(f.plan(), (QStringList{u"3 /张三丰/孙八/李四/"_s, u"3 /钱七/王五/赵六/"_s, u"1 /张三/"_s}));
    const QStringList replies = f.replies();
    EXPECT_TRUE(replies.contains(u"李四 /物理/化学/地理/ 高一2 物化 高一2"_s));
    EXPECT_TRUE(replies.contains(u"赵六 /物理/化学/生物/ 高一1 化生 高一1"_s));
    EXPECT_EQ(f.t.column(u"SELECT 导师班 FROM 学生调整 WHERE 姓名 = '李四'"_s), QStringList{u"高一2"_s});

    // Each update runs once: a second run is refused and changes nothing.
    const QStringList after = f.snapshot();
    const Result<QString> again2 = f.adjustment.updateFromSwaps();
    EXPECT_EQ(again2.error(), u"当前学生课表已经过互换调整!不能重复进行互换操作。若确有需要重新进行调整，请先回到主窗口重新导出新的初始学生课表后再回到本窗进行。"_s);
    const Result<QString> again3 = f.adjustment.updateFromFillIns();
    EXPECT_EQ(again3.error(), u"系统内学生课表 已经 经过了志愿调整操作。不能重复再进行！（若重新进行，先得重新导出初始学生课表）"_s);
    EXPECT_EQ(f.snapshot(), after);
    // A refusal keeps no copy: the two updates kept one each.
    EXPECT_TRUE(QFileInfo::exists(CopyAside::keptName(f.t.db.path(), u"调整前"_s, 2)));
    EXPECT_FALSE(QFileInfo::exists(CopyAside::keptName(f.t.db.path(), u"调整前"_s, 3)));
}

// The pair exchanges more than the week: its choice, home class, fixed pair and moving place in
// 选课回信 and its place in the units of 分层计划, all in the one transaction, so every table tells
// the same story after the update.
// An update that wrote and then ended before its message (a power cut) is named at the next start
// with its copy, once.
TEST(TimetableAdjustment, AnUpdateKilledBeforeItsMessageIsNamedAtTheNextStart)
{
    AdjustmentFixture f;
    ASSERT_NO_FATAL_FAILURE(prepareTables(f));
    FileFaults::setHook([](FileFaults::Point p) { return p == FileFaults::Point::Remove ? FileFaults::Fault::Fails : FileFaults::Fault::None; });
    const Result<QString> swapped = f.adjustment.updateFromSwaps();
    FileFaults::setHook({});
    ASSERT_TRUE(swapped.ok()) << swapped.error().toStdString();
    const QString path = f.t.db.path();
    const QString kept = CopyAside::keptName(path, u"调整前"_s, 1);
    f.t.db.close();
    ASSERT_TRUE(f.t.db.open(path).ok());
    const QStringList told = KeptPlan::untoldNotices(f.t.db);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), u"上次的“按表二更新学生课表”已改动了排课方案，但本系统没来得及告诉您就结束了（多半是断电或程序被强行结束）。"
                            "“按表二更新学生课表”之前的整个排课方案已完整复制到文件夹“"_s
                                + QDir::toNativeSeparators(kept) + u"”中。"_s + KeptPlan::takeBack(kept, path));
    EXPECT_TRUE(KeptPlan::untoldNotices(f.t.db).isEmpty());
}

TEST(TimetableAdjustment, TheTableTwoUpdateKeepsRepliesAndUnitsWithTheTimetables)
{
    AdjustmentFixture f;
    f.t.exec(u"UPDATE 选课回信 SET 固二 = '物化', 走班 = '高一1' WHERE 姓名 = '张三'"_s);
    f.t.exec(u"UPDATE 选课回信 SET 导师班 = '高一2', 固二 = '化生', 走班 = '高一2' WHERE 姓名 = '钱七'"_s);
    f.t.exec(u"UPDATE 学生课表 SET 导师班 = '高一2' WHERE 姓名 = '钱七'"_s);
    f.t.exec(u"UPDATE 学生调整 SET 导师班 = '高一2' WHERE 姓名 = '钱七'"_s);
    // 钱七 of 高一2 is listed in his class's unit.
    f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/张三丰/孙八/钱七/', 学生数 = '3' WHERE rowid = 1"_s);
    f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/赵六/', 学生数 = '1' WHERE rowid = 3"_s);
    ASSERT_TRUE(f.adjustment.reload(false).ok());
    ASSERT_NO_FATAL_FAILURE(prepareTables(f));
    const Result<QString> s = f.adjustment.updateFromSwaps();
    ASSERT_TRUE(s.ok()) << s.error().toStdString();

    EXPECT_EQ(f.timetableOf(u"张三"_s), (QStringList{u"张三|高一2|1|史走.高一2|语文|换/钱七"_s, u"张三|高一2|2|化学|数学|换/钱七"_s}));
    EXPECT_EQ(f.timetableOf(u"钱七"_s), (QStringList{u"钱七|高一1|1|物走.高一1|语文|换/张三"_s, u"钱七|高一1|2|化学|数学|换/张三"_s}));
    const QStringList replies = f.replies();
    EXPECT_TRUE(replies.contains(u"张三 /化学/生物/历史/ 高一2 化生 高一2"_s)) << replies.join(u'\n').toStdString();
    EXPECT_TRUE(replies.contains(u"钱七 /物理/化学/生物/ 高一1 物化 高一1"_s)) << replies.join(u'\n').toStdString();
    EXPECT_EQ(f.plan(), (QStringList{u"3 /张三丰/孙八/张三/"_s, u"3 /钱七/李四/王五/"_s, u"1 /赵六/"_s}));
    EXPECT_EQ(f.t.column(u"SELECT 姓名 || ' ' || 导师班 FROM 学生调整 WHERE 姓名 IN ('张三', '钱七') ORDER BY rowid"_s),
              (QStringList{u"张三 高一2"_s, u"钱七 高一1"_s}));
    // Each new choice is the one the student asked for in table one.
    EXPECT_EQ(f.t.column(u"SELECT count(*) FROM 学生调整 a JOIN 选课回信 r ON r.姓名 = a.姓名 "
                         "WHERE a.互换 <> '0' AND r.选课回信 = a.选课回信"_s),
              QStringList{u"2"_s});
}

TEST(TimetableAdjustment, AMissingTimetableChangesNothing)
{
    struct Case {
        const char* label;
        QStringList missing;   // whose rows of the table are gone
        bool fillIn;        // the update from table three, else table two
        QString named;      // what the refusal must name
        QString table = u"学生课表"_s;
    };
    const Case cases[] = {
        {"second pair's partner", {u"孙八"_s}, false, u"孙八"_s},
        {"second pair's partner without a reply", {u"孙八"_s}, false, u"孙八"_s, u"选课回信"_s},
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
            f.t.exec(u"DELETE FROM "_s + c.table + u" WHERE 姓名 = ?"_s, {name});
        const QStringList before = f.snapshot();

        const Result<QString> s = c.fillIn ? f.adjustment.updateFromFillIns() : f.adjustment.updateFromSwaps();
        EXPECT_FALSE(s.ok()) << c.label;
        EXPECT_TRUE(s.error().contains(c.named)) << c.label << ": " << s.error().toStdString();
        EXPECT_TRUE(s.error().contains(u"未作任何改动"_s)) << c.label;
        EXPECT_EQ(f.snapshot(), before) << c.label;
    }
}

// An adjustment knows each student by his 学号: his week, his row of 选课回信 and the piece of a
// unit's list that names him, whatever its spelling; the rest of each list stays as stored.
TEST(TimetableAdjustment, StudentsAreTheirNumbersWhateverTheirListsSpell)
{
    // A second 张三, of 高一2 and listed last in its unit, exchanges with 周九 of a fourth unit of
    // his class, while 张三 of 高一1 exchanges with 钱七 (李四, who would pair with either, asks nothing).
    const QStringList namesakes{
        u"INSERT INTO 选课回信 (学号, 姓名, 班级, 导师班, 选课回信) VALUES ('008', '张三', '高一2', '高一2', '/物理/化学/地理/')"_s,
        u"INSERT INTO 选课回信 (学号, 姓名, 班级, 导师班, 选课回信) VALUES ('009', '周九', '高一2', '高一2', '/物理/化学/生物/')"_s,
        u"UPDATE 分层计划 SET 学生名单 = '/张三丰/孙八/张三/', 学生数 = '3' WHERE rowid = 1"_s,
        u"INSERT INTO 分层计划 (年级, 班别, 单元描述, 上课地点, 固二, 学生数, 学生名单) VALUES ('高一', '2', '/物/化/生/无走', '高一2', '物化', '1', '/周九/')"_s,
        u"INSERT INTO 学生课表 VALUES ('008', '张三', '高一2', 1, '地理', '英语', NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        u"INSERT INTO 学生课表 VALUES ('008', '张三', '高一2', 2, '物理', '化学', NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        u"INSERT INTO 学生课表 VALUES ('009', '周九', '高一2', 1, '生物', '英语', NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        u"INSERT INTO 学生课表 VALUES ('009', '周九', '高一2', 2, '物理', '化学', NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        u"INSERT INTO 学生调整 (学号, 班级, 姓名, 选课回信, 备注, 导师班) VALUES ('008', '高一2', '张三', '/物理/化学/生物/', '/物理/化学/地理/', '高一2')"_s,
        u"INSERT INTO 学生调整 (学号, 班级, 姓名, 选课回信, 备注, 导师班) VALUES ('009', '高一2', '周九', '/物理/化学/地理/', '/物理/化学/生物/', '高一2')"_s,
        u"DELETE FROM 学生调整 WHERE 学号 = '002'"_s,
    };
    const QString swapped1 = u"001 /化学/生物/历史/ 高一1"_s, swapped5 = u"005 /物理/化学/生物/ 高一1"_s;
    struct Case {
        const char* label;
        QStringList before;   // statements run on the fixture
        bool fillIn;          // 赵六 filled into /物走/化/生/ from table three, else table two's exchange
        QStringList plan;     // 学生数 and 学生名单 of every unit after; empty: refused
        QStringList weeks;    // 学号 and 备注 of the weeks written; the refusal's words when refused
        QStringList replies;  // the rows of 选课回信 the update changed: 学号, 选课回信, 导师班
    };
    const Case cases[] = {
        {"namesakes in two classes", namesakes, false,
         {u"3 /张三丰/孙八/周九/"_s, u"3 /钱七/李四/王五/"_s, u"2 /赵六/张三/"_s, u"1 /张三/"_s},
         {u"001 换/钱七"_s, u"005 换/张三"_s, u"008 换/周九"_s, u"009 换/张三"_s},
         {swapped1, swapped5, u"008 /物理/化学/生物/ 高一2"_s, u"009 /物理/化学/地理/ 高一2"_s}},
        {"a piece ending in a full-width blank", {u"UPDATE 分层计划 SET 学生名单 = '/张三　/李四/王五/' WHERE rowid = 2"_s},
         false, {u"2 /张三丰/孙八/"_s, u"3 /钱七/李四/王五/"_s, u"2 /赵六/张三/"_s},
         {u"001 换/钱七"_s, u"005 换/张三"_s}, {swapped1, swapped5}},
        {"a list without its leading /", {u"UPDATE 分层计划 SET 学生名单 = '张三/李四/王五' WHERE rowid = 2"_s}, false,
         {u"2 /张三丰/孙八/"_s, u"3 钱七/李四/王五"_s, u"2 /赵六/张三/"_s}, {u"001 换/钱七"_s, u"005 换/张三"_s},
         {swapped1, swapped5}},
        {"a piece in a compatibility form", {u"UPDATE 分层计划 SET 学生名单 = '/赵\uF9D1/钱七/' WHERE rowid = 3"_s}, true,
         {u"2 /张三丰/孙八/"_s, u"4 /张三/李四/王五/赵六/"_s, u"1 /钱七/"_s}, {u"004 抄/张三"_s},
         {u"004 /生物/物理/化学/ 高一1"_s}},
        {"a target list without its closing /", {u"UPDATE 分层计划 SET 学生名单 = '/张三/李四/王五' WHERE rowid = 2"_s}, true,
         {u"2 /张三丰/孙八/"_s, u"4 /张三/李四/王五/赵六/"_s, u"1 /钱七/"_s}, {u"004 抄/张三"_s},
         {u"004 /生物/物理/化学/ 高一1"_s}},
        {"an exchanged student without 学号", {u"UPDATE 学生调整 SET 学号 = NULL WHERE 姓名 = '钱七'"_s}, false, {},
         {u"钱七 没有学号"_s}, {}},
        {"a filled-in student without 学号", {u"UPDATE 学生调整 SET 学号 = '' WHERE 姓名 = '赵六'"_s}, true, {},
         {u"赵六 没有学号"_s}, {}},
        {"namesakes in one class", {u"INSERT INTO 选课回信 (学号, 姓名, 导师班, 选课回信) VALUES ('099', '张三', '高一1', '/物理/化学/生物/')"_s},
         false, {}, {u"张三（学号 001）"_s, u"本班有 2 名学生同名（学号 001、099）"_s}, {}},
    };
    const QString weeks = u"SELECT 学号 || ' ' || 备注 FROM 学生课表 WHERE 备注 <> '' AND 节序 = 2 ORDER BY 学号"_s;
    const QString replies = u"SELECT 学号 || ' ' || 选课回信 || ' ' || 导师班 FROM 选课回信 ORDER BY 学号"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AdjustmentFixture f;
        for (const QString& statement : c.before)
            f.t.exec(statement);
        ASSERT_TRUE(f.adjustment.reload(false).ok());
        ASSERT_TRUE(f.adjustment.markPairs().ok());
        ASSERT_TRUE(f.adjustment.buildSwapTable().ok());
        ASSERT_TRUE(f.adjustment.buildFillInTable().ok());
        if (c.fillIn) {
            ASSERT_TRUE(f.adjustment.fillInTable().fillMoving(f.rowOf(u"赵六"_s)));
        }
        const QStringList before = f.snapshot();
        const QStringList repliesBefore = f.t.column(replies);

        const Result<QString> s = c.fillIn ? f.adjustment.updateFromFillIns() : f.adjustment.updateFromSwaps();
        if (c.plan.isEmpty()) {
            ASSERT_FALSE(s.ok());
            for (const QString& words : c.weeks)
                EXPECT_TRUE(s.error().contains(words)) << s.error().toStdString();
            EXPECT_TRUE(s.error().contains(u"未作任何改动"_s)) << s.error().toStdString();
            EXPECT_EQ(f.snapshot(), before);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        EXPECT_EQ(f.plan(), c.plan);
        EXPECT_EQ(f.t.column(weeks), c.weeks);
        QStringList changed;
        for (const QString& row : f.t.column(replies))
            if (!repliesBefore.contains(row))
                changed << row;
        EXPECT_EQ(changed, c.replies);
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
