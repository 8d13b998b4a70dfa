// Every action that commits, run on a plan holding something of every kind with the main window
// and its catalogue open: each table whose rows it changed is among the tables announced, whatever
// its writer named, so no open window keeps showing a table a clear, restore, import or edit
// changed under it. And the 排课条件 window open over 清空内容 follows it and never saves in silence.
#include "everykindplan.h"

#include "conditions/conditioneditor.h"
#include "conditions/ui/conditionswindow.h"
#include "division/divisiontablemodel.h"
#include "division/planclear.h"
#include "division/planwipe.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/textfile.h"
#include "scheduling/ui/teacherboardwindow.h"
#include "choicetables/rosterstorage.h"
#include "selection/adjustmentstorage.h"
#include "selection/choiceadjustment.h"
#include "sms/draftstorage.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Declared ahead so that Action's callbacks can take the fixture by reference.
class EveryCommit;

// One named commit that the parameterised test runs against the every-kind plan.
struct Action {
    const char* name;
    std::function<void(EveryCommit&)> act;
    // What must be done first, its own writes not counted (the backup and clear a restore needs).
    std::function<void(EveryCommit&)> prepare = {};
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Action& action, std::ostream* os)
{
    *os << action.name;
}

class EveryCommit : public ::testing::TestWithParam<Action>, public EveryKindPlan {
public:
    // Every row of every table of the plan, as text, by table.
    QHash<QString, QStringList> contents() const
    {
        // A table missing from the file is skipped. After the action it then compares as an empty
        // list, the same as an emptied table.
        QHash<QString, QStringList> out;
        for (const QString& table : Schema::tableNames()) {
            if (!t.db.hasTable(table))
                continue;
            const Result<RowSet> rows = selectRows(t.sql(), u"SELECT * FROM "_s + SqlIdentifier::quote(table));
            EXPECT_TRUE(rows.ok()) << table.toStdString();
            QStringList& lines = out[table];
            // A failed select is recorded by the EXPECT above and leaves that table with no lines.
            for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{}) {
                QStringList cells;
                for (const QVariant& cell : row)
                    cells << (cell.isNull() ? u"<null>"_s : cell.toString());
                // Cells are joined with the unit separator so that two rows compare equal only
                // when their cells line up.
                lines << cells.join(u'\x1F');
            }
        }
        return out;
    }

    ConditionDraft teacherCondition(const QString& name) const
    {
        ConditionDraft d;
        d.name = name;
        d.kind = ConditionKind::Teacher;
        d.range = {u"张三"_s};
        // One "0" caption per slot of the week. For example, 5 days of 8 periods gives 40
        // captions.
        d.captions = QStringList(state.DaysPerWeek * state.PeriodsPerDay, u"0"_s);
        return d;
    }
};

TEST_P(EveryCommit, AnnouncesEveryTableItChanged)
{
    const Action& action = GetParam();
    // Preparation runs before the snapshot and before the listener is connected, so neither its
    // writes nor its announcements count.
    if (action.prepare)
        action.prepare(*this);
    const QHash<QString, QStringList> before = contents();
    QSet<QString> heard;
    // The window is the context object, so the connection ends with it. Every announcement adds
    // its tables to the set.
    QObject::connect(&t.notifier, &ChangeNotifier::changed, &window,
                     [&heard](const DataChange& change) { heard.unite(change.tables); });
    action.act(*this);
    const QHash<QString, QStringList> after = contents();

    QStringList changed;
    // Changed tables are found by comparing the two snapshots, not by trusting the writer's list
    // of what it touched.
    for (const QString& table : Schema::tableNames())
        if (before.value(table) != after.value(table))
            changed << table;
    // Without this check, an action that changed nothing would pass without proving anything.
    ASSERT_FALSE(changed.isEmpty()) << "the action changed no table";
    QStringList unheard;
    for (const QString& table : std::as_const(changed))
        if (!heard.contains(table))
            unheard << table;
    // Compared against an empty list so that a failure prints the names of the tables nobody
    // announced.
    EXPECT_EQ(unheard, QStringList{}) << "changed: " << changed.join(u' ').toStdString();
}

const Action kActions[] = {
    {"ClearContents", [](EveryCommit& f) {
         ASSERT_TRUE(PlanClear(f.t.db, f.state, &f.t.notifier).clearContents(false).ok());
     }},
    {"ClearCompletely", [](EveryCommit& f) {
         ASSERT_TRUE(PlanClear(f.t.db, f.state, &f.t.notifier).clearAll().ok());
     }},
    {"OneKeyClearReplacingTheFile", [](EveryCommit& f) {
         ASSERT_TRUE(PlanWipe(f.t.db, f.state, &f.t.notifier).run(PlanWipe::Way::ReplaceFile).ok());
     }},
    {"OneKeyClearRowByRow", [](EveryCommit& f) {
         ASSERT_TRUE(PlanWipe(f.t.db, f.state, &f.t.notifier).run(PlanWipe::Way::RowByRow).ok());
     }},
    {"OneKeyRestore", [](EveryCommit& f) { f.restore(); },
     [](EveryCommit& f) {
         f.backup();
         f.clear();
     }},
    {"ConditionTextImport", [](EveryCommit& f) {
         // A teacher condition on 张三 followed by one zero cell per condition cell, the shape the
         // text import reads.
         QString line = u"*导入条件*教师**/张三/*"_s;
         for (int i = 0; i < MaxConditionCells; ++i)
             line += u"0*"_s;
         const QString file = f.t.folder() + u"条件.txt"_s;
         ASSERT_TRUE(TextFile::writeLines(file, {line}).ok());
         ConditionEditor editor(f.t.db, f.state, &f.t.notifier);
         ASSERT_TRUE(editor.open().ok());
         const ConditionEditor::TextImportReply reply = editor.importText(file);
         EXPECT_TRUE(reply.faults.isEmpty()) << reply.faults.join(u'\n').toStdString();
     }},
    {"ConditionAddedAndSaved", [](EveryCommit& f) {
         ConditionEditor editor(f.t.db, f.state, &f.t.notifier);
         ASSERT_TRUE(editor.open().ok());
         // The check callback accepts every outcome, so add never stops to ask.
         const auto added = editor.add(f.teacherCondition(u"新条件"_s), [](const QString&, const ConditionCheck::Outcome&) { return true; });
         ASSERT_GE(added.newRow, 0) << added.message.toStdString();
         // An empty reply means the edit was saved.
         EXPECT_EQ(editor.save(1, added.newRow, f.teacherCondition(u"新条件改"_s)), QString());
     }},
    {"DivisionCellEdited", [](EveryCommit& f) {
         // The confirm callback answers yes to everything. On failure, the texts the dialogs
         // showed are printed.
         DivisionTableModel grid(f.t.db, f.state, [](const QString&) { return true; }, nullptr, &f.t.notifier);
         int column = -1;
         // The loop does not stop early, so if several columns are titled 数学 the last one is used.
         for (int c = 0; c < grid.columnCount(); ++c)
             if (grid.headerData(c, Qt::Horizontal).toString() == u"数学"_s)
                 column = c;
         ASSERT_GE(column, 0);
         ASSERT_TRUE(grid.setData(grid.index(1, column), u"钱七"_s)) << f.dialogs.texts().join(u'\n').toStdString();
     }},
    {"TeacherBoardPlacement", [](EveryCommit& f) {
         QWidget* w = f.window.catalog().teacherBoard.open();
         ASSERT_TRUE(w);
         auto& board = static_cast<TeacherBoardWindow&>(*w);
         auto* teachers = w->findChild<QListWidget*>(u"LstJS"_s);
         const QList<QListWidgetItem*> qian = teachers->findItems(u"钱七"_s, Qt::MatchExactly);
         ASSERT_EQ(qian.size(), 1);
         teachers->setCurrentItem(qian.first());
         board.unitPressed(1, Qt::LeftButton);
         // The first free slot on the painted week, or -1 if there is none, which the next assert
         // rejects.
         const int slot = int(board.board().painting().indexOf(SlotState::Free));
         ASSERT_GE(slot, 0);
         // A right press on the free slot places the pressed unit there; the save action then
         // commits it.
         board.weekCellPressed(slot, Qt::RightButton);
         QAction* save = w->findChild<QAction*>(u"mnuSave"_s);
         ASSERT_TRUE(save);
         save->trigger();
     }},
    {"ChoiceAdjustmentRows", [](EveryCommit& f) {
         ChoiceAdjustment adjustment(f.t.db, &f.t.notifier, f.state.PeriodsPerDay);
         ASSERT_TRUE(adjustment.reload(false).ok());
         ASSERT_TRUE(adjustment.addRow().ok());
         // Adding a row and then clearing means both writes fall inside the one measured action.
         ASSERT_TRUE(adjustment.clear().ok());
     }},
};

// Test names come from Action::name, so each name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(EveryAction, EveryCommit, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<Action>& info) { return std::string(info.param.name); });

class ConditionsOverAClear : public ::testing::Test, public EveryKindPlan {};

// 清空内容 with the 排课条件 window open, a condition shown (回显) there: the list empties at
// once, and 保存 then keeps what the clerk has above as a new condition, saying so and naming
// the one that is gone.
TEST_F(ConditionsOverAClear, TheListFollowsAndTheSaveSaysTheConditionWasGone)
{
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('教研', '教师', '', '/钱七/', 0)"_s);
    QPointer<QWidget> w = window.catalog().conditions.open();
    ASSERT_TRUE(w);
    auto* grid = w->findChild<QTableView*>(u"DataGrid1"_s);
    // The grid lists two rows, and the last one is the condition just inserted, as the 回显 check
    // below confirms.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const int last = grid->model()->rowCount() - 1;
    grid->selectionModel()->setCurrentIndex(grid->model()->index(last, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->findChild<QPushButton*>(u"CmdRShow"_s)->click();
    ASSERT_EQ(w->findChild<QPlainTextEdit*>(u"Text1"_s)->toPlainText(), u"教研"_s);

    // The clear runs with the window open, so the window must follow it through the announcement
    // alone.
    ASSERT_TRUE(PlanClear(t.db, state, &t.notifier).clearContents(false).ok());
    ASSERT_TRUE(w);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 条件"_s), QStringList{u"0"_s});

    // Earlier dialog texts are dropped so that lastText can only be the save's own message; Yes
    // answers its question.
    dialogs.clear();
    dialogs.answerYes();
    w->findChild<QPushButton*>(u"CmdSave"_s)->click();
    EXPECT_EQ(dialogs.lastText(), u"条件表内已没有条件“教研”（已被删除或清空），已将上方的条件作为新条件“教研”保存。"_s);
    EXPECT_EQ(t.column(u"SELECT 条件名 || 范围 FROM 条件"_s), QStringList{u"教研/钱七/"_s});
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

} // namespace

namespace {

// A grid's edit of a row deleted under it (another window, a clear) is refused with its cause and
// writes nothing, rather than reported saved.
TEST(GoneRowEdits, AreRefusedNamingTheRowAsGone)
{
    struct Case {
        const char* grid;
        QString table;
        std::function<Status(const Database&)> edit;
        QString said;
    };
    const Case cases[] = {
        {"学生", u"学生"_s, [](const Database& db) { return RosterStorage(db).update(1, 3, u"张山"_s); },
         u"学生表内已没有这一行（已被删除或清空），修改没有保存。"_s},
        {"学生调整", u"学生调整"_s,
         [](const Database& db) { return AdjustmentStorage(db, nullptr).setField(1, AdjustmentRow::Name, u"张山"_s); },
         u"保存失败：学生调整表内已没有这一行（已被删除或清空）。"_s},
        {"草稿箱", u"草稿箱"_s, [](const Database& db) { return DraftStorage(db).setField(1, DraftField::Title, u"期末"_s); },
         u"无法保存草稿的修改：草稿箱内已没有这一条草稿（已被删除或清空）。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        // A fresh, empty database for each case, so row 1 never exists and every edit targets a
        // missing row.
        TestDb t;
        const Status s = c.edit(t.db);
        // A success becomes an empty string, so it fails the comparison against the expected
        // refusal.
        EXPECT_EQ(s.ok() ? QString() : s.error(), c.said);
        // Nothing was inserted in place of the missing row.
        EXPECT_EQ(t.column(u"SELECT count(*) FROM "_s + c.table), QStringList{u"0"_s});
    }
}

} // namespace
