// The commit that ends an action: it folds the journal into the plan's file once and checks the
// fold, and a commit that fails names its cause.
#include "platform/failuredetail.h"
#include "platform/planfile.h"

#include "support/commitcount.h"
#include "support/faultvfs.h"
#include "support/heldreader.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using FaultVfs::Fault;

namespace {

// The grades a copy of the plan's files holds: the database file alone, or with its journal.
QStringList gradesInCopy(const QString& path, bool withJournal)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"copy.db"_s);
    if (!QFile::copy(path, copy) || (withJournal && QFile::exists(path + u"-wal"_s) && !QFile::copy(path + u"-wal"_s, copy + u"-wal"_s)))
        return {u"not copied"_s};
    Database opened;
    if (!opened.openReadOnly(copy))
        return {u"unreadable"_s};
    const Result<RowSet> rows = selectRows(opened.connection(), u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s);
    if (!rows)
        return {u"unreadable"_s};
    QStringList out;
    for (const QVariantList& row : rows->rows)
        out << row.value(0).toString();
    return out;
}

// The n-th grade (from 2) of a plan adding one grade an action: two ideographs, as a grade is.
QString nthGrade(int n)
{
    return u"高"_s + QStringView(u"二三四五六七八九十百千万亿").mid(n - 2, 1);
}

Status addGrade(TestDb& t, const QString& grade)
{
    Transaction tx(t.sql());
    if (Status s = tx.started(); !s)
        return s;
    if (Status s = execute(t.sql(), u"INSERT INTO 年级表 VALUES (?)"_s, {grade}); !s)
        return s;
    return tx.commit();
}

class CommitFold : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FaultVfs::install(); }
    void TearDown() override { FaultVfs::disarm(); }
    TestDb t;
};

} // namespace

// One action, however many writes join it, is one commit; the plan's file alone holds it.
TEST_F(CommitFold, AnActionOfManyWritesCommitsOnceAndTheFileAloneHoldsIt)
{
    CommitCount count(t.sql());
    {
        WriteBatch action(t.sql());
        for (const QString& grade : {u"高一"_s, u"高二"_s}) {
            // A pass of its own inside the action, as an automatic pass inside a run over every class.
            WriteBatch pass(t.sql());
            Transaction tx(t.sql(), Transaction::Join::Batch);
            t.exec(u"INSERT INTO 年级表 VALUES (?)"_s, {grade});
            ASSERT_TRUE(tx.commit());
            ASSERT_TRUE(pass.commit().ok());
            EXPECT_EQ(count.commits(), 0);
        }
        ASSERT_TRUE(action.commit().ok());
    }
    EXPECT_EQ(count.commits(), 1);
    EXPECT_TRUE(t.db.fileState().note().isEmpty());
    EXPECT_EQ(gradesInCopy(t.db.path(), false), (QStringList{u"高一"_s, u"高二"_s}));
    // The journal left beside it holds nothing the file lacks.
    EXPECT_EQ(gradesInCopy(t.db.path(), true), (QStringList{u"高一"_s, u"高二"_s}));
}

// A fold that cannot complete: the commit still stands (whole with its journal), and the words
// for the clerk say why and that the two files must not be parted, until a later fold completes.
TEST_F(CommitFold, AFoldThatCannotCompleteIsSaidAndTheJournalKeepsThePlan)
{
    const struct {
        const char* name;
        Fault fault;
        QString file;
        QString cause;
        int skip = 0;
        bool reader = false;
        QString unsynced;   // the cause of a journal that could not be synced either
        int systemError = 0;   // the system's error number a failed sync leaves
    } cases[] = {
        {"another program reads the file", Fault::None, {}, u"文件正被另一个程序占用"_s, 0, true, {}},
        // The action's frames live in the journal alone: it is synced (after the commit synced
        // the journal's new header) before anything is said.
        {"another program reads the file and the journal's sync fails", Fault::SyncFails, u"dbLumo.db-wal"_s,
         u"文件正被另一个程序占用"_s, 1, true, u"读写磁盘时出错"_s},
        {"another program reads the file and the journal outgrows the system's limit", Fault::SyncFails,
         u"dbLumo.db-wal"_s, u"文件正被另一个程序占用"_s, 1, true, u"文件超出大小限制"_s, EFBIG},
        {"a write into the file fails", Fault::WriteFails, u"dbLumo.db"_s, u"读写磁盘时出错"_s, 0, false, {}},
        {"the disk is full", Fault::DiskFull, u"dbLumo.db"_s, u"磁盘空间已满"_s, 0, false, {}},
        // The commit syncs the journal's new header, the fold then the journal's frames.
        {"the journal's sync fails", Fault::SyncFails, u"dbLumo.db-wal"_s, u"读写磁盘时出错"_s, 1, false,
         u"读写磁盘时出错"_s},
        {"the file's sync fails", Fault::SyncFails, u"dbLumo.db"_s, u"读写磁盘时出错"_s, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb db;
        ASSERT_TRUE(addGrade(db, u"高一"_s).ok());
        std::optional<HeldReader> reader;
        if (c.reader)
            reader.emplace(db.db.path());
        if (c.fault != Fault::None)
            FaultVfs::arm(c.fault, c.file, c.skip, c.systemError);
        const Status saved = addGrade(db, u"高二"_s);
        FaultVfs::disarm();
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        const QString note = db.db.fileState().note();
        EXPECT_TRUE(note.contains(c.cause)) << note.toStdString();
        EXPECT_TRUE(note.contains(u"dbLumo.db-wal"_s) && note.contains(u"不可分开"_s)) << note.toStdString();
        // The file alone is not called the plan as it was, short of the action: a copy of it may
        // be damaged, lack older work too, and open all the same.
        EXPECT_TRUE(note.contains(u"单独一个 dbLumo.db 可能已经损坏，缺少的可能不只是最近保存的内容，连更早保存的内容也可能缺失，"
                                  u"而它照样能够打开"_s))
            << note.toStdString();
        if (c.unsynced.isEmpty())
            EXPECT_FALSE(note.contains(u"断电"_s)) << note.toStdString();
        else
            EXPECT_TRUE(note.contains(u"dbLumo.db-wal 也未能写入磁盘（"_s + c.unsynced) && note.contains(u"断电"_s))
                << note.toStdString();
        // What an action says when done carries the words, before a driver's detail.
        ScriptedDialogs dialogs;
        dialogs.tellOf(db.db.fileState());
        dialogs.message(FailureDetail::attach(u"已完成。"_s, u"x"_s));
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().text, u"已完成。\n"_s + note);
        EXPECT_EQ(dialogs.asked().first().detail, u"x"_s);
        // The plan is whole with its journal.
        EXPECT_EQ(gradesInCopy(db.db.path(), true), (QStringList{u"高一"_s, u"高二"_s}));
        // The next action's fold completes: the file alone holds every action again.
        reader.reset();
        ASSERT_TRUE(addGrade(db, u"高三"_s).ok());
        EXPECT_EQ(db.db.fileState().note(), QString());
        dialogs.message(u"已完成。"_s);
        EXPECT_EQ(dialogs.lastText(), u"已完成。"_s);
        EXPECT_EQ(gradesInCopy(db.db.path(), false), (QStringList{u"高一"_s, u"高二"_s, u"高三"_s}));
    }
}

// Whatever an action shows as its outcome carries the words of its short fold, once: a message
// or a list after it, or, when the action shows nothing, a message of their own once it returned
// to the event loop. A fold that completed owes nothing.
TEST_F(CommitFold, TheClerkIsToldOfEveryShortFoldOnceWhateverTheActionShows)
{
    ScriptedDialogs dialogs;
    dialogs.tellOf(t.db.fileState());
    ASSERT_TRUE(addGrade(t, u"高一"_s).ok());
    const struct {
        const char* name;
        std::function<void()> show;   // what the action shows when done
        QString shownText;            // the text it shows, before the note
        QString kind;
    } cases[] = {
        {"a message with a driver's text", [&] { dialogs.message(FailureDetail::attach(u"已保存。"_s, u"x"_s)); }, u"已保存。"_s,
         u"message"_s},
        {"a list", [&] { dialogs.listMessage(u"已导入："_s, {u"一行"_s}); }, u"已导入："_s, u"list"_s},
        {"nothing", [] {}, QString(), u"message"_s},
    };
    int grade = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        HeldReader reader(t.db.path());
        ASSERT_TRUE(addGrade(t, nthGrade(grade++)).ok());
        const QString note = t.db.fileState().note();
        ASSERT_FALSE(note.isEmpty());
        c.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().kind, c.kind);
        EXPECT_EQ(dialogs.asked().first().text, c.shownText.isEmpty() ? note : c.shownText + u'\n' + note);
        EXPECT_EQ(dialogs.asked().first().note, note);
        // Told once: the next message is its own.
        dialogs.message(u"请先选定班级。"_s);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.lastText(), u"请先选定班级。"_s);
        // The reader gone, the next fold completes and owes nothing.
        reader.release();
        dialogs.clear();
        ASSERT_TRUE(addGrade(t, nthGrade(grade++)).ok());
        QCoreApplication::processEvents();
        dialogs.message(u"已保存。"_s);
        EXPECT_EQ(dialogs.messages(), QStringList{u"已保存。"_s});
    }
}

// Actions that show nothing of their own (a cell edited, one after another) while another program
// holds the file are told once on their own, not at every edit; an action that shows its outcome
// still carries the words, and the clerk, told by it, is not told again on his next edit. Once a
// fold completed, the next short one is told again.
TEST_F(CommitFold, ActionsThatShowNothingAreToldOnceWhileTheFileStaysHeld)
{
    ScriptedDialogs dialogs;
    dialogs.tellOf(t.db.fileState());
    ASSERT_TRUE(addGrade(t, u"高一"_s).ok());
    auto reader = std::make_unique<HeldReader>(t.db.path());
    int grade = 2;
    const auto editAndSettle = [&] {
        ASSERT_TRUE(addGrade(t, nthGrade(grade++)).ok());
        QCoreApplication::processEvents();
    };
    editAndSettle();
    const QString note = t.db.fileState().note();
    ASSERT_FALSE(note.isEmpty());
    editAndSettle();
    editAndSettle();
    EXPECT_EQ(dialogs.messages(), QStringList{note});

    dialogs.clear();
    ASSERT_TRUE(addGrade(t, nthGrade(grade++)).ok());
    dialogs.message(u"已保存。"_s);
    editAndSettle();
    EXPECT_EQ(dialogs.messages(), QStringList{u"已保存。"_s + u'\n' + note});

    dialogs.clear();
    reader.reset();
    editAndSettle();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    reader = std::make_unique<HeldReader>(t.db.path());
    editAndSettle();
    editAndSettle();
    EXPECT_EQ(dialogs.messages(), QStringList{note});
}

// A reader on the newest commit only keeps the emptied journal from being cut back: the file
// alone holds every commit, and nothing is said.
TEST_F(CommitFold, AReaderOfTheNewestCommitLeavesTheFileWhole)
{
    ASSERT_TRUE(addGrade(t, u"高一"_s).ok());
    HeldReader reader(t.db.path());
    Transaction tx(t.sql());
    ASSERT_TRUE(tx.started());
    ASSERT_TRUE(tx.commit());   // nothing written: the reader's view is the newest
    EXPECT_EQ(t.db.fileState().note(), QString());
    EXPECT_EQ(gradesInCopy(t.db.path(), false), QStringList{u"高一"_s});
}

// Every failed commit names its cause in the words a clerk can act on, never "no transaction is
// active" in place of the full disk that rolled the transaction back.
TEST_F(CommitFold, ACommitThatFailsNamesItsCause)
{
    const struct {
        const char* name;
        std::function<Status(TestDb&)> action;
        QString cause;
    } cases[] = {
        {"a transaction of its own, the journal's write fails at the commit",
         [](TestDb& db) {
             Transaction tx(db.sql());
             if (Status s = execute(db.sql(), u"INSERT INTO 年级表 VALUES ('高一')"_s); !s)
                 return s;
             FaultVfs::arm(Fault::WriteFails, u"dbLumo.db-wal"_s);
             return tx.commit(u"保存失败：数据库未能提交。"_s);
         },
         u"读写磁盘时出错"_s},
        {"a batch whose writes fill the disk",
         [](TestDb& db) {
             WriteBatch batch(db.sql());
             FaultVfs::arm(Fault::DiskFull, u"dbLumo.db-wal"_s);
             for (int i = 0; i < 400; ++i) {
                 Transaction tx(db.sql(), Transaction::Join::Batch);
                 if (!execute(db.sql(), u"INSERT INTO 考位表 VALUES (?)"_s, {QString(QString(200, u'高') + QString::number(i))}))
                     break;
                 static_cast<void>(tx.commit());
             }
             return batch.commit();
         },
         u"磁盘空间已满"_s},
        {"a transaction SQLite rolled back under its owner",
         [](TestDb& db) {
             Transaction tx(db.sql());
             // Enough rows to spill out of SQLite's cache into the journal before the commit.
             static_cast<void>(execute(db.sql(), u"PRAGMA cache_size = 10"_s));
             FaultVfs::arm(Fault::DiskFull, u"dbLumo.db-wal"_s);
             for (int i = 0; i < 400; ++i)
                 if (!execute(db.sql(), u"INSERT INTO 考位表 VALUES (?)"_s, {QString(QString(200, u'高') + QString::number(i))}))
                     break;
             return tx.commit();
         },
         u"磁盘空间已满"_s},
        {"a transaction that cannot begin",
         [](TestDb& db) {
             QSqlQuery other(db.sql());
             other.exec(u"BEGIN"_s);
             Transaction tx(db.sql());
             const Status s = tx.started();
             other.exec(u"ROLLBACK"_s);
             return s;
         },
         u"cannot start a transaction within a transaction"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb db;
        const Status s = c.action(db);
        FaultVfs::disarm();
        ASSERT_FALSE(s.ok());
        const auto [sentence, detail] = FailureDetail::split(s.error());
        EXPECT_TRUE(sentence.contains(c.cause) || detail.contains(c.cause)) << s.error().toStdString();
        EXPECT_FALSE(s.error().contains(u"no transaction is active"_s)) << s.error().toStdString();
        EXPECT_FALSE(detail.isEmpty()) << s.error().toStdString();
        // Nothing of the failed action stays, and the connection writes again.
        EXPECT_TRUE(db.column(u"SELECT 年级名 FROM 年级表 UNION ALL SELECT 考场 FROM 考位表"_s).isEmpty());
        ASSERT_TRUE(addGrade(db, u"高二"_s).ok());
    }
}
