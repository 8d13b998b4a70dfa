#include "core/sharedstate.h"

#include "core/helpers.h"
#include "platform/database.h"

#include <QDir>

using namespace Qt::StringLiterals;

void SharedState::startUp(const QString& dataFolder)
{
    QString folder = QDir::fromNativeSeparators(dataFolder.trimmed());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    AppFolder = folder;
    WorkFolder = AppFolder;
    DatabasePath = AppFolder + QLatin1StringView(Database::FileName);

    ElectiveSubjects = Helpers::electiveSubjects();
    SubjectList = u"/物理/化学/生物/历史/地理/政治/信息/"_s;
}

QString fixedText(const QString& text, int length)
{
    return text.left(length).leftJustified(length, u' ');
}
