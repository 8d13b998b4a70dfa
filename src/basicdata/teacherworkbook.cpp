#include "basicdata/teacherworkbook.h"

#include "core/namerules.h"
#include "platform/workbook.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Blanks at both ends only, as the list's own rule reads a name.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString withoutBreaksAndBlanks(QString text)
{
    text.remove(u'\n');
    text.remove(u'\r');
    text.remove(u' ');
    return text;
}

QString skippedLine(int row, const QString& name, const QString& reason)
{
    return u"第 "_s + QString::number(row) + u" 行 “"_s + name + u"”："_s + reason;
}

} // namespace

namespace TeacherWorkbook {

ImportList readList(const SheetData& sheet, const QStringList& knownNames)
{
    ImportList list;
    const bool hasPhones = sheet.cell(0, 1).trimmed() == u"手机号"_s;
    QSet<QString> known(knownNames.begin(), knownNames.end());
    QSet<QString> taken;
    int row = FirstRow;
    for (; row <= LastRow; ++row) {
        const QString cell = trimBlanks(sheet.cell(row - 1, 0));
        if (cell.isEmpty()) {
            list.blankRow = row;
            return list;
        }
        const QString name = withoutBreaksAndBlanks(cell);
        if (name.isEmpty())
            list.skipped << skippedLine(row, cell.simplified(), u"姓名为空"_s);
        else if (NameRules::holdsInvisible(name))
            list.skipped << skippedLine(row, NameRules::shown(name, 12), u"姓名中含有看不见的格式字符（如零宽空格，以“□”标出）"_s);
        else if (NameRules::length(name) > NameRules::maxLength(NameRules::Kind::Teacher))
            list.skipped << skippedLine(row, name.left(12), u"姓名超过4个字"_s);
        else if (!NameRules::characterRefusal(NameRules::Kind::Teacher, name).isEmpty())
            list.skipped << skippedLine(row, NameRules::shown(name.simplified(), 12), u"姓名中含有“.”“/”“+”或控制字符"_s);
        else if (known.contains(name))
            list.skipped << skippedLine(row, name, u"教师表中已有此姓名"_s);
        else if (taken.contains(name))
            list.skipped << skippedLine(row, name, u"名单中重复"_s);
        else {
            taken.insert(name);
            const QString phone = hasPhones ? withoutBreaksAndBlanks(sheet.cell(row - 1, 1).trimmed()) : QString();
            list.teachers.push_back({name, phone});
        }
    }
    for (; !trimBlanks(sheet.cell(row - 1, 0)).isEmpty(); ++row)
        ++list.beyondLimit;
    return list;
}

} // namespace TeacherWorkbook
