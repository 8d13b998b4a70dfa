#include "selection/replytablemodel.h"

#include "core/changenotifier.h"
#include "selection/choicestring.h"

using namespace Qt::StringLiterals;

namespace {
const QString kTable = u"选课回信"_s;
const QString kChoice = u"选课回信"_s;
} // namespace

ReplyTableModel::ReplyTableModel(Database& db, ChangeNotifier* notifier, QObject* parent)
    : RowTableModel(db, kTable, parent), m_notifier(notifier)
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
    announce();
    return rowOfId(ids->first());
}

Status ReplyTableModel::removeRow(int row)
{
    const Status s = removeGridRows({row});
    if (s)
        announce();
    return s;
}

Status ReplyTableModel::clear()
{
    const Status s = removeAll();
    if (s)
        announce();
    return s;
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
    QVariant stored = value;
    if (role == Qt::EditRole && fields().value(index.column()) == kChoice && !value.toString().trimmed().isEmpty()) {
        const Result<QString> choice = ChoiceString::checked(value.toString().trimmed());
        if (!choice) {
            emit writeFailed(choice.error());
            return false;
        }
        stored = choice.value();
    }
    if (!RowTableModel::setData(index, stored, role))
        return false;
    announce();
    return true;
}

void ReplyTableModel::announce()
{
    if (m_notifier)
        m_notifier->announce(DataChange{{kTable}, {}, {}, this});
}
