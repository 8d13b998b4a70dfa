#include "selection/replytablemodel.h"

#include "core/tablerows.h"
#include "selection/replyimport.h"

using namespace Qt::StringLiterals;

namespace {
const QString kTable = u"选课回信"_s;
const QString kChoice = u"选课回信"_s;
} // namespace

ReplyTableModel::ReplyTableModel(Database& db, ChangeNotifier* notifier, QObject* parent)
    : RowTableModel(std::make_unique<TableRows>(db, kTable, notifier), parent)
{
}

std::optional<QString> ReplyTableModel::sortFields(const QString& answer)
{
    static const QStringList orders{u"选课回信"_s, u"班级"_s, u"选课回信,班级"_s, u"班级,选课回信"_s, u"姓名"_s};
    bool ok = false;
    const int n = answer.toInt(&ok);
    if (!ok || n < 1 || n > orders.size() || answer != QString::number(n))
        return std::nullopt;
    return orders[n - 1];
}

void ReplyTableModel::sortBy(const QString& fields)
{
    setOrderField(fields);
    reload();
}

Result<int> ReplyTableModel::addPlaceholder()
{
    const Result<QVector<qint64>> ids = insertRows({QVariantMap{{kChoice, u"待输入"_s}}});
    if (!ids)
        return Result<int>::failure(ids.error());
    return rowOfId(ids->first());
}

Status ReplyTableModel::removeRow(int row)
{
    return removeGridRows({row});
}

Status ReplyTableModel::clear()
{
    return removeAll();
}

QStringList ReplyTableModel::choices() const
{
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << text(r, kChoice);
    return out;
}

bool ReplyTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return RowTableModel::setData(index, value, role);
    const Result<QVariant> stored = ReplyImport::replyValue(fields().value(index.column()), value.toString());
    if (!stored) {
        emit writeFailed(stored.error());
        return false;
    }
    return RowTableModel::setData(index, stored.value(), role);
}
