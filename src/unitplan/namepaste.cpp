#include "unitplan/namepaste.h"

#include "choicetables/homeclasses.h"
#include "choicetables/unitmembership.h"
#include "core/namerules.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace NamePaste {

namespace {

// The pieces of one list, each a line, or a part of one between "/" or blanks.
QStringList pieces(const QString& text)
{
    static const QRegularExpression between(
        u"\\r\\n|[\\r\\n/]|[\\t\\p{Zs}]{2,}|(?! )[\\t\\p{Zs}]|(?<!\\p{Latin}) | (?!\\p{Latin})"_s);
    return text.split(between);
}

// Each name of the list that is no one student of the class, with why; empty when all are.
QStringList strangers(const QString& list, const QString& homeClass, const QVector<ReplyRecord>& replies)
{
    using Finding = UnitMembership::Finding;
    const UnitMembership membership({{homeClass, list, homeClass}}, replies);
    return membership.lines({Finding::NotOfClass, Finding::Namesakes, Finding::ListedTwice});
}

// The clipboard and the column, as they are checked before anything is read.
QString clipboardRefusal(const QString& clipboard, bool inStudentListColumn)
{
    if (names(clipboard).isEmpty())
        return emptyClipboardMessage();
    if (!inStudentListColumn)
        return wrongColumnMessage();
    return {};
}

} // namespace

QString emptyClipboardMessage()
{
    return u"必须先将所需学生们的姓名复制到系统剪辑板（在任何可取界面上鼠标选取后通过复制菜单获得）后，才能串入姓名。"
           u"当前复制内容为空，建议从有关单元的分班EXCEL表内复制。"_s;
}

QString wrongColumnMessage()
{
    return u"须先在表格内指定拟输入班级行内对应“学生名单”列的单元格。(鼠标点中即可)"_s;
}

QStringList names(const QString& text)
{
    QStringList out;
    for (const QString& piece : pieces(text))
        if (const QString name = NameRules::taken(piece); !name.isEmpty())
            out << name;
    return out;
}

QString studentList(const QString& clipboard)
{
    QString list = u"/"_s;
    for (const QString& name : names(clipboard))
        list += name + u'/';
    return list;
}

Result<QString> paste(const QString& clipboard, bool inStudentListColumn, const QString& homeClass,
                      const QVector<ReplyRecord>& replies)
{
    if (const QString refusal = clipboardRefusal(clipboard, inStudentListColumn); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    const QString list = studentList(clipboard);
    if (const QStringList named = strangers(list, homeClass, replies); !named.isEmpty())
        return Result<QString>::failure(u"复制的名单中有 "_s + QString::number(named.size()) + u" 处与选课回信中 "_s + homeClass
                                        + u" 的学生对不上，名单没有串入：\n"_s + named.join(u'\n'));
    return list;
}

Result<QString> paste(const Database& db, const QString& clipboard, bool inStudentListColumn, const QString& homeClass)
{
    if (const QString refusal = clipboardRefusal(clipboard, inStudentListColumn); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    if (!replies)
        return Result<QString>::failure(replies.error());
    return paste(clipboard, inStudentListColumn, homeClass, *replies);
}

Result<QString> cellList(const QString& text, const QString& homeClass, const QVector<ReplyRecord>& replies)
{
    if (names(text).isEmpty())
        return QString();
    if (homeClass.isEmpty())
        return Result<QString>::failure(u"这一行还没有年级和班别，名单要与选课回信中本班的学生核对：请先填写年级和班别。名单没有存入。"_s);
    const QString list = studentList(text);
    if (const QStringList named = strangers(list, homeClass, replies); !named.isEmpty())
        return Result<QString>::failure(u"名单中有 "_s + QString::number(named.size()) + u" 处与选课回信中 "_s + homeClass
                                        + u" 的学生对不上，名单没有存入：\n"_s + named.join(u'\n'));
    return list;
}

Result<QString> cellList(const Database& db, const QString& text, const QString& homeClass)
{
    if (names(text).isEmpty() || homeClass.isEmpty())
        return cellList(text, homeClass, {});
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    if (!replies)
        return Result<QString>::failure(replies.error());
    return cellList(text, homeClass, *replies);
}

} // namespace NamePaste
