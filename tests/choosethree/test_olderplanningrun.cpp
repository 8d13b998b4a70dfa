/*
 * Runs OlderPlanningRun against a test database. It plans from 选课分班 and 选课回信, writes the
 * placements back, rebuilds 走班互斥 from the log under the class names of 选课分班, and signals the
 * notifier per table written. OlderDb builds three students and three rows whose log is known,
 * plus one old exclusion row so that replacement shows. The fromLog tests feed log lines directly
 * and check the question asked before held rows are replaced or cleared.
 */
#include "choosethree/olderplanning.h"
#include "choosethree/olderplanningrun.h"

#include "scriptedtalk.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kStart = u"接下来开始走班规划"_s;

// Home row 12 teaches 物理 to its part of /物理/化学/生物/ and lacks 化学 and 生物, which rows 7 and
// 8 have spare seats of: the log "物理\12", "化学/7:1001/1002/", "生物/8:1001/1002/", "XK 0".
struct OlderDb {
    TestDb t;
    ScriptedDialogs dialogs;
    const QStringList courses{QString(), u"语文"_s, u"物理"_s, u"信息"_s};

    OlderDb()
    {
        // Each course gets a TEXT column under its name and a NUMERIC column with 数 appended; ADD
        // COLUMN fails if the column already exists, so the test schema lacks them.
        for (const QString& c : {u"语文"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
        student(u"1001"_s, u"甲"_s, u"/物理/化学/生物/"_s);
        student(u"1002"_s, u"乙"_s, u"/物理/化学/生物/"_s);
        student(u"2001"_s, u"丙"_s, u"/化学/生物/地理/"_s);
        division(u"/化学/生物/地理/"_s, u"1"_s, u"/化学/生物/地理/"_s, u"7"_s, u"/化学3/"_s, u"7班"_s);
        // Row 12's first part shares only 物理 with the offered courses. Its shortage of 化学2 and 生物2
        // is covered from row 7's 化学3 and row 8's 生物2.
        division(u"/物理/化学/生物/*2+/物理/地理/政治/*0"_s, u"2"_s, u"/物理/地理/政治/"_s, u"12"_s, {}, u"12班"_s,
                 u"/化学2/生物2/"_s);
        division(u"/生物/地理/政治/"_s, u"0"_s, u"/生物/地理/政治/"_s, u"8"_s, u"/生物2/"_s, u"8班"_s);
    }
    void student(const QString& number, const QString& name, const QString& choice)
    {
        // Every student starts with 导师班 5, 物理班 5 and 信息班 6, so the placements show which values
        // the run overwrites and that 信息班 survives.
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班, 物理班, 信息班) VALUES (?, ?, ?, '5', '5', '6')"_s,
               {number, name, choice});
    }
    void division(const QString& composition, const QString& count, const QString& offered, const QString& number,
                  const QString& surplus, const QString& label, const QString& shortage = {})
    {
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) "
               u"VALUES (?, ?, ?, ?, ?, ?, '高一', ?)"_s,
               {composition, count, offered, shortage, surplus, number, label});
    }
    void exclusion(const QString& class1, const QString& course1)
    {
        t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES (?, ?, '高一1班', '物理')"_s, {class1, course1});
    }
    QStringList placements()
    {
        // Any NULL operand makes an SQLite || result NULL, so the expected strings also show that
        // every class column ends non-NULL. For example, 甲:12/1278/6 reads 导师班 12, 物理 12, 化学 7, 生物
        // 8, the others empty and 信息 6.
        return t.column(u"SELECT 姓名 || ':' || 导师班 || '/' || 物理班 || 化学班 || 生物班 || 历史班 || 地理班 || 政治班 "
                        u"|| '/' || 信息班 FROM 选课回信 ORDER BY rowid"_s);
    }
    QStringList exclusions()
    {
        return t.column(u"SELECT 班级1 || ',' || 课程1 || ',' || 班级2 || ',' || 课程2 FROM 走班互斥 ORDER BY rowid"_s);
    }
    // Runs the older planning with the scripted dialogs and the courses 语文, 物理 and 信息 after an
    // empty first entry.
    Result<OlderPlanningResult> run() { return OlderPlanningRun(t.db, &t.notifier, this).run(talkOf(dialogs), courses); }
};

TEST(OlderPlanningRun, PlansAndRebuildsTheExclusionsWithClassNames)
{
    OlderDb d;
    d.exclusion(u"旧"_s, u"物理"_s);
    QSignalSpy heard(&d.t.notifier, &ChangeNotifier::changed);

    const Result<OlderPlanningResult> out = d.run();
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(d.placements(), (QStringList{u"甲:12/1278/6"_s, u"乙:12/1278/6"_s, u"丙:7/777/6"_s}));
    EXPECT_EQ(out->log.texts(), (QStringList{u"物理\\12"_s, u"化学/7:1001/1002/"_s, u"生物/8:1001/1002/"_s, u"XK 0"_s}));
    // Besides the log's three pairs, each move into home class 12 is paired with 12's other
    // courses. 语文 and 信息 give rows while 物理 and the blank entry do not, so 7 rows in all replace
    // the old one.
    EXPECT_EQ(d.exclusions(),
              (QStringList{u"高一12班,物理,高一7班,化学"_s, u"高一12班,物理,高一8班,生物"_s, u"高一7班,化学,高一8班,生物"_s,
                           u"高一12班,语文,高一7班,化学"_s, u"高一12班,信息,高一7班,化学"_s,
                           u"高一12班,语文,高一8班,生物"_s, u"高一12班,信息,高一8班,生物"_s}));
    EXPECT_EQ(d.dialogs.messages(),
              (QStringList{kStart, OlderPlanningRun::Rebuilding, u"走班互斥条件已生成：  7条。"_s}));
    EXPECT_TRUE(out->exclusionsWritten);
    EXPECT_EQ(heard.size(), 2);   // the placements, then the exclusions
}

TEST(OlderPlanningRun, ARefusedRunChangesNothing)
{
    OlderDb d;
    d.exclusion(u"旧"_s, u"物理"_s);
    // A blank 班别 on row 12 makes the run refuse with MissingNames. Nothing is placed, no exclusion
    // is written and no signal is sent.
    d.t.exec(u"UPDATE 选课分班 SET 班别 = '' WHERE 班号 = '12'"_s);
    const QStringList before = d.placements();
    QSignalSpy heard(&d.t.notifier, &ChangeNotifier::changed);

    EXPECT_FALSE(d.run().ok());
    EXPECT_EQ(d.dialogs.messages(), QStringList{OlderPlanning::MissingNames});
    EXPECT_EQ(d.placements(), before);
    EXPECT_EQ(d.exclusions(), QStringList{u"旧,物理,高一1班,物理"_s});
    EXPECT_EQ(heard.size(), 0);
}

TEST(OlderPlanningRun, AFailingInsertKeepsThePreviousRows)
{
    OlderDb d;
    d.exclusion(u"旧"_s, u"物理"_s);
    // The trigger aborts only inserts of 信息 rows, which come after others. The old row remaining
    // alone afterwards shows the rewrite is all or nothing, while the placements still succeed.
    d.t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 走班互斥 WHEN NEW.课程1 = '信息' "
             u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);

    const Result<OlderPlanningResult> out = d.run();
    ASSERT_TRUE(out.ok());
    EXPECT_FALSE(out->exclusionsWritten);
    EXPECT_EQ(d.exclusions(), QStringList{u"旧,物理,高一1班,物理"_s});
    ASSERT_EQ(d.dialogs.messages().size(), 3);
    EXPECT_TRUE(d.dialogs.messages().last().contains(u"原有的走班互斥条件保持不变"_s));
}

// "生成条件" asks before it replaces the rows the table holds (or empties it, for an empty log)
// and writes each pair of lessons once, a repeated block adding nothing.
TEST(OlderPlanningRun, FromTheLogOfTheSevenSubjectWindow)
{
    struct Case {
        const char* what;
        QStringList lines;
        QStringList rows;
        QString question;
    };
    // 化学 7 and 生物 8 pair through their shared 1002, besides 物理 12 pairing with each of them.
    const QStringList block{u"物理\\12"_s, u"化学/7:1001/1002/"_s, u"生物/8:1002/1003/"_s, u"XK 1"_s};
    const QStringList blockRows{u"高一12班,物理,高一7班,化学"_s, u"高一12班,物理,高一8班,生物"_s, u"高一7班,化学,高一8班,生物"_s};
    const QString emptied = u"规划记录中没有可生成的走班互斥条件，继续将清空走班互斥表现有的 1 条条件。继续吗？"_s;
    // A repeated block and a pair mirrored across two parts each write a row once. Lines after the
    // last XK count as none, so they and the empty log both lead to the clearing question.
    const QVector<Case> cases{
        {"one block", block, blockRows, u"走班互斥表现有 1 条条件，将被规划记录生成的 3 条条件替换。继续吗？"_s},
        {"the block twice", block + block, blockRows, u"走班互斥表现有 1 条条件，将被规划记录生成的 3 条条件替换。继续吗？"_s},
        {"a mirrored pair", QStringList{u"化学/7:1001/"_s, u"生物/8:1001/"_s, u"XK 0"_s, u"生物/8:1002/"_s, u"化学/7:1002/"_s, u"XK 1"_s},
         {u"高一7班,化学,高一8班,生物"_s}, u"走班互斥表现有 1 条条件，将被规划记录生成的 1 条条件替换。继续吗？"_s},
        {"an empty log", {}, {}, emptied},
        {"lines after the last XK", QStringList{u"物理\\12"_s, u"化学/7:1001/"_s}, {}, emptied},
    };
    for (const Case& c : cases) {
        OlderDb d;
        d.exclusion(u"旧"_s, u"物理"_s);
        d.dialogs.answerYes();
        const Result<LogExclusions> out =
            OlderPlanningRun(d.t.db, &d.t.notifier, &d).fromLog(talkOf(d.dialogs), c.lines, [&](const QString& q) {
                return static_cast<Dialogs&>(d.dialogs).askYesNo(q);
            });
        ASSERT_TRUE(out.ok()) << c.what;
        EXPECT_EQ(d.exclusions(), c.rows) << c.what;
        // The scripted dialogs record the question and then the number of rows written.
        EXPECT_EQ(d.dialogs.texts(), (QStringList{c.question, QString::number(c.rows.size())})) << c.what;
    }
}

// A No keeps the rows; an empty table is filled without a question.
TEST(OlderPlanningRun, FromTheLogAsksOnlyOverRowsHeld)
{
    const QStringList block{u"物理\\12"_s, u"化学/7:1001/1002/"_s, u"XK 1"_s};
    OlderDb d;
    d.exclusion(u"旧"_s, u"物理"_s);
    QStringList asked;
    QVector<bool> answers{false};
    // Answers No to the first question and Yes to any later one, recording each question.
    const auto confirm = [&](const QString& q) {
        asked << q;
        return answers.isEmpty() ? true : answers.takeFirst();
    };
    const OlderPlanningRun older(d.t.db, &d.t.notifier, &d);
    // Refused: nothing is written, nothing is told and the old row stays.
    EXPECT_FALSE(older.fromLog(talkOf(d.dialogs), block, confirm).ok());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(d.exclusions(), QStringList{u"旧,物理,高一1班,物理"_s});
    EXPECT_TRUE(d.dialogs.messages().isEmpty());

    // With the table emptied, no question is asked and the block's one pair is written.
    d.t.exec(u"DELETE FROM 走班互斥"_s);
    asked.clear();
    ASSERT_TRUE(older.fromLog(talkOf(d.dialogs), block, confirm).ok());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(d.exclusions(), QStringList{u"高一12班,物理,高一7班,化学"_s});
}

} // namespace
