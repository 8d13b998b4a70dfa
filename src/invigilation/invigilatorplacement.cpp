/*
 * Decides whether one hand placement may go into a room cell, and carries it out. refusal runs its
 * checks in a fixed order and returns the first message that applies. The checks are: a cell
 * outside the room and exam area, a removed teacher, a limit of 0, the ticked grade and class
 * rules, and the name already in this cell or in another room of the exam. Then come an exam of
 * any grade whose time meets this one, and the limit reached. place writes only when refusal is
 * empty, and withdraw trims a cell back to its first name.
 */
#include "invigilation/invigilatorplacement.h"

using namespace Qt::StringLiterals;

namespace InvigilatorPlacement {

namespace {

// How many room cells of exams, over every grade, hold the name.
int placements(const InvigilationPlan& plan, const QString& name)
{
    int count = 0;
    for (const GradeTable& t : plan.grades)
        for (int r = GradeTable::FirstRoomRow; r < GradeTable::FirstRoomRow + t.roomCount(); ++r)
            for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + t.examCount(); ++c)
                count += cellHolds(t.text(r, c), name);
    return count;
}

// Another room of the same exam holding the name, by its label; empty when none.
QString otherRoom(const GradeTable& t, int row, int column, const QString& name)
{
    // Row -1 matches no room, so meetingExam passes it to ask whether any room of an exam holds
    // the name.
    for (int r = GradeTable::FirstRoomRow; r < GradeTable::FirstRoomRow + t.roomCount(); ++r)
        if (r != row && cellHolds(t.text(r, column), name))
            return t.text(r, GradeTable::LabelColumn).trimmed();
    return {};
}

// Another exam, of any grade, whose time meets this one's and which the name invigilates.
QString meetingExam(const InvigilationPlan& plan, int grade, int column, const QString& name)
{
    const std::optional<ExamTime> time = examTime(plan.grades[grade], column);
    // When the target exam has no well-formed time there is nothing to clash with, so no exam is
    // reported.
    if (!time)
        return {};
    for (int g = 0; g < plan.grades.size(); ++g) {
        const GradeTable& t = plan.grades[g];
        for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + t.examCount(); ++c) {
            if (g == grade && c == column)
                continue;
            const std::optional<ExamTime> other = examTime(t, c);
            // The first meeting exam found, in grade then column order, is the one named: grade
            // and subject, followed by the date and start-end in brackets.
            if (!other || !other->overlaps(*time) || otherRoom(t, -1, c, name).isEmpty())
                continue;
            return t.grade() + t.text(GradeTable::SubjectRow, c).trimmed() + u"（"_s + other->date + u' '
                 + t.text(GradeTable::StartRow, c).trimmed() + u'-' + t.text(GradeTable::EndRow, c).trimmed() + u"）"_s;
        }
    }
    return {};
}

} // namespace

QString refusal(const InvigilationPlan& plan, int grade, int row, int column, const QString& teacher,
                const InvigilationBasics& basics, const InvigilationOptions& options)
{
    const QString name = teacher.trimmed();
    if (grade < 0 || grade >= plan.grades.size() || !plan.grades[grade].isInvigilationCell(row, column))
        return u"只能在考试科目列的试室单元格内放置监考人。"_s;
    const GradeTable& table = plan.grades[grade];
    if (const QString gone = basics.removedRefusal({name}, u"不能安排监考"_s); !gone.isEmpty())
        return gone;
    // A name without a teacher record skips the limit-0, own-grade and limit-count checks. A grade
    // named 其他 is also exempt from the own-grade rule.
    const InvigilationTeacher* known = basics.teacher(name);
    if (known && !known->mayInvigilate())
        return name + u" 不能参加监考，已受限！"_s;
    const QString gradeName = table.grade();
    if (options.ownGradeOnly && known && !basics.belongsTo(*known, gradeName) && gradeName != u"其他"_s)
        return u"该教师名 "_s + name + u" 不属于当前年级: "_s + gradeName;
    const QString className = table.text(row, GradeTable::ClassColumn).trimmed();
    // The class rule is skipped when the room has no class text.
    if (options.notOwnClass && !className.isEmpty() && basics.teaches(name, className))
        return u"该教师名 "_s + name + u" 不能监考于当前班级: "_s + className;
    if (cellHolds(table.text(row, column), name))
        return u"已有同名监考人"_s;
    if (const QString room = otherRoom(table, row, column, name); !room.isEmpty())
        return name + u" 已在本场考试的"_s + room + u"监考，一名教师不能同时监考两个试室。"_s;
    if (const QString exam = meetingExam(plan, grade, column, name); !exam.isEmpty())
        return name + u" 已监考 "_s + exam + u"，与本场考试的时间冲突。"_s;
    // placements counts every room cell of every grade that holds the name. A teacher with a limit
    // of 3 who already sits in 3 cells is refused.
    if (const int placed = known ? placements(plan, name) : 0; known && placed >= known->cap())
        return name + u" 的监考限数为 "_s + QString::number(known->cap()) + u"，已安排监考 "_s + QString::number(placed)
             + u" 场，不能再安排。"_s;
    return {};
}

QString place(InvigilationPlan& plan, int grade, int row, int column, const QString& teacher,
              const InvigilationBasics& basics, const InvigilationOptions& options)
{
    const QString refused = refusal(plan, grade, row, column, teacher, basics, options);
    if (refused.isEmpty()) {
        GradeTable& table = plan.grades[grade];
        table.setText(row, column, cellOf(invigilatorsIn(table.text(row, column)) << teacher.trimmed()));
    }
    return refused;
}

void withdraw(GradeTable& table, int row, int column)
{
    const QStringList names = invigilatorsIn(table.text(row, column));
    // With names A B C the cell becomes A. With A alone, or an empty cell, it becomes empty.
    table.setText(row, column, names.size() > 1 ? names.first() : QString());
}

} // namespace InvigilatorPlacement
