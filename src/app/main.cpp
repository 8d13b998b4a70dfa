#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "app/ui/mfrmmain.h"
#include "app/ui/windowcatalog.h"
#include "platform/database.h"
#include "platform/datafolderlock.h"
#include "platform/settings.h"
#include "platform/ui/desktopfileopener.h"
#include "platform/ui/skin.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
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
    QApplication::setOrganizationName(u"Lumo"_s);
    QApplication::setApplicationName(u"lumo"_s);
    QApplication::setApplicationDisplayName(u"岚舟选课排课系统"_s);
    Skin::start();

    SharedState state;
    state.startUp(dataFolder(app));

    WidgetDialogs dialogs;
    // A second copy on the same folder stops here, before it reads or writes anything.
    DataFolderLock folderLock;
    if (const Status locked = folderLock.acquire(state.AppFolder); !locked) {
        static_cast<Dialogs&>(dialogs).message(locked.error());
        return 1;
    }
    AppSettings settings;
    DesktopFileOpener opener;
    Database db;
    const Status opened = db.open(state.DatabasePath);

    MFrmMain window(AppContext{db, state, dialogs, settings, opener});
    dialogs.setParent(&window);
    registerWindows(window);
    window.loadState();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    // A database that cannot be opened is said once; the window still opens, its menus refuse.
    if (!opened)
        static_cast<Dialogs&>(dialogs).message(opened.error());
    return app.exec();
}
