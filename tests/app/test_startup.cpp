#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "app/ui/startup.h"
#include "basicdata/ui/basicdatawindow.h"
#include "core/sharedstate.h"
#include "platform/failuredetail.h"
#include "platform/savefile.h"
#include "platform/settings.h"
#include "platform/ui/fontfallbacks.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

TEST(Startup, StandardButtonsAndDialogsSpeakChinese)
{
    Startup::prepare(*qApp);
    QMessageBox question(QMessageBox::Question, u"t"_s, u"q"_s, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(question.button(QMessageBox::Yes)->text().contains(u"是"_s))
        << question.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(question.button(QMessageBox::No)->text().contains(u"否"_s));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_TRUE(box.button(QDialogButtonBox::Ok)->text().contains(u"确定"_s));
    EXPECT_TRUE(box.button(QDialogButtonBox::Cancel)->text().contains(u"取消"_s));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

TEST(Startup, CaptionStandsOnceAndWindowsCarryTheIcon)
{
    Startup::prepare(*qApp);
    TestDb t;
    SharedState state;
    state.startUp(t.folder());
    ScriptedDialogs dialogs;
    AppSettings settings(t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    const AppContext ctx{t.db, state, dialogs, settings, opener, t.notifier};
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    MainWindow main(ctx, reloader);
    // The window system puts the application's display name after every caption that does not
    // already end with it.
    EXPECT_TRUE(main.windowTitle().endsWith(QGuiApplication::applicationDisplayName()))
        << QGuiApplication::applicationDisplayName().toStdString();
    EXPECT_EQ(main.windowTitle(), u"岚舟选课排课系统 Lumo.40RT"_s);

    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(main.windowIcon().isNull());
    BasicDataWindow basic(ctx);
    EXPECT_FALSE(basic.windowIcon().isNull());
    EXPECT_EQ(basic.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

// The boards' labels and the print settings ask for Windows faces a Debian desktop does not have;
// from the start every one of them draws in the same installed face, the first of the fallback
// list, whatever size or weight a window asks for.
TEST(Startup, WindowsFontNamesDrawInOneInstalledFace)
{
    Startup::prepare(*qApp);
    const QStringList installed = QFontDatabase::families();
    QString first;
    for (const QString& face : FontFallbacks::faces())
        if (first.isEmpty() && installed.contains(face))
            first = face;
    ASSERT_FALSE(first.isEmpty()) << "no face of the fallback list is installed (scripts/install-deps.sh)";
    const struct {
        QString name;
        int points;
        QFont::Weight weight;
    } asked[] = {
        {u"宋体"_s, 9, QFont::Bold}, {u"宋体"_s, 14, QFont::Normal}, {u"宋体"_s, 12, QFont::Normal},
        {u"仿宋_GB2312"_s, 16, QFont::Normal}, {u"楷体_GB2312"_s, 12, QFont::Normal}, {u"黑体"_s, 10, QFont::Bold},
    };
    for (const auto& a : asked) {
        const QString expected = installed.contains(a.name) ? a.name : first;
        EXPECT_EQ(QFontInfo(QFont(a.name, a.points, a.weight)).family(), expected)
            << a.name.toStdString() << ' ' << a.points;
    }
}

#ifdef Q_OS_UNIX
// Under a limit on the size of its files (a FAT disk's, or the system's) the program started as
// the clerk starts it is not ended by the system mid-write: the write is refused, naming the
// limit, and the old file stays. Run in a child the limit and the signal cannot outlive.
TEST(Startup, AWritePastTheFileSizeLimitIsRefusedNamingTheLimit)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(u"课表.txt"_s);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        Startup::prepare(*qApp);
        rlimit cut{};
        getrlimit(RLIMIT_FSIZE, &cut);
        cut.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &cut);
        const Status s = SaveFile::writeWhole(target, QByteArray(64 * 1024, 'x'), u"文件"_s);
        const bool named = !s.ok() && FailureDetail::split(s.error()).first.startsWith(u"文件超出大小限制"_s);
        _exit(named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the write was not refused naming the limit";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}
#endif
