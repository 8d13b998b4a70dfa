#include "app/ui/mainwindow.h"
#include "app/ui/startup.h"
#include "app/ui/windowcatalog.h"
#include "core/appcontext.h"
#include "core/changenotifier.h"
#include "core/plankinds.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "platform/copyaside.h"
#include "platform/database.h"
#include "platform/datafolderlock.h"
#include "platform/kindchecks.h"
#include "platform/leftovers.h"
#include "platform/settings.h"
#include "platform/ui/desktopfileopener.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString dataFolder(const QApplication& app)
{
    QCommandLineParser parser;
    const QCommandLineOption dataDir(u"data-dir"_s, u"数据文件夹"_s, u"DIR"_s);
    parser.addOption(dataDir);
    parser.addHelpOption();
    parser.process(app);
    QString folder = parser.value(dataDir);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Startup::prepare(app);

    SharedState state;
    state.startUp(dataFolder(app));

    WidgetDialogs dialogs;
    dialogs.setStartFolder(state.AppFolder);
    // A second copy on the same folder stops here, before it reads or writes anything.
    DataFolderLock folderLock;
    const auto takeOver = [&](const QString& question) { return static_cast<Dialogs&>(dialogs).askYesNo(question); };
    if (const Status locked = folderLock.acquire(state.AppFolder, takeOver); !locked) {
        static_cast<Dialogs&>(dialogs).message(locked.error());
        return 1;
    }
    // What a copy killed while it wrote left behind (the folder is ours now).
    Leftovers::sweep();
    CopyAside::removeUnfinished(state.DatabasePath);
    AppSettings settings;
    DesktopFileOpener opener(dialogs);
    // The plan's connection holds every write to its columns' kinds and keys.
    PlanKinds::install();
    Database db;
    // Every message from here on carries what the clerk is owed about the plan's file.
    dialogs.tellOf(db.fileState());
    const Status opened = db.open(state.DatabasePath);
    ChangeNotifier notifier;
    // Every announcement names what the plan's connection wrote since the last one.
    notifier.followWrites([&db] { return KindChecks::takeWritten(db.connection()); });
    // The shared state follows every announced write for as long as the program runs.
    StateReloader reloader(std::make_unique<PlanStateSource>(db), state, notifier);

    MainWindow window(AppContext{db, state, dialogs, settings, opener, notifier}, reloader);
    dialogs.setParent(&window);
    registerWindows(window);
    // A plan with a flaw the program can mend (a period of a class stored twice) opens held, with
    // the window that mends it.
    if (opened)
        window.loadState();
    window.showAtStart();
    // A database that cannot be opened is said once, with what to do; the window still opens,
    // with only the guide and the exit to use.
    if (!opened)
        window.refusePlan(opened.error());
    return app.exec();
}
