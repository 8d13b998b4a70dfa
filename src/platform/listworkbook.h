#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A list as a workbook of one sheet: the headers in row 1, one row per entry below, every cell
// centred, the second column wider (it holds a name or a message text). Numbers are written as
// numbers and texts as texts, so a number stored as text keeps its leading zeros; null and empty
// values leave their cell empty, and values past the headers are not written.
namespace ListWorkbook {

Status write(const QString& path, const QStringList& headers, const QVector<QVariantList>& rows,
             const QString& sheetName = QStringLiteral("Sheet1"));

}
