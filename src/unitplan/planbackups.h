#pragma once

#include "platform/result.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

class ReplyTableModel;
class RowTableModel;

// The plan window's two tables copied into workbooks as the grids show them: the field names in
// row 1, then every row in the grid's order and filter, numbers as numbers, a null cell empty.
namespace PlanBackups {

struct Table {
    QStringList fields;
    QVector<QVariantList> rows;   // values in field order
};
Table fromReplies(const ReplyTableModel& replies);
Table fromPlan(const RowTableModel& plan);

QString repliesEntry();        // "Excel备份[左表-选课回信统计]", also the save dialog's title
QString planEntry();           // "Excel备份[右表-走班单元计划]"
QString repliesFileName();
QString planFileName();
QString emptyMessage();        // "表为空！": an empty choice table is not copied

// Sheet "选课回信统计表": every written cell centred, thin lines between the cells and a medium
// frame round the whole range.
Status writeReplies(const Table& table, const QString& path);
// Sheet "走班单元计划表": every column widened by a quarter, the second by half as much again,
// every cell centred; an empty plan gives the header row alone.
Status writePlan(const Table& table, const QString& path);

} // namespace PlanBackups
