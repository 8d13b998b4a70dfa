/*
 * Sets the run's data paths and gives fixed-width texts.
 */
#include "core/sharedstate.h"

#include "platform/database.h"

#include <QDir>

using namespace Qt::StringLiterals;

void SharedState::startUp(const QString& dataFolder)
{
    QString folder = QDir::fromNativeSeparators(dataFolder.trimmed());
    // Separators are turned forward and one trailing slash is ensured, so "D:\plan" becomes
    // "D:/plan/".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    AppFolder = folder;
    DatabasePath = AppFolder + QLatin1StringView(Database::FileName);
}

QString fixedText(const QString& text, int length)
{
    return text.left(length).leftJustified(length, u' ');
}
