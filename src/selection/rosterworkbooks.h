#pragma once

#include "platform/result.h"
#include "choicetables/rosterstorage.h"

#include <QString>
#include <QVector>

// The roster's two workbooks, rows in grid order, every value written as text so numbers and
// leading zeros stay as the clerk typed them.
namespace RosterWorkbooks {

// Sheet "当前表内容": the field names, then one row per student with every field.
Status writeTable(const QString& path, const QVector<RosterStudent>& rows);
// Sheet "家长回执": five rows per student: titles, values with the chosen subjects, the signature line.
Status writeReceipt(const QString& path, const QVector<RosterStudent>& rows);
// The part of a remark the receipt shows: what follows its first "XK", or the whole remark.
QString receiptRemark(const QString& remark);

} // namespace RosterWorkbooks
