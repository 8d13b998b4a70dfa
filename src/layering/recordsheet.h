#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Both lists of the layering window as a workbook of one sheet: the field names in row 1, one
// row per record below, each value as stored, the whole block centred, thin lines inside and a
// medium line around it. Stored numbers, and digit texts of the fields named as counts, go out as
// numbers; every other value as text, so a student number keeps its leading zeros.
namespace RecordSheet {

// The refusal for a list without rows.
QString emptyMessage();

Status write(const QString& path, const QString& sheetName, const QStringList& fields,
             const QVector<QVariantList>& rows, const QStringList& countFields = {});

} // namespace RecordSheet
