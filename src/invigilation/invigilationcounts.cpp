/*
 * Counts and locates a name in the plan's cells, always by whole name through cellHolds, and
 * builds or reads the "name/count" text of a tree leaf.
 */
#include "invigilation/invigilationcounts.h"

namespace InvigilationCounts {

// The break leaves the row loop once a column holds the name. For example, a name in 第1试室 and 第3试室
// of 语文 plus one room of 数学 gives 2.
int examCount(const InvigilationPlan& plan, const QString& name)
{
    int count = 0;
    for (const GradeTable& table : plan.grades)
        for (int c = GradeTable::FirstExamColumn; c < table.columnCount(); ++c)
            for (int r = GradeTable::FirstRoomRow; r < table.rowCount(); ++r)
                if (table.isInvigilationCell(r, c) && cellHolds(table.text(r, c), name)) {
                    ++count;
                    break;
                }
    return count;
}

QVector<QPoint> cellsHolding(const GradeTable& table, const QString& name, int fromColumn)
{
    QVector<QPoint> cells;
    // Unlike examCount, this does not test isInvigilationCell, so any cell from row 1 on can
    // match; std::max keeps column 0 out.
    for (int r = 1; r < table.rowCount(); ++r)
        for (int c = std::max(fromColumn, 1); c < table.columnCount(); ++c)
            if (cellHolds(table.text(r, c), name))
                cells << QPoint(c, r);
    return cells;
}

QString nameOfLeaf(const QString& text)
{
    // For example, " 王一/3 " gives 王一; text without "/" gives the whole trimmed text.
    // leafWithCount("王一", 3) builds "王一/3" back.
    return text.trimmed().section(QLatin1Char('/'), 0, 0);
}

QString leafWithCount(const QString& name, int count)
{
    return name + QLatin1Char('/') + QString::number(count);
}

} // namespace InvigilationCounts
