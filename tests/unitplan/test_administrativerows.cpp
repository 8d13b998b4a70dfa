/*
 * Builds administrative-class rows for 分层计划 from 选课回信 and checks them. addClass stores a class's
 * students with its name in 导师班 and in the class fields of its chosen subjects. rowsOf then reads
 * both tables through their storage classes, groups the replies with members and passes them to
 * AdministrativeRows::rows for a typed grade. The tests check which classes get a row and how its
 * fields are filled, which classes the plan already holds, the all-or-nothing append with its one
 * notice, and the refusal text for class names and student names that break the rules.
 */
#include "unitplan/administrativerows.h"

#include "choicetables/heard.h"
#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;
using AdministrativeRows::Added;

namespace {

// Students of one class into 选课回信, each with its class in the fields of the subjects named
// by their initials.
void addClass(TestDb& t, const QString& homeClass, const QString& prefix, int count, const QString& subjects,
              bool earlier = false)
{
    // fields and initials are parallel: index k pairs a class field with its subject initial, so
    // "物化生" fills 物理班, 化学班 and 生物班 with the class name and leaves the other four Null.
    static const QStringList fields{u"物理班"_s, u"化学班"_s, u"生物班"_s, u"历史班"_s,
                                    u"地理班"_s, u"政治班"_s, u"信息班"_s};
    static const QString initials = u"物化生历地政信"_s;
    for (int i = 1; i <= count; ++i) {
        // Names run from prefix + 1 upward, e.g. "学生1" … "学生45", and 导师班 holds the class name as
        // given.
        QVariantList values{QString(prefix + QString::number(i)), homeClass};
        for (int k = 0; k < 7; ++k)
            values << (subjects.contains(initials.at(k)) ? QVariant(homeClass) : QVariant());
        const QString insert = u"INSERT INTO 选课回信 (姓名, 导师班, 物理班, 化学班, 生物班, 历史班, 地理班, 政治班, 信息班) "
                               u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // storeAsEarlier is used for values that the plan's connection refuses now, so that rows
        // an older build stored can still be set up.
        if (earlier)
            t.storeAsEarlier(insert, values);
        else
            t.exec(insert, values);
    }
}

// The information flag is passed on to rows; the cases below show that it decides whether 信 counts
// as a subject that can be taken at home.
Added rowsOf(const TestDb& t, const QString& grade, bool information)
{
    const Result<RowSet> replies = ReplyStorage(t.db).table();
    const Result<RowSet> plan = UnitPlanStorage(t.db).table();
    EXPECT_TRUE(replies.ok() && plan.ok());
    return AdministrativeRows::rows(AdministrativeRows::members(replies.value()), plan.value(), grade, information);
}

// 业物 … 业信 as "count/place", "~" for a field not given.
QString academicText(const QVariantMap& row)
{
    // Walks the initials in the fixed order 物化生历地政信, so a field's place in the joined text tells
    // which subject it is.
    QStringList out;
    for (const QString& s : {u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s})
        out << row.value(u"业"_s + s + u"人数"_s, u"~"_s).toString() + u'/'
                + row.value(u"业"_s + s + u"地点"_s, u"~"_s).toString();
    return out.join(u',');
}

} // namespace

// 45 students share 物化生. The row takes those three as 固二, and the other subjects are taught at
// home: 历, 地 and 政 get 45 students and the place 高二12 (typed grade + class). 信 is added only when
// information is true.
TEST(AdministrativeRows, AClassSharingThreeSubjectsGetsOneRowWithItsOtherSubjectsAtHome)
{
    TestDb t;
    addClass(t, u"12"_s, u"学生"_s, 45, u"物化生"_s);
    struct Case {
        bool information;
        QString academic;
    };
    for (const Case& c : {Case{false, u"~/~,~/~,~/~,45/高二12,45/高二12,45/高二12,~/~"_s},
                          Case{true, u"~/~,~/~,~/~,45/高二12,45/高二12,45/高二12,45/高二12"_s}}) {
        const Added added = rowsOf(t, u"高二"_s, c.information);
        ASSERT_EQ(added.rows.size(), 1);
        const QVariantMap& row = added.rows[0];
        EXPECT_EQ(row.value(u"年级"_s), u"高二"_s);
        EXPECT_EQ(row.value(u"班别"_s), u"12"_s);
        EXPECT_EQ(row.value(u"固二"_s), u"物化生"_s);
        EXPECT_TRUE(row.contains(u"走一"_s) && row.value(u"走一"_s).toString().isEmpty());
        EXPECT_EQ(row.value(u"单元描述"_s), u"/物理/化学/生物/"_s);
        EXPECT_EQ(row.value(u"单元名称"_s), u"行政班12"_s);
        EXPECT_EQ(row.value(u"学生数"_s), 45);
        EXPECT_EQ(academicText(row), c.academic) << c.information;
        const QString list = row.value(u"学生名单"_s).toString();
        // A roster of 45 names, each closed by a slash and opened by a leading one, has 45 + 1 =
        // 46 slashes.
        EXPECT_EQ(list.count(u'/'), 46);
        EXPECT_TRUE(list.startsWith(u"/学生1/学生2/"_s) && list.endsWith(u"/学生45/"_s));
        EXPECT_EQ(added.students, 45);
    }
}

TEST(AdministrativeRows, SubjectsAreTakenInSubjectOrderWithInformation)
{
    TestDb t;
    // contains() tests each initial against "信生物", so 物, 生 and 信 are marked in whatever order they
    // are typed.
    addClass(t, u"5"_s, u"甲"_s, 3, u"信生物"_s);
    const Added added = rowsOf(t, u"高一"_s, true);
    ASSERT_EQ(added.rows.size(), 1);
    EXPECT_EQ(added.rows[0].value(u"固二"_s), u"物生信"_s);
    EXPECT_EQ(added.rows[0].value(u"单元描述"_s), u"/物理/生物/信息/"_s);
    // With information on and 信 shared, the subjects at home are 化, 历, 地 and 政; 物, 生 and 信 read
    // "~/~".
    EXPECT_EQ(academicText(added.rows[0]), u"~/~,3/高一5,~/~,3/高一5,3/高一5,3/高一5,~/~"_s);
}

// Class 1 shares only 物化, class 3 shares nothing, and the student without 导师班 is counted in no
// class, so only class 2 qualifies.
TEST(AdministrativeRows, OnlyClassesSharingExactlyThreeSubjectsGetARow)
{
    TestDb t;
    addClass(t, u"1"_s, u"甲"_s, 2, u"物化生"_s);
    addClass(t, u"1"_s, u"乙"_s, 1, u"物化地"_s);   // two shared
    addClass(t, u"2"_s, u"丙"_s, 2, u"历地政"_s);
    addClass(t, u"3"_s, u"丁"_s, 1, u"物生地"_s);
    addClass(t, u"3"_s, u"戊"_s, 1, u"化历信"_s);   // none shared
    t.exec(u"INSERT INTO 选课回信 (姓名, 物理班, 化学班, 生物班) VALUES ('无班', '1', '1', '1')"_s);
    const Added added = rowsOf(t, u"高二"_s, false);
    ASSERT_EQ(added.rows.size(), 1);
    EXPECT_EQ(added.rows[0].value(u"班别"_s), u"2"_s);
    EXPECT_EQ(added.rows[0].value(u"学生名单"_s), u"/丙1/丙2/"_s) << "a student without 导师班 is in no class";
    // present lists only classes whose row the plan already held, and this plan is empty.
    EXPECT_TRUE(added.present.isEmpty());
}

TEST(AdministrativeRows, AClassWhoseRowThePlanHoldsIsNamedNotAddedAgain)
{
    TestDb t;
    addClass(t, u"12"_s, u"甲"_s, 2, u"物化生"_s);
    addClass(t, u"13"_s, u"乙"_s, 2, u"历地政"_s);
    addClass(t, u"14"_s, u"丙"_s, 2, u"物地政"_s);
    // Only 行政班12 of 高二 matches a class of the typed grade. 生走13 is a moving unit, and 行政班14
    // belongs to 高一.
    t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称) VALUES ('高二', '12', '行政班12'), "
           u"('高二', '13', '生走13'), ('高一', '14', '行政班14')"_s);
    const Added added = rowsOf(t, u"高二"_s, false);
    EXPECT_EQ(added.present, QStringList{u"12"_s});
    ASSERT_EQ(added.rows.size(), 2);
    EXPECT_EQ(added.rows[0].value(u"单元名称"_s), u"行政班13"_s) << "a moving unit of the class is no administrative row";
    EXPECT_EQ(added.rows[1].value(u"单元名称"_s), u"行政班14"_s) << "another grade's class 14 is another class";
    // students counts only the added rows: 2 in class 13 + 2 in class 14. The two students of
    // class 12, which already has a row, are not counted.
    EXPECT_EQ(added.students, 4);
    EXPECT_EQ(AdministrativeRows::doneMessage(added.present),
              u"已完成从指定的强制分班表向当前走班单元计划表中导入常规行政班级数据。\n以下班级已有行政班数据行，未重复添加：12"_s);
}

TEST(AdministrativeRows, AppendWritesTheRowsInOneAnnouncedTransaction)
{
    TestDb t;
    addClass(t, u"12"_s, u"甲"_s, 2, u"物化生"_s);
    addClass(t, u"15"_s, u"乙"_s, 1, u"物化地"_s);
    addClass(t, u"15"_s, u"丙"_s, 1, u"物化生"_s);
    t.exec(u"INSERT INTO 分层计划 (单元名称, 学生数) VALUES ('生走3', 1165)"_s);
    const Added added = rowsOf(t, u"高二"_s, false);
    Heard heard(t);
    int origin = 0;
    // Class 15 shares only 物化, so exactly one row (class 12) is appended after the stored 生走3 row.
    ASSERT_TRUE(AdministrativeRows::append(t.db, &t.notifier, added.rows, &origin).ok());
    EXPECT_EQ(storedRows(t, u"SELECT 年级, 班别, 固二, 走一, 单元名称, 学生数, 业物人数, 业历人数, 业历地点, 业信地点 "
                            u"FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"~|~|~|~|生走3|1165|~|~|~|~"_s, u"高二|12|物化生||行政班12|2|~|2|高二12|~"_s}));
    // Exactly one notice is sent, naming only the unit plan table and carrying the origin pointer
    // that was passed in.
    ASSERT_EQ(heard.notices().size(), 1);
    EXPECT_EQ(heard.notices()[0].tables, QSet<QString>{Tables::UnitPlan});
    EXPECT_EQ(heard.notices()[0].origin, &origin);

    // The second row's write is made to fail. The first row must be rolled back with it, which the
    // unchanged count of 2 shows.
    refuseWrites(t, u"分层计划"_s, u"单元名称"_s, u"行政班9"_s);
    QVector<QVariantMap> two{{{u"单元名称"_s, u"行政班8"_s}}, {{u"单元名称"_s, u"行政班9"_s}}};
    EXPECT_FALSE(AdministrativeRows::append(t.db, &t.notifier, two, nullptr).ok());
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"2"_s}) << "all rows or none";
    // The caption joins the two counts after their labels, with no separators.
    EXPECT_EQ(AdministrativeRows::totalCaption(1250, 85), u"学生总数1250行政班85"_s);
}

// 导师班 becomes 班别, 单元名称 and the places of the row, the names its 学生名单: what the one name
// rule or the roster's rule for names refuses is never written.
// 导师班 holds the class name as the external division now writes it; an earlier import left the
// bare 班别. Both give the class of the typed grade, and are accepted by the check.
TEST(AdministrativeRows, AClassNameAndABareLabelOfEarlierImportsGiveTheSameRow)
{
    // Whether 导师班 holds "高二12" or the bare "12", the typed grade 高二 yields 班别 12 and the place
    // 高二12.
    for (const QString& homeClass : {u"高二12"_s, u"12"_s}) {
        TestDb t;
        addClass(t, homeClass, u"学生"_s, 3, u"物化生"_s);
        const Result<RowSet> replies = ReplyStorage(t.db).table();
        ASSERT_TRUE(replies.ok());
        // An empty QString from refusal means that every member was accepted.
        EXPECT_EQ(AdministrativeRows::refusal(AdministrativeRows::members(*replies)), QString()) << homeClass.toStdString();
        const Added added = rowsOf(t, u"高二"_s, false);
        ASSERT_EQ(added.rows.size(), 1) << homeClass.toStdString();
        EXPECT_EQ(added.rows[0].value(u"班别"_s), u"12"_s) << homeClass.toStdString();
        EXPECT_EQ(added.rows[0].value(u"单元名称"_s), u"行政班12"_s) << homeClass.toStdString();
        EXPECT_EQ(added.rows[0].value(u"业历地点"_s), u"高二12"_s) << homeClass.toStdString();
    }
}

TEST(AdministrativeRows, ClassTextsAndNamesThatBreakTheNameRulesAreRefusedNamingTheirRows)
{
    // A BEL control character; the expected message shows it as "□".
    const QString bel(QChar(7));
    const QString rule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
    const QString tail = u"\n请在选课回信表中修改后重试，走班单元计划表未改动。"_s;
    struct Case {
        QString homeClass;
        QString name;
        QString refusal;   // empty: accepted
    };
    // The rule-breaking reply is stored third, after the two rows of class 1, hence "第 3 行".
    // Over-long texts are quoted by their first ten characters and "…". For example, 11 characters
    // "07很…很" show as "07" plus eight 很 and "…", and 500 张 show as ten 张 and "…". Class names are
    // capped at 3 characters and names at 20.
    const Case cases[]{
        {u"02/3"_s, u"甲"_s, u"选课回信第 3 行 导师班 班别“02/3”中含有“/”"_s + rule},
        {u"05.5"_s, u"甲"_s, u"选课回信第 3 行 导师班 班别“05.5”中含有“.”"_s + rule},
        {bel, u"甲"_s, u"选课回信第 3 行 导师班 班别“□”中含有控制字符（如换行、制表符）"_s + rule},
        {u"07很很很很很很很很很"_s, u"甲"_s, u"选课回信第 3 行 导师班 班别“07很很很很很很很很…”超过3个字，请修改。"_s},
        {u"5"_s, u"张/三"_s, u"选课回信第 3 行 姓名“张/三”中不能有“/”。"_s},
        {u"5"_s, QString(500, u'张'), u"选课回信第 3 行 姓名“张张张张张张张张张张…”超过20个字。"_s},
        {u"5"_s, u"甲"_s, {}},
    };
    for (const Case& c : cases) {
        TestDb t;
        addClass(t, u"1"_s, u"乙"_s, 2, u"物化生"_s);
        // Values an older build stored, which the plan's connection refuses now.
        t.storeAsEarlier(u"INSERT INTO 选课回信 (姓名, 导师班, 物理班, 化学班, 生物班) VALUES (?, ?, ?, ?, ?)"_s,
                         {c.name, c.homeClass, c.homeClass, c.homeClass, c.homeClass});
        // A class sharing two subjects gets no row, so its texts are not judged.
        addClass(t, u"9/9"_s, u"丙"_s, 1, u"物化生"_s, true);
        // 丙 (物化生) and 丁 (物化地) share only 物化, so the "9/9" class never gets a row.
        addClass(t, u"9/9"_s, u"丁"_s, 1, u"物化地"_s, true);
        const Result<RowSet> replies = ReplyStorage(t.db).table();
        ASSERT_TRUE(replies.ok());
        const QString refused = AdministrativeRows::refusal(AdministrativeRows::members(*replies));
        // Every refusal ends with the same tail, which says the plan table was left unchanged.
        EXPECT_EQ(refused, c.refusal.isEmpty() ? QString() : c.refusal + tail) << c.homeClass.toStdString();
    }
}
