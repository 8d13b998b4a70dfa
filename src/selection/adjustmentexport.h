#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The workbooks of the three tables of the choice adjustment: a title row and the rows as the
// window shows them, every cell written as text exactly as it stands (student numbers keep their
// leading zeros and are never prefixed).
namespace AdjustmentExport {
Status write(const QString& path, const QStringList& headers, const QVector<QStringList>& rows);
}
