#include "division/unlockcheck.h"

#include "core/helpers.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

namespace UnlockCheck {

Status check(const Database& db)
{
    const Result<RowSet> rows =
        selectRows(db.connection(), u"SELECT 周一, 周二, 周三, 周四, 周五, 周六, 周日 FROM 班级课表"_s);
    if (!rows)
        return Status::failure(u"无法读取班级课表，表格仍保持锁定。"_s);
    for (const QVariantList& row : rows->rows) {
        // A single character is a marker of the boards, not a course name.
        for (const QVariant& cell : row)
            if (Helpers::valueText(cell).size() > 1)
                return Status::failure(u"重要提示：当前系统内已有班级课表和教师课表的排课内容，不能进行解锁编辑！"
                                       "但可以在不解锁的情况下利用“更新”功能"_s);
    }
    return {};
}

} // namespace UnlockCheck
