/*
 * Turns the clerk's typed answer into a sort field, finds a student by name, and writes the grid's
 * rows to a workbook, always reading the model in its current row order.
 */
#include "choosethree/plantabletools.h"

#include "platform/listworkbook.h"
#include "selection/replytablemodel.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The whole number the answer begins with, blanks skipped wherever they stand; 0 without one.
// A number too large for any field is kept too large.
qint64 leadingWholeNumber(const QString& answer)
{
    // Clamping at the int maximum stops value from overflowing while keeping it past any field
    // index; "99999999999" yields the int maximum.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    qint64 value = 0;
    bool negative = false;
    bool started = false;
    for (const QChar c : answer) {
        if (isBlank(c))
            continue;
        // A sign counts only before the first digit; after a digit it ends the scan like any other
        // non-digit. Blanks are skipped everywhere, so " 1 2x" gives 12 and "-3" gives -3.
        if (!started && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            started = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        started = true;
        value = std::min(limit, value * 10 + (c.unicode() - u'0'));
    }
    return negative ? -value : value;
}

} // namespace

namespace PlanTableTools {

QString sortPrompt(const QStringList& fields)
{
    QString text = u"请选取排序的字段(序号)：\r\n"_s;
    for (qsizetype i = 0; i < fields.size(); ++i)
        text += QString::number(i) + u':' + fields[i] + u"\r\n"_s;
    return text;
}

std::optional<QString> sortKey(const QString& answer, const QStringList& fields)
{
    // "abc" reads as 0 and picks field 0. A negative number, or one at or past the field count,
    // gives nothing, as does any non-empty answer when fields is empty.
    if (answer.isEmpty())
        return DefaultSortKey;
    const qint64 n = leadingWholeNumber(answer);
    if (n < 0 || n >= fields.size())
        return std::nullopt;
    return fields[n];
}

int findName(const ReplyTableModel& replies, const QString& name)
{
    // Without a 姓名 field no row can match, so -1 is returned before any scan.
    if (!replies.fields().contains(u"姓名"_s))
        return -1;
    for (int r = 0; r < replies.rowCount(); ++r)
        if (replies.text(r, u"姓名"_s) == name)
            return r;
    return -1;
}

Status exportWorkbook(const ReplyTableModel& replies, const QString& path)
{
    const QStringList& fields = replies.fields();
    QVector<QVariantList> rows;
    rows.reserve(replies.rowCount());
    for (int r = 0; r < replies.rowCount(); ++r) {
        QVariantList row;
        row.reserve(fields.size());
        for (const QString& field : fields)
            row << replies.value(r, field);
        rows << row;
    }
    return ListWorkbook::write(path, fields, rows, u"选课回信"_s);
}

} // namespace PlanTableTools
