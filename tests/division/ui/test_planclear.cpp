/*
 * Exercises the two plan clears: clearing the contents, which empties the division, the
 * assignments, both timetables and the conditions but keeps the basic lists, and the full clear,
 * which replaces the file with an empty working database. PlanQuestions asks its questions through
 * ScriptedDialogs and then runs PlanClear, which can also be run on its own without any dialogs.
 * Each test starts from one fixture plan whose shared state is loaded from the database, so the
 * tests can check both the tables and the state after a clear, a refusal or a failure.
 */
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "division/planclear.h"
#include "division/ui/planquestions.h"
#include "platform/copyaside.h"
#include "platform/failuredetail.h"

#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Each of these tables is seeded with exactly one row, so a content clear must take every count
// from 1 to 0.
const QStringList kClearedTables{u"班级课表"_s, u"教师课表"_s, u"任课表"_s, u"设课表"_s, u"条件"_s};

// A plan with rows in every table the clears touch and in some they must leave alone.
class Clear : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The course column and its period-count column let the division row carry a teacher and a
        // count; a later check confirms they survive the content clear.
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文 TEXT"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 语文数 TEXT"_s);
        // The last value, 50, is the class capacity that the full clear test later finds carried
        // into the new file.
        t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 50)"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张三', '5')"_s);
        t.exec(u"INSERT INTO 任课表 VALUES ('张三', '高一1', '语文', 5, '高一')"_s);
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '语文')"_s);
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '高一1.语文')"_s);
        t.exec(u"INSERT INTO 条件 (条件名, 类型) VALUES ('c', '课程')"_s);
        t.exec(u"INSERT INTO 课程表 VALUES ('语文')"_s);
        t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三')"_s);
        // The state is started on the folder before it is loaded, and the full clear test expects
        // it to keep that folder afterward.
        state.startUp(t.folder());
        StateLoader::load(PlanStateSource(t.db), state);
    }
    int count(const QString& table) const
    {
        // The table name is quoted because the names are not plain identifiers; a failed query
        // returns -1, which fails any count expectation.
        const Result<RowSet> rows = selectRows(t.sql(), u"SELECT count(*) FROM "_s + SqlIdentifier::quote(table));
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        return rows ? rows->rows.value(0).value(0).toInt() : -1;
    }
    TestDb t;
    SharedState state;
    // The reloader refers to t and state, so it must be declared after them, because members are
    // built in declaration order.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(Clear, ContentsRefusedWhileLockedOrDeclined)
{
    // Passing true means the table is locked: the call is refused before any question is asked.
    EXPECT_EQ(PlanQuestions::clearContents(t.db, state, dialogs, &t.notifier, true).error(), u"表格被锁不能进行操作。"_s);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    dialogs.answerNo();
    // A No answer is not an error: the result is ok but empty, and all rows stay in place.
    const Result<QString> declined = PlanQuestions::clearContents(t.db, state, dialogs, &t.notifier, false);
    ASSERT_TRUE(declined.ok());
    EXPECT_TRUE(declined->isEmpty());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].title, u"列表编辑"_s);
    for (const QString& table : kClearedTables)
        EXPECT_EQ(count(table), 1) << table.toStdString();
}

TEST_F(Clear, ContentsEmptiesThePlanAndKeepsBasicData)
{
    dialogs.answerYes();
    const Result<QString> done = PlanQuestions::clearContents(t.db, state, dialogs, &t.notifier, false);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The name of the copy made before clearing is derived the same way the clear derives it, so
    // the messages can be compared exactly.
    const QString kept = CopyAside::keptName(t.db.path(), u"清空前"_s, 1);
    // There is one entry for each seeded table, and each is counted as 1.
    const QString deleted = u"排课条件 1 条、任课表 1 行、设课表 1 行、班级课表 1 行、教师课表 1 行"_s;
    EXPECT_EQ(*done, u"已完成清空！\n已删除："_s + deleted + u"。\n"_s + PlanClear::keptNotice(kept, t.db.path()));
    EXPECT_EQ(dialogs.lastText(),
              u"清空之前，本系统先把整个排课方案复制到文件夹“"_s + QDir::toNativeSeparators(kept) + u"”中留存。\n本次清空将删除："_s
                  + deleted
                  + u"。\n确认要删除表内全部行吗?(该操作会同步地删除当前班级课表和教师课表内相关联的所有内容，请慎重！)"_s);
    for (const QString& table : kClearedTables)
        EXPECT_EQ(count(table), 0) << table.toStdString();
    for (const QString& table : {u"课程表"_s, u"年级表"_s, u"教师表"_s, u"参数"_s})
        EXPECT_EQ(count(table), 1) << table.toStdString();
    EXPECT_TRUE(t.db.columns(u"设课表"_s).contains(u"语文数"_s));
    // The class count drops to zero, but index 1 of ClassNames still holds the old name.
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.ClassNames.value(1), u"高一1"_s);
    // An insert after the clear must still succeed, so the course columns are left in place.
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高二', '1', '李四', '4')"_s);
}

// The clear itself asks nothing, so a run without a window does the whole work with the answer
// already given.
TEST_F(Clear, ContentsClearRunsWithoutAWindow)
{
    const Result<QString> done = PlanClear(t.db, state, &t.notifier).clearContents(false);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->startsWith(u"已完成清空！\n"_s)) << done->toStdString();
    for (const QString& table : kClearedTables)
        EXPECT_EQ(count(table), 0) << table.toStdString();
    EXPECT_EQ(count(u"年级表"_s), 1);
    EXPECT_EQ(state.ClassCount, 0);
}

TEST_F(Clear, FailedContentsClearUndoesTheDeletes)
{
    // The trigger aborts the delete on 条件, so the clear fails partway and must roll back the
    // deletes it has already made.
    t.exec(u"CREATE TRIGGER refuse BEFORE DELETE ON 条件 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    dialogs.answerYes();
    const Result<QString> done = PlanQuestions::clearContents(t.db, state, dialogs, &t.notifier, false);

    ASSERT_FALSE(done.ok());
    // The message says what was kept, and carries the reason as its detail.
    EXPECT_EQ(FailureDetail::split(done.error()),
              std::make_pair(u"清空过程出现错误。已清空的部分全部撤销，数据未作任何改动。"_s, u"refused"_s));
    for (const QString& table : kClearedTables)
        EXPECT_EQ(count(table), 1) << table.toStdString();
    EXPECT_EQ(state.ClassCount, 1);
}

TEST_F(Clear, FullClearAsksTwiceAndStopsOnNo)
{
    // The first question is answered Yes and the second No, so only the confirming second question
    // stops the clear.
    dialogs.answerYes();
    dialogs.answerNo();
    const Result<QString> declined = PlanQuestions::clearAll(t.db, state, dialogs, &t.notifier);
    ASSERT_TRUE(declined.ok());
    EXPECT_TRUE(declined->isEmpty());
    EXPECT_EQ(dialogs.lastText(), u"再确认一次,该操作将排课系统内所有数据清空，请慎重，建议先做好备份。现在清空吗？"_s);
    EXPECT_EQ(count(u"年级表"_s), 1);
}

TEST_F(Clear, FullClearLeavesAWorkingEmptyDatabaseAndFreshState)
{
    // The path is saved so the test can check that the connection reopens on the same file.
    const QString path = t.db.path();
    dialogs.answerYes();
    dialogs.answerYes();
    const Result<QString> done = PlanQuestions::clearAll(t.db, state, dialogs, &t.notifier);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->startsWith(u"已完成完全清空操作。建议立即重启本软件"_s));
    ASSERT_TRUE(t.db.isOpen());
    EXPECT_EQ(t.db.path(), path);
    // Only the plan itself (and the journal of the open connection) is left: no temporary file.
    QStringList files = QDir(t.folder()).entryList(QDir::Files);
    // Journal files belong to the open connection and are left out of the file comparison.
    files.removeIf([](const QString& f) { return f.endsWith(u"-wal"_s) || f.endsWith(u"-shm"_s); });
    EXPECT_EQ(files, QStringList{QLatin1StringView(Database::FileName)});
    for (const QString& table : kClearedTables + QStringList{u"课程表"_s, u"年级表"_s, u"教师表"_s})
        EXPECT_EQ(count(table), 0) << table.toStdString();
    // The class capacity alone is carried into the new file: no backup holds it.
    EXPECT_EQ(t.column(u"SELECT coalesce(每周天数, '') || '/' || coalesce(每天节数, '') || '/' || coalesce(上午节数, '') "
                       "|| '/' || 班容量 FROM 参数"_s),
              QStringList{u"///50"_s});
    // The division table falls back to its three base columns, and every course column is gone.
    EXPECT_EQ(t.db.columns(u"设课表"_s), (QStringList{u"编号"_s, u"年级"_s, u"班别"_s}));
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_TRUE(state.TeacherList.isEmpty());
    EXPECT_TRUE(state.ClassNames.value(1).isEmpty());
    // The state is fresh except for AppFolder, which still points at the plan's folder.
    EXPECT_EQ(state.AppFolder, t.folder());
    t.exec(u"INSERT INTO 年级表 VALUES ('高二')"_s);
    EXPECT_EQ(count(u"年级表"_s), 1);
}
