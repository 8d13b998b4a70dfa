#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <memory>

class ChangeNotifier;
class RowSource;

// The only SQL on 换课信息, the saved lesson swaps; each write it commits is announced.
namespace SwapStorage {

// Who swapped and was swapped, with the date (换课人, 被换人, 日期), in saved order.
Result<RowSet> people(const Database& db);
// The swap texts (换课信息) in saved order; those of one date that hold `part`.
Result<QStringList> texts(const Database& db);
Result<QStringList> textsOn(const Database& db, const QString& date, const QString& part);
// Whether a swap of exactly this text is saved.
Result<bool> holds(const Database& db, const QString& text);
// One swap saved and announced.
Status add(const Database& db, const QString& date, const QVariant& swapping, const QVariant& swapped,
           const QString& text, const QString& note, ChangeNotifier* notifier);
// The table whole for the records grid.
std::unique_ptr<RowSource> rows(const Database& db, ChangeNotifier* notifier);

} // namespace SwapStorage
