/*
 * These tests drive the division page of the choose-three window through its buttons against a
 * test database. Each test seeds the 参数 capacity, 选课回信 replies and 选课分班 rows, then opens a window.
 * It queues dialog answers before each click and checks the dialog texts, the stored rows, and the
 * division invariant reported by ChooseThreeDivision. "统 计" (countCombinations) has to run before
 * initialisation can fill the table.
 */
#include "choosethree/ui/choosethreewindow.h"

#include "choosethree/choosethreedivision.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kCapacity = u"当前班级容量设置不合理。请到输入窗口“年级 教师 作息”窗口内进行设置。"_s;
const QString kQuestion = u"本操作将选课统计结果汇入下表，当前表内若有内容将被清空重写。你确认不需要当前内容吗？"_s;
// Flattens each stored row to 选课组成|人数|备注|班号 in insertion order; a NULL 备注 shows as '~', while an
// empty one stays empty.
const QString kRows = u"SELECT 选课组成 || '|' || 人数 || '|' || ifnull(备注, '~') || '|' || 班号 FROM 选课分班 ORDER BY rowid"_s;

class DivisionBuildingWindowTest : public ::testing::Test, public WindowContext {
protected:
    DivisionBuildingWindowTest() { state.startUp(t.folder()); }

    void capacity(int n)
    {
        // Inserts one 参数 row with fixed days and periods, so only the class capacity varies
        // between tests.
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, ?)"_s, {n});
    }
    void replies(const QString& choice, int n)
    {
        // Inserts n identical replies, all under the same name; only the count and the choice
        // matter.
        for (int i = 0; i < n; ++i)
            t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', ?)"_s, {choice});
    }
    void division(const QStringList& values)
    {
        for (const QString& v : values) {
            // Each value needs at least four '|'-separated fields, in the same order that kRows
            // reads back.
            const QStringList f = v.split(u'|');
            t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 备注, 班号) VALUES (?, ?, ?, ?)"_s, {f[0], f[1], f[2], f[3]});
        }
    }
    QStringList rows() const { return t.column(kRows); }
    QStringList boxes(const QVector<QLineEdit*>& list) const
    {
        QStringList out;
        for (QLineEdit* b : list)
            out << b->text();
        return out;
    }
    // `cut`: the whole classes are cut, so no row may hold more than the capacity.
    void expectInvariant(ChooseThreeWindow& w, int counted, bool cut = true)
    {
        // Reads the rows back from the same database the window writes to, not from the grid.
        const Result<QVector<ChoiceDivisionRow>> stored = ChoiceDivisionStorage(t.db).rows();
        ASSERT_TRUE(stored.ok());
        // counted is the student total the rows must account for, e.g. 50 + 20 = 70 in the cut
        // test.
        EXPECT_EQ(ChooseThreeDivision::invariantFaults(*stored, counted, cut ? w.session().classCapacity : 0), QStringList());
        EXPECT_EQ(w.division().rowCount(), stored->size()) << "the grid shows the table as stored";
    }
};

} // namespace

// A capacity that 参数 does not give (0) or that is too small refuses both buttons before any
// question, and the table stays as it was.
TEST_F(DivisionBuildingWindowTest, CapacityBelowFiveRefusesBothButtons)
{
    // Clears the shared-state capacity, so the first pass (n = 0, no 参数 row) has no capacity at
    // all.
    state.ClassCapacity = 0;
    replies(u"/物理/化学/生物/"_s, 3);
    division({u"/物理/化学/生物/|60|0|1"_s});
    for (const int n : {0, 4}) {
        if (n > 0)
            capacity(n);
        ChooseThreeWindow w(ctx, ChooseThreeForm::Six);
        // Counting first ensures any refusal comes from the capacity, not from missing statistics.
        w.controls().countCombinations->click();
        dialogs.clear();   // refused before its question
        w.controls().initialise->click();
        EXPECT_EQ(dialogs.texts(), QStringList{kCapacity}) << n;
        dialogs.clear();
        w.controls().wholeClasses->click();
        EXPECT_EQ(dialogs.texts(), QStringList{kCapacity}) << n;
        EXPECT_EQ(rows(), QStringList{u"/物理/化学/生物/|60|0|1"_s}) << n;
    }
}

// Without statistics in the window the table is left as it was; after "统 计" the fill, the
// boxes and the whole classes follow.
TEST_F(DivisionBuildingWindowTest, InitialiseAndCutWholeClasses)
{
    capacity(45);
    replies(u"/物理/化学/生物/"_s, 50);
    replies(u"/历史/地理/政治/"_s, 20);
    division({u"/物理/化学/地理/|8|OK|1"_s});
    ChooseThreeWindow w(ctx, ChooseThreeForm::Six);
    const ChooseThreeControls& k = w.controls();
    // A stray balance value, which initialisation must clear (checked below as six empty boxes).
    k.balanceBoxes[0]->setText(u" 3"_s);
    EXPECT_TRUE(k.initialise->isEnabled());
    EXPECT_TRUE(k.wholeClasses->isEnabled());

    // First click answered No; the second, answered Yes, still stops at the missing statistics, so
    // three messages appear and the table is untouched.
    dialogs.answerNo();
    k.initialise->click();
    dialogs.answerYes();
    k.initialise->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{kQuestion, kQuestion, u"请先完成【本窗选课统计项目】内的统计操作（在本窗口的“选课统计”页点“统 计”）"_s}));
    EXPECT_EQ(rows(), QStringList{u"/物理/化学/地理/|8|OK|1"_s});

    k.countCombinations->click();
    dialogs.clear();
    dialogs.answerYes();
    k.initialise->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kQuestion});
    // One row per combination, numbered 1 and 2 in that order, each pending with 备注 0.
    EXPECT_EQ(rows(), (QStringList{u"/物理/化学/生物/|50|0|1"_s, u"/历史/地理/政治/|20|0|2"_s}));
    // Each subject box holds its chooser count; the totals carry a leading space, and 210 = 70
    // students × 3 subjects.
    EXPECT_EQ(boxes(k.choiceCountBoxes), (QStringList{u"50"_s, u"50"_s, u"50"_s, u"20"_s, u"20"_s, u"20"_s}));
    EXPECT_EQ(boxes(k.balanceBoxes), QStringList(6));
    EXPECT_EQ(k.tableTotalBox->text(), u" 70"_s);
    EXPECT_EQ(k.choiceTotalBox->text(), u" 210"_s);
    EXPECT_EQ(w.session().subjectChoiceCounts, (QVector<int>{50, 50, 50, 20, 20, 20}));
    // cut is false because the 50-student row still exceeds the capacity of 45 before cutting.
    expectInvariant(w, 70, false);

    // Set high to show that the cut resets the allowance (to 2).
    w.session().mergeGapAllowance = 9;
    k.wholeClasses->click();
    // 50 at capacity 45 splits into a full class of 45 marked OK and a remainder of 5 left
    // pending; the class numbers are reassigned.
    EXPECT_EQ(rows(), (QStringList{u"/历史/地理/政治/|20|0|1"_s, u"/物理/化学/生物/|45|OK|2"_s,
                                   u"/物理/化学/生物/|5|0|3"_s}));
    EXPECT_FALSE(k.wholeClasses->isEnabled());
    EXPECT_EQ(w.session().mergeGapAllowance, 2);
    expectInvariant(w, 70);

    dialogs.answerYes();
    k.initialise->click();
    EXPECT_TRUE(k.wholeClasses->isEnabled()) << "every initialisation allows the cut again";
}

// The clerk highlights rows in the grid, merges them and undoes the merge.
TEST_F(DivisionBuildingWindowTest, MergeAndUndoHighlightedRows)
{
    capacity(45);
    division({u"/物理/化学/生物/|20|0|1"_s, u"/物理/化学/历史/|15|0|2"_s, u"/物理/化学/地理/|11|0|3"_s});
    ChooseThreeWindow w(ctx, ChooseThreeForm::Seven);
    const ChooseThreeControls& k = w.controls();
    // Selection order does not matter; rows 1 and 0 are merged.
    w.selectDivisionRows({1, 0});
    k.mergeRows->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.lastText().toStdString();
    // The sources stay in the table with an empty 备注; the new row 4 holds 15 + 20 = 35 and is
    // marked OK.
    EXPECT_EQ(rows(), (QStringList{u"/物理/化学/生物/|20||1"_s, u"/物理/化学/历史/|15||2"_s,
                                   u"/物理/化学/地理/|11|0|3"_s,
                                   u"/物理/化学/历史/*15+/物理/化学/生物/*20|35|OK|4"_s}));
    EXPECT_EQ(t.column(u"SELECT 开设课程 FROM 选课分班 WHERE 班号 = '4'"_s), QStringList{u"/物理/化学/生物/"_s});
    expectInvariant(w, 46);

    k.divisionGrid->clearSelection();
    w.selectDivisionRows({2, 3});
    k.mergeRows->click();
    // Row 3 is already OK, so the pair is refused.
    EXPECT_EQ(dialogs.texts(), QStringList{u"所选行必须是 备注为0 的待配行。"_s});
    k.undoMerge->click();
    // Undo needs exactly one selected OK row; two are selected here.
    EXPECT_EQ(dialogs.lastText(), u"须先在表内选择一行已配班OK 的班级！(不能多或少于1行)"_s);

    k.divisionGrid->clearSelection();
    w.selectDivisionRows({3});
    dialogs.clear();
    // Undoing row 4 deletes it and returns both sources to 0.
    k.undoMerge->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"已完成一次撤销。"_s});
    EXPECT_EQ(rows(), (QStringList{u"/物理/化学/生物/|20|0|1"_s, u"/物理/化学/历史/|15|0|2"_s,
                                   u"/物理/化学/地理/|11|0|3"_s}));
    expectInvariant(w, 46);
}

// The hidden automatic merges: the pair merge raises the allowance before it looks; the one-key
// run leaves the page usable and says how it ended.
TEST_F(DivisionBuildingWindowTest, AutomaticMerges)
{
    capacity(45);
    division({u"/物理/化学/生物/|30|0|1"_s, u"/物理/化学/历史/|20|0|2"_s, u"/物理/化学/地理/|15|0|3"_s,
              u"/物理/生物/历史/|14|0|4"_s, u"/物理/生物/地理/|12|0|5"_s});
    ChooseThreeWindow w(ctx, ChooseThreeForm::Six);
    const ChooseThreeControls& k = w.controls();
    // 30 + 15 reaches the capacity of 45 exactly; the allowance rises to 3 before the search.
    k.pairMerge->click();
    EXPECT_EQ(w.session().mergeGapAllowance, 3);
    EXPECT_EQ(rows().mid(5), QStringList{u"/物理/化学/生物/*30+/物理/化学/地理/*15|45|OK|6"_s});
    k.tripleMerge->click();
    EXPECT_EQ(rows().size(), 6) << "20 + 14 + 12 leaves no seat";
    EXPECT_EQ(w.session().mergeGapAllowance, 3);
    expectInvariant(w, 91);

    // The run lets the window paint between its merges; the page takes no click meanwhile.
    bool disabledWhileRunning = false;
    // The zero-delay timer fires only when the run processes events, so it observes the page state
    // mid-run.
    QTimer::singleShot(0, k.divisionPage, [&] { disabledWhileRunning = !k.divisionPage->isEnabled(); });
    k.oneKeyMerge->click();
    EXPECT_TRUE(disabledWhileRunning);
    // 20 + 14 = 34 is merged, leaving the 12-student row pending.
    EXPECT_EQ(dialogs.texts(), QStringList{u"一键配班结束：仍有 1 个待配行共 12 人，请用“指定行配班”手工配班。"_s});
    EXPECT_EQ(rows().last(), u"/物理/化学/历史/*20+/物理/生物/历史/*14|34|OK|7"_s);
    EXPECT_EQ(w.session().mergeGapAllowance, 12);
    expectInvariant(w, 91);
    EXPECT_TRUE(k.divisionPage->isEnabled());
    EXPECT_TRUE(k.mergeRows->isEnabled());

    // With no pending row left, the one-key run demands re-initialisation.
    t.exec(u"UPDATE 选课分班 SET 备注 = 'OK' WHERE 备注 = '0'"_s);
    dialogs.clear();
    k.oneKeyMerge->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"须重新初始化！"_s});
}
