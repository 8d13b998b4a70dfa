#include "choicetables/requirementstorage.h"

#include "core/helpers.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

Result<QStringList> RequirementStorage::courses() const
{
    const Result<RowSet> rows = selectRows(m_db, u"SELECT 开课 FROM 开课要求 ORDER BY rowid"_s);
    if (!rows)
        return Result<QStringList>::failure(rows.error());
    QStringList out;
    for (const QVariantList& row : rows->rows)
        out << Helpers::valueText(row.value(0));
    return out;
}
