#include "scheduling/availability.h"

#include "conditions/timetableplan.h"
#include "timetable/teacherbookings.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kNonMoving = u"非走课互斥"_s;

struct Pass {
    const SchoolPlan& plan;
    const AvailabilityRequest& req;
    const ClassTimetable& week;
    QVector<SlotAvailability>& perSlot;
    QVector<int> closedBy;   // the condition row whose cap closed the slot, -1 for none

    bool empty(int i) const { return !TeacherBookings::classFilled(week.cells[i]); }
    void block(int i, const QString& tag)
    {
        if (empty(i))
            perSlot[i].state = SlotState::Blocked;
        perSlot[i].blocked = true;
        perSlot[i].blockedTag = tag;
    }
};

const QString* teacherCell(const SchoolPlan& plan, const QString& teacher, int slot)
{
    const auto it = plan.teacherTimetables.constFind(teacher);
    return it == plan.teacherTimetables.cend() || slot >= it->cells.size() ? nullptr : &it->cells[slot];
}

const QString* classCell(const SchoolPlan& plan, const QString& cls, int slot)
{
    const auto it = plan.classTimetables.constFind(cls);
    return it == plan.classTimetables.cend() || slot >= it->cells.size() ? nullptr : &it->cells[slot].course;
}

void teacherBusy(Pass& p)
{
    const auto mark = [&p](const QHash<QString, TeacherTimetable>& source, bool cross) {
        const auto it = source.constFind(p.req.teacher);
        if (it == source.cend())
            return;
        for (int i = 0; i < p.perSlot.size() && i < it->cells.size(); ++i) {
            // Where the lesson could go the one rule decides: his lesson of this class there is
            // one a placement replaces, while the other plan's lessons belong to no class here.
            // A cell the class already fills takes no lesson; there any lesson of his shows him
            // busy, so two lessons of one teacher stand in each other's way (the swap check).
            const bool anyClass = cross || !p.empty(i);
            const QString& v = it->cells[i];
            if (!TeacherBookings::teacherTaken(v, anyClass ? QStringView() : QStringView(p.req.className)))
                continue;
            p.perSlot[i].state = SlotState::TimeConflict;
            if (cross && p.empty(i) && p.perSlot[i].crossPlanNote.isEmpty())
                p.perSlot[i].crossPlanNote = u"跨方案"_s + v;
        }
    };
    mark(p.plan.teacherTimetables, false);
    mark(p.plan.crossPlanTeachers, true);
}

void related(Pass& p)
{
    for (int i = 0; i < p.perSlot.size(); ++i)
        if (!p.req.course.isEmpty() && p.week.cells[i].course == p.req.course)
            p.perSlot[i].state = SlotState::Related;
}

// The names of a slash list, without the empty texts outside its outer slashes.
QStringList rangeMembers(const QString& range, bool skipBlank)
{
    QStringList pieces = range.split(u'/');
    if (pieces.size() >= 2) {
        pieces.removeFirst();
        pieces.removeLast();
    } else {
        pieces.clear();
    }
    if (skipBlank)
        pieces.removeIf([](const QString& s) { return s.trimmed().isEmpty(); });
    return pieces;
}

// `classMark` and `teacherMark` are the request's class and teacher between slashes, made once
// for every row: a board asks this after each placement, of every condition row.
void conditionRow(Pass& p, const ConditionRow& row, int rowIndex, const QString& classMark, const QString& teacherMark)
{
    const bool courseKind = row.type == u"课程"_s;
    if (courseKind && row.course != p.req.course)
        return;
    if (!row.range.contains(courseKind ? classMark : teacherMark))
        return;
    const QString tag = courseKind ? QString(row.name + u'/' + p.req.course + u'/' + row.range)
                                   : QString(row.name + u"/教师条件/"_s + row.range);
    const ConditionKind kind = courseKind ? ConditionKind::Course : ConditionKind::Teacher;
    const QStringList members = courseKind ? row.range.trimmed().split(u'/', Qt::SkipEmptyParts)
                                           : rangeMembers(row.range, false);
    const bool recheck = row.type == u"教师"_s;
    const QStringList recheckMembers = recheck ? rangeMembers(row.range, true) : QStringList();
    for (int i = 0; i < p.perSlot.size() && i < row.limits.size(); ++i) {
        const double v = row.limits[i];
        const auto cellOf = [&](const QString& m) {
            return courseKind ? classCell(p.plan, m.trimmed(), i) : teacherCell(p.plan, m, i);
        };
        if (v > 0 && countedMembers(kind, p.req.course, members, cellOf).size() >= v) {
            p.block(i, tag);
            p.closedBy[i] = rowIndex;
        }
        if (v == 1 && recheck) {
            const auto count = countedMembers(kind, p.req.course, recheckMembers, cellOf).size();
            // The re-check may reopen only what this row closed itself.
            if (count < 1 && p.closedBy[i] == rowIndex) {
                p.perSlot[i].state = SlotState::Free;
                p.perSlot[i].blocked = false;
                p.perSlot[i].blockedTag.clear();
                p.closedBy[i] = -1;
            } else if (count >= 1) {
                p.block(i, tag);
                p.closedBy[i] = rowIndex;
            }
        }
        if (v == 0)
            p.block(i, tag);
    }
}

void conditions(Pass& p)
{
    const QString classMark = u'/' + p.req.className + u'/';
    const QString teacherMark = u'/' + p.req.teacher + u'/';
    for (int r = 0; r < p.plan.conditions.size(); ++r)
        conditionRow(p, p.plan.conditions[r], r, classMark, teacherMark);
}

void markPartner(Pass& p, const QString& cls, const QString& course)
{
    for (int i = 0; i < p.perSlot.size(); ++i)
        if (const QString* cell = classCell(p.plan, cls, i); cell && !cell->isEmpty() && *cell == course)
            p.perSlot[i].pairHint = true;
}

void pairs(Pass& p)
{
    const QString& cls = p.req.className;
    const QString& c = p.req.course;
    using Pick = std::function<bool(const ClassCoursePair&)>;
    const struct {
        Pick match;
        bool partnerIs2;
        bool courseIs2;
    } lookups[] = {
        {[&](const ClassCoursePair& r) { return r.course1 == c && r.class1 == cls; }, true, true},
        {[&](const ClassCoursePair& r) { return r.course2 == c && r.class1 == cls; }, true, false},
        {[&](const ClassCoursePair& r) { return r.course1 == c && r.class2 == cls; }, false, true},
        {[&](const ClassCoursePair& r) { return r.course2 == c && r.class2 == cls; }, false, false},
    };
    for (const auto& l : lookups)
        for (const ClassCoursePair& r : p.plan.pairs)
            if (l.match(r)) {
                markPartner(p, l.partnerIs2 ? r.class2 : r.class1, l.courseIs2 ? r.course2 : r.course1);
                break;
            }
}

QString jointTag(const JointTeaching& j)
{
    return u" 有 "_s + j.joint + u" 联合任教："_s + j.className + j.course;
}

// Closes the empty slots in which class cn has course kn: the joint lesson's teacher is there.
void blockJointLessons(Pass& p, const QString& cn, const QString& kn, const QString& tag)
{
    for (int i = 0; i < p.perSlot.size(); ++i)
        if (const QString* cell = classCell(p.plan, cn, i); cell && cell->trimmed() == kn)
            p.block(i, tag);
}

void jointTeaching(Pass& p)
{
    for (const JointTeaching& j : p.plan.jointTeaching) {
        const QString cn = j.className.trimmed();
        const QString kn = j.course.trimmed();
        const QString jt = j.joint.trimmed();
        if (cn == p.req.className && kn == p.req.course) {
            // The joint teacher is kept out as the assigned one is: by a lesson of another
            // class or a note in his week (where the class's cell is filled, by anything).
            for (int i = 0; i < p.perSlot.size(); ++i)
                if (const QString* cell = teacherCell(p.plan, jt, i);
                    cell && TeacherBookings::teacherTaken(*cell, p.empty(i) ? QStringView(cn) : QStringView()))
                    p.block(i, jointTag(j));
            // The class save writes joint lessons into the assigned teacher's week only, so the
            // joint teacher's lessons as joint teacher of other classes are found in those classes.
            for (const JointTeaching& other : p.plan.jointTeaching)
                if (other.joint.trimmed() == jt && other.className.trimmed() != cn)
                    blockJointLessons(p, other.className.trimmed(), other.course.trimmed(), jointTag(other));
        }
        if (jt == p.req.teacher && cn != p.req.className)
            blockJointLessons(p, cn, kn, jointTag(j));
    }
}

// The partner class and course of a 走班互斥 row naming the asked class and course on one side.
std::optional<std::pair<QString, QString>> partnerOf(const Pass& p, const ClassCoursePair& r)
{
    const bool first = r.class1 == p.req.className && r.course1 == p.req.course;
    const bool second = r.class2 == p.req.className && r.course2 == p.req.course;
    if (!first && !second)
        return std::nullopt;
    return first ? std::pair{r.class2, r.course2} : std::pair{r.class1, r.course1};
}

void syncPartners(Pass& p)
{
    for (const ClassCoursePair& r : p.plan.exclusions) {
        const auto partner = r.apart ? std::nullopt : partnerOf(p, r);
        if (!partner)
            continue;
        const auto& [pc, pk] = *partner;
        for (int i = 0; i < p.perSlot.size(); ++i) {
            const QString* cell = classCell(p.plan, pc, i);
            if (!cell || cell->isEmpty() || cell->trimmed() != pk)
                continue;
            p.perSlot[i].sync = true;
            p.perSlot[i].syncTag = pc + pk;
            if (p.week.cells[i].course == p.req.course)
                p.perSlot[i].state = SlotState::Related;
        }
    }
}

void exclude(Pass& p, int i)
{
    p.perSlot[i].state = p.week.cells[i].course == p.req.course && !p.req.course.isEmpty() ? SlotState::Related
                                                                                          : SlotState::Exclusive;
    p.perSlot[i].blocked = true;
}

void exclusions(Pass& p)
{
    const QString& c = p.req.course;
    for (const ClassCoursePair& r : p.plan.exclusions) {
        if (r.apart)
            continue;
        if (r.course2 == kNonMoving && r.class2 == p.req.className && !c.contains(u'走')) {
            for (int i = 0; i < p.perSlot.size(); ++i)
                if (const QString* cell = classCell(p.plan, r.class1, i);
                    cell && !cell->isEmpty() && cell->trimmed() == r.course1)
                    exclude(p, i);
        }
        if (r.course1 == c && r.class1 == p.req.className && r.course2 == kNonMoving) {
            for (int i = 0; i < p.perSlot.size(); ++i)
                if (const QString* cell = classCell(p.plan, r.class2, i);
                    cell && !cell->trimmed().isEmpty() && !cell->contains(u'走'))
                    exclude(p, i);
        }
    }
}

// A student attends both lessons of a row marked apart: where the partner class has the partner
// course the slot is closed, whatever else is there, unless the cell already holds the course
// (it stays Related, so the clash can be taken back, and the note names it).
void apartPartners(Pass& p)
{
    for (const ClassCoursePair& r : p.plan.exclusions) {
        const auto partner = r.apart ? partnerOf(p, r) : std::nullopt;
        if (!partner)
            continue;
        const auto& [pc, pk] = *partner;
        for (int i = 0; i < p.perSlot.size(); ++i) {
            const QString* cell = classCell(p.plan, pc, i);
            if (!cell || cell->trimmed().isEmpty() || cell->trimmed() != pk)
                continue;
            if (p.perSlot[i].apartNote.isEmpty())
                p.perSlot[i].apartNote = u"走班互斥："_s + pc + pk + u"已在此节"_s;
            if (p.perSlot[i].state != SlotState::Related)
                p.perSlot[i].state = SlotState::Apart;
        }
    }
}

} // namespace

bool ClassAvailability::isFree(const ClassTimetable& week, int slot) const
{
    return slot >= 0 && slot < perSlot.size() && slot < week.cells.size()
           && !TeacherBookings::classFilled(week.cells[slot]) && perSlot[slot].state == SlotState::Free;
}

ClassAvailability freeAvailability(const Week& week)
{
    return ClassAvailability{QVector<SlotAvailability>(week.slotCount())};
}

ClassAvailability availability(const SchoolPlan& plan, const AvailabilityRequest& request)
{
    ClassAvailability out = freeAvailability(plan.week);
    const ClassTimetable week = plan.classTimetable(request.className);
    Pass p{plan, request, week, out.perSlot, QVector<int>(out.perSlot.size(), -1)};
    teacherBusy(p);
    related(p);
    conditions(p);
    if (request.pairsShown)
        pairs(p);
    jointTeaching(p);
    syncPartners(p);
    exclusions(p);
    apartPartners(p);
    return out;
}

QString blockedTooltip(const QString& tag, int slot)
{
    return tag + QString::number(slot + 1);
}

QString freeCellTooltip(const SlotAvailability& a)
{
    QStringList lines;
    for (const QString& s : {a.apartNote, a.crossPlanNote})
        if (!s.isEmpty())
            lines << s;
    return lines.join(u'\n');
}
