#include "app/ui/startup.h"

#include "app/ui/mainwindow.h"
#include "platform/savefile.h"
#include "platform/ui/skin.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace Startup {

void prepare(QApplication& app)
{
    QApplication::setOrganizationName(u"Lumo"_s);
    QApplication::setApplicationName(u"lumo"_s);
    // The window system puts the display name after every caption that does not already end
    // with it; being the main window's caption itself, it stands there once.
    QApplication::setApplicationDisplayName(MainWindow::caption());

    // Standard buttons ("是", "否", "确定", "取消") and Qt's own dialogs read Chinese; the
    // translations come with Debian's qt6-translations-l10n.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;

    QIcon icon;
    for (const int size : {32, 64, 256})
        icon.addFile(u":/icons/lumo-%1.png"_s.arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    Skin::start();
    SaveFile::keepRunningPastSizeLimit();
}

} // namespace Startup
