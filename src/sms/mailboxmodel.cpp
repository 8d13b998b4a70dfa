/*
 * Shows mailbox rows as a read-only six-column table and writes the same rows to a workbook.
 * `value` maps a column number to a MailboxRow field and is shared by the grid and the export. The
 * export alone passes each value through `visibleText`, so the grid shows the stored text
 * unchanged.
 */
#include "sms/mailboxmodel.h"

#include "platform/listworkbook.h"

using namespace Qt::StringLiterals;

namespace {

// A cell holds the whole message: a control character (a NUL would end the cell's text) shows
// as its visible picture (U+2400…), a surrogate without its partner as U+FFFD. Tabs and line
// breaks stay, a workbook cell keeps them.
QString visibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Each UTF-16 unit is looked at once, except that a valid surrogate pair is copied as a pair
    // and skips its second unit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            // A high surrogate without a low one after it, or a low surrogate on its own, becomes
            // U+FFFD.
            out += QChar(QChar::ReplacementCharacter);
        } else if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
            // C0 controls map to the Control Pictures block: 0x01 becomes U+2401 and NUL becomes
            // U+2400.
            out += QChar(char16_t(0x2400 + c.unicode()));
        } else if (c.unicode() == 0x7F) {
            // DEL has its own picture, U+2421, outside the run used for the C0 controls.
            out += QChar(char16_t(0x2421));
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QStringList MailboxModel::fieldNames()
{
    return {u"手机号"_s, u"内容"_s, u"日期"_s, u"时间"_s, u"收发"_s, u"发送者"_s};
}

void MailboxModel::setRows(QList<MailboxRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString MailboxModel::value(const MailboxRow& row, int column)
{
    switch (column) {
    case 0: return row.phone;
    case 1: return row.text;
    case 2: return row.date;
    case 3: return row.time;
    case 4: return row.direction;
    // Any column past 4, including one outside the six, reads as the sender.
    default: return row.sender;
    }
}

QVariant MailboxModel::data(const QModelIndex& index, int role) const
{
    // The tooltip gives the same text as the cell, so a long message can be read in full.
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return value(m_rows.at(index.row()), index.column());
}

QVariant MailboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(fieldNames().value(section)) : QVariant(section + 1);
}

Status writeMailboxWorkbook(const QList<MailboxRow>& rows, const QString& path)
{
    const QStringList names = MailboxModel::fieldNames();
    QVector<QVariantList> cells;
    cells.reserve(rows.size());
    for (const MailboxRow& row : rows) {
        QVariantList line;
        for (int c = 0; c < names.size(); ++c)
            line << visibleText(MailboxModel::value(row, c));
        cells << line;
    }
    return ListWorkbook::write(path, names, cells);
}
