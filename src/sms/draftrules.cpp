/*
 * Holds the draft windows' rules that work on rows already read: they take lists of Draft values
 * and answers typed by the clerk, and return positions, fields or edits. They touch no database;
 * the edits from `phoneEdits` are for DraftStorage::apply.
 */
#include "sms/draftrules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace DraftRules {

QString newTitle()
{
    return u"新短信"_s;
}

bool hasUnrenamedNew(const QList<Draft>& rows)
{
    for (const Draft& d : rows)
        if (d.title.trimmed() == newTitle())
            return true;
    return false;
}

std::optional<DraftField> fieldByNumber(const QString& answer)
{
    // Only a leading whole number counts: "2号" gives field 2, "abc" gives 0, and "-1", a number
    // past the last field, or one too large for an int gives nullopt.
    static const QRegularExpression leading(u"^\\s*([+-]?\\d+)"_s);
    const QRegularExpressionMatch m = leading.match(answer);
    bool ok = true;
    const int number = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    if (!ok || number < 0 || number >= DraftStorage::fieldNames().size())
        return std::nullopt;
    return static_cast<DraftField>(number);
}

QString fieldPrompt(const QString& searched)
{
    QString list;
    const QStringList& names = DraftStorage::fieldNames();
    for (int i = 0; i < names.size(); ++i)
        list += QString::number(i) + u"--"_s + names.at(i) + u'\n';
    return u"["_s + searched + u"]"_s + u"  刚才所输入信息被包含在短信表哪个栏目中?，请从下列选定其序号数字输入到框内："_s
        + u"\n\n"_s + list;
}

QList<int> matching(const QList<Draft>& rows, DraftField field, const QString& text)
{
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i) {
        const QString value = DraftStorage::value(rows.at(i), field);
        // An empty search text matches every row whose value is not empty.
        if (!value.isEmpty() && value.contains(text))
            out << i;
    }
    return out;
}

QList<DraftStorage::Edit> phoneEdits(const QList<Draft>& rows, const QList<TeacherPhone>& teachers)
{
    QList<DraftStorage::Edit> edits;
    for (const Draft& d : rows) {
        const QString name = d.recipient.trimmed();
        if (name.isEmpty())
            continue;
        for (const TeacherPhone& t : teachers) {
            // Names are compared trimmed on both sides; the first teacher with that name ends the
            // search, even when his number is blank.
            if (t.name.trimmed() != name)
                continue;
            const QString phone = t.phone.trimmed();
            // No edit is made when the teacher's number already equals the draft's, so an
            // unchanged table gives an empty list.
            if (!phone.isEmpty() && phone != d.phone)
                edits.append({d.rowId, DraftField::Phone, phone});
            break;
        }
    }
    return edits;
}

} // namespace DraftRules
