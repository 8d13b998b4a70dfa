// What a copy killed while it wrote a file leaves, removed at the next start; a clerk's file is
// never taken for a leftover, however like one its name looks.
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/leftovers.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using FileFaults::Fault;
using FileFaults::Point;

namespace {

class LeftoversTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"appdata"_s)));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"data"_s));
        m_folder = m_dir.filePath(u"data"_s);
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }

    QStringList inFolder(const QString& folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    void touch(const QString& path, const QByteArray& bytes = "clerk")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(bytes);
    }
    // A note as a dead copy leaves it: its owner's lock long gone.
    void note(const QString& listed)
    {
        ASSERT_TRUE(QDir().mkpath(Leftovers::listFolder()));
        touch(QDir(Leftovers::listFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + u".note"_s),
              listed.toUtf8());
    }
    // A copy that writes `target` and is killed when it reaches `at`, with `also` made in its
    // work folder first (files a library or SQLite keeps there).
    void killedWhileWriting(const QString& target, Point at, const QStringList& also = {})
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveFile* writing = nullptr;
            FileFaults::setHook([&](Point p) {
                if (p == at) {
                    for (const QString& name : also)
                        QFile(QDir(writing->workFolder()).filePath(name)).open(QIODevice::WriteOnly);
                    ::raise(SIGKILL);
                }
                return Fault::None;
            });
            SaveFile file(target, u"文件"_s);
            writing = &file;
            if (file.begin())
                if (file.write(QByteArray(64 * 1024, 'x')))
                    if (file.settle())
                        static_cast<void>(file.putInPlace());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QString m_folder;
};

} // namespace

// The list of unfinished files is kept where a restart keeps it, not in the temporary folder a
// restart may empty.
TEST_F(LeftoversTest, TheListLivesInTheApplicationData)
{
    EXPECT_TRUE(Leftovers::listFolder().startsWith(m_dir.filePath(u"appdata/"_s))) << qPrintable(Leftovers::listFolder());
}

// Each kind of leftover a kill leaves: the work folder made but empty, the new file cut short,
// whole but unsynced, or synced and not yet renamed, with the workbook library's scratch files
// and a fresh plan's journals. The next start removes them all and keeps every clerk's file
// beside them, whatever its name.
TEST_F(LeftoversTest, EveryLeftoverKindIsSweptAndEveryClerksFileKept)
{
    const QStringList clerks = {
        u"课表.xlsx"_s,                         // the target itself, old
        u"课表.xlsx.lumo-a1B2c3"_s,             // the name an earlier build gave its unfinished book
        u"dbLumo.db.empty"_s,                   // the name an earlier build gave a clear's fresh file
        u"dbLumo.db.empty-wal"_s,
        u"tmp.Ab3dEf7hIj"_s,                    // the workbook library's scratch name, in the open
        u".lumo-unfinished-0123456789ab"_s,     // a work folder's name, as a file
        u"备份.txt"_s,                          // a file a dead copy's note names exactly
    };
    for (const QString& name : clerks)
        touch(QDir(m_folder).filePath(name));
    // A folder named as a work folder holding a clerk's file, and one almost so named.
    for (const QString& name : {u".lumo-unfinished-ba9876543210"_s, u".lumo-unfinished-notours12345"_s}) {
        ASSERT_TRUE(QDir(m_folder).mkdir(name));
        touch(QDir(m_folder).filePath(name + u"/课表.xlsx"_s));
        touch(QDir(m_folder).filePath(name + u"/new"_s));
    }
    note(QDir(m_folder).filePath(u"备份.txt"_s));
    note(QDir(m_folder).filePath(u".lumo-unfinished-0123456789ab"_s));
    note(QDir(m_folder).filePath(u".lumo-unfinished-ba9876543210"_s));
    note(QDir(m_folder).filePath(u".lumo-unfinished-notours12345"_s));
    const QStringList before = inFolder(m_folder);

    const QString target = QDir(m_folder).filePath(u"课表.xlsx"_s);
    killedWhileWriting(target, Point::Create);
    killedWhileWriting(target, Point::Write);
    killedWhileWriting(target, Point::Built, {u"tmp.Zz9yY8xX7w"_s});
    killedWhileWriting(target, Point::Sync, {u"new-wal"_s, u"new-shm"_s, u"new-journal"_s});
    killedWhileWriting(target, Point::Rename);
    EXPECT_EQ(inFolder(m_folder).size(), before.size() + 4) << qPrintable(inFolder(m_folder).join(u' '));

    Leftovers::sweep();
    EXPECT_EQ(inFolder(m_folder), before);
    // The work folder that holds a clerk's file keeps it, the program's own file in it gone.
    EXPECT_EQ(inFolder(QDir(m_folder).filePath(u".lumo-unfinished-ba9876543210"_s)), QStringList{u"课表.xlsx"_s});
    EXPECT_EQ(inFolder(QDir(m_folder).filePath(u".lumo-unfinished-notours12345"_s)),
              (QStringList{u"new"_s, u"课表.xlsx"_s}));
    for (const QString& name : clerks)
        EXPECT_EQ(QFile(QDir(m_folder).filePath(name)).size(), 5) << qPrintable(name);
    EXPECT_TRUE(inFolder(Leftovers::listFolder()).isEmpty()) << qPrintable(inFolder(Leftovers::listFolder()).join(u' '));
}

// A work folder listed on a drive that is not there now (a USB drive taken out) stays listed, and
// goes at a start that finds the drive back.
TEST_F(LeftoversTest, AFolderOnADriveThatIsGoneStaysListed)
{
    const QString drive = m_dir.filePath(u"usb"_s);
    const QString work = drive + u"/.lumo-unfinished-00000000abcd"_s;
    note(work);
    Leftovers::sweep();
    ASSERT_EQ(inFolder(Leftovers::listFolder()).size(), 1);

    ASSERT_TRUE(QDir().mkpath(work));
    touch(work + u"/new"_s);
    Leftovers::sweep();
    EXPECT_TRUE(inFolder(drive).isEmpty()) << qPrintable(inFolder(drive).join(u' '));
    EXPECT_TRUE(inFolder(Leftovers::listFolder()).isEmpty());
}

// A list that cannot be written (here a file stands where its folder goes): a write that went
// ahead would leave, when killed, a work folder no sweep finds. It is refused naming the list's
// folder, and nothing is made beside the target.
TEST_F(LeftoversTest, AWriteThatCannotBeListedIsRefusedNamingTheList)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Leftovers::listFolder()).absolutePath()));
    touch(Leftovers::listFolder());
    for (const bool hadTarget : {false, true}) {
        SCOPED_TRACE(hadTarget ? "over an old file" : "a new file");
        const QString target = QDir(m_folder).filePath(u"课表.txt"_s);
        if (hadTarget)
            touch(target, "old");
        const Status s = SaveFile::writeWhole(target, "new bytes", u"文件"_s);
        ASSERT_FALSE(s.ok());
        const QString sentence = FailureDetail::split(s.error()).first;
        EXPECT_TRUE(sentence.contains(QDir::toNativeSeparators(Leftovers::listFolder()))) << qPrintable(s.error());
        EXPECT_TRUE(sentence.contains(QDir::toNativeSeparators(target))) << qPrintable(s.error());
        EXPECT_EQ(inFolder(m_folder), hadTarget ? QStringList{u"课表.txt"_s} : QStringList{}) << qPrintable(inFolder(m_folder).join(u' '));
        if (hadTarget) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("old"));
        }
    }
}

// A work folder its writer could not remove once the file was in place (here it holds a file the
// program did not make) stays on the list after the write, so a later start still finds it; the
// entry goes with the folder. A write whose folder went leaves nothing listed.
TEST_F(LeftoversTest, AWorkFolderStaysListedUntilItIsRemoved)
{
    const QString target = QDir(m_folder).filePath(u"课表.txt"_s);
    ASSERT_TRUE(SaveFile::writeWhole(target, "first", u"文件"_s).ok());
    EXPECT_TRUE(inFolder(Leftovers::listFolder()).isEmpty()) << qPrintable(inFolder(Leftovers::listFolder()).join(u' '));

    QString work;
    {
        SaveFile file(target, u"文件"_s);
        ASSERT_TRUE(file.begin().ok());
        ASSERT_TRUE(file.write("second").ok());
        ASSERT_TRUE(file.settle().ok());
        ASSERT_TRUE(file.putInPlace().ok());
        work = file.workFolder();
        touch(QDir(work).filePath(u"另存.txt"_s));
    }
    ASSERT_TRUE(QFileInfo(work).isDir());
    const QStringList listed = inFolder(Leftovers::listFolder());
    ASSERT_EQ(listed.size(), 1) << qPrintable(listed.join(u' '));
    QFile note(QDir(Leftovers::listFolder()).filePath(listed.first()));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(note.readAll()), QFileInfo(work).absoluteFilePath());

    ASSERT_TRUE(QFile::remove(QDir(work).filePath(u"另存.txt"_s)));
    Leftovers::sweep();
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(inFolder(Leftovers::listFolder()).isEmpty()) << qPrintable(inFolder(Leftovers::listFolder()).join(u' '));
}
