#include "choicetables/exclusionstorage.h"

#include "core/helpers.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

Result<QVector<ExclusionRow>> ExclusionStorage::rows() const
{
    const Result<RowSet> set = selectRows(m_db, u"SELECT 班级1, 课程1, 班级2, 课程2 FROM 走班互斥 ORDER BY rowid"_s);
    if (!set)
        return Result<QVector<ExclusionRow>>::failure(u"读取走班互斥失败："_s + set.error());
    QVector<ExclusionRow> out;
    for (const QVariantList& r : set->rows)
        out << ExclusionRow{valueText(r.value(0)), valueText(r.value(1)), valueText(r.value(2)), valueText(r.value(3))};
    return out;
}
