/*
 * Reads and rewrites 开课要求 on the shared connection. courses lists 开课 in rowid order, and
 * replaceCourses empties the table through removeAll, then inserts one row per line. None of the
 * writes here opens a transaction or announces: the caller wraps them in its own transaction and
 * calls announceCommitted after it commits.
 */
#include "choicetables/requirementstorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/database.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

Result<QStringList> RequirementStorage::courses() const
{
    const Result<RowSet> rows = selectRows(m_db.connection(), u"SELECT 开课 FROM 开课要求 ORDER BY rowid"_s);
    if (!rows)
        return Result<QStringList>::failure(rows.error());
    QStringList out;
    for (const QVariantList& row : rows->rows)
        out << Helpers::valueText(row.value(0));
    return out;
}

Status RequirementStorage::replaceCourses(const QStringList& lines) const
{
    const QSqlDatabase db = m_db.connection();
    // A failed statement returns at once, and the statements already run are left for the caller's
    // transaction to roll back.
    if (Status s = removeAll(); !s)
        return s;
    for (const QString& line : lines)
        if (Status s = execute(db, u"INSERT INTO 开课要求 (开课) VALUES (?)"_s, {line}); !s)
            return s;
    return {};
}

Status RequirementStorage::removeAll() const
{
    return execute(m_db.connection(), u"DELETE FROM 开课要求"_s);
}

void RequirementStorage::announceCommitted(ChangeNotifier* notifier, const void* origin, const QSet<QString>& alsoWritten)
{
    if (notifier)
        notifier->announce(DataChange{QSet<QString>{Tables::Requirements} + alsoWritten, {}, {}, origin});
}
