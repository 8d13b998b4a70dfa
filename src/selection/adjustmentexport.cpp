#include "selection/adjustmentexport.h"

#include "platform/listworkbook.h"

#include <QVariant>

namespace AdjustmentExport {

Status write(const QString& path, const QStringList& headers, const QVector<QStringList>& rows)
{
    // Texts only: the list writer keeps them as text, so a number never loses its leading zeros.
    QVector<QVariantList> cells;
    cells.reserve(rows.size());
    for (const QStringList& row : rows) {
        QVariantList line;
        for (const QString& cell : row)
            line << cell;
        cells << line;
    }
    return ListWorkbook::write(path, headers, cells);
}

} // namespace AdjustmentExport
