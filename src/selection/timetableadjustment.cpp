/*
 * Works out in memory what an exchange of pairs (table two) or a fill-in (table three) does to
 * student timetables, to unit lists and head counts of the plan, to rows of 选课回信 and to table
 * one's rows, then writes it. swaps and fillIns first walk every row of their table and refuse the
 * whole request at the first bad one. They then build a TimetableChanges from copied weeks, a
 * PlanEdits and per-student reply and row updates. Before returning, readBackRefusal replays the
 * changes on copies of the plan and replies to confirm each moved student would be found in his
 * intended unit. apply writes an accepted result in one transaction and announces it; the markers
 * it leaves in 备注 make a second run of the same update refuse.
 */
#include "selection/timetableadjustment.h"

#include "choicetables/replystorage.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/namerules.h"
#include "platform/tables.h"
#include "selection/adjustmentsources.h"
#include "selection/adjustmentstudents.h"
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

using Finding = UnitMembership::Finding;

// True at the first timetable carrying the marker; an empty hash gives false.
bool anyMarked(const QHash<QString, StudentTimetable>& timetables, const QString& marker)
{
    for (const StudentTimetable& t : timetables)
        if (t.marked(marker))
            return true;
    return false;
}

// The source's week as the student's new rows: home class and lessons, with the marker.
TimetableChanges::Timetable copied(const StudentTimetable& student, const StudentTimetable& source, int periods,
                                   const QString& marker)
{
    // For each period the source row's home class (column 2) and its seven day columns (4 to 10)
    // are taken, and the marker replaces 备注. With complete rows each period gets nine values.
    TimetableChanges::Timetable out{student.number, {}};
    for (int p = 1; p <= periods; ++p) {
        const QStringList row = source.period(p);   // 学号, 姓名, 导师班, 节序, 周一…周日, 备注
        QStringList values{row.value(2)};
        values << row.mid(4, 7) << marker;
        out.periods << values;
    }
    return out;
}

// The lists and head counts of the plan as an update leaves them, each list edited at the places
// its pieces had before the update.
class PlanEdits {
public:
    // m_plan is a reference to the caller's vector, so a PlanEdits must not outlive it. Lists and
    // counts are indexed exactly like the plan.
    explicit PlanEdits(const QVector<PlanUnit>& plan) : m_plan(plan)
    {
        for (const PlanUnit& u : plan) {
            m_lists << UnitMembership::Edit(u.list);
            m_counts << u.count;
        }
    }
    void replace(int unit, int piece, const QString& name) { m_lists[unit].replace(piece, name); }
    // The student leaves the piece that named him in `from` (none: no unit listed him) for the
    // end of the list of `to`, both head counts following.
    void move(int from, int piece, int to, const QString& name)
    {
        // A student no unit listed (None) only adds to the target; nothing is removed or
        // decremented.
        if (from != UnitMembership::None) {
            m_lists[from].remove(piece);
            m_counts[from] -= 1;
        }
        m_lists[to].append(name);
        m_counts[to] += 1;
    }
    QVector<TimetableChanges::Unit> changed() const
    {
        QVector<TimetableChanges::Unit> out;
        // Only units whose list text or head count differ from the plan are reported. A swap keeps
        // counts equal, so only its lists can differ.
        for (int i = 0; i < m_plan.size(); ++i)
            if (const QString list = m_lists[i].text(); list != m_plan[i].list || m_counts[i] != m_plan[i].count)
                out << TimetableChanges::Unit{m_plan[i].id, list, m_counts[i]};
        return out;
    }

private:
    const QVector<PlanUnit>& m_plan;
    QVector<UnitMembership::Edit> m_lists;
    QVector<int> m_counts;
};

// A student an update moves, and the unit (its place in the plan) his new list is meant to be.
struct Moved {
    QString who;
    QString number;
    qint64 reply = 0;
    int unit = UnitMembership::None;
};

// Why the plan and 选课回信 as the changes leave them would not give each moved student the unit
// meant for him (a namesake of his new class, say); empty when they would.
QString readBackRefusal(const QVector<PlanUnit>& plan, const QVector<ReplyRecord>& replies,
                        const TimetableChanges& changes, const QVector<Moved>& moved)
{
    // Works on copies. Changed lists are laid over units with the same id, and changed reply
    // fields over replies with the same id; plan and replies themselves stay untouched.
    QVector<PlanUnit> units = plan;
    for (const TimetableChanges::Unit& c : changes.units)
        for (PlanUnit& u : units)
            if (u.id == c.id)
                u.list = c.list;
    QVector<ReplyRecord> rows = replies;
    for (const TimetableChanges::Reply& c : changes.replies)
        for (ReplyRecord& r : rows)
            if (r.id == c.id) {
                r.choice = c.choice;
                r.homeClass = c.homeClass;
                r.fixedTwo = c.fixedTwo;
                r.place = c.place;
            }
    const UnitMembership after(UnitMembership::listings(units), rows);
    for (const Moved& m : moved) {
        // Students with no intended unit pass, as do those whose 学号 resolves to it. Only the first
        // failing student is reported.
        if (m.unit == UnitMembership::None || after.unitOf(m.number) == m.unit)
            continue;
        // The explanation is limited to these findings about his reply; when none apply, the
        // message ends without a dash.
        const QStringList lines = after.linesAbout(m.reply, {Finding::Namesakes, Finding::ListedTwice, Finding::NoNumber,
                                                            Finding::NumberShared, Finding::Unlisted});
        return m.who + u" 调整后，走班单元 "_s + units[m.unit].description + u"（"_s + units[m.unit].className()
            + u"）的学生名单将无法确定是该生"_s + (lines.isEmpty() ? QString() : u"——"_s + lines.join(u"；"_s));
    }
    return {};
}

// The name a list is given for a student: his name in 选课回信, in the form a door stores it.
QString listedName(const ReplyRecord& reply)
{
    return NameRules::taken(reply.name);
}

} // namespace

Result<TimetableChanges> swaps(const SwapTable& table, const QVector<AdjustmentRow>& tableOne,
                               const QHash<QString, StudentTimetable>& timetables, const QVector<PlanUnit>& plan,
                               const QVector<ReplyRecord>& replies, int periods)
{
    using R = Result<TimetableChanges>;
    // Cheap whole-request refusals come first, before any row is examined.
    if (timetables.isEmpty())
        return R::failure(u"当前系统排课方案的学生课表数据为空,无法进行课表对换!"_s);
    if (anyMarked(timetables, swapMarker()))
        return R::failure(u"当前学生课表已经过互换调整!不能重复进行互换操作。若确有需要重新进行调整，请先回到主窗口重新导出新的初始学生课表后再回到本窗进行。"_s);
    if (!table.built)
        return R::failure(u"表二内，列数据缺失，请先生成表二。"_s);
    // Every row is validated in this first pass, before anything is built, so a refusal leaves no
    // partial changes behind.
    const AdjustmentStudents students(plan, replies);
    const QString stop = u"互换操作终止，学生课表未作任何改动。"_s;
    QSet<QString> seen;
    for (const SwapTable::Row& r : table.rows) {
        const QString number = r.number.trimmed();
        if (const QString refusal = students.refusal(number, r.name); !refusal.isEmpty())
            return R::failure(refusal + stop);
        const QString who = AdjustmentStudents::who(r.name, number);
        if (!timetables.value(number).complete(periods))
            return R::failure(u"当前系统学生课表内未发现"_s + who + u" 完整的课表！"_s + stop);
        // A 学号 in two rows would make the partner ambiguous, so the second occurrence refuses.
        if (seen.contains(number))
            return R::failure(who + u" 在表二内不止一次配对，无法确定与谁互换！"_s + stop);
        seen.insert(number);
    }
    TimetableChanges changes;
    PlanEdits edits(plan);
    QVector<Moved> moved;
    // Rows are paired as 0 with 1, 2 with 3, and so on; an odd last row has no partner and is left
    // out.
    for (int i = 0; i + 1 < table.rows.size(); i += 2) {
        const SwapTable::Row* pair[2] = {&table.rows[i], &table.rows[i + 1]};
        const QString numbers[2] = {pair[0]->number.trimmed(), pair[1]->number.trimmed()};
        const ReplyRecord* own[2] = {students.reply(numbers[0]), students.reply(numbers[1])};
        const int units[2] = {students.unitOf(numbers[0]), students.unitOf(numbers[1])};
        // Student k takes the other's week (marked with the other's name), the other's choice
        // fields in 选课回信, and the other's unit as his intended one.
        for (int k = 0; k < 2; ++k) {
            const ReplyRecord& theirs = *own[1 - k];
            changes.timetables << copied(timetables.value(numbers[k]), timetables.value(numbers[1 - k]), periods,
                                         swapMarker() + pair[1 - k]->name);
            changes.replies << TimetableChanges::Reply{own[k]->id, theirs.choice, theirs.homeClass, theirs.fixedTwo,
                                                       theirs.place};
            // The row is a copy, so tableOne is untouched. Only rows of student k whose pair
            // matches his pair in table two are edited and collected.
            for (AdjustmentRow row : tableOne)
                if (row.value(AdjustmentRow::Number).trimmed() == numbers[k] && row.pair() == pair[k]->pair) {
                    row.set(AdjustmentRow::HomeClass, theirs.homeClass);
                    changes.rows << row;
                }
            moved << Moved{AdjustmentStudents::who(pair[k]->name, numbers[k]), numbers[k], own[k]->id, units[1 - k]};
        }
        // Each takes the other's place, at the piece of the list that named the other.
        if (units[0] != units[1])
            for (int k = 0; k < 2; ++k)
                if (units[k] != UnitMembership::None)
                    edits.replace(units[k], students.pieceOf(numbers[k]), listedName(*own[1 - k]));
    }
    changes.units = edits.changed();
    if (const QString refusal = readBackRefusal(plan, replies, changes, moved); !refusal.isEmpty())
        return R::failure(refusal + u"。"_s + stop);
    return changes;
}

namespace {

// The plan position of the unit with this id, or None when no unit has it.
int unitIndex(const QVector<PlanUnit>& plan, qint64 id)
{
    for (int i = 0; i < plan.size(); ++i)
        if (plan[i].id == id)
            return i;
    return UnitMembership::None;
}

// A member of the unit whose stored week is the unit's own: taught in the unit's class, with a
// complete timetable, never adjusted and not adjusted now.
const StudentTimetable* unitWeek(const QVector<UnitMembership::Student>& members, const QString& className,
                                 const QHash<QString, StudentTimetable>& timetables, const QSet<QString>& moving,
                                 int periods)
{
    // Students moving in this update, students without a complete timetable and students already
    // marked by either update are skipped. The first remaining member whose trimmed home class
    // equals the unit's class supplies the week.
    for (const UnitMembership::Student& s : members) {
        if (moving.contains(s.number))
            continue;
        const auto it = timetables.constFind(s.number);
        if (it == timetables.cend() || !it->complete(periods) || it->marked(swapMarker()) || it->marked(copyMarker()))
            continue;
        if (it->homeClass().trimmed() == className.trimmed())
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
    // A table with no filled-in row is refused instead of writing an empty update.
    if (table.filledCount() == 0)
        return R::failure(u"表三内没有补进标记的学生，学生课表未作改动。"_s);

    const AdjustmentStudents students(plan, replies);
    const QString stop = u"补进操作终止，学生课表未作任何改动。"_s;
    // All filled-in 学号 are collected before any change is built. This rejects duplicates, and it
    // keeps unitWeek from copying a week from someone who moves in this same update.
    QSet<QString> moving;   // 学号
    for (const FillInTable::Row& r : table.rows)
        if (r.fillIn != FillInTable::FillIn::None) {
            const QString number = r.number.trimmed();
            // An empty 学号 is refused with the message that students.refusal gives for it.
            if (number.isEmpty())
                return R::failure(students.refusal(number, r.name) + stop);
            if (moving.contains(number))
                return R::failure(AdjustmentStudents::who(r.name, number) + u" 在表三内补进了不止一次！"_s + stop);
            moving.insert(number);
        }

    TimetableChanges changes;
    PlanEdits edits(plan);
    QVector<Moved> moved;
    for (const FillInTable::Row& r : table.rows) {
        if (r.fillIn == FillInTable::FillIn::None)
            continue;
        // The fill-in kind picks which of the row's two targets is used.
        const FillInTable::Target& target = r.fillIn == FillInTable::FillIn::Moving ? r.moving : r.staying;
        const QString number = r.number.trimmed();
        const QString who = AdjustmentStudents::who(r.name, number);
        // The target is looked up by id in the current plan, since the unit may have gone since
        // table three was built.
        const int to = unitIndex(plan, target.unit);
        if (to == UnitMembership::None)
            return R::failure(who + u" 的补进目标 "_s + target.description + u" 在分层计划内已不存在！请重新生成表三。"_s + stop);
        const PlanUnit& unit = plan[to];
        if (const QString refusal = students.refusal(number, r.name); !refusal.isEmpty())
            return R::failure(refusal + stop);
        if (!timetables.value(number).complete(periods))
            return R::failure(u"当前系统学生课表内未发现"_s + who + u" 完整的课表！"_s + stop);
        // The week comes from the target unit's members as they stand before this update's edits.
        const StudentTimetable* source = unitWeek(students.students(to), unit.className(), timetables, moving, periods);
        if (!source)
            return R::failure(u"目标单元 "_s + unit.description + u"（"_s + unit.className() + u"）内没有未经调整、导师班为 "_s
                              + unit.className() + u" 且课表完整的学生，无法为 "_s + who + u" 生成课表！"_s + stop);
        changes.timetables << copied(timetables.value(number), *source, periods, copyMarker() + source->name);
        const ReplyRecord& own = *students.reply(number);
        // Joining the unit already listing him leaves every list alone. Otherwise he leaves his
        // old piece (if any) and is appended to the target.
        if (const int from = students.unitOf(number); from != to)
            edits.move(from, students.pieceOf(number), to, listedName(own));
        // The choice comes from table three's row; the home class, 固二 and 走班 come from the target
        // unit.
        changes.replies << TimetableChanges::Reply{own.id, r.choice, unit.className(), unit.fixedTwo, unit.place};
        for (AdjustmentRow row : tableOne)
            if (row.value(AdjustmentRow::Number).trimmed() == number && row.pair() == u"0"_s && row.choice() == r.choice) {
                row.set(AdjustmentRow::HomeClass, unit.className());
                changes.rows << row;
            }
        moved << Moved{who, number, own.id, to};
    }
    changes.units = edits.changed();
    if (const QString refusal = readBackRefusal(plan, replies, changes, moved); !refusal.isEmpty())
        return R::failure(refusal + u"。"_s + stop);
    return changes;
}

Status apply(const Database& db, ChangeNotifier* notifier, const TimetableChanges& changes, const void* origin)
{
    // Any failed write below returns before the commit is reached.
    Transaction t(db.connection());
    if (Status done = t.started(u"无法开始写入学生课表。"_s); !done)
        return done;
    const StudentTimetableStorage storage(db, notifier, origin);
    // Period lists are stored from index 0, while periods are numbered from 1.
    for (const TimetableChanges::Timetable& w : changes.timetables)
        for (int p = 0; p < w.periods.size(); ++p)
            if (Status s = storage.rewriteStudentPeriod(w.number, p + 1, w.periods[p]); !s)
                return s;
    const UnitPlanStorage plan(db);
    for (const TimetableChanges::Unit& u : changes.units)
        if (Status s = plan.rewriteList(u.id, u.list, u.count); !s)
            return s;
    const ReplyStorage replies(db);
    for (const TimetableChanges::Reply& r : changes.replies)
        if (Status s = replies.rewriteChoice(r.id, r.choice, r.homeClass, r.fixedTwo, r.place); !s)
            return s;
    const AdjustmentStorage rows(db, nullptr);
    for (const AdjustmentRow& row : changes.rows)
        if (Status s = rows.updateRow(row); !s)
            return Status::failure(u"写入学生选课志愿变更表失败："_s + s.error());
    // Announcement happens only after a successful commit.
    if (Status done = t.commit(u"学生课表没有更新：无法保存。"_s); !done)
        return done;
    // The timetable storage announces once, naming each other table that actually received writes;
    // empty change lists leave their table out.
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
