/*
 * Drives PlanQuestions::wipe through a scripted Dialogs stub against a plan database in which
 * every table holds at least one row, and checks both ways of clearing it. Each test queues
 * answers to the three questions before calling wipe: confirm, confirm again, then which way. It
 * then inspects the returned message, the table rows, the reloaded state and what the notifier
 * announced. Failures are provoked with a delete trigger, a closed database, and FaultVfs faults
 * armed from a FileFaults hook.
 */
#include "core/changenotifier.h"
#include "division/planstatesource.h"
#include "division/planclear.h"
#include "division/planwipe.h"
#include "division/ui/planquestions.h"
#include "platform/copyaside.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/leftovers.h"
#include "platform/schema.h"

#include "backupfixture.h"
#include "support/faultvfs.h"

#include <QDir>
#include <QApplication>
#include <QProgressDialog>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Expected question texts. In the third question Yes picks the one-step way and No picks the
// table-by-table way.
const QString kFirst = u"该操作将排课系统内所有数据清空，请慎重，建议先做好备份。现在清空吗？"_s;
const QString kSecond = u"再确认一次,该操作将排课系统内所有数据清空，请慎重，建议先做好备份。现在清空吗？"_s;
const QString kWhichWay = u"提供两种操作方式对所有数据进行清空，第一种“一键清空”，第二种“逐表清空”，当第一方式无效时可使用第二方式。"
                          "现在使用第一方式清空吗？（回答否则使用第二方式）"_s;

class Wipe : public BackupFixture {
protected:
    Wipe()
    {
        // A row in every table of the plan, whatever the fixture left empty.
        for (const QString& table : Schema::tableNames())
            t.exec(u"INSERT INTO "_s + SqlIdentifier::quote(table) + u" DEFAULT VALUES"_s);
        // The state is loaded only after the inserts, so the counts the tests compare against,
        // such as ClassCount 4, include the added rows.
        StateLoader::load(PlanStateSource(t.db), state);
    }
    int rows(const QString& table)
    {
        // count(*) yields a single row, so value(0) is the whole result.
        return t.column(u"SELECT count(*) FROM "_s + SqlIdentifier::quote(table)).value(0).toInt();
    }
    // 参数 keeps one row with the class capacity of its first row and nothing of the week.
    void expectOnlyTheClassCapacity()
    {
        // The four columns are joined with '/' into one string per row. "///50" means the week
        // columns are empty and the capacity is 50, and a second row would lengthen the list.
        EXPECT_EQ(t.column(u"SELECT coalesce(每周天数, '') || '/' || coalesce(每天节数, '') || '/' "
                           "|| coalesce(上午节数, '') || '/' || 班容量 FROM 参数"_s),
                  QStringList{u"///50"_s});
    }
    // Answers are queued in the order the questions are asked: two confirmations, then the way.
    Result<QString> run(Dialogs::Answer way)
    {
        dialogs.answerYes();
        dialogs.answerYes();
        way == Dialogs::Answer::Yes ? dialogs.answerYes() : dialogs.answerNo();
        return PlanQuestions::wipe(t.db, state, dialogs, &t.notifier);
    }
};

} // namespace

TEST_F(Wipe, EveryTableOfThePlanIsOnTheList)
{
    const QStringList listed = PlanWipe::tables();
    const QStringList schema = Schema::tableNames();
    // The size pins the count, which set equality alone would not catch if an entry repeated.
    EXPECT_EQ(listed.size(), 33);
    EXPECT_EQ(QSet<QString>(listed.cbegin(), listed.cend()), QSet<QString>(schema.cbegin(), schema.cend()));
}

TEST_F(Wipe, StoppingAtAnyQuestionChangesNothing)
{
    // Each script stops at a different question. The last ends on Cancel at the way question,
    // which must not be taken as No, because No would run the second way.
    const QVector<QVector<Dialogs::Answer>> scripts{
        {Dialogs::Answer::No},
        {Dialogs::Answer::Yes, Dialogs::Answer::No},
        {Dialogs::Answer::Yes, Dialogs::Answer::Yes, Dialogs::Answer::Cancel},
    };
    for (const auto& script : scripts) {
        // Drops queued answers and recorded texts, so each script starts fresh.
        dialogs.clear();
        for (Dialogs::Answer a : script)
            a == Dialogs::Answer::Yes ? dialogs.answerYes() : a == Dialogs::Answer::No ? dialogs.answerNo()
                                                                                       : dialogs.answerCancel();
        const Result<QString> stopped = PlanQuestions::wipe(t.db, state, dialogs, &t.notifier);
        ASSERT_TRUE(stopped.ok());
        // A stop counts as success with an empty message, not as an error.
        EXPECT_TRUE(stopped->isEmpty());
        // The first question leads with what the clear keeps aside (its words are held to the
        // plan's data by the tests of the clear's copy); the warning every clear gives follows
        // word for word.
        const QStringList texts = dialogs.texts();
        ASSERT_EQ(texts.size(), script.size());
        EXPECT_TRUE(texts[0].endsWith(u"\n"_s + kFirst)) << texts[0].toStdString();
        // mid(0, size - 1) keeps as many follow-up texts as were asked after the first question,
        // so a two-answer script expects only kSecond.
        EXPECT_EQ(texts.mid(1), (QStringList{kSecond, kWhichWay}.mid(0, script.size() - 1)));
        // The unchanged row count and loaded state show that nothing was deleted and the state was
        // not reset.
        EXPECT_EQ(rows(u"设课表"_s), 4);
        EXPECT_EQ(state.ClassCount, 4);
    }
}

TEST_F(Wipe, TheFirstWaySwapsInAnEmptyFileAndReadsTheStateAgain)
{
    // The spy is attached before the run, so the announcement made during wipe is recorded.
    QSignalSpy announced(&t.notifier, &ChangeNotifier::changed);
    const Result<QString> done = run(Dialogs::Answer::Yes);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // What was deleted is named between the advice and the copy (held to the counts by the tests
    // of every clear's words).
    EXPECT_TRUE(done->startsWith(u"已完成一键清空操作。建议立即重启本软件以避免由于清空后空白数据带来的某些异常错误"
                                 "（提示：使用本软件过程中，凡有异常出现 请先关闭软件再进行重新运行）。\n已删除：排课条件 "_s))
        << done->toStdString();
    // The message ends with the kept notice built from keptName for the plan's path, 清空前 and 1.
    EXPECT_TRUE(done->endsWith(u"。\n"_s
                               + PlanClear::keptNotice(CopyAside::keptName(t.db.path(), u"清空前"_s, 1), t.db.path())))
        << done->toStdString();
    // The first way swaps in a new file, so the database must be open again afterwards.
    ASSERT_TRUE(t.db.isOpen());
    for (const QString& table : Schema::tableNames()) {
        if (table != u"参数"_s) {
            EXPECT_EQ(rows(table), 0) << table.toStdString();
        }
    }
    expectOnlyTheClassCapacity();
    // The fresh file's 设课表 has only three columns, whereas the second way keeps nine.
    EXPECT_EQ(t.db.columns(u"设课表"_s), (QStringList{u"编号"_s, u"年级"_s, u"班别"_s}));
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.TeacherCount, 0);
    EXPECT_EQ(state.DaysPerWeek, 0);
    // Exactly one change is announced, and it covers 条件.
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced[0][0].value<DataChange>().touches(u"条件"_s));
}

TEST_F(Wipe, TheSecondWayEmptiesEveryTableAndKeepsTheCourseColumns)
{
    const Result<QString> done = run(Dialogs::Answer::No);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->startsWith(u"已完成全部表的逐表清空操作.\n已删除：排课条件 "_s)) << done->toStdString();
    EXPECT_TRUE(done->endsWith(u"。\n"_s
                               + PlanClear::keptNotice(CopyAside::keptName(t.db.path(), u"清空前"_s, 1), t.db.path())))
        << done->toStdString();
    for (const QString& table : PlanWipe::tables()) {
        if (table != u"参数"_s) {
            EXPECT_EQ(rows(table), 0) << table.toStdString();
        }
    }
    expectOnlyTheClassCapacity();
    // Deleting rows leaves the table definition, so all nine columns remain.
    EXPECT_EQ(t.db.columns(u"设课表"_s).size(), 9);
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.TeacherCount, 0);
    EXPECT_EQ(state.GradeCount, 0);
    // After the reload no class name is left at index 1.
    EXPECT_TRUE(state.ClassNames.value(1).isEmpty());
}

// A plan made before a table existed has nothing in it to delete.
TEST_F(Wipe, AMissingTableIsPassedOver)
{
    // Removes one table, so the second way meets a table that is not there.
    t.exec(u"DROP TABLE 分层班级名单"_s);
    const Result<QString> done = run(Dialogs::Answer::No);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // Another table is still emptied, so the missing table did not stop the run.
    EXPECT_EQ(rows(u"联合任教"_s), 0);
}

TEST_F(Wipe, AFailureOfTheSecondWayLeavesEveryTable)
{
    // The trigger aborts any delete on 作息表, so the second way fails partway through.
    t.exec(u"CREATE TRIGGER refuse BEFORE DELETE ON 作息表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const Result<QString> failed = run(Dialogs::Answer::No);

    ASSERT_FALSE(failed.ok());
    // The clear's own words reach the clerk: what was kept, what failed, and the driver's text.
    EXPECT_EQ(FailureDetail::split(failed.error()),
              std::make_pair(u"清空过程出现错误，已清空的表全部撤销，数据未作任何改动。写入数据失败。"_s, u"refused"_s));
    // Every table still has its row, so the deletes made before the failure were undone.
    for (const QString& table : PlanWipe::tables())
        EXPECT_GT(rows(table), 0) << table.toStdString();
    EXPECT_EQ(state.ClassCount, 4);
}

TEST_F(Wipe, EitherWayWithoutADatabaseSaysSo)
{
    // With the database closed, both ways must refuse with the same message.
    t.db.close();
    for (const Dialogs::Answer way : {Dialogs::Answer::Yes, Dialogs::Answer::No}) {
        const Result<QString> failed = run(way);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error(), u"没有清空：排课方案的数据库没有打开，请关闭本系统后重新运行。"_s);
    }
    // Hidden directories are listed too, so no work folder may remain in the plan's folder.
    for (const QString& name : QDir(t.folder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(Leftovers::isWorkFolderName(name)) << qPrintable(name);
}

// The menu's 一键清空 passes on the clear's own message: the cause the disk gave, once, and
// whether the plan was kept or emptied and then closed.
TEST_F(Wipe, TheFirstWaySaysTheClearsCauseAndWhatThePlanIsNow)
{
    // Lets opens of a named file be made to fail.
    FaultVfs::install();
    // Each case gives the step at which to fault, the file whose open then fails, and the phrase
    // naming what became of the plan.
    const struct {
        const char* what;
        FileFaults::Point point;
        QString file;
        QString plan;
    } cases[] = {
        {"the fresh file cannot be made", FileFaults::Point::Create,
         u"/"_s + QLatin1StringView(Leftovers::NewFileName), u"没有清空：原来的数据库保持原样。"_s},
        {"the emptied plan cannot be opened", FileFaults::Point::Renamed, u"/dbLumo.db"_s, u"数据库已经清空"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may leave the plan closed, so it is reopened before each run.
        ASSERT_TRUE(t.db.isOpen() || t.db.open(t.folder() + QLatin1StringView(Database::FileName)).ok());
        dialogs.clear();
        // The fault is armed only when the clear reaches the chosen point, so the steps before it
        // run normally. Returning None means the hook injects nothing itself.
        FileFaults::setHook([&c](FileFaults::Point p) {
            if (p == c.point)
                FaultVfs::arm(FaultVfs::Fault::OpenFails, c.file);
            return FileFaults::Fault::None;
        });
        const Result<QString> failed = run(Dialogs::Answer::Yes);
        // Hook and fault are reset before the assertions, so a failing ASSERT cannot leave them
        // armed for the next case.
        FileFaults::setHook({});
        FaultVfs::disarm();

        ASSERT_FALSE(failed.ok());
        const QString sentence = FailureDetail::split(failed.error()).first;
        EXPECT_TRUE(sentence.startsWith(u"读写磁盘时出错"_s)) << qPrintable(sentence);
        // The disk cause must appear once, not repeated by each layer that reports it.
        EXPECT_EQ(sentence.count(u"读写磁盘时出错"_s), 1) << qPrintable(sentence);
        EXPECT_TRUE(sentence.contains(c.plan)) << qPrintable(sentence);
    }
}

// The copy and the clear take seconds on a large plan: a progress window names the step that
// runs while it runs, and is gone once the clear is done.
TEST_F(Wipe, EachWayShowsItsStepInAProgressWindowWhileItRuns)
{
    // Collects the labels of the progress dialogs visible at the moment of the call.
    const auto progressShown = [] {
        QStringList labels;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                labels << p->labelText();
        return labels;
    };
    for (Dialogs::Answer way : {Dialogs::Answer::Yes, Dialogs::Answer::No}) {
        SCOPED_TRACE(way == Dialogs::Answer::Yes ? "一键清空" : "逐表清空");
        QStringList whileClearing;
        // The context object owns the connection and is destroyed at the end of each pass, so the
        // first way's handler never fires during the second.
        QObject context;
        // planReplaced fires while the clear runs, so the visible dialogs are captured mid-clear.
        QObject::connect(&t.notifier, &ChangeNotifier::planReplaced, &context,
                         [&] { whileClearing = progressShown(); });
        const Result<QString> done = run(way);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        EXPECT_EQ(whileClearing, QStringList{ClearedRows::clearingStep()});
        // After the run no progress window may remain visible.
        EXPECT_TRUE(progressShown().isEmpty());
        // Puts a row back in 条件 so the next way starts with data to clear.
        t.exec(u"INSERT INTO 条件 (条件名, 类型) VALUES ('c', '课程')"_s);
    }
}
