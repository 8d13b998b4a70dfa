/*
 * Tests one condition draft against the timetable plan held in memory and words the messages
 * around that test. run first refuses an incomplete draft through incompleteMessage. It then walks
 * every cell of the week, skipping cells whose caption is "-1", and asks membersInSlot which
 * members already have a lesson on that day and period. It marks the cell, and the whole outcome,
 * exceeded when the cell's limit is below that count. resultMessage and addExcessQuestion turn the
 * outcome into text, choosing the wording by mode and by condition kind.
 */
#include "conditions/conditioncheck.h"

using namespace Qt::StringLiterals;

namespace ConditionCheck {

namespace {
// kExcessNew also opens addExcessQuestion's question; kExcessShown is only used after a
// condition's name in resultMessage's after-show branch.
const QString kExcessNew = u"一些节次上的拟新增条件值，对于当前已排方案来说，存在超限情况，参考红色背景的条件值框（鼠标放至其上并移动可见已排班级）"_s;
const QString kExcessShown = u"一些节次上的条件值，对于当前已排方案来说，存在超限情况，参考红色背景的条件值框（鼠标放至其上并移动可见已排班级）"_s;
} // namespace

QString incompleteMessage(const ConditionDraft& draft, Mode mode)
{
    const bool before = mode == Mode::BeforeAdd;
    // A course condition needs both a course and a class range; a teacher condition needs only its
    // range, the selected teachers. Falling through to the empty return means the draft may be
    // tested.
    if (draft.kind == ConditionKind::Course) {
        if (!draft.course)
            return before ? u"设置课程条件需要选中一门课程名。"_s : u"课程条件需要选中一门课程名。"_s;
        if (draft.range.isEmpty())
            return before ? u"设置课程条件需要选定班级范围。"_s : u"课程条件需要指定班级范围。"_s;
    } else if (draft.range.isEmpty()) {
        return before ? u"设置教师条件需要至少选中一名教师。"_s : u"教师条件需要至少选中一名教师。"_s;
    }
    return {};
}

Result<Outcome> run(const TimetablePlan& plan, const ConditionDraft& draft, const ConditionWeek& week, Mode mode)
{
    if (const QString refusal = incompleteMessage(draft, mode); !refusal.isEmpty())
        return Result<Outcome>::failure(refusal);
    const QStringList members = draft.members();
    const QString course = draft.course.value_or(QString());
    Outcome out;
    // One mark per cell, at index n − 1. A skipped cell keeps its defaults: untested, not exceeded
    // and with an empty tag.
    out.cells.resize(week.cells());
    for (int p = 1; p <= week.periods; ++p) {
        for (int d = 1; d <= week.days; ++d) {
            const int n = week.cellNumber(d, p);
            // A caption list shorter than the week reads as empty for the trailing cells, so those
            // cells are tested rather than skipped.
            const QString caption = n <= draft.captions.size() ? draft.captions[n - 1] : QString();
            if (caption == u"-1"_s)
                continue;
            CellMark& mark = out.cells[n - 1];
            mark.tested = true;
            const QStringList counted = membersInSlot(plan, draft.kind, course, members, d, p);
            mark.tag = u"已排：/"_s;
            for (const QString& m : counted)
                mark.tag += m + u'/';
            // The comparison is strict. With a limit of 2, two counted members pass; three mark
            // the cell and the outcome exceeded.
            if (draft.limit(n) < counted.size()) {
                mark.exceeded = true;
                out.exceeded = true;
            }
        }
    }
    return out;
}

QString resultMessage(const ConditionDraft& draft, Mode mode, bool exceeded)
{
    if (mode == Mode::BeforeAdd)
        return exceeded ? kExcessNew : u"当前排课方案未发现与拟设条件值相抵触的地方。可以进行新增。"_s;
    const QString& name = draft.name;
    if (draft.kind == ConditionKind::Course)
        return exceeded ? QString(name + u":"_s + kExcessShown)
                        : QString(name + u":当前排课方案未发现与条件值相抵触的地方。"_s);
    return exceeded ? QString(name + u": "_s + kExcessShown)
                    : QString(name + u": 当前排课方案未发现与拟设条件"_s + name + u"相抵触的地方。"_s);
}

QString addExcessQuestion(ConditionKind kind)
{
    return kExcessNew + (kind == ConditionKind::Course
                             ? u"，继续添加新条件吗？(重要：若添加则须记住要自行修改已排方案里相应的班级课表)"_s
                             : u"，继续添加新条件吗？(重要：若添加则须记住要自行修改已排方案里相应的课表)"_s);
}

} // namespace ConditionCheck
