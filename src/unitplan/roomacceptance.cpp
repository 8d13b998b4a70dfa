/*
 * Turns a room planner's listing into edits of the unit plan's records and words the questions
 * asked before a plan is accepted. Listing rows are matched to records by id. Only the first
 * unitRows rows count, and a row with a blank place or an id absent from the records is passed
 * over. movingChanges sets 上课地点 for plan 1 or 2; for plan 2 it also appends guest marks to the
 * home class's 授课教师. sharedRoomQuestion applies those changes to a copy and checks the result.
 * academicChanges fills one academic-test place, keeping places already written. Nothing is stored
 * here; callers receive PlanCellChange lists.
 */
#include "unitplan/roomacceptance.h"

#include "choicetables/planlayout.h"
#include "core/namerules.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;
using PlanLayout::Position;

namespace RoomAcceptance {

namespace {

int planIndex(Plan plan)
{
    // Plan::Second reads the listing's second place; any other plan reads the first.
    return plan == Plan::Second ? 1 : 0;
}

QHash<qint64, int> indexById(const QVector<PlanRecord>& records)
{
    QHash<qint64, int> out;
    for (int i = 0; i < records.size(); ++i)
        out.insert(records[i].id, i);
    return out;
}

// The administrative-class unit of the class a place names (年级 then 班别), first in order.
int homeUnitOf(const QVector<PlanRecord>& records, const QString& place)
{
    // The grade is compared as stored; the class label is compared trimmed on both sides.
    const auto [grade, label] = NameRules::splitClassName(place.trimmed());
    for (int i = 0; i < records.size(); ++i) {
        const PlanRecord& r = records[i];
        if (PlanLayout::isAdministrative(r.text(Position::UnitName)) && r.text(Position::Grade) == grade
            && r.text(Position::Section).trimmed() == label)
            return i;
    }
    return -1;
}

// A unit as the clerk finds it in the plan: its class and its name.
QString unitLabel(const PlanRecord& r)
{
    return RoomPlanner::classOf(r) + u"（"_s + r.text(Position::UnitName).trimmed() + u"）"_s;
}

bool holdsMark(const QString& text, const QString& mark)
{
    // A mark counts only where the text ends right after it or the next mark's '+' follows. So
    // "+5物" is found in "+5物+3化" but not in "+5物理".
    for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
        const qsizetype end = at + mark.size();
        if (end == text.size() || text.at(end) == u'+')
            return true;
    }
    return false;
}

} // namespace

QString choosePlanMessage()
{
    return u"请选定方案！"_s;
}

QString confirmQuestion(Plan plan)
{
    if (plan == Plan::Second)
        return u"黑色分割线上方所列为走班单元，每行必须填写班级名称作为上课地点（其中构成栏有+号的行为本班上课（其中构成栏有+号的行表示本班上课，注意 用户可以对方案进行修改 尽量避免一行较多+号出现）），现在接受 窗口所示待定方案2的结果吗？"_s;
    return u"黑色分割线上方所列为走班单元，每行必须填写班级名称作为上课地点（其中构成栏有+号的行表示本班上课，注意 用户可以对方案进行修改 尽量避免一行较多+号出现），现在接受 窗口所示待定方案1的结果吗？"_s;
}

QString emptyPlaceQuestion(Plan plan)
{
    const QString n = plan == Plan::Second ? u"2"_s : u"1"_s;
    return u"方案"_s + n + u"存在没有填写上课地点的单元行！现在忽略该行，仍然接受方案"_s + n + u"，将其抄写到走班规划表吗？"_s;
}

QString academicEmptyPlaceQuestion(const PlannerRow& row)
{
    return u"方案存在没有填写上课地点的单元行"_s + row.unit + u" 对应人数"_s + row.count
           + u"！现在忽略该行，仍然接受方案1，将其抄写到走班规划表吗？"_s;
}

QVector<int> rowsWithoutPlace(const PlannerListing& listing, Plan plan)
{
    QVector<int> out;
    const int p = planIndex(plan);
    // Bounded by both unitRows and the listing's real size, so a unitRows larger than the rows is
    // harmless.
    for (int k = 0; k < listing.unitRows && k < listing.rows.size(); ++k)
        if (listing.rows[k].place[p].trimmed().isEmpty())
            out << k;
    return out;
}

QVector<PlanCellChange> movingChanges(const PlannerListing& listing, Plan plan, const QVector<PlanRecord>& records)
{
    QVector<PlanCellChange> out;
    // With no plan chosen there are no changes.
    if (plan == Plan::None)
        return out;
    const QHash<qint64, int> byId = indexById(records);
    QHash<int, QString> teachers;   // record index to its 授课教师 as marked so far
    QVector<int> marked;
    const int p = planIndex(plan);
    for (int k = 0; k < listing.unitRows && k < listing.rows.size(); ++k) {
        const QString place = listing.rows[k].place[p];
        const auto found = byId.constFind(listing.rows[k].id);
        if (place.trimmed().isEmpty() || found == byId.constEnd())
            continue;
        const PlanRecord& unit = records[*found];
        // The place is written only when it differs from the stored text, compared untrimmed.
        if (unit.text(Position::Place) != place)
            out << PlanCellChange{unit.id, Position::Place, place};
        const QString name = unit.text(Position::UnitName).trimmed();
        const QString count = unit.text(Position::Count).trimmed();
        // Host marks are only made for plan 2, and only for a unit with both a count and a name.
        if (plan != Plan::Second || count.isEmpty() || name.isEmpty())
            continue;
        // The host is the administrative unit of the class the place names; with no such unit, no
        // mark is made.
        const int home = homeUnitOf(records, place);
        if (home < 0)
            continue;
        // The first time a host is met, its stored 授课教师 is the starting point, so marks from
        // several rows add up on one text.
        if (!teachers.contains(home)) {
            teachers.insert(home, records[home].text(Position::Teachers));
            marked << home;
        }
        // Example: count 12 and name 物走1 give "+12物". It is appended only when it is not already
        // held, so accepting the same plan again adds nothing.
        const QString mark = u'+' + count + name.at(0);
        if (!holdsMark(teachers[home], mark))
            teachers[home] += mark;
    }
    // One change per host whose text ended up different, in the order the hosts were first met.
    for (const int home : marked)
        if (teachers[home] != records[home].text(Position::Teachers))
            out << PlanCellChange{records[home].id, Position::Teachers, teachers[home]};
    return out;
}

QString sharedRoomQuestion(const QVector<PlanCellChange>& changes, const QVector<PlanRecord>& records)
{
    QVector<PlanRecord> after = records;
    PlanCells::apply(after, changes);
    auto moves = [](const PlanRecord& r) {
        const QString m = r.text(Position::Moving).trimmed();
        return !m.isEmpty() && m != u"无"_s;
    };
    // Every pair in the plan as it will stand, not only the units this listing moves: a unit
    // left where it was shares its room with one moved there just the same.
    QStringList lines;
    // A pair is two moving units (走一 neither empty nor 无) of the same class, with different 走一
    // values and the same trimmed place. Each pair is reported once (j < i), naming the later unit
    // first.
    for (qsizetype i = 0; i < after.size(); ++i) {
        const PlanRecord& unit = after[i];
        const QString place = unit.text(Position::Place).trimmed();
        if (!moves(unit) || place.isEmpty())
            continue;
        for (qsizetype j = 0; j < i; ++j) {
            const PlanRecord& other = after[j];
            if (moves(other) && RoomPlanner::classOf(other) == RoomPlanner::classOf(unit)
                && other.text(Position::Moving).trimmed() != unit.text(Position::Moving).trimmed()
                && other.text(Position::Place).trimmed() == place)
                lines << unitLabel(unit) + u"与"_s + unitLabel(other) + u"同在 "_s + place;
        }
    }
    // No clashing pair means no question.
    if (lines.isEmpty())
        return {};
    return u"以下走班单元与本班另一个走班单元被安排在同一个上课地点，生成走班条件时无法写成同步条件，学生会在同一节课需到两处：\n"_s
        + lines.join(u'\n') + u"\n仍要接受该方案吗？"_s;
}

QString AcademicAcceptance::keptHeading(const PlannerListing& listing) const
{
    // Nothing was kept, so no heading is needed.
    if (kept.isEmpty())
        return {};
    return u"已接受方案。以下单元的"_s + PlanLayout::academicPlaceField(listing.subject())
        + u"原已填写，与方案所示不同，保持原样（若要改用方案所示的地点，请在计划表内直接改写）："_s;
}

AcademicAcceptance academicChanges(const PlannerListing& listing, const QVector<PlanRecord>& records)
{
    AcademicAcceptance out;
    const int subject = listing.subject();
    // Only an Academic listing with a known subject produces changes.
    if (listing.mode != PlannerListing::Mode::Academic || subject < 0)
        return out;
    const int countAt = PlanLayout::academicCountPosition(subject);
    // Each academic place field sits directly after its count field.
    const int placeAt = countAt + 1;
    const QHash<qint64, int> byId = indexById(records);
    for (int k = 0; k < listing.unitRows && k < listing.rows.size(); ++k) {
        const QString place = listing.rows[k].place[0];
        const auto found = byId.constFind(listing.rows[k].id);
        if (place.trimmed().isEmpty() || found == byId.constEnd())
            continue;
        const PlanRecord& unit = records[*found];
        const QString stored = unit.text(placeAt).trimmed();
        // A unit whose count field for this subject is null is passed over.
        if (unit.isNull(countAt))
            continue;
        // A stored place that is blank or two characters long (a grade alone) is replaced by the
        // listing's place. Any other stored place that differs is kept and reported: a stored
        // 实验楼301 against a plan of 高一3 stays as it is.
        if ((stored.isEmpty() || stored.size() == 2) && unit.text(placeAt) != place)
            out.changes << PlanCellChange{unit.id, placeAt, place};
        else if (!stored.isEmpty() && stored.size() != 2 && stored != place.trimmed())
            out.kept << unitLabel(unit) + u"："_s + stored + u"（方案为 "_s + place.trimmed() + u"）"_s;
    }
    return out;
}

} // namespace RoomAcceptance
