#include "core/changenotifier.h"
#include "division/divisionrowseditor.h"
#include "division/divisiontablemodel.h"
#include "division/planbackup.h"
#include "division/planwipe.h"
#include "division/ui/divisioneditorwindow.h"
#include "division/ui/planquestions.h"
#include "platform/kindchecks.h"
#include "platform/settings.h"

#include "backupfixture.h"
#include "support/recordingopener.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The division editor open on the backup plan (高一1, 高一2, 高二1 with 语文, 数学 and 英语),
// unlocked, while other windows and the one-key tools write the plan.
class DivisionEditorFollowing : public BackupFixture {
protected:
    DivisionEditorFollowing()
    {
        window = new DivisionEditorWindow(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, copied);
        window->resize(1200, 700);
        window->show();
        forgetPlacedLessons();
        window->findChild<QAction*>(u"mnuUnlock"_s)->trigger();
        EXPECT_FALSE(window->isLocked());
        dialogs.clear();
    }
    // Deleted without closing: the closing question belongs to the tests that close the window.
    ~DivisionEditorFollowing() override { delete window; }
    QTableView* grid() { return window->findChild<QTableView*>(u"DataGrid1"_s); }
    // No placed lesson stands in the way of a teacher change (nobody is told: the windows here
    // show the division, not the timetables).
    void forgetPlacedLessons()
    {
        t.exec(u"DELETE FROM 班级课表"_s);
        t.exec(u"DELETE FROM 教师课表"_s);
    }
    int columnOf(const QString& field)
    {
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            if (grid()->model()->headerData(c, Qt::Horizontal).toString() == field)
                return c;
        return -1;
    }
    QStringList shownClasses()
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, 1).data().toString().trimmed() + grid()->model()->index(r, 2).data().toString().trimmed();
        return out;
    }
    QString shown(int row, const QString& field) { return grid()->model()->index(row, columnOf(field)).data().toString(); }
    QString stored(const QString& className, const QString& field)
    {
        const Result<RowSet> rows = selectRows(t.sql(), u"SELECT ifnull(\""_s + field + u"\", '') FROM 设课表 WHERE trim(年级) || trim(班别) = ?"_s,
                                               {className});
        return rows && !rows->rows.isEmpty() ? rows->rows.first().first().toString() : u"<none>"_s;
    }
    QStringList storedClasses() { return t.column(u"SELECT trim(年级) || trim(班别) FROM 设课表 ORDER BY rowid"_s); }
    // Types into a cell of the grid as the clerk does and ends the cell with `key`.
    void type(int row, const QString& field, const QString& text, Qt::Key key)
    {
        const QModelIndex cell = grid()->model()->index(row, columnOf(field));
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text);   // typed; Chinese text cannot be sent key by key
        QTest::keyClick(editor, key);
    }
    // The backup of the plan with 高一1 and 高一2 in each other's places; the plan itself is
    // left as it was, and nobody is told, as if the file came from another day.
    QString reorderedBackup()
    {
        DivisionRowsEditor silent(t.db, state, questions);
        const auto rows = [&] {
            DivisionRowsEditor::ShownRows out;
            const Result<RowSet> read = DivisionTable(t.db, state).read();
            for (const QVariantList& row : read ? read->rows : QVector<QVariantList>{})
                out.push_back({row[0].toLongLong(), DivisionTable::className(row)});
            return out;
        };
        EXPECT_TRUE(silent.moveRow(0, 1, false, true, rows()).ok());
        const QString file = path(u"换序备份.txt"_s);
        EXPECT_TRUE(PlanBackup::save(t.db, file, u"2024/5/6"_s).ok());
        EXPECT_TRUE(silent.moveRow(0, 1, false, true, rows()).ok());
        return file;
    }

    AppSettings settings{t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    CopiedColumn copied;
    DivisionDialogQuestions questions{dialogs};
    DivisionEditorWindow* window = nullptr;
};

// Each other writer changes the plan under the open editor; the editor shows what is stored, and
// a cell typed afterwards lands on the class the clerk sees.
TEST_F(DivisionEditorFollowing, ShowsWhatOtherWritersStoredAndWritesTheClassItShows)
{
    struct Case {
        const char* writer;
        std::function<void()> write;
        QStringList classes;
    };
    const Case cases[] = {
        {"another grid's cell", [&] {
             DivisionTableModel other(t.db, state, {}, nullptr, &t.notifier);
             ASSERT_TRUE(other.setData(other.index(1, columnOf(u"数学"_s)), u"钱一"_s));
         }, {u"高一1"_s, u"高一2"_s, u"高二1"_s}},
        {"a row deleted elsewhere", [&] {
             DivisionRowsEditor rows(t.db, state, questions, &t.notifier);
             dialogs.answerYes();
             ASSERT_TRUE(rows.deleteRow(false, 0, {0}, {{1, u"高一1"_s}}).ok());
         }, {u"高一2"_s, u"高二1"_s}},
        {"一键清空 then 一键恢复 of a reordered backup", [&] {
             const QString file = reorderedBackup();
             ASSERT_TRUE(PlanWipe(t.db, state, &t.notifier).replaceFile().ok());
             EXPECT_TRUE(shownClasses().isEmpty());
             dialogs.answerYes();
             dialogs.answerFile(file);
             dialogs.answerYes();
             ASSERT_TRUE(PlanQuestions::restore(t.db, state, dialogs, &t.notifier).ok());
         }, {u"高一2"_s, u"高一1"_s, u"高二1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        // Every case starts from the plan as the fixture left it.
        const QString file = path(u"起点.txt"_s);
        ASSERT_TRUE(PlanBackup::save(t.db, file, u"2024/5/6"_s).ok());
        c.write();
        EXPECT_EQ(shownClasses(), c.classes);
        EXPECT_EQ(shownClasses(), storedClasses());
        for (int r = 0; r < c.classes.size(); ++r)
            for (const QString& field : {u"语文"_s, u"数学"_s, u"数学数"_s})
                EXPECT_EQ(shown(r, field), stored(c.classes[r], field)) << r << " " << field.toStdString();
        forgetPlacedLessons();
        const QString others = stored(c.classes[1], u"语文"_s);
        type(0, u"语文"_s, u"赵一"_s, Qt::Key_Return);
        EXPECT_EQ(stored(c.classes[0], u"语文"_s), u"赵一"_s);
        EXPECT_EQ(stored(c.classes[1], u"语文"_s), others);
        dialogs.clear();
        // Back to the fixture's plan for the next case.
        ASSERT_TRUE(PlanWipe(t.db, state, &t.notifier).replaceFile().ok());
        dialogs.answerYes();
        dialogs.answerFile(file);
        dialogs.answerYes();
        ASSERT_TRUE(PlanQuestions::restore(t.db, state, dialogs, &t.notifier).ok());
        dialogs.clear();
    }
}

// A grid that read the table before another write (one that missed the notice) names the class
// it shows: a row that holds another class by now, or is gone, is refused and nothing changes.
TEST_F(DivisionEditorFollowing, AStaleGridWriteIsRefusedAndChangesNothing)
{
    struct Case {
        const char* change;
        QString sql;
        QString refusal;
    };
    const Case cases[] = {
        {"the rows swapped classes", u"UPDATE 设课表 SET 班别 = CASE trim(班别) WHEN '1' THEN '2' ELSE '1' END WHERE trim(年级) = '高一'"_s,
         u"分工表中这一行已由 高一1 变为 高一2（已被其他操作改动），没有写入任何内容，请核对后重新操作。"_s},
        {"the row is gone", u"DELETE FROM 设课表 WHERE trim(年级) || trim(班别) = '高一1'"_s,
         u"分工表中已没有 高一1 这一行（已被其他操作改动），没有写入任何内容，请核对后重新操作。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TestDb fresh;
        fresh.runScript(u"division/backup/plan.sql"_s);
        QStringList refusals;
        DivisionTableModel stale(fresh.db, state, {}, nullptr, &fresh.notifier);
        QObject::connect(&stale, &DivisionTableModel::editRefused, [&](const QString& m) { refusals << m; });
        {
            // Another writer: one statement exchanging two classes passes through a repeat.
            const KindChecks::RepeatsDeferred exchanging(fresh.sql());
            fresh.exec(c.sql);
        }
        const Result<RowSet> before = selectRows(fresh.sql(), u"SELECT * FROM 设课表 ORDER BY rowid"_s);
        const Result<RowSet> assignments = selectRows(fresh.sql(), u"SELECT * FROM 任课表 ORDER BY rowid"_s);
        const int chinese = static_cast<int>(stale.fields().indexOf(u"语文"_s));
        EXPECT_FALSE(stale.setData(stale.index(0, chinese), u"赵一"_s));
        EXPECT_EQ(refusals, QStringList{c.refusal});
        EXPECT_EQ(selectRows(fresh.sql(), u"SELECT * FROM 设课表 ORDER BY rowid"_s)->rows, before->rows);
        EXPECT_EQ(selectRows(fresh.sql(), u"SELECT * FROM 任课表 ORDER BY rowid"_s)->rows, assignments->rows);
        // The row commands name the rows the same way.
        DivisionRowsEditor rows(fresh.db, state, questions);   // refused before it asks to delete
        EXPECT_EQ(rows.deleteRow(false, 0, {0}, {stale.shownRow(0)}).error(), c.refusal);
        EXPECT_EQ(selectRows(fresh.sql(), u"SELECT * FROM 设课表 ORDER BY rowid"_s)->rows, before->rows);
        dialogs.clear();
    }
}

// The same in the open editor: a write refused because the row changed underneath is said, and
// the grid then shows the table as it stands.
TEST_F(DivisionEditorFollowing, TheEditorShowsTheTableAfterAStaleWriteIsRefused)
{
    {
        // Another writer: one statement exchanging two classes passes through a repeat.
        const KindChecks::RepeatsDeferred exchanging(t.sql());
        t.exec(u"UPDATE 设课表 SET 班别 = CASE trim(班别) WHEN '1' THEN '2' ELSE '1' END WHERE trim(年级) = '高一'"_s);
    }
    const QString before = stored(u"高一2"_s, u"语文"_s);
    ASSERT_EQ(shownClasses().value(0), u"高一1"_s);
    type(0, u"语文"_s, u"赵一"_s, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList{u"分工表中这一行已由 高一1 变为 高一2（已被其他操作改动），没有写入任何内容，请核对后重新操作。"_s});
    EXPECT_EQ(stored(u"高一2"_s, u"语文"_s), before);
    QCoreApplication::processEvents();   // the queued reload after the refusal
    EXPECT_EQ(shownClasses(), storedClasses());
}

// Return writes the typed cell and moves down, Tab writes it and moves right, as in a spreadsheet.
TEST_F(DivisionEditorFollowing, ReturnAndTabWriteTheTypedCellAndMove)
{
    struct Case {
        Qt::Key key;
        int row;
        QString field;
        QString text;
        int nextRow;
        QString nextField;
    };
    const Case cases[] = {
        {Qt::Key_Return, 0, u"语文"_s, u"赵一"_s, 1, u"语文"_s},
        {Qt::Key_Enter, 1, u"数学数"_s, u"7"_s, 2, u"数学数"_s},
        {Qt::Key_Tab, 2, u"英语"_s, u"孙二"_s, 2, u"英语数"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString className = shownClasses().value(c.row);
        type(c.row, c.field, c.text, c.key);
        EXPECT_EQ(stored(className, c.field), c.text);
        EXPECT_EQ(shown(c.row, c.field), c.text);
        EXPECT_EQ(grid()->currentIndex().row(), c.nextRow);
        EXPECT_EQ(grid()->currentIndex().column(), columnOf(c.nextField));
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
}

TEST_F(DivisionEditorFollowing, ClosingRightAfterASuccessfulSaveAsksNothing)
{
    dialogs.answerYes(); // 保存前须由用户自行删去……
    window->findChild<QAction*>(u"mnuHeji"_s)->trigger();
    ASSERT_EQ(dialogs.lastText(), u"保存操作完成。"_s) << dialogs.texts().join(u'|').toStdString();
    dialogs.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// An edit after the save is one the clerk may still want to save: the reminder comes back.
TEST_F(DivisionEditorFollowing, AnEditAfterTheSaveBringsTheReminderBack)
{
    dialogs.answerYes();
    window->findChild<QAction*>(u"mnuHeji"_s)->trigger();
    type(0, u"语文"_s, u"赵一"_s, Qt::Key_Return);
    dialogs.clear();
    dialogs.answerNo();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.texts(), QStringList{u"关闭前请先进行保存操作，以便保存新近所做的修改内容，现在关闭吗？"_s});
}

} // namespace
