/*
 * Builds the row sets shown beside the student timetables after a check or a table. Each filter
 * walks its source once and copies the matching rows in source order. The header list of each set
 * matches the order of the values it appends.
 */
#include "selection/adjustmentlookup.h"

#include "core/namerules.h"

using namespace Qt::StringLiterals;

namespace AdjustmentLookup {

RowSet replies(const QVector<ReplyRecord>& replies, const QSet<QString>& names)
{
    RowSet out{{u"学号"_s, u"姓名"_s, u"导师班"_s, u"选课回信"_s, u"固二"_s, u"走班"_s}, {}};
    // Names are compared after NameRules::taken folds them, so the caller's set must already hold
    // folded names.
    for (const ReplyRecord& r : replies)
        if (names.contains(NameRules::taken(r.name)))
            out.rows << QVariantList{r.number, r.name, r.homeClass, r.choice, r.fixedTwo, r.place};
    return out;
}

RowSet units(const QVector<PlanUnit>& plan, const std::function<bool(int, const PlanUnit&)>& wanted)
{
    RowSet out{{u"年级"_s, u"班别"_s, u"单元描述"_s, u"上课地点"_s, u"学生数"_s, u"学生名单"_s}, {}};
    for (int i = 0; i < plan.size(); ++i)
        if (const PlanUnit& u = plan[i]; wanted(i, u))
            out.rows << QVariantList{u.grade, u.section, u.description, u.place, u.count, u.list};
    return out;
}

RowSet timetables(const RowSet& all, const QSet<QString>& numbers)
{
    RowSet out{all.fields, {}};
    const int number = all.fieldIndex(u"学号"_s);
    for (const QVariantList& row : all.rows)
        if (numbers.contains(row.value(number).toString().trimmed()))
            out.rows << row;
    return out;
}

} // namespace AdjustmentLookup
