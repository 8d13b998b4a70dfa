/*
 * Carries out the steps of the choice-adjustment window over table one, which is stored through
 * m_storage and shown through m_model. Each edit writes through the storage and then reloads the
 * model, so the grid always shows what is stored. The check, pair-marking and number passes write
 * only the rows their outcome marks as changed. The two built tables stay in m_swaps and m_fillIns
 * until an update reads them, and each step replaces m_lookup with what it looked at. The updates
 * read every source, work the changes out in memory, keep a copy of the whole plan, and only then
 * apply.
 */
#include "selection/choiceadjustment.h"

#include "core/namerules.h"
#include "platform/keptplan.h"
#include "selection/adjustmentexport.h"
#include "selection/adjustmentlookup.h"
#include "selection/adjustmentsources.h"
#include "timetable/studenttimetablestorage.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdjustmentTables::signed_;

// m_model is made over m_storage, and the header declares m_storage first, so the storage already
// exists when the model takes it; that declaration order has to stay.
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
    // signed_ puts a blank where a sign would go, so 12 rows read "表一：学生选课志愿变更表( 12)人".
    return u"表一：学生选课志愿变更表("_s + signed_(m_model.rowCount()) + u")人"_s;
}

Status ChoiceAdjustment::reload(bool keepOrder)
{
    return m_model.reload(keepOrder);
}

Status ChoiceAdjustment::addRow()
{
    // A new row reloads keeping the current order, so rows already on screen do not move; deleting
    // and clearing reload in stored order.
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
    // A failed read also refuses, so imported rows are never mixed with rows already stored.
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

// Writes only the rows the outcome marks as changed; an empty list writes nothing, and a write
// failure replaces the message with the error.
Result<QString> written(const AdjustmentStorage& storage, const AdjustmentCheck::Outcome& outcome)
{
    if (!outcome.changed.isEmpty())
        if (Status s = storage.writeRows(outcome.changed); !s)
            return Result<QString>::failure(s.error());
    return outcome.message;
}

} // namespace

QSet<QString> ChoiceAdjustment::tableOneNames() const
{
    QSet<QString> names;
    // Folding each name the way NameRules::taken does lets the reply lookup match names folded the
    // same way; names that fold alike collapse into one entry.
    for (const AdjustmentRow& r : m_model.rows())
        names.insert(NameRules::taken(r.name()));
    return names;
}

void ChoiceAdjustment::lookUpTimetables(const TimetableChanges& changes)
{
    QSet<QString> numbers;
    for (const TimetableChanges::Timetable& t : changes.timetables)
        numbers.insert(t.number.trimmed());
    // If the timetables cannot be read, m_lookup silently keeps whatever it held before.
    if (const Result<RowSet> all = studentTimetables())
        m_lookup = AdjustmentLookup::timetables(all.value(), numbers);
}

Result<QString> ChoiceAdjustment::check()
{
    const Result<QVector<ReplyRecord>> replies = AdjustmentSources::replies(m_db);
    if (!replies)
        return Result<QString>::failure(replies.error());
    // The lookup is set before the check runs, so it still shows the replies even when writing
    // fails.
    m_lookup = AdjustmentLookup::replies(replies.value(), tableOneNames());
    const Result<QString> out = written(m_storage, AdjustmentCheck::checkTableOne(m_model.rows(), replies.value()));
    // Reloading keeps the order, so the grid shows the changed rows in place; a reload failure
    // replaces the check's message.
    if (Status s = reload(true); !s)
        return Result<QString>::failure(s.error());
    return out;
}

Result<QString> ChoiceAdjustment::markPairs()
{
    // Works on the model's rows alone; no replies are read.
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
    m_lookup = AdjustmentLookup::replies(replies.value(), tableOneNames());
    const Result<QString> out =
        written(m_storage, AdjustmentCheck::verifyNumbers(m_model.rows(), replies.value(), ask));
    if (Status s = reload(true); !s)
        return Result<QString>::failure(s.error());
    return out;
}

namespace {

// The plan and its students as the tables are built from them.
struct PlanStudents {
    QVector<PlanUnit> plan;
    AdjustmentStudents students;
};

// Both the plan and the replies must be read, because AdjustmentStudents is built over the two
// together; either failure returns its own error.
Result<PlanStudents> planStudents(const Database& db)
{
    const Result<QVector<PlanUnit>> plan = AdjustmentSources::plan(db);
    if (!plan)
        return Result<PlanStudents>::failure(plan.error());
    const Result<QVector<ReplyRecord>> replies = AdjustmentSources::replies(db);
    if (!replies)
        return Result<PlanStudents>::failure(replies.error());
    return PlanStudents{plan.value(), AdjustmentStudents(plan.value(), replies.value())};
}

// The units of the plan the table's students are in now, by their place in the plan.
template <typename Row>
QSet<int> unitsNow(const QVector<Row>& rows, const AdjustmentStudents& students)
{
    QSet<int> out;
    for (const Row& r : rows)
        out.insert(students.unitShownFor(r.number, r.name));
    return out;
}

} // namespace

Status ChoiceAdjustment::buildSwapTable()
{
    const Result<PlanStudents> read = planStudents(m_db);
    if (!read)
        return Status::failure(read.error());
    // The model is reloaded in stored order and then sorted by 互换, so the grid is left in pair
    // order along with table two.
    if (Status s = m_model.reload(false); !s)
        return s;
    m_model.sortBy({u"互换"_s});
    // Table two is built from the model's rows as sorted, not from a fresh read of storage.
    m_swaps = AdjustmentTables::swapTable(m_model.rows(), read->plan, read->students);
    const QSet<int> now = unitsNow(m_swaps.rows, read->students);
    m_lookup = AdjustmentLookup::units(read->plan, [&](int unit, const PlanUnit&) { return now.contains(unit); });
    return {};
}

Status ChoiceAdjustment::buildFillInTable()
{
    const Result<PlanStudents> read = planStudents(m_db);
    if (!read)
        return Status::failure(read.error());
    // Table three reads the stored rows directly, so the grid's order is left as it is.
    const Result<QVector<AdjustmentRow>> rows = m_storage.rows();
    if (!rows)
        return Status::failure(rows.error());
    // Replacing m_fillIns discards every fill-in the clerk had marked before.
    m_fillIns = AdjustmentTables::fillInTable(rows.value(), read->plan, read->students);
    const QSet<int> now = unitsNow(m_fillIns.rows, read->students);
    // A unit is shown when a student is in it now (by plan position) or when it is some row's
    // moving or staying target (by unit id).
    m_lookup = AdjustmentLookup::units(read->plan, [&](int unit, const PlanUnit& u) {
        return now.contains(unit) || std::any_of(m_fillIns.rows.cbegin(), m_fillIns.rows.cend(), [&](const FillInTable::Row& r) {
                   return r.moving.unit == u.id || r.staying.unit == u.id;
               });
    });
    return {};
}

QString ChoiceAdjustment::swapCaption() const
{
    const QString caption = u"表二：学生课表成对互换统计"_s;
    // The count is added only once the table is built, so an unbuilt table shows the bare title.
    return m_swaps.built ? caption + u'(' + signed_(int(m_swaps.rows.size())) + u")人"_s : caption;
}

QString ChoiceAdjustment::fillInCaption() const
{
    const QString caption = u"表三：学生课表调整统计"_s;
    return m_fillIns.built ? caption + u'(' + signed_(int(m_fillIns.rows.size())) + u")人"_s : caption;
}

Result<QString> ChoiceAdjustment::fillInQuestion() const
{
    // A non-empty refusal from TimetableAdjustment::fillInRefusal stops the question; otherwise it
    // states how many rows carry a fill-in.
    if (const QString refusal = TimetableAdjustment::fillInRefusal(m_fillIns); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    return QString(u"表三内共有"_s + signed_(m_fillIns.filledCount())
        + u" 名学生标记了补进。每名学生将改用目标单元（或无走班级）内未经调整的同班学生的课表，"
          u"从原单元的学生名单移入目标单元的学生名单（两单元的学生数随之增减），其选课回信中的志愿和导师班也改为新值。"
          u"若有任何一名学生无法完成，则不作任何改动并说明原因。继续吗？"_s);
}

namespace {

// The mark that KeptPlan::keep gets for the copy it makes before either update.
const QString kKeptMark = u"调整前"_s;

// Said before either update: the copy is the backup of the whole school's student timetables the
// questions ask for, and of the replies and unit lists the updates rewrite with them.
QString keptFirst()
{
    return u"更新之前，本系统先把整个排课方案（含全校原学生课表、选课回信和分层计划）复制一份留存在数据文件夹中。\n"_s;
}

} // namespace

QString ChoiceAdjustment::swapQuestion()
{
    return keptFirst()
        + u"本操作针对表二内的配对成功的学生，将其课表[系统内原来排定的学生课表]进行互换。所以本操作进行后 系统学生课表方案会发生变化，"
          u"建议先对表二内容进行备份[备份方法导出EXCEL保存]，对全校原学生课表也进行备份。"
          u"每对学生互换课表的同时，其选课回信中的志愿、导师班、固二和走班也一并互换，分层计划中两人所在教学单元的学生名单也互换，"
          u"使学生课表、选课回信和分层计划保持一致；若有任何一对无法完成，则不作任何改动并说明原因。"
          u"确认已进行备份，现在开始更新操作吗？"_s;
}

QString ChoiceAdjustment::fillInWarning()
{
    return keptFirst()
        + u"本操作针对表三内的补进标记的学生，将其课表[系统内原来排定的学生课表]进行调整（改为目标班课表）。所以本操作进行后 "
          u"系统学生课表方案会发生变化，建议先对表三内容进行备份[备份方法导出EXCEL保存]，对全校原学生课表也进行备份，"
          u"确认已进行备份，现在开始更新操作吗？"_s;
}

// Both updates read the same sources once, work the changes out in memory and write them whole.
template <typename WorkOut>
Result<QString> ChoiceAdjustment::updateTimetables(WorkOut workOut, const QString& action)
{
    using Out = Result<QString>;
    // All four sources are read before anything is written; any failure here returns before a copy
    // exists.
    const auto timetables = AdjustmentSources::timetables(m_db);
    if (!timetables)
        return Out::failure(timetables.error());
    const Result<QVector<PlanUnit>> plan = AdjustmentSources::plan(m_db);
    if (!plan)
        return Out::failure(plan.error());
    const Result<QVector<ReplyRecord>> replies = AdjustmentSources::replies(m_db);
    if (!replies)
        return Out::failure(replies.error());
    const Result<QVector<AdjustmentRow>> rows = m_storage.rows();
    if (!rows)
        return Out::failure(rows.error());
    // The changes are worked out in memory, so a refusal from workOut leaves the database and the
    // folder as they were.
    const Result<TimetableChanges> changes = workOut(rows.value(), timetables.value(), plan.value(), replies.value());
    if (!changes)
        return Out::failure(changes.error());
    // The copy comes before the apply; if copying fails, the message says the student timetables
    // were not changed.
    const Result<QString> copy = KeptPlan::keep(m_db, kKeptMark, action);
    if (!copy)
        return Out::failure(u"学生课表未作修改："_s + copy.error());
    // When the apply fails, the copy is removed so no copy of an unchanged plan is left behind.
    if (Status s = TimetableAdjustment::apply(m_db, m_notifier, changes.value(), m_origin); !s) {
        QDir(*copy).removeRecursively();
        return Out::failure(s.error());
    }
    // The message names the copy folder in native separators and adds how to take it back.
    const QString kept = u"更新之前的整个排课方案已完整复制到文件夹“"_s + QDir::toNativeSeparators(*copy) + u"”中。"_s
        + KeptPlan::takeBack(*copy, m_db.path());
    // Either message below names the copy.
    KeptPlan::told(*copy);
    // The lookup becomes the timetables just written.
    lookUpTimetables(changes.value());
    // A reload failure still carries the copy message, so the clerk learns where the copy is.
    if (Status s = reload(true); !s)
        return Out::failure(s.error() + u'\n' + kept);
    return kept;
}

Result<QString> ChoiceAdjustment::updateFromSwaps()
{
    // The lambda captures this, so it reads m_swaps and m_periods when the update runs, not when
    // the lambda is made.
    return updateTimetables([this](const auto& rows, const auto& timetables, const auto& plan, const auto& replies) {
        return TimetableAdjustment::swaps(m_swaps, rows, timetables, plan, replies, m_periods);
    }, u"按表二更新学生课表"_s);
}

Result<QString> ChoiceAdjustment::updateFromFillIns()
{
    return updateTimetables([this](const auto& rows, const auto& timetables, const auto& plan, const auto& replies) {
        return TimetableAdjustment::fillIns(m_fillIns, rows, timetables, plan, replies, m_periods);
    }, u"按表三更新学生课表"_s);
}

Status ChoiceAdjustment::exportTable(Table table, const QString& path) const
{
    switch (table) {
    case Table::One: {
        QVector<QStringList> cells;
        // Table one is exported in the model's current order, each row's fields as stored.
        for (const AdjustmentRow& r : m_model.rows())
            cells << QStringList(std::begin(r.fields), std::end(r.fields));
        return AdjustmentExport::write(path, AdjustmentRow::fieldNames(), cells);
    }
    case Table::Two:
        return AdjustmentExport::write(path, SwapTable::headers(), m_swaps.cells());
    case Table::Three:
        return AdjustmentExport::write(path, FillInTable::headers(), m_fillIns.cells());
    }
    // Reached only for a value outside the three tables; nothing is written.
    return {};
}

Result<RowSet> ChoiceAdjustment::studentTimetables() const
{
    return StudentTimetableStorage(m_db).studentTable();
}

// Compares the 姓名 field exactly, without trimming or folding, and returns the first row that
// matches.
int ChoiceAdjustment::rowOfStudent(const RowSet& rows, const QString& name)
{
    const int field = rows.fieldIndex(u"姓名"_s);
    for (int r = 0; r < rows.rows.size(); ++r)
        if (rows.rows[r].value(field).toString() == name)
            return r;
    return -1;
}
