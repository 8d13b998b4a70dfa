/*
 * Holds the SQL on the saved lesson swaps: reads of people and texts, an existence check, one
 * insert, and a row source for the records grid. Reads come back in rowid order, so callers see
 * swaps in the order they were saved. add announces the change only after the insert succeeded.
 */
#include "substitution/swapstorage.h"

#include "core/changenotifier.h"
#include "core/tablerows.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

namespace SwapStorage {

namespace {

// Turns a one-column result into its texts; a null value becomes an empty string.
QStringList firstColumn(const RowSet& rows)
{
    QStringList out;
    out.reserve(rows.rows.size());
    for (const QVariantList& row : rows.rows)
        out << row.value(0).toString();
    return out;
}

} // namespace

Result<RowSet> people(const Database& db)
{
    return selectRows(db.connection(), u"SELECT 换课人, 被换人, 日期 FROM 换课信息 ORDER BY rowid"_s);
}

Result<QStringList> texts(const Database& db)
{
    const Result<RowSet> stored = selectRows(db.connection(), u"SELECT 换课信息 FROM 换课信息 ORDER BY rowid"_s);
    if (!stored)
        return Result<QStringList>::failure(stored.error());
    return firstColumn(*stored);
}

Result<QStringList> textsOn(const Database& db, const QString& date, const QString& part)
{
    // instr, not LIKE: a part holding "%" or "_" matches only itself.
    const Result<RowSet> stored = selectRows(
        db.connection(), u"SELECT 换课信息 FROM 换课信息 WHERE 日期 = ? AND instr(换课信息, ?) > 0 ORDER BY rowid"_s,
        {date, part});
    if (!stored)
        return Result<QStringList>::failure(stored.error());
    return firstColumn(*stored);
}

// Only whether any row matches is needed, so LIMIT 1 stops at the first.
Result<bool> holds(const Database& db, const QString& text)
{
    const Result<RowSet> same =
        selectRows(db.connection(), u"SELECT 1 FROM 换课信息 WHERE 换课信息 = ? LIMIT 1"_s, {text});
    if (!same)
        return Result<bool>::failure(same.error());
    return !same->rows.isEmpty();
}

Status add(const Database& db, const QString& date, const QVariant& swapping, const QVariant& swapped,
           const QString& text, const QString& note, ChangeNotifier* notifier)
{
    if (Status s = execute(db.connection(),
                           u"INSERT INTO 换课信息 (日期, 换课人, 被换人, 换课信息, 注) VALUES (?, ?, ?, ?, ?)"_s,
                           {date, swapping, swapped, text, note});
        !s)
        return s;
    // With a null notifier the swap is saved without being announced. A failed insert returns
    // before this, so nothing is announced.
    if (notifier)
        notifier->announce(DataChange{{Tables::Swaps}, {}, {}, nullptr});
    return {};
}

std::unique_ptr<RowSource> rows(const Database& db, ChangeNotifier* notifier)
{
    return std::make_unique<TableRows>(db, Tables::Swaps, notifier);
}

} // namespace SwapStorage
