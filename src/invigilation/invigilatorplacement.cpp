#include "invigilation/invigilatorplacement.h"

using namespace Qt::StringLiterals;

namespace InvigilatorPlacement {

QString refusal(const GradeTable& table, int row, int column, const QString& teacher,
                const InvigilationBasics& basics, const InvigilationOptions& options)
{
    const QString name = teacher.trimmed();
    if (!table.isInvigilationCell(row, column))
        return u"只能在考试科目列的试室单元格内放置监考人。"_s;
    const InvigilationTeacher* known = basics.teacher(name);
    if (known && !known->mayInvigilate())
        return name + u" 不能参加监考，已受限！"_s;
    const QString grade = table.grade();
    if (options.ownGradeOnly && known && known->grade != grade && grade != u"其他"_s)
        return u"该教师名 "_s + name + u" 不属于当前年级: "_s + grade;
    const QString className = table.text(row, GradeTable::ClassColumn).trimmed();
    if (options.notOwnClass && !className.isEmpty() && basics.teaches(name, className))
        return u"该教师名 "_s + name + u" 不能监考于当前班级: "_s + className;
    if (cellHolds(table.text(row, column), name))
        return u"已有同名监考人"_s;
    return {};
}

QString place(GradeTable& table, int row, int column, const QString& teacher, const InvigilationBasics& basics,
              const InvigilationOptions& options)
{
    const QString refused = refusal(table, row, column, teacher, basics, options);
    if (refused.isEmpty())
        table.setText(row, column, cellOf(invigilatorsIn(table.text(row, column)) << teacher.trimmed()));
    return refused;
}

void withdraw(GradeTable& table, int row, int column)
{
    const QStringList names = invigilatorsIn(table.text(row, column));
    table.setText(row, column, names.size() > 1 ? names.first() : QString());
}

} // namespace InvigilatorPlacement
