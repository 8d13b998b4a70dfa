#include "unitplan/namepaste.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace NamePaste {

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
    QStringList names = clipboard.split(u"\r\n"_s);
    if (names.last().isEmpty())
        names.removeLast();
    QString list = u"/"_s;
    for (const QString& name : names)
        list += name + u'/';
    return list;
}

Result<QString> paste(const QString& clipboard, bool inStudentListColumn)
{
    if (clipboard.isEmpty())
        return Result<QString>::failure(emptyClipboardMessage());
    if (!inStudentListColumn)
        return Result<QString>::failure(wrongColumnMessage());
    return studentList(clipboard);
}

} // namespace NamePaste
