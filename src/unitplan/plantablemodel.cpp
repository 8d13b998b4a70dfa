#include "unitplan/plantablemodel.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitplanstorage.h"

using namespace Qt::StringLiterals;

PlanTableModel::PlanTableModel(const Database& db, ChangeNotifier* notifier, QObject* parent)
    : RowTableModel(UnitPlanStorage::planRows(db, notifier), parent)
{
}

Status PlanTableModel::sortBy(const QString& order)
{
    setOrderField(order);
    return reload();
}

QString PlanTableModel::cellRefusal(const QString& field, const QString& text) const
{
    if (!PlanLayout::isNumberField(field) || text.trimmed().isEmpty())
        return {};
    bool whole = false;
    text.trimmed().toLongLong(&whole);
    return whole ? QString() : field + u" 须填写整数。"_s;
}

bool PlanTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && role == Qt::EditRole && PlanLayout::isNumberField(fields().value(index.column()))) {
        bool whole = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&whole);
        if (whole)
            return RowTableModel::setData(index, number, role);
    }
    return RowTableModel::setData(index, value, role);
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = RowTableModel::flags(index);
    return index.column() == PlanLayout::Key ? base & ~Qt::ItemIsEditable : base;
}
