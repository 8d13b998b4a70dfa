/*
 * Tests the exclusion-condition buttons of UnitPlanWindow against a test database: generating,
 * deleting, adding and clearing rows of 走班互斥, and editing the 类型 column in the grid. Each test
 * builds a PlanWindowFixture, which seeds two rows and opens the window with scripted dialogs.
 * Answers are queued before a button is clicked, and the questions and messages are read back
 * afterwards. WatchingDialogs hooks into every yes/no question to record whether the generation
 * buttons were enabled at that moment and, once, to fire generation again while the first run
 * waits.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "exclusionfixture.h"
#include "platform/settings.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ExclusionFixture;

namespace {

// Scripted answers that also note, at every question, whether the generation buttons could be
// pressed, and may press the generation's button once more meanwhile.
class WatchingDialogs : public ScriptedDialogs {
public:
    // Runs before the scripted answer is returned, so what it records is the window's state while
    // its question is still open.
    bool askYesNo(const QString& text, const QString& title) override
    {
        if (watched) {
            enabledWhileAsked << (watched->controls().generateExclusions->isEnabled()
                                  || watched->controls().generateRequirements->isEnabled());
            if (pressAgain) {
                pressAgain = false;
                // Emitting clicked directly reaches the window's slot even when the button is
                // disabled, so only the window's own guard can hold off a second run.
                emit watched->controls().generateExclusions->clicked();
            }
        }
        return ScriptedDialogs::askYesNo(text, title);
    }
    UnitPlanWindow* watched = nullptr;
    bool pressAgain = false;
    QVector<bool> enabledWhileAsked;
};

// Members are built in declaration order and destroyed in reverse, so the database, state,
// dialogs, settings and opener exist before the window that is given them and outlive it.
struct PlanWindowFixture {
    TestDb t;
    SharedState state;
    WatchingDialogs dialogs;
    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    std::unique_ptr<UnitPlanWindow> window;

    PlanWindowFixture()
    {
        state.AppFolder = t.folder();
        // Two known rows give the delete and clear tests something to act on and a fixed order to
        // compare against.
        t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高二1', '物走', '高二2', '化走')"_s);
        t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高二3', '生走', '高二4', '地走')"_s);
        window = std::make_unique<UnitPlanWindow>(AppContext{t.db, state, dialogs, settings, opener, t.notifier});
        // Set only after the window exists, so questions asked while the window is being built go
        // unrecorded.
        dialogs.watched = window.get();
    }
    const PlanWindowControls& c() const { return window->controls(); }
    QStringList firstClasses() const
    {
        // COALESCE shows NULL cells as '<null>'; ordering by rowid keeps the rows in insertion
        // order, with the seeded rows first.
        return t.column(u"SELECT COALESCE(班级1, '<null>') FROM 走班互斥 ORDER BY rowid"_s);
    }
    // Replaces the grid's selection with whole rows; an empty list leaves nothing highlighted.
    void highlight(const QList<int>& rows)
    {
        QItemSelectionModel* selection = c().exclusionGrid->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(window->exclusions().index(r, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST(ExclusionActions, GenerationReplacesTheGridsTableAndTellsTheCount)
{
    PlanWindowFixture w;
    store(w.t.sql(), workedExample());
    w.t.exec(u"INSERT INTO 选课回信 (姓名) VALUES ('丙')"_s);
    ASSERT_TRUE(w.c().generateExclusions->isEnabled());
    w.dialogs.answerYes();
    w.dialogs.answerYes();   // write although 设课表 has none of the courses and 甲, 乙, 丁 are no students
    w.c().generateExclusions->click();
    // texts() index 1 is the second question, the one listing the students whose rows will be left
    // out.
    EXPECT_TRUE(w.dialogs.texts().value(1).contains(
        u"其走班和固二不会写入（请在走班单元计划或选课回信中改正）：甲（高一2 生走2）：选课回信中没有这名学生；"
        u"乙（高一2 生走2）：选课回信中没有这名学生；丁（高一7 行政班7）：选课回信中没有这名学生。"_s))
        << w.dialogs.texts().value(1).toStdString();
    ASSERT_FALSE(w.dialogs.messages().isEmpty());
    EXPECT_TRUE(w.dialogs.messages().last().contains(u"条件数为 3 "_s)) << w.dialogs.messages().last().toStdString();
    // The generated table replaces the two seeded rows: three conditions are counted in the last
    // message and shown in the grid.
    EXPECT_EQ(w.window->exclusions().rowCount(), 3);
    EXPECT_EQ(w.window->exclusions().text(2, u"课程2"_s), u"非走课互斥"_s);
    EXPECT_EQ(w.t.column(u"SELECT 走班 FROM 选课回信"_s), QStringList{u"高一7"_s});
}

TEST(ExclusionActions, NoSecondRunWhileOneAsksAndTheButtonsComeBack)
{
    PlanWindowFixture w;
    store(w.t.sql(), {Unit(u"高一"_s, u"3"_s, u"物走"_s, u"物走3"_s, u"实验楼"_s)});
    w.dialogs.pressAgain = true;
    w.dialogs.answerYes();
    w.dialogs.answerNo();   // the place question stops the run
    w.c().generateExclusions->click();
    EXPECT_EQ(w.dialogs.texts().size(), 2) << w.dialogs.texts().join(u'\n').toStdString();
    // Both questions were asked with the buttons disabled, and the extra press during the first
    // question added no third one.
    EXPECT_EQ(w.dialogs.enabledWhileAsked, (QVector<bool>{false, false}));
    EXPECT_TRUE(w.c().generateExclusions->isEnabled());
    // Stopping at the second question leaves the seeded rows untouched.
    EXPECT_EQ(w.firstClasses(), (QStringList{u"高二1"_s, u"高二3"_s}));
}

TEST(ExclusionActions, DeleteNeedsExactlyOneHighlightedRow)
{
    PlanWindowFixture w;
    // No highlighted row and two highlighted rows get the same refusal, and nothing is deleted.
    for (const QList<int>& rows : {QList<int>{}, QList<int>{0, 1}}) {
        w.dialogs.clear();
        w.highlight(rows);
        w.c().deleteExclusion->click();
        EXPECT_EQ(w.dialogs.messages(), QStringList{u"须高亮选取一行走班条件行！"_s}) << rows.size();
        EXPECT_EQ(w.firstClasses(), (QStringList{u"高二1"_s, u"高二3"_s}));
    }
    w.dialogs.clear();
    w.highlight({1});
    w.c().deleteExclusion->click();
    // With one highlighted row the delete runs without a question; row 1 is the 高二3 row.
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
    EXPECT_EQ(w.firstClasses(), QStringList{u"高二1"_s});
    EXPECT_EQ(w.window->exclusions().rowCount(), 1);
}

TEST(ExclusionActions, AddTwiceGivesTwoRowsToBeFilledIn)
{
    PlanWindowFixture w;
    w.c().addExclusion->click();
    w.c().addExclusion->click();
    // Each click appends a placeholder row with 班级1 '待修改' and 课程1 left NULL, without asking
    // anything.
    EXPECT_EQ(w.firstClasses(), (QStringList{u"高二1"_s, u"高二3"_s, u"待修改"_s, u"待修改"_s}));
    EXPECT_EQ(w.t.column(u"SELECT COALESCE(课程1, '<null>') FROM 走班互斥 WHERE 班级1 = '待修改'"_s),
              (QStringList{u"<null>"_s, u"<null>"_s}));
    EXPECT_EQ(w.window->exclusions().rowCount(), 4);
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
}

TEST(ExclusionActions, ClearAsksOnlyWhenThereAreRows)
{
    PlanWindowFixture w;
    w.dialogs.answerNo();
    w.c().clearExclusions->click();
    EXPECT_EQ(w.dialogs.texts(), QStringList{u"确实要清空已生成的全部走班条件吗？"_s});
    EXPECT_EQ(w.firstClasses().size(), 2);

    w.dialogs.clear();
    w.dialogs.answerYes();
    w.c().clearExclusions->click();
    EXPECT_TRUE(w.firstClasses().isEmpty());
    EXPECT_EQ(w.window->exclusions().rowCount(), 0);

    w.dialogs.clear();
    w.c().clearExclusions->click();
    // With no rows left the clear button asks nothing.
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
    EXPECT_TRUE(w.firstClasses().isEmpty());
}

} // namespace

// The grid shows each row's 类型 and a clerk can mark a row apart there, as the boards read it.
TEST(ExclusionActions, TheGridShowsAndEditsTheApartMark)
{
    PlanWindowFixture w;
    QAbstractItemModel* grid = w.c().exclusionGrid->model();
    int kind = -1;
    // The column is found by its header text, so the test does not depend on where 类型 sits in the
    // grid.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerData(c, Qt::Horizontal).toString() == u"类型"_s)
            kind = c;
    ASSERT_GE(kind, 0);
    ASSERT_TRUE(grid->setData(grid->index(1, kind), u"互斥"_s));
    EXPECT_EQ(grid->index(1, kind).data().toString(), u"互斥"_s);
    // Read back through ExclusionStorage, the grid edit reaches the database as the apart flag of
    // row 1 only.
    const Result<QVector<ExclusionRow>> rows = ExclusionStorage(w.t.db).rows();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 2);
    EXPECT_FALSE((*rows)[0].apart);
    EXPECT_TRUE((*rows)[1].apart);
}
