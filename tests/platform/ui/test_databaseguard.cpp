/*
 * Tests that an open Database keeps its locks on the main file and its -shm file, and keeps -wal
 * and -shm in place, whatever else the program does with those files. Each Stranger is one such
 * action: raw descriptors, the file dialogs, the text and workbook readers, or a MIME lookup, run
 * against a fresh database in a temporary folder. probe then starts the LUMO_LOCKPROBE helper as a
 * separate process, which reports each lock as "held" or "free" and the first value of a query.
 * Inode numbers taken before and after show whether a side file was deleted and recreated. A
 * second test checks that closing the Database removes both side files and frees the lock.
 */
#include "platform/database.h"
#include "platform/textfile.h"
#include "platform/ui/widgetdialogs.h"
#include "platform/workbook.h"

#include "support/testdb.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What another program finds when it reaches the database: the two locks, then the first value
// of its query.
struct Probe {
    // database and sharedMemory hold the word after their tag, such as "held" or "free".
    QString database;
    QString sharedMemory;
    // value keeps the whole line, such as "value 1,2", so an "error ..." line stays
    // distinguishable from a value.
    QString value;
};

// With an empty query only the path is passed, and the helper reports just the locks.
Probe probe(const QString& path, const QString& query = {})
{
    QProcess child;
    QStringList arguments{path};
    if (!query.isEmpty())
        arguments << query;
    child.start(QStringLiteral(LUMO_LOCKPROBE), arguments);
    // If the ten seconds run out, the failure is recorded and whatever output was produced is
    // still parsed.
    EXPECT_TRUE(child.waitForFinished(10000));
    Probe found;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        // section(' ', 1) keeps everything from the second space-separated field on, so "value
        // 1,2" gives "1,2".
        const QString word = line.section(u' ', 1);
        if (line.startsWith(u"database "_s))
            found.database = word;
        else if (line.startsWith(u"shared-memory "_s))
            found.sharedMemory = word;
        else if (line.startsWith(u"value "_s) || line.startsWith(u"error "_s))
            found.value = line;
    }
    return found;
}

// Returns 0 when stat fails, e.g. for an absent file; the test asserts both side files exist
// before relying on their inodes.
ino_t inodeOf(const QString& path)
{
    struct stat s = {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

// Runs a file dialog of ours on the folder and closes it once it has listed the database files
// with their types, which it finds by reading them.
QString runFileDialog(const std::function<QString()>& show, const QStringList& typed)
{
    QTimer poll;
    int ticks = 0;
    // The dialog is modal, so show() runs its own event loop, and this 20 ms timer fires inside
    // it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto* model = dialog->findChild<QFileSystemModel*>();
        // The model fills in a file's type only once it has inspected the file; waiting for every
        // path in typed makes sure the dialog has read the database files before it is closed.
        bool listed = model != nullptr;
        for (const QString& path : typed)
            listed = listed && !model->type(model->index(path)).isEmpty();
        // 250 ticks of 20 ms give the dialog about five seconds.
        if (listed || ++ticks > 250)
            dialog->reject();
    });
    poll.start(20);
    const QString chosen = show();
    poll.stop();
    // ticks passes 250 only when the dialog was closed without having listed the files.
    EXPECT_LE(ticks, 250) << "the dialog never listed the database files";
    return chosen;
}

struct Stranger {
    const char* name;
    std::function<void(const QString& folder, const QString& database)> run;
};

const std::vector<Stranger>& strangers()
{
    static const std::vector<Stranger> all{
        {"any descriptor opened and closed in the program",
         [](const QString&, const QString& database) {
             // A process's POSIX record locks on a file are dropped when it closes any descriptor
             // for that file, so this is the plainest way the program could lose the locks on the
             // database.
             for (const QString& path : QStringList{database, database + u"-shm"_s, database + u"-wal"_s})
                 ::close(::open(QFile::encodeName(path).constData(), O_RDONLY));
         }},
        {"the open-file dialog",
         [](const QString& folder, const QString& database) {
             WidgetDialogs dialogs;
             runFileDialog([&] { return dialogs.openFileName(u"导入"_s, u"所有文件 (*)"_s, folder); },
                           {database, database + u"-shm"_s});
         }},
        {"the save-file dialog",
         [](const QString& folder, const QString& database) {
             WidgetDialogs dialogs;
             runFileDialog([&] { return dialogs.saveFileName(u"导出"_s, u"所有文件 (*)"_s, folder + u"/分工表.txt"_s); },
                           {database, database + u"-shm"_s});
         }},
        {"the text reader",
         [](const QString&, const QString& database) {
             (void)TextFile::readAll(database);
             (void)TextFile::readLines(database + u"-shm"_s);
         }},
        {"the workbook reader",
         [](const QString&, const QString& database) {
             // Each file is fed to the reader; the read errors are expected and ignored.
             for (const QString& path : QStringList{database, database + u"-shm"_s, database + u"-wal"_s})
                 (void)WorkbookReader::read(path);
         }},
        {"the file type lookup",
         [](const QString&, const QString& database) {
             QMimeDatabase types;
             (void)types.mimeTypeForFile(database + u"-shm"_s);
             (void)types.mimeTypeForFile(database + u"-wal"_s);
         }},
    };
    return all;
}

} // namespace

// Whatever the program itself does with the data folder's files, another program reaching the
// database finds it locked, cannot fold the journal in and delete it, and sees every commit.
TEST(DatabaseGuard, ThePlanStaysLockedWhateverElseInTheProgramOpensItsFiles)
{
    for (const Stranger& stranger : strangers()) {
        SCOPED_TRACE(stranger.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1StringView(Database::FileName));
        Database db;
        ASSERT_TRUE(db.open(path).ok());
        ASSERT_TRUE(execute(db.connection(), u"CREATE TABLE 记录 (值 INTEGER)"_s).ok());
        ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 记录 VALUES (1)"_s).ok());
        // Taken after the first writes, once the journal and shared-memory files exist.
        const ino_t journal = inodeOf(path + u"-wal"_s);
        const ino_t sharedMemory = inodeOf(path + u"-shm"_s);
        ASSERT_NE(journal, 0u);
        ASSERT_NE(sharedMemory, 0u);

        stranger.run(dir.path(), path);

        const Probe first = probe(path);
        EXPECT_EQ(first.database, u"held"_s);
        EXPECT_EQ(first.sharedMemory, u"held"_s);
        // A journal folded in and deleted, then recreated, would show up as a different inode.
        EXPECT_EQ(inodeOf(path + u"-wal"_s), journal) << "the journal was deleted";
        EXPECT_EQ(inodeOf(path + u"-shm"_s), sharedMemory) << "the shared memory was deleted";

        // A commit made after the other program left reaches the next one that comes.
        ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 记录 VALUES (2)"_s).ok());
        // "1,2" shows the probe sees the commit made after the first probe exited.
        EXPECT_EQ(probe(path, u"SELECT group_concat(值) FROM 记录"_s).value, u"value 1,2"_s);
    }
}

// On its own close the plan folds the journal back into the file, as it did before it was guarded.
TEST(DatabaseGuard, ClosingThePlanLetsGoOfItsLocks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1StringView(Database::FileName));
    {
        Database db;
        ASSERT_TRUE(db.open(path).ok());
        ASSERT_TRUE(execute(db.connection(), u"CREATE TABLE 记录 (值 INTEGER)"_s).ok());
        ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 记录 VALUES (7)"_s).ok());
    }
    // The Database was destroyed at the closing brace, so both side files must already be gone.
    EXPECT_FALSE(QFileInfo::exists(path + u"-wal"_s));
    EXPECT_FALSE(QFileInfo::exists(path + u"-shm"_s));
    const Probe after = probe(path, u"SELECT 值 FROM 记录"_s);
    // "free" here, against "held" above, shows the close released the lock.
    EXPECT_EQ(after.database, u"free"_s);
    EXPECT_EQ(after.value, u"value 7"_s);
}
