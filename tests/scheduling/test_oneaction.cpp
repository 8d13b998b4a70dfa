// One clerk's action, one commit and one checked fold: 全校各班, an automatic pass and a lesson
// placed by hand each commit once; a failure or a kill in the middle of 全校各班 leaves the plan
// as it was; the plan's file alone holds what an action said it did, or its message says the
// journal must stay with it.
#include "core/stateloader.h"
#include "platform/planfile.h"
#include "scheduling/autoschedule.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/placementsession.h"
#include "scheduling/wholeschoolbatch.h"

#include "support/commitcount.h"
#include "support/heldreader.h"
#include "support/killedchild.h"
#include "support/quietobserver.h"
#include "support/scripteddialogs.h"
#include "wholeschoolfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class Pacer : public BatchPacer {
public:
    bool proceed() override
    {
        ++rows;
        if (onRow)
            onRow(rows);
        return true;
    }
    void progress(int, int) override {}
    void saved(const QString&) override {}
    std::function<void(int)> onRow;
    int rows = 0;
};

// Every lesson of 班级课表 as "班级 节序 周一…周五 | 师一…师五", in class and period order.
QStringList lessons(const QSqlDatabase& db)
{
    const Result<RowSet> rows = selectRows(
        db, u"SELECT 班级 || ' ' || 节序 || ' ' || ifnull(周一, '') || ifnull(周二, '') || ifnull(周三, '') || "
            u"ifnull(周四, '') || ifnull(周五, '') || '|' || ifnull(师一, '') || ifnull(师二, '') || ifnull(师三, '') || "
            u"ifnull(师四, '') || ifnull(师五, '') FROM 班级课表 ORDER BY 班级, 节序"_s);
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    QStringList out;
    for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{})
        out << row.value(0).toString();
    return out;
}

// The lessons a copy of the plan's database file alone holds.
QStringList lessonsInFileAlone(const QString& path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"alone.db"_s);
    if (!QFile::copy(path, copy))
        return {u"not copied"_s};
    Database opened;
    if (!opened.openReadOnly(copy))
        return {u"unreadable"_s};
    return lessons(opened.connection());
}

// The class board of the whole-school fixture with 高一1 shown.
struct ClassModeScreen {
    explicit ClassModeScreen(WholeSchoolFixture& f) : board(f.t.db, f.state), session(board, history)
    {
        board.load();
        session.setClass(0, *board.selectClass(u"高一1"_s));
    }
    ClassModeBoard board;
    UndoHistory history;
    PlacementSession session;
};

PriorityOptions everyPriority()
{
    return PriorityOptions{{true, true, true, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s},
                           {u"60"_s, u"70"_s, u"60"_s, u"50"_s}};
}

// The actions whose commits and folds are checked, each returning what it says when done.
QString fillEveryRow(WholeSchoolFixture& f)
{
    WholeSchoolBoard board(f.t.db, f.state);
    EXPECT_TRUE(board.load().stop.isEmpty());
    SeededRandom random(5);
    Pacer pacer;
    return WholeSchoolBatch::fillAll(board, random, pacer).message();
}

QString fillOneRow(WholeSchoolFixture& f)
{
    WholeSchoolBoard board(f.t.db, f.state);
    EXPECT_TRUE(board.load().stop.isEmpty());
    board.selectRow(1);
    SeededRandom random(5);
    Pacer pacer;
    return WholeSchoolBatch::fillRow(board, random, pacer).message();
}

QString clearEveryRow(WholeSchoolFixture& f)
{
    WholeSchoolBoard board(f.t.db, f.state);
    EXPECT_TRUE(board.load().stop.isEmpty());
    const Status cleared = board.clearAll();
    return cleared ? QString() : cleared.error();
}

QString priorityPass(WholeSchoolFixture& f)
{
    ClassModeScreen c(f);
    SeededRandom random(5);
    QuietObserver observer;
    const Result<QString> done = AutoSchedule::priorityPass(c.session, {}, everyPriority(), random, observer);
    return done ? *done : done.error();
}

} // namespace

TEST(OneAction, EachActionCommitsOnceAndTheFileAloneHoldsIt)
{
    const struct {
        const char* name;
        std::function<QString(WholeSchoolFixture&)> action;   // its message
    } cases[] = {
        {"全校各班", fillEveryRow},
        {"一个班级", fillOneRow},
        {"an automatic pass", priorityPass},
        {"a lesson placed by hand",
         [](WholeSchoolFixture& f) {
             ClassModeScreen c(f);
             c.session.selectLabel(1);
             const Result<PlacementChange> placed = c.session.rightClick(0);
             EXPECT_TRUE(placed && *placed == PlacementChange::Placed);
             return QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WholeSchoolFixture f;
        StateLoader::setBoardColours(f.state);
        f.lesson(u"高一3"_s, 5, 4, u"数学"_s, u"李四"_s);
        const QStringList before = lessons(f.t.sql());
        int commits = 0;
        QString message;
        {
            CommitCount count(f.t.sql());
            message = c.action(f);
            commits = count.commits();
        }
        EXPECT_EQ(commits, 1) << message.toStdString();
        EXPECT_EQ(f.t.db.fileState().note(), QString());
        const QStringList after = lessons(f.t.sql());
        EXPECT_NE(after, before);
        EXPECT_EQ(lessonsInFileAlone(f.t.db.path()), after);
    }
}

// While another program holds an older view of the file, no action's fold can complete: the
// clerk is told so once, in the action's message or, after lessons placed one by one, on its own,
// and that the file must stay with its journal.
TEST(OneAction, AnActionWhoseFoldCannotCompleteSaysTheJournalMustStay)
{
    const struct {
        const char* name;
        std::function<QString(WholeSchoolFixture&)> action;   // its message; empty when it shows none
    } cases[] = {
        {"全校各班", fillEveryRow},
        {"全校清除", clearEveryRow},
        {"an automatic pass", priorityPass},
        {"lessons placed by hand",
         [](WholeSchoolFixture& f) {
             ClassModeScreen c(f);
             for (int label : {1, 2}) {
                 c.session.selectLabel(label);
                 EXPECT_TRUE(c.session.rightClick(label - 1).ok());
                 QCoreApplication::processEvents();
             }
             return QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WholeSchoolFixture f;
        ScriptedDialogs dialogs;
        dialogs.tellOf(f.t.db.fileState());
        StateLoader::setBoardColours(f.state);
        f.lesson(u"高一3"_s, 5, 4, u"数学"_s, u"李四"_s);
        {
            HeldReader reader(f.t.db.path());
            if (const QString said = c.action(f); !said.isEmpty())
                dialogs.message(said);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.texts().join(u"\n| "_s).toStdString();
        const QString message = dialogs.messages().first();
        EXPECT_TRUE(message.contains(u"文件正被另一个程序占用"_s) && message.contains(u"dbLumo.db-wal"_s)
                    && message.contains(u"不可分开"_s))
            << message.toStdString();
        // With the reader gone, the plan is whole with its journal.
        EXPECT_EQ(lessons(f.t.sql()), [&] {
            QTemporaryDir dir;
            for (const QString& end : {u""_s, u"-wal"_s})
                EXPECT_TRUE(QFile::copy(f.t.db.path() + end, dir.filePath(u"both.db"_s + end)));
            Database both;
            EXPECT_TRUE(both.openReadOnly(dir.filePath(u"both.db"_s)).ok());
            return lessons(both.connection());
        }());
    }
}

// 全校各班 is one transaction: a row whose save is refused in the middle of the run undoes every
// row before it too, the message says so, and the board shows the stored plan again.
TEST(OneAction, ARefusedRowUndoesTheWholeRun)
{
    WholeSchoolFixture f;
    f.lesson(u"高一3"_s, 5, 4, u"数学"_s, u"李四"_s);
    WholeSchoolBoard board(f.t.db, f.state);
    ASSERT_TRUE(board.load().stop.isEmpty());
    const QStringList before = lessons(f.t.sql());
    // Written behind the board's back: 赵六, who teaches only the last row, is busy all week.
    for (int p = 1; p <= 4; ++p)
        f.t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五) VALUES ('赵六', ?, '开会', '开会', '开会', '开会', '开会')"_s,
                 {p});
    SeededRandom random(3);
    Pacer pacer;
    int commits = 0;
    WholeSchoolBatch::FillOutcome out;
    {
        CommitCount count(f.t.sql());
        out = WholeSchoolBatch::fillAll(board, random, pacer);
        commits = count.commits();
    }
    EXPECT_EQ(pacer.rows, 2) << out.message().toStdString();   // 高一1 and 高一2 were saved into the run before 高一3 was refused
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(out.undone);
    const QString message = out.message();
    EXPECT_TRUE(message.startsWith(u"保存失败，全校各班已停止：本次排入的课已全部撤销，各班课表与排课前相同。\n高一3："_s))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"赵六"_s)) << message.toStdString();
    EXPECT_FALSE(message.contains(u"各班待排课时均已排入"_s));
    EXPECT_EQ(lessons(f.t.sql()), before);
    EXPECT_FALSE(board.hasUnsaved());
    for (int r = 0; r < board.rowCount(); ++r)
        for (int c = 0; c < board.columnCount(); ++c)
            EXPECT_EQ(board.cell(r, c).isFree(), !(r == 2 && c == board.slotColumn(board.week().index(5, 4))));
}

// The program killed in the middle of 全校各班: the plan is as it was before the run.
TEST(OneAction, AKillInTheMiddleOfTheRunLeavesThePlanAsItWas)
{
    WholeSchoolFixture f;
    f.lesson(u"高一3"_s, 5, 4, u"数学"_s, u"李四"_s);
    const QStringList before = lessons(f.t.sql());
    const QString path = f.t.db.path();
    const SharedState state = f.state;
    f.t.db.close();
    ASSERT_TRUE(runKilledChild([&] {
        Database db;
        if (!db.open(path))
            return;
        WholeSchoolBoard board(db, state);
        if (!board.load().stop.isEmpty())
            return;
        SeededRandom random(5);
        Pacer pacer;
        pacer.onRow = [](int row) {
            if (row == 2)
                ::raise(SIGKILL);
        };
        static_cast<void>(WholeSchoolBatch::fillAll(board, random, pacer));
    }));
    ASSERT_TRUE(f.t.db.open(path).ok());
    EXPECT_EQ(lessons(f.t.sql()), before);
}

// A 分工表 row that gives a course periods but no teacher: 全校各班 does not say every lesson was
// placed, it names the row as the boards do.
TEST(OneAction, TheFillNamesACourseLeftOutForWantOfATeacher)
{
    WholeSchoolFixture f;
    f.addClass(u"高一"_s, u"4"_s, {QVariant(), 4, u"王五"_s, 1, QVariant(), QVariant()});
    WholeSchoolBoard board(f.t.db, f.state);
    ASSERT_TRUE(board.load().stop.isEmpty());
    SeededRandom random(5);
    Pacer pacer;
    const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillAll(board, random, pacer);
    const QString message = out.message();
    EXPECT_FALSE(message.contains(u"各班待排课时均已排入"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(
        u"分工表第 4 行 高一4 的语文课 4 节没有任课教师，不能排课。请在开班设课窗口补上任课教师并【核计保存】。"_s))
        << message.toStdString();
}
