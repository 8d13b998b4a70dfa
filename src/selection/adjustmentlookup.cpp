#include "selection/adjustmentlookup.h"

using namespace Qt::StringLiterals;

namespace AdjustmentLookup {

RowSet replies(const QVector<ReplyRecord>& replies, const QSet<QString>& names)
{
    RowSet out{{u"学号"_s, u"姓名"_s, u"导师班"_s, u"选课回信"_s, u"固二"_s, u"走班"_s}, {}};
    for (const ReplyRecord& r : replies)
        if (names.contains(r.name))
            out.rows << QVariantList{r.number, r.name, r.homeClass, r.choice, r.fixedTwo, r.place};
    return out;
}

RowSet units(const QVector<PlanUnit>& plan, const std::function<bool(const PlanUnit&)>& wanted)
{
    RowSet out{{u"年级"_s, u"班别"_s, u"单元描述"_s, u"上课地点"_s, u"学生数"_s, u"学生名单"_s}, {}};
    for (const PlanUnit& u : plan)
        if (wanted(u))
            out.rows << QVariantList{u.grade, u.section, u.description, u.place, u.count, u.list};
    return out;
}

RowSet timetables(const RowSet& all, const QSet<QString>& names)
{
    RowSet out{all.fields, {}};
    const int name = all.fieldIndex(u"姓名"_s);
    for (const QVariantList& row : all.rows)
        if (names.contains(row.value(name).toString()))
            out.rows << row;
    return out;
}

} // namespace AdjustmentLookup
