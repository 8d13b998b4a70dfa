#pragma once

#include "selection/adjustmentstorage.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The display orders of table one: numbered key lists, offered only where the table has every
// key they name (固二 and 备份 are named by two of the lists but are no fields of 学生调整).
namespace AdjustmentSort {

struct Order {
    int number = 0;
    QStringList keys;
};

// The orders whose keys are all among the columns, in number order.
QVector<Order> offered(const QStringList& columns);
// The input box's prompt listing the offered orders, one numbered line each.
QString prompt(const QVector<Order>& offered);
// The order the answer names: exactly one of the offered numbers, nothing else.
std::optional<Order> chosen(const QVector<Order>& offered, const QString& answer);
// The rows in ascending text order of each key in turn; equal rows keep their order.
QVector<AdjustmentRow> sorted(QVector<AdjustmentRow> rows, const QStringList& keys);

} // namespace AdjustmentSort
