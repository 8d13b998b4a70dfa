// Faults while a workbook is written: the target keeps its old bytes or gets the whole new book,
// the message leads with the cause, and nothing is left behind. A write the workbook library
// loses without a word is found by reading the book back cell by cell.
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/leftovers.h"
#include "platform/savefile.h"
#include "platform/workbook.h"

#include "support/zipentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using FileFaults::Fault;
using FileFaults::Point;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A book whose sheet part is large and compresses well: its scratch file is far larger than the
// finished .xlsx. Every row holds its own number, so a lost row shows.
void fill(WorkbookWriter& writer, const QString& text)
{
    writer.addSheet(u"表"_s);
    for (int row = 0; row < 6000; ++row) {
        for (int col = 0; col < 3; ++col)
            writer.writeText(row, col, text);
        writer.writeNumber(row, 3, row);
    }
}

// The new file in the work folder of the one write under way in `folder`.
QString bookBeingWritten(const QString& folder)
{
    for (const QFileInfo& work : QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (Leftovers::isWorkFolderName(work.fileName()))
            return QDir(work.absoluteFilePath()).filePath(QString::fromLatin1(Leftovers::NewFileName));
    return {};
}

// Each test writes into a folder of its own, with the list of unfinished files in it too.
class WorkbookFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"appdata"_s)));
        QDir(m_dir.path()).mkdir(u"out"_s);
        m_folder = m_dir.filePath(u"out"_s);
        m_target = m_dir.filePath(u"out/课表.xlsx"_s);
        WorkbookWriter old;
        fill(old, u"旧的内容"_s);
        ASSERT_TRUE(old.save(m_target).ok());
        m_old = readFile(m_target);
    }
    void TearDown() override
    {
        FileFaults::setHook({});
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    QStringList leftInFolder() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList listed() const
    {
        return QDir(Leftovers::listFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    // A refused write: the cause first, the file named, the old file kept and nothing left.
    void expectRefused(const Status& saved, const QString& cause)
    {
        ASSERT_FALSE(saved.ok());
        const QString sentence = FailureDetail::split(saved.error()).first;
        EXPECT_TRUE(sentence.startsWith(cause)) << qPrintable(saved.error());
        EXPECT_TRUE(sentence.contains(u"无法写入工作簿文件："_s)) << qPrintable(sentence);
        EXPECT_TRUE(sentence.endsWith(u"原有的文件保持原样。"_s)) << qPrintable(sentence);
        EXPECT_EQ(readFile(m_target), m_old);
        EXPECT_EQ(leftInFolder(), QStringList{u"课表.xlsx"_s});
        EXPECT_TRUE(listed().isEmpty()) << qPrintable(listed().join(u' '));
    }

    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QString m_folder;
    QString m_target;
    QByteArray m_old;
};

// The part rewritten as a write lost on element boundaries leaves it: whole, and short of content.
bool dropPart(const QString& book, const char* part, const QRegularExpression& element)
{
    QByteArray xml = zipEntry(book, part);
    const QString text = QString::fromUtf8(xml);
    const QRegularExpressionMatch lost = element.match(text, text.size() / 3);
    if (!lost.hasMatch())
        return false;
    xml = QString(text).remove(lost.capturedStart(), lost.capturedLength()).toUtf8();
    return replaceZipEntry(book, part, xml);
}

} // namespace

TEST_F(WorkbookFaults, AFaultKeepsTheOldFileAndSaysItsCause)
{
    const auto atBuilt = [this](std::function<bool(const QString&)> damage) {
        return [this, damage](Point p) {
            return p != Point::Built || damage(bookBeingWritten(m_folder)) ? Fault::None : Fault::Fails;
        };
    };
    const QString ioError = u"读写磁盘时出错"_s;
    struct Case {
        const char* name;
        FileFaults::Hook hook;
        QString cause;
    };
    const Case cases[] = {
        {"the book cut short by a failed write",
         atBuilt([](const QString& book) { return QFile(book).resize(QFileInfo(book).size() * 3 / 4); }), ioError},
        {"rows lost from a sheet whose part is still whole",
         atBuilt([](const QString& book) {
             return dropPart(book, "xl/worksheets/sheet1.xml", QRegularExpression(u"(<row [^>]*>.*?</row>){40}"_s));
         }),
         ioError},
        {"shared strings lost from a part that is still whole",
         atBuilt([](const QString& book) {
             return dropPart(book, "xl/sharedStrings.xml", QRegularExpression(u"<si>.*?</si>"_s));
         }),
         ioError},
        // The reader never opens the theme: only the check of the book's form finds it cut short.
        {"a part the reader does not read, cut short",
         atBuilt([](const QString& book) {
             const QByteArray theme = zipEntry(book, "xl/theme/theme1.xml");
             return !theme.isEmpty() && replaceZipEntry(book, "xl/theme/theme1.xml", theme.left(theme.size() / 2));
         }),
         ioError},
        {"a failed sync", [](Point p) { return p == Point::Sync ? Fault::Fails : Fault::None; }, ioError},
        {"a full disk at the rename", [](Point p) { return p == Point::Rename ? Fault::DiskFull : Fault::None; },
         u"磁盘空间已满。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFaults::setHook(c.hook);
        WorkbookWriter writer;
        fill(writer, u"新的内容"_s);
        const Status saved = writer.save(m_target);
        FileFaults::setHook({});
        expectRefused(saved, c.cause);
    }
}

#ifdef Q_OS_LINUX
// A limit on the size of a file met while the book is written: the system refuses bytes past a
// size, to the library's scratch file of the sheet (the finished book would still fit; the
// library says nothing) or to the book itself. Either way the limit is named.
TEST_F(WorkbookFaults, AFileSizeLimitIsNamedAndKeepsTheOldFile)
{
    SaveFile::keepRunningPastSizeLimit();   // as the program does at start
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &before); });
    const qint64 book = qint64(m_old.size());
    for (const qint64 limit : {book / 2, book + 4096, book * 4}) {
        SCOPED_TRACE(limit);
        WorkbookWriter writer;
        fill(writer, u"新的内容"_s);
        rlimit cut = before;
        cut.rlim_cur = rlim_t(limit);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
        const Status saved = writer.save(m_target);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
        expectRefused(saved, u"文件超出大小限制"_s);
    }
    // With room again the same book is written whole.
    WorkbookWriter writer;
    fill(writer, u"新的内容"_s);
    ASSERT_TRUE(writer.save(m_target).ok());
    const Result<WorkbookData> read = WorkbookReader::read(m_target);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error());
    EXPECT_EQ(read->active().cell(5999, 2), u"新的内容"_s);
    EXPECT_EQ(read->active().cell(5999, 3), u"5999"_s);
}

// A copy killed at any step of an export leaves its unfinished book, and on a system that keeps
// the library's scratch files while they are open, those too; the next start removes them and
// nothing else.
TEST_F(WorkbookFaults, AKilledExportLeavesNothingAfterTheNextStart)
{
    for (const Point at : {Point::Create, Point::Built, Point::Sync, Point::Rename}) {
        SCOPED_TRACE(int(at));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileFaults::setHook([at, this](Point p) {
                if (p == at) {
                    // As a scratch file the library could not unlink (Windows keeps them).
                    if (const QString book = bookBeingWritten(m_folder); !book.isEmpty())
                        QFile(QFileInfo(book).dir().filePath(u"tmp.Ab3dEf7hIj"_s)).open(QIODevice::WriteOnly);
                    ::raise(SIGKILL);
                }
                return Fault::None;
            });
            WorkbookWriter writer;
            fill(writer, u"新的内容"_s);
            static_cast<void>(writer.save(m_target));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(readFile(m_target), m_old);
        EXPECT_EQ(listed().size(), 2);   // the note and its owner's lock
        Leftovers::sweep();
        EXPECT_EQ(leftInFolder(), QStringList{u"课表.xlsx"_s});
        EXPECT_TRUE(listed().isEmpty()) << qPrintable(listed().join(u' '));
    }
}
#endif
