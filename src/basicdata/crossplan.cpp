/*
 * Locates and vets another plan's database picked by the clerk. databaseIn maps any file chosen in
 * a folder to the plan database name in that folder. check refuses a missing file, this plan's own
 * file, a file that cannot be opened, or one lacking 教师课表; otherwise it returns the path.
 */
#include "basicdata/crossplan.h"

#include "platform/database.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace CrossPlan {

QString databaseIn(const QString& chosenFile)
{
    return QFileInfo(chosenFile).absoluteDir().filePath(QLatin1StringView(Database::FileName));
}

Result<QString> check(const QString& chosenFile, const QString& ownDatabase)
{
    const QString path = databaseIn(chosenFile);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return Result<QString>::failure(u"您所指定的："_s + shown + u" 目录没有排课数据dbLumo,可重新指定。"_s);
    // canonicalFilePath resolves links and relative parts and is empty for a missing file, so an
    // empty own path skips the self-comparison.
    const QString own = QFileInfo(ownDatabase).canonicalFilePath();
    if (!own.isEmpty() && QFileInfo(path).canonicalFilePath() == own)
        return Result<QString>::failure(u"您所指定的："_s + shown
                                        + u" 是当前排课方案自身的数据文件，不能作为跨方案任教的依据，请指定其他方案的目录。"_s);
    Database other;
    if (!other.openReadOnly(path))
        return Result<QString>::failure(u"您所指定的："_s + shown + u" 不是排课数据文件，无法读取，可重新指定。"_s);
    if (!other.hasTable(u"教师课表"_s))
        return Result<QString>::failure(u"您所指定的："_s + shown + u" 内没有教师课表，不能作为跨方案任教的依据，可重新指定。"_s);
    return path;
}

} // namespace CrossPlan
