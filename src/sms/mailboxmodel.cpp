#include "sms/mailboxmodel.h"

#include "platform/workbook.h"

using namespace Qt::StringLiterals;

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
    default: return row.sender;
    }
}

QVariant MailboxModel::data(const QModelIndex& index, int role) const
{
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
    WorkbookWriter book;
    book.addSheet(u"Sheet1"_s);
    CellFormat centred;
    centred.hAlign = CellFormat::HAlign::Center;
    centred.vAlign = CellFormat::VAlign::Center;
    const QStringList names = MailboxModel::fieldNames();
    for (int c = 0; c < names.size(); ++c) {
        book.setColumnWidth(c, c, c == 1 ? 8.43 * 1.25 * 1.5 : 8.43 * 1.25);
        book.writeText(0, c, names[c], centred);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < names.size(); ++c)
            book.writeText(r + 1, c, MailboxModel::value(rows[r], c), centred);
    return book.save(path);
}
