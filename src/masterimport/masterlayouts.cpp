#include "masterimport/masterlayouts.h"

#include "core/columnmapping.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/weeklimits.h"
#include "division/divisiontable.h"
#include "masterimport/masterplancheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using R = Result<MasterPlan>;

// Cells as the clerk counts them in Excel, from 1.
struct Cells {
    const SheetData& sheet;
    QString text(int row, int col) const { return sheet.cell(row - 1, col - 1); }
    QString trimmed(int row, int col) const { return text(row, col).trimmed(); }
    // Why the cell holds no text (a date, a logical value), naming it; empty when it does.
    QString typed(int row, int col) const { return sheet.textRefusal(row - 1, col - 1); }
    // The number a cell holds; the number 1 and the text "1" are the same.
    std::optional<double> number(int row, int col) const
    {
        bool ok = false;
        const double v = trimmed(row, col).toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
};

QString num(int n)
{
    return QString::number(n);
}

const QString kConflict = u" 列 出现同名课不同教师名，本次操作结束，请关闭已打开文件 。"_s;

// A typed count as an int; one beyond an int's range (eleven digits) stays beyond the week's
// limits, so the week's check refuses it rather than a cast turning it into anything.
int typedCount(double typed)
{
    constexpr double bound = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(typed, -bound, bound));
}

// The days per week found, confirmed or corrected by the clerk; false when he ends the import.
bool confirmDays(int& days, ImportQuestions& q)
{
    if (q.confirm(u"打开的文件中,每周上课天数为："_s + num(days) + u",准确吗？"_s))
        return true;
    const QString answer = q.ask(u"获取 每周上课天数为 "_s + num(days) + u"，若不准确，请输入准确的天数。"_s).value_or(QString());
    if (!q.confirm(u"您输入的每周上课天数为 "_s + answer + u" ,继续吗？若不，请关闭已打开的文件。"_s))
        return false;
    days = typedCount(Helpers::leadingNumber(answer.trimmed()));
    return true;
}

// The morning periods typed by the clerk, rounded half to even, as every number typed is.
bool askMorning(int& morning, ImportQuestions& q)
{
    const QString answer = q.ask(u"请输入 每天上午上课节数:"_s).value_or(QString());
    if (!q.confirm(u"每天上午上课节数为 "_s + answer + u" ，继续吗？若不，请关闭已打开的文件。"_s))
        return false;
    morning = typedCount(std::nearbyint(Helpers::leadingNumber(answer.trimmed())));
    return true;
}

// Every class down to the first empty name in column A, from firstRow, step rows apart; a sheet
// of more classes than the division table holds is refused before anything is asked, since a
// part of it would leave classes and their lessons out. Named rows below the empty one are a
// sign of a damaged sheet, whose classes there would be dropped without a word: refused too. A
// class's rows (its teacher row too in the two-row layout) are read whole for a total, which
// would otherwise become a class, a course or a teacher.
Status readClasses(const Cells& cells, int firstRow, int step, MasterPlan& plan)
{
    for (int r = firstRow;; r += step) {
        const QString name = cells.trimmed(r, 1);
        if (const QString why = cells.typed(r, 1); !why.isEmpty())
            return Status::failure(MasterPlanCheck::typedCellRefusal(why));
        if (name.isEmpty()) {
            if (const int following = filledRowsBelow(cells.sheet, r, 1, 1, step); following > 0)
                return Status::failure(MasterPlanCheck::emptyClassRefusal(r, following));
            return {};
        }
        for (int row = r; row < r + step; ++row)
            if (const QString why = MasterPlanCheck::totalRefusal(row, cells.sheet.rows.value(row - 1)); !why.isEmpty())
                return Status::failure(why);
        if (plan.classes.size() == DivisionTable::MaxClasses)
            return Status::failure(MasterPlanCheck::classLimitRefusal(r, name));
        plan.classes << MasterClass{name, r, {}, {}, {}};
    }
}

bool confirmClassCount(const MasterPlan& plan, ImportQuestions& q)
{
    return q.confirm(u"从打开文件中获取 班级数为 "_s + num(static_cast<int>(plan.classes.size()))
                     + u" ，继续吗？若不，请关闭已打开的文件。"_s);
}

// A lesson cell whose teacher has no course to go with. In our own layout the course opens the
// cell, so a cell opening with blanks and holding one name ("  王霞") most likely holds a teacher
// alone; read as it stands, that name would become a course. It may also be a course pushed to
// the middle, so the refusal says it cannot tell which. In the two-row layout a teacher under an empty
// course cell would be dropped without a word. Both are refused naming the cell.
QString teacherWithoutCourse(const Cells& cells, int row, int col, bool wholeCell)
{
    if (wholeCell) {
        const QString teacher = cells.trimmed(row + 1, col);
        if (cells.trimmed(row, col).isEmpty() && !teacher.isEmpty())
            return MasterPlanCheck::teacherUnderNoCourseRefusal(row, col, teacher);
        return {};
    }
    const QString text = cells.text(row, col);
    const QString name = text.trimmed();
    const bool opensWithBlank = !text.isEmpty() && text.front().isSpace();
    const bool onePart = std::none_of(name.cbegin(), name.cend(), [](QChar ch) { return ch.isSpace(); });
    if (opensWithBlank && !name.isEmpty() && onePart)
        return MasterPlanCheck::teacherAloneRefusal(row, col, name);
    return {};
}

bool weekFits(const Week& week)
{
    return week.days >= 1 && week.days <= WeekLimits::MaxDays && week.periods >= 1 && week.periods <= WeekLimits::MaxPeriods;
}

// A class's rows (its lesson row, and in the two-row layout the teacher row under it) hold
// nothing that is not a text, and nothing right of the week's last lesson column: a lesson there
// would be dropped while the import says every lesson was placed.
Status classCells(const Cells& cells, const MasterClass& c, int lessonColumns, bool wholeCell)
{
    const int lastRow = wholeCell ? c.row + 1 : c.row;
    for (int row = c.row; row <= lastRow; ++row) {
        for (int col = 2; col <= lessonColumns + 1; ++col)
            if (const QString why = cells.typed(row, col); !why.isEmpty())
                return Status::failure(MasterPlanCheck::typedCellRefusal(why));
        const int width = int(cells.sheet.rows.value(row - 1).size());
        for (int col = lessonColumns + 2; col <= width; ++col)
            if (const QString text = cells.trimmed(row, col); !text.isEmpty())
                return Status::failure(MasterPlanCheck::pastWeekRefusal(row, col, text, lessonColumns + 1));
    }
    return {};
}

// Step 13 and the lesson list: every lesson cell of a class, in column order; a course not in
// the list yet is appended, remembered with the cell it was first met in. Where the cell holds
// the course alone (wholeCell), a name longer than a course column takes is refused naming the
// cell rather than cut to its first two characters.
Status readLessons(const Cells& cells, MasterPlan& plan, bool wholeCell)
{
    const int lessonColumns = plan.week.days * plan.week.periods;
    for (MasterClass& c : plan.classes) {
        c.lessons.clear();
        if (Status s = classCells(cells, c, lessonColumns, wholeCell); !s)
            return s;
        for (int j = 1; j <= lessonColumns; ++j) {
            if (const QString why = teacherWithoutCourse(cells, c.row, j + 1, wholeCell); !why.isEmpty())
                return Status::failure(why);
            const QString cell = cells.trimmed(c.row, j + 1);
            const QString course = MasterLayouts::splitLesson(cell).course;
            if (wholeCell && course != cell)
                return Status::failure(MasterPlanCheck::cutCourseRefusal(c.row, j + 1, cell));
            c.lessons << course;
            if (!course.isEmpty() && !plan.courses.contains(course)) {
                plan.courses << course;
                plan.names << SheetName{SheetName::Kind::Course, course, c.row, j + 1};
            }
        }
    }
    return {};
}

// What a lesson column gives the course's teacher: the name the column shows, the cell that
// shows it, and whether it names nobody (and so never conflicts).
struct TeacherSeen {
    QString name;
    int row = 0;
    int col = 0;
    bool none = false;
};
using TeacherOf = std::function<TeacherSeen(const MasterClass&, int col, const QString& recorded)>;

// Step 16b for every class: per course of the list, column by column, the periods counted and
// the teacher recorded; a second teacher of one course in a class stops the import, naming the
// later cell (rowOf gives the row the message names).
Status countCourses(MasterPlan& plan, const TeacherOf& teacherOf)
{
    const int lessonColumns = plan.week.days * plan.week.periods;
    for (MasterClass& c : plan.classes) {
        c.periods.fill(0, plan.courses.size());
        c.teachers = QStringList(plan.courses.size(), QString());
        for (qsizetype k = 0; k < plan.courses.size(); ++k) {
            QString& teacher = c.teachers[k];
            for (int j = 1; j <= lessonColumns; ++j) {
                if (c.lessons.value(j - 1) != plan.courses[k])
                    continue;
                c.periods[k] += 1;
                const TeacherSeen seen = teacherOf(c, j + 1, teacher);
                // A name no teacher may have is the cell's fault, not a second teacher's.
                if (!seen.none)
                    if (const QString why = MasterPlanCheck::teacherRefusal(seen.row, seen.col, seen.name); !why.isEmpty())
                        return Status::failure(why);
                if (teacher.isEmpty() && !seen.none) {
                    teacher = seen.name;
                    plan.names << SheetName{SheetName::Kind::Teacher, teacher, seen.row, seen.col};
                } else if (!seen.none && seen.name != teacher) {
                    return Status::failure(num(c.row) + u"行 "_s + num(j + 1) + kConflict);
                }
                if (!teacher.isEmpty() && !plan.teachers.contains(teacher))
                    plan.teachers << teacher;
            }
        }
    }
    return {};
}

// Nothing is counted from a week past the limits (its columns may not even fit an int): the
// plan's check refuses it as such, before anything is written.
R finish(MasterPlan& plan, const Cells& cells, bool wholeCell, const TeacherOf& teacherOf)
{
    plan.courses = MasterPlan::presetCourses();
    if (!weekFits(plan.week))
        return std::move(plan);
    Status s = readLessons(cells, plan, wholeCell);
    if (s)
        s = countCourses(plan, teacherOf);
    if (!s)
        return R::failure(s.error());
    return std::move(plan);
}

} // namespace

namespace MasterLayouts {

LessonCell splitLesson(const QString& cell)
{
    NameRules::Leading parts = NameRules::leading(ValueKind::Course, cell.trimmed());
    return {std::move(parts.head), parts.rest.trimmed()};
}

Result<MasterPlan> readOwn(const SheetData& sheet, ImportQuestions& q)
{
    const Cells cells{sheet};
    MasterPlan plan;
    if (Status s = readClasses(cells, 3, 1, plan); !s)
        return R::failure(s.error());
    if (!confirmClassCount(plan, q))
        return R::failure({});
    if (cells.number(2, 2) != 1.0)
        return R::failure(u"打开的文件中 2行2列必须为星期一的第一节的节序号： 1  ;本次操作结束，请关闭已打开的文件。"_s);
    // A2 holds a heading or nothing in our layout: only a number there can break the count.
    int periods = 0;
    for (int i = 1; i <= 15; ++i) {
        const std::optional<double> here = cells.number(2, i);
        const std::optional<double> next = cells.number(2, i + 1);
        const bool counts = i == 1 && !here ? true : here && next && *here + 1 == *next;
        if (!counts)
            break;
        ++periods;
    }
    if (periods == 0)
        return R::failure(u"获取 每天上课节数为 0 ，本次操作结束。请关闭已打开的文件。"_s);
    int days = 0;
    for (int d = 1; d <= 12 && cells.number(2, 2 + periods * (d - 1)) == 1.0; ++d)
        ++days;
    if (!confirmDays(days, q))
        return R::failure({});
    int morning = 0;
    if (!askMorning(morning, q))
        return R::failure({});
    plan.week = Week{days, periods, morning};
    return finish(plan, cells, false, [&cells](const MasterClass& c, int col, const QString&) {
        const QString teacher = splitLesson(cells.text(c.row, col)).teacher;
        return TeacherSeen{teacher, c.row, col, teacher.isEmpty()};
    });
}

Result<MasterPlan> readTwoRow(const SheetData& sheet, ImportQuestions& q)
{
    const Cells cells{sheet};
    MasterPlan plan;
    if (!q.confirm(u"蓝苇总表的第一个班级名须固定位于首列第4行，其名称为："_s + NameRules::shown(cells.text(4, 1), 20)
                   + u"  是这样吗？如果不是，则不能抄入，必须更换为正确格式的课表文件再进行抄入！"_s))
        return R::failure({});
    if (Status s = readClasses(cells, 4, 2, plan); !s)
        return R::failure(s.error());
    if (!confirmClassCount(plan, q))
        return R::failure({});
    if (cells.text(3, 2) != u"上1"_s)
        return R::failure(u"打开的文件中 3行2列必须为星期一的第一节的节序号： 上1  ;本次操作结束，请关闭已打开的文件。"_s);
    int morning = 0;
    while (morning < 10 && cells.text(3, 2 + morning).startsWith(u'上'))
        ++morning;
    int afternoon = 0;
    while (1 + morning + afternoon + 1 <= 16 && cells.text(3, 2 + morning + afternoon).startsWith(u'下'))
        ++afternoon;
    const int periods = morning + afternoon;
    int days = 0;
    for (int d = 1; d <= 12 && !cells.text(3, 2 + periods * (d - 1)).isEmpty(); ++d)
        ++days;
    if (!confirmDays(days, q))
        return R::failure({});
    if (!q.confirm(u"打开的文件中,每天上课节数为："_s + num(periods) + u",准确吗？"_s))
        return R::failure({});
    if (!q.confirm(u"打开的文件中,每天上午节数为："_s + num(morning) + u",准确吗？"_s) && !askMorning(morning, q))
        return R::failure({});
    plan.week = Week{days, periods, morning};
    // A lesson whose teacher cell is empty or repeats the course cell names nobody; the first
    // such lesson of a course gives it the class's own name as its teacher.
    return finish(plan, cells, true, [&cells](const MasterClass& c, int col, const QString& recorded) {
        const QString course = cells.text(c.row, col);
        const QString teacher = cells.trimmed(c.row + 1, col);
        const bool named = !teacher.isEmpty() && teacher != course;
        if (recorded.isEmpty() && !named)
            return TeacherSeen{c.name, c.row, 1, false};
        return TeacherSeen{teacher, c.row + 1, col, !named};
    });
}

} // namespace MasterLayouts
