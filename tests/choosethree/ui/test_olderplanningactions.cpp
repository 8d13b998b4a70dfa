/*
 * Drives the older planning run of the choose-three window through its menu actions and checks the
 * log, moved subjects, 走班互斥 rows and reply columns it leaves. Each test opens a window, triggers
 * Command6 to plan, and reads results through the PlanningTab's older-planning object and SQL.
 * Command12 rebuilds 走班互斥 from the log that Command6 filled, so it needs that run first.
 */
#include "choosethree/olderplanningrun.h"
#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/olderplanningactions.h"
#include "choosethree/ui/planningtab.h"

#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Home row 12 holds two parts that take 物理 there and move for 化学 to row 7, and for 生物 and
// 地理 to rows 8 and 7: the second part repeats the pair (12 物理, 7 化学) and its 语文 row.
class OlderPlanningActionsTest : public ::testing::Test, public WindowContext {
protected:
    OlderPlanningActionsTest()
    {
        state.startUp(t.folder());
        state.CourseNames = QStringList{QString(), u"语文"_s};
        for (const QString& c : {u"语文"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
        student(u"1001"_s, u"/物理/化学/生物/"_s);
        student(u"1002"_s, u"/物理/化学/地理/"_s);
        division(u"/化学/生物/地理/"_s, u"/化学/生物/地理/"_s, u"7"_s, {}, u"/化学2/地理1/"_s);
        // Row 12 merges the two students' choices, one each (*1), and lacks the 化学2, 生物1 and 地理1
        // seats that rows 7 and 8 list as surplus.
        division(u"/物理/化学/生物/*1+/物理/化学/地理/*1"_s, u"/物理/历史/政治/"_s, u"12"_s, u"/化学2/生物1/地理1/"_s, {});
        division(u"/生物/历史/政治/"_s, u"/生物/历史/政治/"_s, u"8"_s, {}, u"/生物1/"_s);
    }
    void student(const QString& number, const QString& choice)
    {
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s, {number, QString(u"学生"_s + number), choice});
    }
    void division(const QString& composition, const QString& offered, const QString& number, const QString& shortage,
                  const QString& surplus)
    {
        // 班别 is the number plus 班, so row 12 shows as 高一12班 in the exclusions below.
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) "
               u"VALUES (?, '0', ?, ?, ?, ?, '高一', ?)"_s,
               {composition, offered, shortage, surplus, number, QString(number + u"班"_s)});
    }
    std::unique_ptr<ChooseThreeWindow> open(ChooseThreeForm form)
    {
        auto w = std::make_unique<ChooseThreeWindow>(ctx, form);
        w->show();
        return w;
    }
    static QAction* entry(const ChooseThreeWindow& w, const QString& name)
    {
        return w.findChild<QAction*>(name);
    }
    static OlderPlanningActions& older(const ChooseThreeWindow& w)
    {
        return w.findChild<PlanningTab*>()->olderPlanning();
    }
    QStringList exclusions()
    {
        return t.column(u"SELECT 班级1 || ',' || 课程1 || ',' || 班级2 || ',' || 课程2 FROM 走班互斥 ORDER BY rowid"_s);
    }
};

// There is one block per part of row 12: the home subject and class, one line per moved subject as
// subject/class:student/, then XK with the part's index from 0.
const QStringList kLog{u"物理\\12"_s, u"化学/7:1001/"_s, u"生物/8:1001/"_s, u"XK 0"_s,
                       u"物理\\12"_s, u"化学/7:1002/"_s, u"地理/7:1002/"_s, u"XK 1"_s};

TEST_F(OlderPlanningActionsTest, TheOlderRunRebuildsEachPairOnceAndDisablesItself)
{
    auto w = open(ChooseThreeForm::Six);
    QAction* command6 = entry(*w, u"Command6"_s);
    ASSERT_TRUE(command6);
    ASSERT_TRUE(command6->isEnabled());

    command6->trigger();
    EXPECT_EQ(older(*w).log(), kLog);
    EXPECT_EQ(older(*w).movedSubjects(),
              (QStringList{u"化学*7%12"_s, u"生物*8%12"_s, u"化学*7%12"_s, u"地理*7%12"_s}));
    EXPECT_EQ(dialogs.messages().last(), u"走班互斥条件已生成：  7条。"_s);
    // Part one gives three pairs. Part two adds only 12物理–7地理, since 12物理–7化学 repeats and 化学 and
    // 地理 share class 7. Then 12语文 pairs once with each of 7化学, 8生物 and 7地理.
    EXPECT_EQ(exclusions(),
              (QStringList{u"高一12班,物理,高一7班,化学"_s, u"高一12班,物理,高一8班,生物"_s, u"高一7班,化学,高一8班,生物"_s,
                           u"高一12班,物理,高一7班,地理"_s, u"高一12班,语文,高一7班,化学"_s,
                           u"高一12班,语文,高一8班,生物"_s, u"高一12班,语文,高一7班,地理"_s}));
    EXPECT_FALSE(command6->isEnabled());
    // 1001 reads 12, 12, 7, 8 and an empty 地理班; 1002 reads 12, 12, 7, an empty 生物班, then 7.
    EXPECT_EQ(t.column(u"SELECT 导师班 || 物理班 || 化学班 || 生物班 || 地理班 FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"121278"_s, u"121277"_s}));
}

TEST_F(OlderPlanningActionsTest, ARefusedRunLeavesTheEntryEnabled)
{
    // Class 8, the target of 1001's 生物 move, loses its grade, so the run refuses and logs and
    // writes nothing.
    t.exec(u"UPDATE 选课分班 SET 年级 = NULL WHERE 班号 = '8'"_s);
    auto w = open(ChooseThreeForm::Seven);
    entry(*w, u"Command6"_s)->trigger();
    EXPECT_TRUE(entry(*w, u"Command6"_s)->isEnabled());
    EXPECT_TRUE(older(*w).log().isEmpty());
    EXPECT_TRUE(exclusions().isEmpty());
}

// "生成条件" of the seven-subject window rebuilds from the log, each pair once; "规划刷新" empties
// the log, and emptying the table then asks first.
TEST_F(OlderPlanningActionsTest, TheSevenSubjectGeneratorReadsTheLog)
{
    auto w = open(ChooseThreeForm::Seven);
    entry(*w, u"Command6"_s)->trigger();
    t.exec(u"DELETE FROM 走班互斥"_s);
    dialogs.clear();

    entry(*w, u"Command12"_s)->trigger();
    // Four distinct pairs come from the log, without the 语文 pairs that Command6 wrote.
    EXPECT_EQ(dialogs.texts(), QStringList{u"4"_s});
    EXPECT_EQ(exclusions().size(), 4);
    // The trace keeps repeats, while the table got each pair once.
    EXPECT_EQ(older(*w).trace(), (QStringList{u"物理*12*化学*7"_s, u"物理*12*生物*8"_s, u"化学*7*生物*8"_s,
                                              u"物理*12*化学*7"_s, u"物理*12*地理*7"_s}));

    // An empty log leaves nothing to generate, so the generator asks before wiping the four rows;
    // No keeps them.
    older(*w).clearLog();
    const QString question = u"规划记录中没有可生成的走班互斥条件，继续将清空走班互斥表现有的 4 条条件。继续吗？"_s;
    dialogs.clear();
    dialogs.answerNo();
    entry(*w, u"Command12"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(exclusions().size(), 4);

    dialogs.clear();
    dialogs.answerYes();
    entry(*w, u"Command12"_s)->trigger();
    EXPECT_EQ(dialogs.texts(), (QStringList{question, u"0"_s}));
    EXPECT_TRUE(exclusions().isEmpty());
}

} // namespace
