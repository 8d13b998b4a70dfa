#include "unitplan/namepaste.h"

#include "choicetables/homeclasses.h"
#include "choicetables/unitmembership.h"
#include "core/namerules.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace NamePaste {

namespace {

QStringList pastedNames(const QString& clipboard)
{
    static const QRegularExpression lineEnd(u"\\r\\n|\\n|\\r"_s);
    QStringList out;
    for (const QString& line : clipboard.split(lineEnd))
        if (const QString name = NameRules::taken(line); !name.isEmpty())
            out << name;
    return out;
}

// The clipboard and the column, as they are checked before anything is read.
QString clipboardRefusal(const QString& clipboard, bool inStudentListColumn)
{
    if (pastedNames(clipboard).isEmpty())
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

QString studentList(const QString& clipboard)
{
    QString list = u"/"_s;
    for (const QString& name : pastedNames(clipboard))
        list += name + u'/';
    return list;
}

Result<QString> paste(const QString& clipboard, bool inStudentListColumn, const QString& homeClass,
                      const QVector<ReplyRecord>& replies)
{
    if (const QString refusal = clipboardRefusal(clipboard, inStudentListColumn); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    using Finding = UnitMembership::Finding;
    const QString list = studentList(clipboard);
    const UnitMembership membership({{homeClass, list, homeClass}}, replies);
    const QStringList named = membership.lines({Finding::NotOfClass, Finding::Namesakes, Finding::ListedTwice});
    if (!named.isEmpty())
        return Result<QString>::failure(u"复制的名单中有 "_s + QString::number(named.size()) + u" 处与选课回信中 "_s + homeClass
                                        + u" 的学生对不上，名单没有串入：\n"_s + named.join(u'\n'));
    return list;
}

Result<QString> paste(const Database& db, const QString& clipboard, bool inStudentListColumn, const QString& homeClass)
{
    if (const QString refusal = clipboardRefusal(clipboard, inStudentListColumn); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db.connection());
    if (!replies)
        return Result<QString>::failure(replies.error());
    return paste(clipboard, inStudentListColumn, homeClass, *replies);
}

} // namespace NamePaste
