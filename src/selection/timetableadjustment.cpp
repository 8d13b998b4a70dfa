#include "selection/timetableadjustment.h"

#include "choicetables/replystorage.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "platform/tables.h"
#include "selection/adjustmentsources.h"
#include "timetable/studenttimetablestorage.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace TimetableAdjustment {

QString swapMarker()
{
    return u"换/"_s;
}

QString copyMarker()
{
    return u"抄/"_s;
}

namespace {

// Every write of an adjustment finds its student by his name, in 学生课表, 选课回信 and the units'
// lists alike: a name two students of 选课回信 share would change both, so it is refused first.
QString namesakeRefusal(const QString& name, qsizetype students)
{
    return name + u" 在选课回信中有 "_s + QString::number(students) + u" 名同名学生，无法确定调整的是哪一名。"_s
        + UnitMembership::namesakeAdvice();
}

bool anyMarked(const QHash<QString, StudentTimetable>& timetables, const QString& marker)
{
    for (const StudentTimetable& t : timetables)
        if (t.marked(marker))
            return true;
    return false;
}

// The source's week as the student's new rows: home class and lessons, with the marker.
TimetableChanges::Timetable copied(const QString& student, const StudentTimetable& source, int periods,
                                   const QString& marker)
{
    TimetableChanges::Timetable out{student, {}};
    for (int p = 1; p <= periods; ++p) {
        const QStringList row = source.period(p);   // 学号, 姓名, 导师班, 节序, 周一…周日, 备注
        QStringList values{row.value(2)};
        values << row.mid(4, 7) << marker;
        out.periods << values;
    }
    return out;
}

QString removed(QString list, const QString& name)
{
    return list.replace(u'/' + name + u'/', u"/"_s);
}

QString added(const QString& list, const QString& name)
{
    if (list.isEmpty())
        return u'/' + name + u'/';
    return (list.endsWith(u'/') ? list : list + u'/') + name + u'/';
}

} // namespace

namespace {

// A name in a unit's list replaced by another, as a whole element.
QString renamed(QString list, const QString& from, const QString& to)
{
    return list.replace(u'/' + from + u'/', u'/' + to + u'/');
}

} // namespace

Result<TimetableChanges> swaps(const SwapTable& table, const QVector<AdjustmentRow>& tableOne,
                               const QHash<QString, StudentTimetable>& timetables, const QVector<PlanUnit>& plan,
                               const QVector<ReplyRecord>& replies, int periods)
{
    using R = Result<TimetableChanges>;
    if (timetables.isEmpty())
        return R::failure(u"当前系统排课方案的学生课表数据为空,无法进行课表对换!"_s);
    if (anyMarked(timetables, swapMarker()))
        return R::failure(u"当前学生课表已经过互换调整!不能重复进行互换操作。若确有需要重新进行调整，请先回到主窗口重新导出新的初始学生课表后再回到本窗进行。"_s);
    if (!table.built)
        return R::failure(u"表二内，列数据缺失，请先生成表二。"_s);
    const QHash<QString, QVector<ReplyRecord>> byName = AdjustmentSources::byName(replies);
    const QString stop = u"互换操作终止，学生课表未作任何改动。"_s;
    QSet<QString> seen;
    for (const SwapTable::Row& r : table.rows) {
        if (!timetables.value(r.name).complete(periods))
            return R::failure(u"当前系统学生课表内未发现"_s + r.name + u" 完整的课表！"_s + stop);
        if (!byName.contains(r.name))
            return R::failure(r.name + u" 在选课回信内不存在！"_s + stop);
        if (const qsizetype shared = byName.value(r.name).size(); shared > 1)
            return R::failure(namesakeRefusal(r.name, shared) + stop);
        if (seen.contains(r.name))
            return R::failure(r.name + u" 在表二内不止一次配对，无法确定与谁互换！"_s + stop);
        seen.insert(r.name);
    }
    TimetableChanges changes;
    QVector<PlanUnit> units = plan;
    for (int i = 0; i + 1 < table.rows.size(); i += 2) {
        const SwapTable::Row* pair[2] = {&table.rows[i], &table.rows[i + 1]};
        for (int k = 0; k < 2; ++k) {
            const QString& name = pair[k]->name;
            const QString& partner = pair[1 - k]->name;
            changes.timetables << copied(name, timetables.value(partner), periods, swapMarker() + partner);
            // A copy: the list value() hands back lives only until the end of this statement.
            const ReplyRecord theirs = byName.value(partner).first();
            changes.replies << TimetableChanges::Reply{name, theirs.choice, theirs.homeClass, theirs.fixedTwo, theirs.place};
            for (AdjustmentRow row : tableOne)
                if (row.name() == name && row.pair() == pair[k]->pair) {
                    row.set(AdjustmentRow::HomeClass, theirs.homeClass);
                    changes.rows << row;
                }
        }
        // Each takes the other's place in every unit that lists only one of them.
        const QString& a = pair[0]->name;
        const QString& b = pair[1]->name;
        for (PlanUnit& u : units) {
            if (u.lists(a) == u.lists(b))
                continue;
            u.list = u.lists(a) ? renamed(u.list, a, b) : renamed(u.list, b, a);
        }
    }
    for (int i = 0; i < units.size(); ++i)
        if (units[i].list != plan[i].list)
            changes.units << TimetableChanges::Unit{units[i].id, units[i].list, units[i].count};
    return changes;
}

namespace {

const PlanUnit* unitOf(const QVector<PlanUnit>& plan, qint64 id)
{
    for (const PlanUnit& u : plan)
        if (u.id == id)
            return &u;
    return nullptr;
}

// A member of the unit whose stored week is the unit's own: taught in the unit's class, with a
// complete timetable, never adjusted and not adjusted now.
const StudentTimetable* unitWeek(const PlanUnit& unit, const QHash<QString, StudentTimetable>& timetables,
                                 const QSet<QString>& moving, int periods)
{
    for (const QString& name : unit.names()) {
        if (moving.contains(name))
            continue;
        const auto it = timetables.constFind(name);
        if (it == timetables.cend() || !it->complete(periods) || it->marked(swapMarker()) || it->marked(copyMarker()))
            continue;
        if (it->homeClass().trimmed() == unit.className().trimmed())
            return &*it;
    }
    return nullptr;
}

} // namespace

QString fillInRefusal(const FillInTable& table)
{
    return table.built ? QString() : u"表三尚未生成数据，请先生成表三。"_s;
}

Result<TimetableChanges> fillIns(const FillInTable& table, const QVector<AdjustmentRow>& tableOne,
                                 const QHash<QString, StudentTimetable>& timetables, const QVector<PlanUnit>& plan,
                                 const QVector<ReplyRecord>& replies, int periods)
{
    using R = Result<TimetableChanges>;
    if (const QString refusal = fillInRefusal(table); !refusal.isEmpty())
        return R::failure(refusal);
    if (anyMarked(timetables, copyMarker()))
        return R::failure(u"系统内学生课表 已经 经过了志愿调整操作。不能重复再进行！（若重新进行，先得重新导出初始学生课表）"_s);
    if (table.filledCount() == 0)
        return R::failure(u"表三内没有补进标记的学生，学生课表未作改动。"_s);

    QSet<QString> moving;
    for (const FillInTable::Row& r : table.rows)
        if (r.fillIn != FillInTable::FillIn::None) {
            if (moving.contains(r.name))
                return R::failure(r.name + u" 在表三内补进了不止一次！补进操作终止，学生课表未作任何改动。"_s);
            moving.insert(r.name);
        }
    QHash<QString, qsizetype> replied;
    for (const ReplyRecord& r : replies)
        ++replied[r.name];

    QVector<PlanUnit> units = plan;   // lists and counts as the run leaves them
    TimetableChanges changes;
    for (const FillInTable::Row& r : table.rows) {
        if (r.fillIn == FillInTable::FillIn::None)
            continue;
        const FillInTable::Target& target = r.fillIn == FillInTable::FillIn::Moving ? r.moving : r.staying;
        const QString stop = u"补进操作终止，学生课表未作任何改动。"_s;
        const PlanUnit* unit = unitOf(plan, target.unit);
        if (!unit)
            return R::failure(r.name + u" 的补进目标 "_s + target.description + u" 在分层计划内已不存在！请重新生成表三。"_s + stop);
        if (!timetables.value(r.name).complete(periods))
            return R::failure(u"当前系统学生课表内未发现"_s + r.name + u" 完整的课表！"_s + stop);
        if (!replied.contains(r.name))
            return R::failure(r.name + u" 在选课回信内不存在！"_s + stop);
        if (const qsizetype shared = replied.value(r.name); shared > 1)
            return R::failure(namesakeRefusal(r.name, shared) + stop);
        const StudentTimetable* source = unitWeek(*unit, timetables, moving, periods);
        if (!source)
            return R::failure(u"目标单元 "_s + unit->description + u"（"_s + unit->className() + u"）内没有未经调整、导师班为 "_s
                              + unit->className() + u" 且课表完整的学生，无法为 "_s + r.name + u" 生成课表！"_s + stop);
        changes.timetables << copied(r.name, *source, periods, copyMarker() + source->name);
        for (PlanUnit& u : units) {
            if (u.id != unit->id && u.lists(r.name)) {
                u.list = removed(u.list, r.name);
                u.count -= 1;
            }
        }
        for (PlanUnit& u : units)
            if (u.id == unit->id && !u.lists(r.name)) {
                u.list = added(u.list, r.name);
                u.count += 1;
            }
        changes.replies << TimetableChanges::Reply{r.name, r.choice, unit->className(), unit->fixedTwo, unit->place};
        for (AdjustmentRow row : tableOne)
            if (row.name() == r.name && row.pair() == u"0"_s && row.choice() == r.choice) {
                row.set(AdjustmentRow::HomeClass, unit->className());
                changes.rows << row;
            }
    }
    for (int i = 0; i < units.size(); ++i)
        if (units[i].list != plan[i].list || units[i].count != plan[i].count)
            changes.units << TimetableChanges::Unit{units[i].id, units[i].list, units[i].count};
    return changes;
}

Status apply(const Database& db, ChangeNotifier* notifier, const TimetableChanges& changes, const void* origin)
{
    const QSqlDatabase sql = db.connection();
    Transaction t(sql);
    if (Status done = t.started(u"无法开始写入学生课表。"_s); !done)
        return done;
    const StudentTimetableStorage storage(db, notifier, origin);
    for (const TimetableChanges::Timetable& w : changes.timetables)
        for (int p = 0; p < w.periods.size(); ++p)
            if (Status s = storage.rewriteStudentPeriod(w.student, p + 1, w.periods[p]); !s)
                return s;
    const UnitPlanStorage plan(sql);
    for (const TimetableChanges::Unit& u : changes.units)
        if (Status s = plan.rewriteList(u.id, u.list, u.count); !s)
            return s;
    const ReplyStorage replies(sql);
    for (const TimetableChanges::Reply& r : changes.replies)
        if (Status s = replies.rewriteChoice({{}, r.name, r.homeClass, r.choice, r.fixedTwo, r.place}); !s)
            return s;
    const AdjustmentStorage rows(db, nullptr);
    for (const AdjustmentRow& row : changes.rows)
        if (Status s = rows.updateRow(row); !s)
            return Status::failure(u"写入学生选课志愿变更表失败："_s + s.error());
    if (Status done = t.commit(u"学生课表没有更新：无法保存。"_s); !done)
        return done;
    QSet<QString> alsoWritten;
    if (!changes.units.isEmpty())
        alsoWritten << Tables::UnitPlan;
    if (!changes.replies.isEmpty())
        alsoWritten << Tables::Replies;
    if (!changes.rows.isEmpty())
        alsoWritten << Tables::Adjustments;
    storage.announce(alsoWritten);
    return {};
}

} // namespace TimetableAdjustment
