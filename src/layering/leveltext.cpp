/*
 * Writes and reads the slash-and-dash texts of 分层班级名单; groups reads back what either writer
 * produces.
 */
#include "layering/leveltext.h"

using namespace Qt::StringLiterals;

namespace LevelText {

QString homeClasses(const QVector<Group>& byHomeClass)
{
    QString out = u"/"_s;
    for (const Group& g : byHomeClass) {
        out += g.classPiece + u"班/"_s + QString::number(g.names.size()) + u'人';
        for (const QString& name : g.names)
            out += u'-' + name;
        out += u'/';
    }
    return out;
}

QString classLists(const QVector<Group>& byTeachingClass)
{
    QString out = u"/"_s;
    for (const Group& g : byTeachingClass) {
        out += g.classPiece + u'/';
        for (const QString& name : g.names)
            out += u'-' + name;
        out += u"-/"_s;
    }
    return out;
}

QVector<Group> groups(const QString& text)
{
    const QStringList pieces = text.split(u'/');
    QVector<Group> out;
    // Class pieces sit at the odd indexes. For "/高一1班/2人-甲-乙/" the pieces are "", "高一1班", "2人-甲-乙"
    // and "", and the trailing empty piece ends the loop. A class piece with nothing after it
    // still makes a group, one without names.
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        if (pieces[i].isEmpty() && i + 1 >= pieces.size())
            break;
        Group g{pieces[i], {}};
        if (i + 1 < pieces.size()) {
            // Splitting "-甲-乙-" gives "", "甲", "乙", ""; the empty names from leading, closing or
            // doubled dashes are skipped below.
            QStringList names = pieces[i + 1].split(u'-');
            names.removeFirst();   // the count, or nothing
            for (const QString& name : std::as_const(names))
                if (!name.isEmpty())
                    g.names << name;
        }
        out << g;
    }
    return out;
}

QString detailLines(const QString& text)
{
    QString out = text;
    return out.replace(u'/', u"\r\n"_s);
}

} // namespace LevelText
