/*
 * Replays an imported plan on the class-mode board. run loads the board and opens one placement
 * session. For each class it finds the board entry, selects it, then hands every course label to
 * placeCourse, which walks the class's lessons and right-clicks the free cells that match. Lessons
 * the board did not take collect in the outcome with a reason, and lessons of courses without a
 * label are added after the labels are done. Lessons-join batching is on for the whole loop.
 * summary turns the outcome into the clerk's closing text.
 */
#include "masterimport/masterreplay.h"

#include "scheduling/classmodeboard.h"
#include "scheduling/placementsession.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using MasterReplay::LeftOut;
using MasterReplay::Outcome;

QString reasonOf(SlotState state)
{
    // Related and Free fall through to the general reason; placeCourse asks for a reason only when
    // the state is not Free.
    switch (state) {
    case SlotState::TimeConflict: return u"任课教师此时已有课"_s;
    case SlotState::Blocked: return u"排课条件或联合任教不允许"_s;
    case SlotState::Exclusive: return u"与走班互斥条件冲突"_s;
    case SlotState::Apart: return u"走班互斥：有学生此时在另一走班课上"_s;
    case SlotState::Related:
    case SlotState::Free: break;
    }
    return u"该节不能排入"_s;
}

// The class-list entry of the class, or -1 when the board does not list it.
int entryOf(const ClassModeBoard& board, const QString& name)
{
    // Entries are compared by the class name ClassBoard extracts from them, and the first match
    // wins.
    const QStringList& entries = board.contents().classEntries;
    for (int i = 0; i < entries.size(); ++i)
        if (ClassBoard::classNameOf(entries[i]) == name)
            return i;
    return -1;
}

// One course of the class shown: each of its lessons right-clicked into its own cell, unless
// the cell is taken, the board paints it closed, or no lesson of the course remains.
void placeCourse(PlacementSession& session, int label, const MasterClass& c, const Week& sheetWeek, Outcome& out)
{
    session.selectLabel(label);
    // Labels are numbered from 1, hence label - 1 into the list.
    const QString course = session.labels()[label - 1].course;
    const Week& week = session.weekShape();
    for (int j = 0; j < c.lessons.size(); ++j) {
        if (c.lessons[j] != course)
            continue;
        // Lesson j is day-major in the sheet's week: with 8 periods, j = 10 gives day 2, period 3.
        const int day = j / sheetWeek.periods + 1;
        const int period = j % sheetWeek.periods + 1;
        LeftOut left{c.boardName(), day, period, course, {}};
        // The board's week may be smaller than the sheet's, so a day or period past it is left out
        // instead of being indexed.
        if (!week.contains({day, period})) {
            left.reason = u"超出本方案的上课天数或节数"_s;
            out.leftOut << left;
            continue;
        }
        const int slot = week.index(day, period);
        const Lesson there = session.week().cells.value(slot);
        // An occupied cell is never clicked. If it already holds the same course, the lesson
        // counts as placed; any other course is reported.
        if (TeacherBookings::classFilled(there)) {
            if (there.course == course)
                ++out.placed;
            else
                out.leftOut << LeftOut{c.boardName(), day, period, course, u"该节已有 "_s + there.course};
            continue;
        }
        const SlotState state = session.painting().perSlot.value(slot).state;
        // Reasons are tried in order: no periods of the course left, then a painted state other
        // than Free, then a failed or non-placing right click. Only an empty reason counts as
        // placed.
        if (session.labels()[label - 1].remaining <= 0)
            left.reason = u"该课程的节数已排满"_s;
        else if (state != SlotState::Free)
            left.reason = reasonOf(state);
        else if (const Result<PlacementChange> done = session.rightClick(slot); !done)
            left.reason = done.error();
        else if (*done != PlacementChange::Placed)
            left.reason = u"该节不能排入"_s;
        if (left.reason.isEmpty())
            ++out.placed;
        else
            out.leftOut << left;
    }
}

} // namespace

namespace MasterReplay {

Result<Outcome> run(ClassModeBoard& board, const MasterPlan& plan, ImportQuestions* progress)
{
    // Loaded afresh, so its class entries and cells reflect the plan tables as they now stand.
    board.load();
    UndoHistory history;
    PlacementSession session(board, history);
    Outcome out;
    out.classes = static_cast<int>(plan.classes.size());
    out.lessons = plan.lessonCount();
    board.setLessonsJoinBatch(true);
    for (int i = 0; i < out.classes; ++i) {
        const MasterClass& c = plan.classes[i];
        const int entry = entryOf(board, c.boardName());
        // A class the board does not list, or fails to select, leaves out every non-empty lesson,
        // with the failure text as the reason.
        const Result<ClassView> view =
            entry < 0 ? Result<ClassView>::failure(u"班级不在分工表中"_s) : board.selectClass(board.contents().classEntries[entry]);
        if (!view) {
            for (int j = 0; j < c.lessons.size(); ++j)
                if (!c.lessons[j].isEmpty())
                    out.leftOut << LeftOut{c.boardName(), j / plan.week.periods + 1, j % plan.week.periods + 1, c.lessons[j],
                                           view.error()};
            continue;
        }
        session.setClass(entry, *view);
        for (int label = 1; label <= session.labels().size(); ++label)
            placeCourse(session, label, c, plan.week, out);
        // Lessons of a course the board shows no label for.
        for (int j = 0; j < c.lessons.size(); ++j) {
            const QString& course = c.lessons[j];
            // The check is made for each lesson, so a course with no label is reported once for
            // every lesson it has, not once per course.
            const bool labelled = std::any_of(session.labels().cbegin(), session.labels().cend(),
                                              [&](const CourseLabel& l) { return l.course == course; });
            // A course the workbook gives no teacher (自习 alone) stays out: no board places or
            // saves a lesson without its teacher, so the clerk names one and places it by hand.
            if (!course.isEmpty() && !labelled)
                out.leftOut << LeftOut{c.boardName(), j / plan.week.periods + 1, j % plan.week.periods + 1, course,
                                       board.plan().teacherMissing(c.boardName(), course)
                                           ? u"该课程没有任课教师，请在分工表中补上后手工排入"_s
                                           : u"分工表中该课程没有节数"_s};
        }
        if (progress)
            progress->progress(i + 1, out.classes);
    }
    board.setLessonsJoinBatch(false);
    return out;
}

QString summary(const Outcome& outcome)
{
    const QString total = u"抄排完成：总课表共 "_s + QString::number(outcome.classes) + u" 个班级、"_s
                          + QString::number(outcome.lessons) + u" 节课，"_s;
    // When nothing was left out, the placed count is not shown.
    if (outcome.leftOut.isEmpty())
        return total + u"已全部排入。"_s;
    QString text = total + u"已排入 "_s + QString::number(outcome.placed) + u" 节，以下 "_s
                   + QString::number(outcome.leftOut.size()) + u" 节未能排入："_s;
    // leftOut is filled class by class, so lessons of one class stand together: a new class starts
    // a new line, and further lessons of the same class follow after a semicolon.
    QString lastClass;
    for (const LeftOut& l : outcome.leftOut) {
        if (l.className != lastClass)
            text += u'\n' + l.className + u"："_s;
        else
            text += u"；"_s;
        lastClass = l.className;
        text += LessonText::weekdayName(l.day) + u"第"_s + QString::number(l.period) + u"节 "_s + l.course + u"（"_s
                + l.reason + u"）"_s;
    }
    return text;
}

} // namespace MasterReplay
