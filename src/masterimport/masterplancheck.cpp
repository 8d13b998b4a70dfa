/*
 * Builds the refusal texts an outside-timetable import shows, each ending with the same note that
 * nothing was changed. refusal runs the whole-plan checks in a fixed order and returns only the
 * first failure: no classes, the week, the course count, each class's name and label, repeated
 * board names, then each recorded course and teacher name. The other public functions format the
 * message for a fault a layout reader met at a given cell. teacherRefusal and totalRefusal also
 * decide, and return an empty text when nothing is wrong.
 */
#include "masterimport/masterplancheck.h"

#include "core/namerules.h"
#include "core/textrules.h"
#include "core/weeklimits.h"
#include "division/coursecolumns.h"
#include "division/divisiontable.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Appended to every refusal, so the clerk always learns that the import left the data untouched.
const QString kUnchanged = u"本次抄排未进行，数据未作任何改动。"_s;

QString num(qsizetype n)
{
    return QString::number(n);
}

QString cellName(const SheetName& name)
{
    return num(name.row) + u"行 "_s + num(name.col) + u" 列 "_s;
}

QString weekRefusal(const Week& w)
{
    // Days and periods are each checked against their own limit before the morning, because the
    // morning's bound depends on a valid period count.
    if (w.days < 1 || w.days > WeekLimits::MaxDays)
        return u"每周上课天数为 "_s + num(w.days) + u" ，本系统只能安排 1 至 "_s + num(WeekLimits::MaxDays) + u" 天。"_s;
    if (w.periods < 1 || w.periods > WeekLimits::MaxPeriods)
        return u"每天上课节数为 "_s + num(w.periods) + u" ，本系统只能安排 1 至 "_s + num(WeekLimits::MaxPeriods)
               + u" 节。"_s;
    // The morning may not exceed either the day's periods or the morning limit: were that limit 5,
    // a day of 8 periods allows 0 to 5 morning periods, and a day of 4 allows 0 to 4.
    const int most = std::min(w.periods, WeekLimits::MaxMorning);
    if (w.morning < 0 || w.morning > most)
        return u"每天上午上课节数为 "_s + num(w.morning) + u" ，须在 0 至 "_s + num(most) + u" 节之间。"_s;
    return {};
}

QString classCell(const MasterClass& c)
{
    // Class names stand in the sheet's first column, so only the row varies.
    return num(c.row) + u"行 1 列 "_s;
}

// The grade is the name's first two characters and the label the rest, as the division stores
// them; a character no name may hold is refused even where trimming the label would hide it.
// The rule's own text shows the name, its control characters made visible.
QString classNameRefusal(const MasterClass& c)
{
    // The grade is checked first. The untrimmed label's characters come next, before trimming
    // could drop a refused character at its ends. The trimmed label is checked last.
    QString why = NameRules::refusal(ValueKind::Grade, c.grade());
    if (why.isEmpty())
        why = NameRules::characterRefusal(ValueKind::ClassLabel, NameRules::splitClassName(c.name).label);
    if (why.isEmpty())
        why = NameRules::refusal(ValueKind::ClassLabel, c.label());
    if (why.isEmpty())
        return {};
    return classCell(c) + u"的班级名不合要求："_s + why + kUnchanged;
}

// A name of a grade alone ("高一") would give the division a class without 班别, which no other
// door lets in.
QString emptyLabelRefusal(const MasterClass& c)
{
    if (!c.label().isEmpty())
        return {};
    return classCell(c) + u"的班级名“"_s + NameRules::shown(c.name)
           + u"”只有年级，班别不能为空。请在文件中写全班级名（如“高一1”）后再抄排。"_s + kUnchanged;
}

// Two rows naming one class would give the division two rows for it, and its lessons nowhere
// to go: both cells are named.
QString duplicateRefusal(const QVector<MasterClass>& classes)
{
    // Keyed by boardName, so two rows whose names give the same grade and trimmed label collide;
    // the earlier row is named first.
    QHash<QString, const MasterClass*> seen;
    for (const MasterClass& c : classes) {
        if (const MasterClass* first = seen.value(c.boardName()))
            return classCell(*first) + u"和 "_s + classCell(c) + u"是同一个班级“"_s + c.boardName()
                   + u"”，一个班级只能占一行。"_s + kUnchanged;
        // The scan stops at the first repeat, so a sheet with several repeated classes reports
        // only the first pair.
        seen.insert(c.boardName(), &c);
    }
    return {};
}

} // namespace

namespace MasterPlanCheck {

QString classLimitRefusal(int row, const QString& name)
{
    // The class reported is the first one past the limit, so its ordinal is the limit plus one.
    const QString limit = num(DivisionTable::MaxClasses);
    return u"打开的文件中班级多于 "_s + limit + u" 个："_s + num(row) + u"行 1 列 的“"_s + NameRules::shown(name)
           + u"”已是第 "_s + num(DivisionTable::MaxClasses + 1) + u" 个班级，分工表最多容纳 "_s + limit + u" 个班级。"_s
           + kUnchanged;
}

QString emptyClassRefusal(int row, int following)
{
    return num(row) + u"行 1 列 的班级名是空的，但它下面还有 "_s + num(following)
           + u" 行写有班级名：空行以下的班级不会被读入，表格可能已损坏。请删去空行或补上班级名后再抄排。"_s + kUnchanged;
}

QString cutCourseRefusal(int row, int col, const QString& cell)
{
    // The head the course column would keep is shown beside the full text, so the clerk sees what
    // would be lost.
    const QString cut = NameRules::leading(ValueKind::Course, cell).head;
    return num(row) + u"行 "_s + num(col) + u" 列 的课程名“"_s + NameRules::shown(cell) + u"”超过 2 个字，抄入时会被截短为“"_s
           + NameRules::shown(cut) + u"”。请在文件中改为 2 个字的课程名后再抄排。"_s + kUnchanged;
}

QString teacherAloneRefusal(int row, int col, const QString& teacher)
{
    return num(row) + u"行 "_s + num(col) + u" 列 开头是空白，只写有“"_s + NameRules::shown(teacher)
           + u"”，读不出是课程还是教师：课程名须写在格首（前面不留空白），再空两格（或换行）写任课教师。请在文件中改正后再抄排。"_s
           + kUnchanged;
}

QString teacherUnderNoCourseRefusal(int row, int col, const QString& teacher)
{
    // The caller passes the course row, so the teacher's own cell is named one row below it.
    return num(row + 1) + u"行 "_s + num(col) + u" 列 写有任课教师“"_s + NameRules::shown(teacher) + u"”，但其上的 "_s
           + num(row) + u"行 "_s + num(col) + u" 列 没有课程名。请在文件中补上课程名或删去该教师后再抄排。"_s + kUnchanged;
}

QString pastWeekRefusal(int row, int col, const QString& text, int lastCol)
{
    // Lesson columns begin at column 2, after the class name, so columns 2 to lastCol hold lastCol
    // - 1 periods: a lastCol of 41 gives 40.
    return num(row) + u"行 "_s + num(col) + u" 列 写有“"_s + NameRules::shown(text, 20) + u"”，但每周的课只占第 2 至 "_s
           + num(lastCol) + u" 列（共 "_s + num(lastCol - 1)
           + u" 节），这一格不会被抄入。请删去它，或改正表头的天数和节数后再抄排。"_s + kUnchanged;
}

QString teacherRefusal(int row, int col, const QString& teacher)
{
    const QString why = NameRules::refusal(ValueKind::Teacher, teacher);
    if (why.isEmpty())
        return {};
    return num(row) + u"行 "_s + num(col) + u" 列 的任课教师“"_s + NameRules::shown(teacher) + u"”不合要求："_s + why + kUnchanged;
}

QString totalRefusal(int row, const QStringList& cells)
{
    // A negative index means no cell is a total; otherwise the +1 turns the index into a column
    // counted from 1.
    const qsizetype col = TextRules::totalCell(cells);
    if (col < 0)
        return {};
    return num(row) + u"行 "_s + num(col + 1) + u" 列 ："_s + TextRules::totalRowRefusal(cells) + kUnchanged;
}

QString typedCellRefusal(const QString& why)
{
    return why + kUnchanged;
}

QString refusal(const MasterPlan& plan)
{
    // An empty plan is refused first, before its week or courses are looked at.
    if (plan.classes.isEmpty())
        return u"文件中没有读到班级名，"_s + kUnchanged;
    if (const QString week = weekRefusal(plan.week); !week.isEmpty())
        return week + kUnchanged;
    // The preset courses count as well: fifteen new courses make exactly 30, which MaxCourses
    // still allows, while a sixteenth is refused.
    if (plan.courses.size() > MaxCourses)
        return u"文件中的课程连同预设课程共 "_s + num(plan.courses.size()) + u" 门，分工表最多容纳 "_s + num(MaxCourses)
               + u" 门课程。"_s + kUnchanged;
    // Both class checks finish for one class before the next, so the refusal names the first bad
    // row in sheet order.
    for (const MasterClass& c : plan.classes) {
        if (const QString why = classNameRefusal(c); !why.isEmpty())
            return why;
        if (const QString why = emptyLabelRefusal(c); !why.isEmpty())
            return why;
    }
    if (const QString why = duplicateRefusal(plan.classes); !why.isEmpty())
        return why;
    // names holds only new courses and teachers, so preset courses never pass through the
    // course-name check here.
    for (const SheetName& name : plan.names) {
        if (name.kind == SheetName::Kind::Course) {
            if (const QString why = CourseColumns::nameRefusal(name.text, {}); !why.isEmpty())
                return cellName(name) + u"的课程名“"_s + NameRules::shown(name.text) + u"”不能作为课程："_s + why + kUnchanged;
        } else if (const QString why = teacherRefusal(name.row, name.col, name.text); !why.isEmpty()) {
            return why;
        }
    }
    return {};
}

} // namespace MasterPlanCheck
