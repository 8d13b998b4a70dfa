#include "selection/choiceadjustment.h"

#include "selection/adjustmentexport.h"
#include "selection/adjustmentsources.h"
#include "selection/timetableadjustment.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;
using AdjustmentTables::signed_;

ChoiceAdjustment::ChoiceAdjustment(const Database& db, ChangeNotifier* notifier, int periodsPerDay, const void* origin)
    : m_db(db)
    , m_storage(db, notifier, origin)
    , m_model(m_storage)
    , m_notifier(notifier)
    , m_origin(origin)
    , m_periods(periodsPerDay)
{
}

QString ChoiceAdjustment::tableOneCaption() const
{
    return u"表一：学生选课志愿变更表("_s + signed_(m_model.rowCount()) + u")人"_s;
}

Status ChoiceAdjustment::reload(bool keepOrder)
{
    return m_model.reload(keepOrder);
}

Status ChoiceAdjustment::addRow()
{
    if (Result<AdjustmentRow> added = m_storage.addRow(); !added)
        return Status::failure(added.error());
    return reload(true);
}

Status ChoiceAdjustment::deleteRows(const QVector<qint64>& ids)
{
    if (Status s = m_storage.deleteRows(ids); !s)
        return s;
    return reload(false);
}

Status ChoiceAdjustment::clear()
{
    if (Status s = m_storage.clear(); !s)
        return s;
    return reload(false);
}

Status ChoiceAdjustment::importRows(const QVector<AdjustmentRow>& rows)
{
    const Result<QVector<AdjustmentRow>> stored = m_storage.rows();
    if (!stored)
        return Status::failure(stored.error());
    if (!stored->isEmpty())
        return Status::failure(u"须先清空才能导入！"_s);
    if (Status s = m_storage.appendRows(rows); !s)
        return s;
    return reload(false);
}

QVector<AdjustmentSort::Order> ChoiceAdjustment::sortOrders() const
{
    return AdjustmentSort::offered(m_storage.columns());
}

namespace {

Result<QString> written(const AdjustmentStorage& storage, const AdjustmentCheck::Outcome& outcome)
{
    if (!outcome.changed.isEmpty())
        if (Status s = storage.writeRows(outcome.changed); !s)
            return Result<QString>::failure(s.error());
    return outcome.message;
}

} // namespace

Result<QString> ChoiceAdjustment::check()
{
    const Result<QVector<ReplyRecord>> replies = AdjustmentSources::replies(m_db);
    if (!replies)
        return Result<QString>::failure(replies.error());
    const Result<QString> out = written(m_storage, AdjustmentCheck::checkTableOne(m_model.rows(), replies.value()));
    if (Status s = reload(true); !s)
        return Result<QString>::failure(s.error());
    return out;
}

Result<QString> ChoiceAdjustment::markPairs()
{
    const Result<QString> out = written(m_storage, AdjustmentCheck::markPairs(m_model.rows()));
    if (Status s = reload(true); !s)
        return Result<QString>::failure(s.error());
    return out;
}

Result<QString> ChoiceAdjustment::verifyNumbers(const std::function<bool(const QString&)>& ask)
{
    const Result<QVector<ReplyRecord>> replies = AdjustmentSources::replies(m_db);
    if (!replies)
        return Result<QString>::failure(replies.error());
    const Result<QString> out =
        written(m_storage, AdjustmentCheck::verifyNumbers(m_model.rows(), replies.value(), ask));
    if (Status s = reload(true); !s)
        return Result<QString>::failure(s.error());
    return out;
}

Status ChoiceAdjustment::buildSwapTable()
{
    const Result<QVector<PlanUnit>> plan = AdjustmentSources::plan(m_db);
    if (!plan)
        return Status::failure(plan.error());
    if (Status s = m_model.reload(false); !s)
        return s;
    m_model.sortBy({u"互换"_s});
    m_swaps = AdjustmentTables::swapTable(m_model.rows(), plan.value());
    return {};
}

Status ChoiceAdjustment::buildFillInTable()
{
    const Result<QVector<PlanUnit>> plan = AdjustmentSources::plan(m_db);
    if (!plan)
        return Status::failure(plan.error());
    const Result<QVector<AdjustmentRow>> rows = m_storage.rows();
    if (!rows)
        return Status::failure(rows.error());
    m_fillIns = AdjustmentTables::fillInTable(rows.value(), plan.value());
    return {};
}

QString ChoiceAdjustment::swapCaption() const
{
    const QString caption = u"表二：学生课表成对互换统计"_s;
    return m_swaps.built ? caption + u'(' + signed_(int(m_swaps.rows.size())) + u")人"_s : caption;
}

QString ChoiceAdjustment::fillInCaption() const
{
    const QString caption = u"表三：学生课表调整统计"_s;
    return m_fillIns.built ? caption + u'(' + signed_(int(m_fillIns.rows.size())) + u")人"_s : caption;
}

Result<QString> ChoiceAdjustment::fillInQuestion() const
{
    if (const QString refusal = TimetableAdjustment::fillInRefusal(m_fillIns); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    return QString(u"表三内共有"_s + signed_(m_fillIns.filledCount())
        + u" 名学生标记了补进。每名学生将改用目标单元（或无走班级）内未经调整的同班学生的课表，"
          u"从原单元的学生名单移入目标单元的学生名单（两单元的学生数随之增减），其选课回信中的志愿和导师班也改为新值。"
          u"若有任何一名学生无法完成，则不作任何改动并说明原因。继续吗？"_s);
}

Status ChoiceAdjustment::updateFromSwaps()
{
    const auto timetables = AdjustmentSources::timetables(m_db);
    if (!timetables)
        return Status::failure(timetables.error());
    const Result<TimetableChanges> changes = TimetableAdjustment::swaps(m_swaps, timetables.value(), m_periods);
    if (!changes)
        return Status::failure(changes.error());
    return TimetableAdjustment::apply(m_db, m_notifier, changes.value(), m_origin);
}

Status ChoiceAdjustment::updateFromFillIns()
{
    const auto timetables = AdjustmentSources::timetables(m_db);
    if (!timetables)
        return Status::failure(timetables.error());
    const Result<QVector<PlanUnit>> plan = AdjustmentSources::plan(m_db);
    if (!plan)
        return Status::failure(plan.error());
    const Result<QVector<ReplyRecord>> replies = AdjustmentSources::replies(m_db);
    if (!replies)
        return Status::failure(replies.error());
    const Result<QVector<AdjustmentRow>> rows = m_storage.rows();
    if (!rows)
        return Status::failure(rows.error());
    const Result<TimetableChanges> changes = TimetableAdjustment::fillIns(
        m_fillIns, rows.value(), timetables.value(), plan.value(), replies.value(), m_periods);
    if (!changes)
        return Status::failure(changes.error());
    if (Status s = TimetableAdjustment::apply(m_db, m_notifier, changes.value(), m_origin); !s)
        return s;
    return reload(true);
}

Status ChoiceAdjustment::exportTable(Table table, const QString& path) const
{
    switch (table) {
    case Table::One: {
        QVector<QStringList> cells;
        for (const AdjustmentRow& r : m_model.rows())
            cells << QStringList(std::begin(r.fields), std::end(r.fields));
        return AdjustmentExport::write(path, AdjustmentRow::fieldNames(), cells);
    }
    case Table::Two:
        return AdjustmentExport::write(path, SwapTable::headers(), m_swaps.cells());
    case Table::Three:
        return AdjustmentExport::write(path, FillInTable::headers(), m_fillIns.cells());
    }
    return {};
}

Result<RowSet> ChoiceAdjustment::studentTimetables() const
{
    return TimetableStorage(m_db).studentTable();
}

int ChoiceAdjustment::rowOfStudent(const RowSet& rows, const QString& name)
{
    const int field = rows.fieldIndex(u"姓名"_s);
    for (int r = 0; r < rows.rows.size(); ++r)
        if (rows.rows[r].value(field).toString() == name)
            return r;
    return -1;
}
