#include "choosethree/exclusiongenerator.h"
#include "choosethree/handovercheck.h"
#include "choosethree/olderplanningrun.h"
#include "division/coursenamecheck.h"

#include "scriptedtalk.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QStringList kRightNames{u"语文"_s, u"数学"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
const QStringList kOtherNames{u"语文"_s, u"数学"_s, u"物课"_s, u"化课"_s, u"生课"_s, u"史课"_s, u"地课"_s, u"政课"_s};

// A planned choose-three year whose 设课表 names its courses `courses`: row 12 is merged, its
// part of /物理/化学/生物/ taking 物理 at home and moving to rows 7 and 8 for the other two.
struct School {
    TestDb t;
    ScriptedDialogs dialogs;
    QStringList told;   // every text shown or asked, in order; questions answered Yes
    QStringList courses;

    explicit School(const QStringList& names) : courses(names)
    {
        for (const QString& c : courses) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
        t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1班')"_s);
        division(u"/化学/生物/地理/"_s, u"1"_s, u"/化学/生物/地理/"_s, u"7"_s, u"/化学3/"_s);
        division(u"/物理/化学/生物/*2+/物理/地理/政治/*0"_s, u"2"_s, u"/物理/地理/政治/"_s, u"12"_s, {}, u"/化学2/生物2/"_s);
        division(u"/生物/地理/政治/"_s, u"0"_s, u"/生物/地理/政治/"_s, u"8"_s, u"/生物2/"_s);
        student(u"1001"_s, u"甲"_s, u"/物理/化学/生物/"_s, u"12"_s, {u"12"_s, u"7"_s, u"8"_s, {}, {}});
        student(u"1002"_s, u"乙"_s, u"/物理/化学/生物/"_s, u"12"_s, {u"12"_s, u"7"_s, u"8"_s, {}, {}});
        student(u"2001"_s, u"丙"_s, u"/化学/生物/地理/"_s, u"7"_s, {{}, u"7"_s, u"7"_s, {}, u"7"_s});
        t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('旧', '物理', '高一1班', '物理')"_s);
    }
    void division(const QString& composition, const QString& count, const QString& offered, const QString& number,
                  const QString& surplus, const QString& shortage = {})
    {
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) "
               u"VALUES (?, ?, ?, ?, ?, ?, '高一', ?)"_s,
               {composition, count, offered, shortage, surplus, number, QString(number + u"班"_s)});
    }
    // classes: 物理班 … 地理班.
    void student(const QString& number, const QString& name, const QString& choice, const QString& home,
                 const QStringList& classes)
    {
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班, 物理班, 化学班, 生物班, 历史班, 地理班) "
               u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {number, name, choice, home, classes[0], classes[1], classes[2], classes[3], classes[4]});
    }
    // 设课表's classes, the students' placements and 走班互斥, as stored.
    QStringList tables() const
    {
        return t.column(u"SELECT 年级 || 班别 FROM 设课表 ORDER BY rowid"_s)
               + t.column(u"SELECT 导师班 || '/' || ifnull(物理班, '') || ifnull(化学班, '') || ifnull(生物班, '') "
                          u"|| ifnull(地理班, '') FROM 选课回信 ORDER BY rowid"_s)
               + t.column(u"SELECT 班级1 || ',' || 课程1 || ',' || 班级2 || ',' || 课程2 FROM 走班互斥 ORDER BY rowid"_s);
    }
    std::function<bool(const QString&)> yes()
    {
        return [this](const QString& q) {
            told << q;
            return true;
        };
    }
    std::function<void(const QString&)> shown()
    {
        return [this](const QString& m) { told << m; };
    }
};

const QStringList kLog{u"物理\\12"_s, u"化学/7:1001/1002/"_s, u"生物/8:1001/1002/"_s, u"XK 0"_s};

} // namespace

// Every step that writes the choose-three plan into the school's tables checks first that the
// subjects it names are courses of 设课表. Named otherwise, it stops before any write, naming the
// subjects and the school's courses; named right, the same step writes.
TEST(CourseNameCheck, EveryStepStopsBeforeWritingSubjectsThatAreNoCourse)
{
    struct Step {
        const char* what;
        std::function<void(School&)> press;
        QString missing;     // the subjects named in the refusal
        QString unchanged;   // what the refusal says was left as it was
    };
    const QVector<Step> steps{
        {"生 成",
         [](School& s) {
             ExclusionGenerator::generate(s.t.db, &s.t.notifier, s.courses, {}, false, PlanTalk{s.shown(), s.yes()}, &s);
         },
         u"物理、化学、生物、地理"_s, u"走班互斥条件没有生成，原有的条件保持不变。"_s},
        {"双表校核",
         [](School& s) { HandOverCheck::run(s.t.db, &s.t.notifier, false, HandOverCheck::Talk{s.yes(), s.shown()}, &s); },
         u"化学、生物、地理、物理、政治"_s, u"没有添加任何班级。"_s},
        {"规划刷新OLD",
         [](School& s) {
             // Both schools run this step: its outcome is read from the tables and from what it told.
             static_cast<void>(
                 OlderPlanningRun(s.t.db, &s.t.notifier, &s).run(talkOf(s.dialogs), QStringList{QString()} + s.courses));
             s.told += s.dialogs.texts();
         },
         u"物理、化学、生物"_s, u"规划结果没有保存，走班互斥条件没有生成。"_s},
        {"生成条件",
         [](School& s) {
             // Both schools run this step: its outcome is read from the tables and from what it told.
             static_cast<void>(OlderPlanningRun(s.t.db, &s.t.notifier, &s).fromLog(talkOf(s.dialogs), kLog, s.yes()));
             s.told += s.dialogs.texts();
         },
         u"物理、化学、生物"_s, u"走班互斥条件没有生成，原有的条件保持不变。"_s},
    };
    for (const Step& step : steps) {
        School misnamed(kOtherNames);
        const QStringList before = misnamed.tables();
        step.press(misnamed);
        EXPECT_EQ(misnamed.tables(), before) << step.what;
        ASSERT_FALSE(misnamed.told.isEmpty()) << step.what;
        EXPECT_EQ(misnamed.told.last(),
                  u"设课表中没有这些科目的课程："_s + step.missing
                      + u"。设课表现有的课程：语文、数学、物课、化课、生课、史课、地课、政课。"
                        u"选课科目须与设课表的课程名完全一致，请先在【开班设课分工表】内改正课程名后再操作。"_s
                      + step.unchanged)
            << step.what;

        School named(kRightNames);
        const QStringList untouched = named.tables();
        step.press(named);
        EXPECT_NE(named.tables(), untouched) << step.what;
        for (const QString& text : named.told)
            EXPECT_FALSE(text.contains(u"设课表中没有"_s)) << step.what << text.toStdString();
    }
}

// Only the missing subjects are named, each once; a blank subject is none.
TEST(CourseNameCheck, NamesEachMissingSubjectOnce)
{
    const QStringList courses{u"物理"_s, u"化学"_s, u"地课"_s};
    EXPECT_EQ(CourseNameCheck::missing({u"物理"_s, u"地理"_s, u" "_s, u"化学"_s, u"地理"_s, u"信息"_s}, courses),
              (QStringList{u"地理"_s, u"信息"_s}));
    EXPECT_TRUE(CourseNameCheck::refusal({u"物理"_s, u"化学"_s}, courses).isEmpty());
    EXPECT_TRUE(CourseNameCheck::refusal({u"物理"_s}, {}).startsWith(u"设课表中没有这些科目的课程：物理。设课表现有的课程：（无）。"_s));
    // The teacher column of each pair is the course: 编号, 年级, 班别, then pairs.
    EXPECT_EQ(CourseNameCheck::courses({u"编号"_s, u"年级"_s, u"班别"_s, u"物课"_s, u"物课数"_s, u"语文"_s, u"语文数"_s}),
              (QStringList{u"物课"_s, u"语文"_s}));
}
