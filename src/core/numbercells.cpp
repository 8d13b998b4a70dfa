#include "core/numbercells.h"

#include "core/namerules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NumberCells {

QString refusal(const QString& field, const QString& text)
{
    // The forms the readers give an Excel number in; a plain run of digits stays whole.
    static const QRegularExpression excelNumber(u"^-?(\\d+\\.?\\d*|\\.\\d+)(E[-+]?\\d+)?$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    const QString v = text.trimmed();
    if (!excelNumber.match(v).hasMatch())
        return {};
    const bool whole = !v.startsWith(u'-') && !v.contains(u'.') && !v.contains(u'E', Qt::CaseInsensitive);
    if (whole)
        return {};
    return field + u"“"_s + NameRules::shown(v, 40) + u"”不是完整的"_s + field
        + u"：它在Excel中是数字，而小数、负数和16位以上的数字Excel都不能照原样保存。请在Excel中把这一列设为文本格式，重新输入"_s
        + field + u"后再导入。"_s;
}

} // namespace NumberCells
