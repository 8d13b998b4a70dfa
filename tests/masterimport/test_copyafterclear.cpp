// A plan emptied by any of its clears of the whole plan is a fresh plan to every copy of an outside
// timetable: the week comes from the file, every lesson is placed, and the class board opens on
// the result. The clear of the division alone keeps the week, which the master copy keeps too.
#include "dayblockfixture.h"
#include "importfixture.h"

#include "core/statereloader.h"
#include "division/planclear.h"
#include "division/planstatesource.h"
#include "division/planwipe.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Two classes, two days of two periods: every cell of 高一1 holds a lesson, 星期一第1节 among them.
const QString kAllPlaced = u"抄排完成：总课表共 2 个班级、7 节课，已全部排入。"_s;
const QStringList kClassWeeks{u"高一1|1|语文|数学|张三|李四"_s, u"高一1|2|数学|语文|李四|张三"_s,
                              u"高一2|1|英语|语文|王五|赵六"_s, u"高一2|2|语文||赵六|"_s};

const QString kPlanWeek = u"5|8|4|50"_s;

struct Way {
    const char* name;
    std::function<Result<QString>(DayBlockFixture&)> clear;
    bool keepsWeek = false;
};

struct Copy {
    const char* name;
    std::function<Result<QString>(DayBlockFixture&)> run;
    QString summary;
    bool keepsASetWeek = true;   // the day-block text always brings its own week
};

QString dayBlockLesson(int k, int d, int p)
{
    static const QStringList one{u"语文 张三"_s, u"数学 李四"_s, u"数学 李四"_s, u"语文 张三"_s};
    static const QStringList two{u"英语 王五"_s, u"语文 赵六"_s, u"语文 赵六"_s, QString()};
    return (k == 0 ? one : two)[(d - 1) * 2 + p - 1];
}

} // namespace

TEST(CopyAfterClear, EveryClearLeavesAPlanEveryCopyFillsWhole)
{
    const Way ways[] = {
        {"一键清空", [](DayBlockFixture& f) { return PlanWipe(f.t.db, f.state, &f.notifier).replaceFile(); }},
        {"逐表清空", [](DayBlockFixture& f) { return PlanWipe(f.t.db, f.state, &f.notifier).deleteAllRows(); }},
        {"完全清空", [](DayBlockFixture& f) { return PlanClear(f.t.db, f.state, &f.notifier).clearAll(); }},
        {"清空内容", [](DayBlockFixture& f) { return PlanClear(f.t.db, f.state, &f.notifier).clearContents(false); }, true},
    };
    const Copy copies[] = {
        {"master workbook, own layout",
         [](DayBlockFixture& f) {
             f.answerAll(u"1"_s);
             return f.importOwn(ImportFixture::ownSheet(
                 2, 2,
                 {{u"高一1"_s, u"语文  张三"_s, u"数学  李四"_s, u"数学  李四"_s, u"语文  张三"_s},
                  {u"高一2"_s, u"英语  王五"_s, u"语文  赵六"_s, u"语文  赵六"_s, QString()}}));
         },
         kAllPlaced},
        {"master workbook, two rows a class",
         [](DayBlockFixture& f) {
             f.answerAllTwoRow();
             return f.importTwoRow(ImportFixture::twoRowSheet(
                 {u"上1"_s, u"下1"_s}, 2,
                 {{{u"高一1"_s, u"语文"_s, u"数学"_s, u"数学"_s, u"语文"_s}, {u"张三"_s, u"李四"_s, u"李四"_s, u"张三"_s}},
                  {{u"高一2"_s, u"英语"_s, u"语文"_s, u"语文"_s}, {u"王五"_s, u"赵六"_s, u"赵六"_s}}}));
         },
         kAllPlaced},
        {"day-block text",
         [](DayBlockFixture& f) {
             f.answerWeek(u"1"_s);
             return f.import(DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 2, 2, dayBlockLesson));
         },
         QString(), false},
    };
    for (const Way& way : ways)
        for (const Copy& copy : copies) {
            SCOPED_TRACE(std::string(way.name) + ", " + copy.name);
            DayBlockFixture f;
            StateReloader reloader(std::make_unique<PlanStateSource>(f.t.db), f.state, f.notifier);
            // A plan in use: a longer week, the class capacity and a class of its own.
            f.t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 50)"_s);
            f.t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高三', '9')"_s);
            reloader.loadAll();
            ASSERT_EQ(f.state.DaysPerWeek, 5);

            const Result<QString> cleared = way.clear(f);
            ASSERT_TRUE(cleared.ok()) << cleared.error().toStdString();
            const QString params = u"SELECT 每周天数, 每天节数, 上午节数, 班容量 FROM 参数"_s;
            ASSERT_EQ(f.rows(params), QStringList{way.keepsWeek ? kPlanWeek : u"~|~|~|50"_s});

            const Result<QString> done = copy.run(f);
            ASSERT_TRUE(done.ok()) << done.error().toStdString();
            if (!copy.summary.isEmpty()) {
                EXPECT_EQ(*done, copy.summary);
            }
            const bool kept = way.keepsWeek && copy.keepsASetWeek;
            EXPECT_EQ(f.rows(params), QStringList{kept ? kPlanWeek : u"2|2|1|50"_s});
            EXPECT_EQ(f.rows(u"SELECT 班级, 节序, 周一, 周二, 师一, 师二 FROM 班级课表 WHERE 节序 <= 2 ORDER BY 班级, 节序"_s),
                      kClassWeeks);
            // The class board opens on the copied plan, in the week 参数 holds.
            EXPECT_EQ(reloader.refreshBeforeScheduling(), QString());
            EXPECT_EQ(f.state.DaysPerWeek, kept ? 5 : 2);
            EXPECT_EQ(f.state.PeriodsPerDay, kept ? 8 : 2);
            EXPECT_EQ(f.state.ClassCapacity, 50);
        }
}
