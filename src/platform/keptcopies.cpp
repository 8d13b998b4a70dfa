/*
 * Lists the numbered copy folders kept beside a plan under one mark, newest first. It scans the
 * plan's folder for subfolders named after the plan's file, the mark and a number, keeps those
 * holding a file of the plan's name, and orders them by that file's write time.
 */
#include "platform/keptcopies.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVector>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace KeptCopies {

QStringList newestFirst(const QString& path, const QString& mark)
{
    const QFileInfo file(path);
    // The number must start with 1 to 9, so a folder ending in "-0" or "-01" is skipped.
    const QRegularExpression numbered(u"^"_s + QRegularExpression::escape(file.fileName() + u'-' + mark + u'-')
                                      + u"([1-9][0-9]*)$"_s);
    struct Copy {
        QString folder;
        QDateTime written;
        int number = 0;
    };
    QVector<Copy> found;
    const QDir beside = file.absoluteDir();
    for (const QString& name : beside.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = numbered.match(name);
        const QFileInfo copy(beside.filePath(name) + u'/' + file.fileName());
        if (m.hasMatch() && copy.isFile())
            found << Copy{beside.filePath(name), copy.lastModified().toUTC(), m.captured(1).toInt()};
    }
    std::sort(found.begin(), found.end(), [](const Copy& a, const Copy& b) {
        // On equal write times the higher number wins: copies 2 and 5 written at once list 5
        // first.
        return a.written != b.written ? a.written > b.written : a.number > b.number;
    });
    QStringList folders;
    for (const Copy& c : found)
        folders << c.folder;
    return folders;
}

} // namespace KeptCopies
