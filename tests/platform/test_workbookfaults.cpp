// Faults injected while a workbook is written: the target keeps its old bytes or gets the whole
// new book, the message leads with the cause, and nothing is left behind.
#include "platform/failuredetail.h"
#include "platform/leftovers.h"
#include "platform/workbook.h"
#include "platform/workbookfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
using WorkbookFile::Step;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A book whose sheet part is large and compresses well: its scratch file is far larger than the
// finished .xlsx.
void fill(WorkbookWriter& writer, const QString& text)
{
    writer.addSheet(u"表"_s);
    for (int row = 0; row < 6000; ++row)
        for (int col = 0; col < 4; ++col)
            writer.writeText(row, col, text);
}

// Each test writes into a folder of its own, with the list of unfinished files in it too.
class WorkbookFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        QDir(m_dir.path()).mkdir(u"tmp"_s);
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(u"tmp"_s)));
        QDir(m_dir.path()).mkdir(u"out"_s);
        m_target = m_dir.filePath(u"out/课表.xlsx"_s);
        WorkbookWriter old;
        fill(old, u"旧的内容"_s);
        ASSERT_TRUE(old.save(m_target).ok());
        m_old = readFile(m_target);
    }
    void TearDown() override
    {
        WorkbookFile::setStepHook({});
        qputenv("TMPDIR", m_oldTmp);
    }
    QStringList leftInFolder() const
    {
        return QDir(m_dir.filePath(u"out"_s)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList listed() const
    {
        return QDir(Leftovers::listFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
    QString m_target;
    QByteArray m_old;
};

// Cuts the built book's file short, as a write that failed into it would.
bool cutBook(const QString& folder)
{
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) {
        if (!f.fileName().contains(QLatin1StringView(Leftovers::ExportMark)))
            continue;
        QFile file(f.absoluteFilePath());
        return file.resize(f.size() * 3 / 4);
    }
    return false;
}

} // namespace

TEST_F(WorkbookFaults, AFaultKeepsTheOldFileAndSaysItsCause)
{
    const QString folder = m_dir.filePath(u"out"_s);
    struct Case {
        const char* name;
        std::function<bool(Step)> hook;
        QString cause;
    };
    const Case cases[] = {
        {"the book cut short by a failed write",
         [&](Step s) { return s != Step::Built || cutBook(folder); }, u"读写磁盘时出错"_s},
        {"a failed sync", [](Step s) { return s != Step::Synced; }, u"读写磁盘时出错"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookFile::setStepHook(c.hook);
        WorkbookWriter writer;
        fill(writer, u"新的内容"_s);
        const Status saved = writer.save(m_target);
        ASSERT_FALSE(saved.ok());
        const auto [sentence, detail] = FailureDetail::split(saved.error());
        EXPECT_TRUE(sentence.startsWith(c.cause)) << qPrintable(sentence);
        EXPECT_TRUE(sentence.contains(u"无法写入工作簿文件："_s)) << qPrintable(sentence);
        EXPECT_TRUE(sentence.endsWith(u"原有的文件保持原样。"_s)) << qPrintable(sentence);
        EXPECT_EQ(readFile(m_target), m_old);
        EXPECT_EQ(leftInFolder(), QStringList{u"课表.xlsx"_s});
        EXPECT_TRUE(listed().isEmpty()) << qPrintable(listed().join(u' '));
    }
}

#ifdef Q_OS_LINUX
// A disk that fills up while the book is written: the system refuses bytes past a size, to the
// scratch file of the sheet (the finished book would still fit) or to the book itself.
TEST_F(WorkbookFaults, ADiskThatFillsUpKeepsTheOldFile)
{
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, ignored);
    });
    const qint64 book = qint64(m_old.size());
    for (const qint64 limit : {book / 2, book + 4096}) {
        SCOPED_TRACE(limit);
        WorkbookWriter writer;
        fill(writer, u"新的内容"_s);
        rlimit cut = before;
        cut.rlim_cur = rlim_t(limit);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
        const Status saved = writer.save(m_target);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
        ASSERT_FALSE(saved.ok());
        const QString sentence = FailureDetail::split(saved.error()).first;
        EXPECT_TRUE(sentence.startsWith(u"磁盘空间已满。"_s) || sentence.startsWith(u"读写磁盘时出错"_s))
            << qPrintable(saved.error());
        EXPECT_EQ(readFile(m_target), m_old);
        EXPECT_EQ(leftInFolder(), QStringList{u"课表.xlsx"_s});
    }
    // With room again the same book is written whole.
    WorkbookWriter writer;
    fill(writer, u"新的内容"_s);
    ASSERT_TRUE(writer.save(m_target).ok());
    const Result<WorkbookData> read = WorkbookReader::read(m_target);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error());
    EXPECT_EQ(read->active().cell(5999, 3), u"新的内容"_s);
}

// A copy killed between the steps of an export leaves its unfinished book; the next start
// removes it and nothing else.
TEST_F(WorkbookFaults, AKilledExportLeavesNothingAfterTheNextStart)
{
    for (const Step at : {Step::Built, Step::Checked, Step::Synced}) {
        SCOPED_TRACE(int(at));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WorkbookFile::setStepHook([at](Step s) {
                if (s == at)
                    ::raise(SIGKILL);
                return true;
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
        EXPECT_EQ(leftInFolder().size(), 2);
        Leftovers::sweep(QString());
        EXPECT_EQ(leftInFolder(), QStringList{u"课表.xlsx"_s});
        EXPECT_TRUE(listed().isEmpty()) << qPrintable(listed().join(u' '));
    }
}
#endif
