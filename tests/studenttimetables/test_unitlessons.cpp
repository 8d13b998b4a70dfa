#include "studenttimetables/unitlessons.h"

#include "studentfixture.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;
using namespace StudentFixture;

namespace {

const QString kClasses = u"/高一1/高一2/高一3/高一5/高一7/高一12/"_s;

QVariantMap movingUnit()
{
    return {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"1"_s}, {u"走一"_s, u"物走"_s}, {u"上课地点"_s, u"高一3"_s},
            {u"业历地点"_s, u"高一5"_s}, {u"学生名单"_s, u"/甲/"_s}};
}

QVariantMap stayingUnit(const QString& moving)
{
    return {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"走一"_s, moving}, {u"上课地点"_s, u"高一2"_s},
            {u"学生名单"_s, u"/乙/"_s}};
}

TimetableUnit unitOf(const QVariantMap& fields)
{
    const QVector<TimetableUnit> units = timetableUnits(plan({fields}));
    return units.value(0);
}

} // namespace

// Period 2, day 2 of each unit from the home class's course H and the courses of the other classes
// in that slot; every other slot holds 语文.
TEST(UnitLessons, EachSlotFollowsTheFourSteps)
{
    struct Case {
        const char* what;
        QVariantMap unit;
        QString home, place, academic, study;
        QString expected;
    };
    QVariantMap takingHistory = stayingUnit(u"无"_s);
    takingHistory.insert(u"业历人数"_s, 30);
    QVariantMap withStudy = movingUnit();
    withStudy.insert(u"自习配置"_s, u"高一7/业历/高一12"_s);
    const QVector<Case> cases{
        {"moving, own lesson", movingUnit(), u"语文"_s, u"物理"_s, u""_s, u""_s, u"语文"_s},
        {"moving, course in its place", movingUnit(), u"物走"_s, u"物走"_s, u""_s, u""_s, u"物走.高一3"_s},
        {"moving, place has another course", movingUnit(), u"物走"_s, u"化走"_s, u""_s, u""_s, u""_s},
        {"moving, academic-test course", movingUnit(), u"业历"_s, u""_s, u"业历"_s, u""_s, u"业历.高一5"_s},
        // The home class's 业历 is for its other unit: this one takes 业历 in 高一5.
        {"moving, home's academic-test course taken elsewhere", movingUnit(), u"业历"_s, u""_s, u""_s, u""_s, u""_s},
        {"moving, self-study", withStudy, u"数学"_s, u""_s, u""_s, u"业历"_s, u"自习.高一12"_s},
        {"moving, another unit's moving course", movingUnit(), u"化走"_s, u""_s, u""_s, u""_s, u""_s},
        {"staying, its own moving course", stayingUnit(u"化走"_s), u"化走"_s, u""_s, u""_s, u""_s, u"化走"_s},
        {"staying, another moving course", stayingUnit(u"化走"_s), u"物走"_s, u""_s, u""_s, u""_s, u""_s},
        {"regular, a course", stayingUnit(u"无"_s), u"体育"_s, u""_s, u""_s, u""_s, u"体育"_s},
        {"regular, a moving course", stayingUnit(u"无"_s), u"物走"_s, u""_s, u""_s, u""_s, u""_s},
        {"regular, the academic test it takes at home", takingHistory, u"业历"_s, u""_s, u""_s, u""_s, u"业历"_s},
        // A unit that studies 历史 takes no test of it: the home 业历 is for the class's other unit.
        {"regular, an academic test it does not take", stayingUnit(u"无"_s), u"业历"_s, u""_s, u""_s, u""_s, u""_s},
    };
    for (const Case& c : cases) {
        const TimetableUnit unit = unitOf(c.unit);
        QVector<ClassPeriod> rows;
        for (const QString& cls : {u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一5"_s, u"高一7"_s}) {
            rows << ClassPeriod{cls, 1, {u"语文"_s, u"语文"_s}};
            QString second = cls == unit.homeClass ? c.home : QString();
            if (cls == u"高一3"_s && unit.moving())
                second = c.place;
            if (cls == u"高一5"_s)
                second = c.academic;
            if (cls == u"高一7"_s)
                second = c.study;
            rows << ClassPeriod{cls, 2, {u"语文"_s, second}};
        }
        const Result<LessonGrid> grid = unitLessons(unit, timetables(rows), 2, 2);
        ASSERT_TRUE(grid.ok()) << c.what << ": " << grid.error().toStdString();
        EXPECT_EQ(grid->at(2, 2), c.expected) << c.what;
        EXPECT_EQ(grid->at(1, 1), u"语文"_s) << c.what;
        EXPECT_EQ(grid->at(2, 1), u"语文"_s) << c.what;
    }
}

// A slot two places want the unit's students in is a clash, its cell showing both; a course the
// unit does not take there wants nobody.
TEST(UnitLessons, ASlotWantedByTwoPlacesIsAClash)
{
    struct Case {
        const char* what;
        QString home, place, academic;
        QStringList clash;   // the lessons that want the students, empty when none clash
    };
    const QVector<Case> cases{
        {"home lesson and the moving course", u"语文"_s, u"物走"_s, {}, {u"语文"_s, u"物走.高一3"_s}},
        {"home lesson and the academic test", u"语文"_s, {}, u"业历"_s, {u"语文"_s, u"业历.高一5"_s}},
        {"moving course and the academic test", u"化走"_s, u"物走"_s, u"业历"_s, {u"物走.高一3"_s, u"业历.高一5"_s}},
        {"the home class's moving period", u"化走"_s, u"物走"_s, {}, {}},
        {"the home 业历 taken elsewhere", u"业历"_s, {}, u"业历"_s, {}},
        {"the moving course in another slot", u"语文"_s, u"化走"_s, {}, {}},
    };
    for (const Case& c : cases) {
        const QVector<ClassPeriod> rows{{u"高一1"_s, 1, {c.home}}, {u"高一3"_s, 1, {c.place}}, {u"高一5"_s, 1, {c.academic}}};
        const Result<LessonGrid> grid = unitLessons(unitOf(movingUnit()), timetables(rows), 1, 1);
        ASSERT_TRUE(grid.ok()) << c.what;
        if (c.clash.isEmpty()) {
            EXPECT_TRUE(grid->clashes.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(grid->clashes.size(), 1) << c.what;
        EXPECT_EQ(grid->clashes[0].lessons, c.clash) << c.what;
        // The cell shows every lesson that wants the students, marked.
        EXPECT_EQ(grid->at(1, 1), u"冲突:"_s + c.clash.join(u'+')) << c.what;
        EXPECT_EQ(clashLessons(grid->at(1, 1)), c.clash) << c.what;
    }
}

TEST(UnitLessons, AHomeClassWithoutRowsGivesNoLessonsButAMissingPeriodIsRefused)
{
    const TimetableUnit unit = unitOf(stayingUnit(u"无"_s));
    const Result<LessonGrid> none = unitLessons(unit, timetables({{u"高一3"_s, 1, {u"语文"_s}}}), 2, 2);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->cells, QStringList(4));

    const Result<LessonGrid> gap = unitLessons(unit, timetables({{u"高一2"_s, 1, {u"语文"_s}}}), 2, 2);
    ASSERT_FALSE(gap.ok());
    EXPECT_TRUE(gap.error().contains(u"高一2"_s) && gap.error().contains(u"第2节"_s)) << gap.error().toStdString();
}

// A bad value refuses the unit before anything is written, naming the unit and the field.
TEST(UnitLessons, BadPlacesAndSelfStudyAreRefusedByField)
{
    const QVector<ClassPeriod> full{{u"高一1"_s, 1, {u"语文"_s}}, {u"高一3"_s, 1, {u"物走"_s}},
                                    {u"高一5"_s, 1, {u"业历"_s}}, {u"高一7"_s, 1, {u"业历"_s}}};
    struct Case {
        QString field;
        QVariant value;
        QString named;   // the field the refusal names; empty when the unit passes
    };
    const QVector<Case> cases{
        {u"业历地点"_s, u"高一9"_s, u"业历地点"_s},
        {u"业物地点"_s, u"高一1"_s, QString()},   // the home class itself never applies
        {u"自习配置"_s, u"高一7/业历"_s, u"自习配置"_s},
        {u"自习配置"_s, u"高一8/业历/高一12"_s, u"自习配置"_s},
        {u"自习配置"_s, u" 高一7 /业历/高一12"_s, QString()},
    };
    for (const Case& c : cases) {
        QVariantMap fields = movingUnit();
        fields.insert(c.field, c.value);
        const Result<LessonGrid> grid = unitLessons(unitOf(fields), timetables(full), 1, 1);
        if (c.named.isEmpty()) {
            EXPECT_TRUE(grid.ok()) << c.value.toString().toStdString() << ": " << grid.error().toStdString();
            continue;
        }
        ASSERT_FALSE(grid.ok()) << c.value.toString().toStdString();
        EXPECT_TRUE(grid.error().contains(u"高一1"_s) && grid.error().contains(c.named)) << grid.error().toStdString();
    }
}

TEST(PlanChecks, TheFirstFailingRowGivesItsMessage)
{
    // The failing row, 编号 9, is the plan's second, without a 单元名称: the grid numbers it 2.
    const QString check1 = u"走班走班单元计划表内的分班的年级 班别不能为空！年级或班别为空的行：高一（第 2 行）。"_s;
    const QString check3 = u"【固二走一】分层走班单元教学计划表内的学生名单不能为空！学生名单为空的走班单元：高一1（第 2 行）。"
                           u"请在【固二走一】教学单元计划表中该单元所在行的“学生名单”格内填入本单元全体学生的姓名，姓名间用/分隔"
                           u"（也可从EXCEL等编排表中复制成列的姓名，粘贴到该格内）。"_s;
    const QString check4 = u"走班单元计划表内的上课地点不能为空！必须用用有效的年级名+班别名填写。上课地点为空的走班单元：高一1（第 2 行）。"_s;
    struct Case {
        const char* what;
        QString classList;
        QVariantMap changes;
        QString expected;
    };
    const QVector<Case> cases{
        {"passes", kClasses, {}, QString()},
        {"no section", kClasses, {{u"班别"_s, QVariant()}}, check1},
        {"home class inside a longer name", u"/高一10/高一3/"_s, {},
         u"在系统当前开班设课分工表的年级 班别 两列内 未发现这个名：高一1  ,需要先在系统开班设课分工表内输入所有的走班班名！"_s},
        {"no list", kClasses, {{u"学生名单"_s, QVariant()}}, check3},
        {"no place", kClasses, {{u"上课地点"_s, QVariant()}}, check4},
        {"no place, no moving course", kClasses, {{u"上课地点"_s, QVariant()}, {u"走一"_s, u"无"_s}}, QString()},
        {"no place, 走一 holds no value", kClasses, {{u"上课地点"_s, QVariant()}, {u"走一"_s, QVariant()}}, QString()},
        // The passing row takes its lessons in 高一3 as well: it is the first to fail.
        {"place inside a longer name", u"/高一1/高一30/"_s, {},
         u"走班单元计划表内的上课地点必须是在教学分工表内有效的年级名+班别名组成。走班单元 高一0（第 1 行） 所填写的高一3 暂属无效。"_s},
    };
    for (const Case& c : cases) {
        QVariantMap fields = movingUnit();
        fields.insert(u"编号"_s, 9);
        for (auto it = c.changes.constBegin(); it != c.changes.constEnd(); ++it)
            fields.insert(it.key(), it.value());
        // A passing unit first: the failing one is found behind it.
        QVariantMap earlier = movingUnit();
        earlier.insert(u"班别"_s, u"0"_s);
        const QString classList = c.classList + u"高一0/"_s;
        EXPECT_EQ(planRefusal(timetableUnits(plan({earlier, fields})), classList).toStdString(), c.expected.toStdString())
            << c.what;
    }
}

TEST(PlanChecks, UnitsAreSortedByClassAndListsKeepEveryName)
{
    const QVector<TimetableUnit> units = timetableUnits(plan({
        {{u"年级"_s, u"高二"_s}, {u"班别"_s, u"1"_s}, {u"学生名单"_s, u"甲/乙/"_s}},
        {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"学生名单"_s, u"/丙//丁"_s}, {u"单元名称"_s, u"B"_s}},
        {{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"学生名单"_s, u"/"_s}, {u"单元名称"_s, u"A"_s}},
    }));
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0].label(), u"高一2（B）"_s);
    EXPECT_EQ(units[0].names(), (QStringList{u"丙"_s, u"丁"_s}));
    EXPECT_EQ(units[1].label(), u"高一2（A）"_s);
    EXPECT_TRUE(units[1].names().isEmpty());
    EXPECT_EQ(units[2].homeClass, u"高二1"_s);
    EXPECT_EQ(units[2].names(), (QStringList{u"甲"_s, u"乙"_s}));
}
