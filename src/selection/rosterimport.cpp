/*
 * Turns a mapped sheet into roster students and supplies the fixed texts of the roster import
 * dialogs. prepare passes takeRows a check that builds each row's student just as it will be kept,
 * so the rows refused and the students taken follow one rule.
 */
#include "selection/rosterimport.h"

#include "core/namerules.h"
#include "selection/rosterrules.h"

#include "core/numbercells.h"

using namespace Qt::StringLiterals;

namespace RosterImport {

QStringList mappedFields()
{
    // The first stored field is dropped, as the sheet does not give it.
    return RosterStorage::fields().mid(1);
}

QStringList requiredFields()
{
    return {u"行政班号"_s, u"姓名"_s};
}

Prepared prepare(const ImportSheet& sheet, const ColumnMapping& mapping)
{
    Prepared out;
    // Values fill the student from position 1 on, in mappedFields order, and the class loses the
    // row's own grade, so the checked student and the stored one agree.
    const auto studentOf = [](const QStringList& values) {
        RosterStudent s;
        for (int i = 0; i < values.size(); ++i)
            s.setField(i + 1, values[i]);
        s.className = NameRules::withoutGrade(s.className, s.grade);
        return s;
    };
    const MappedRows taken = takeRows(sheet, mapping, [&](QStringList& values) -> std::optional<QString> {
        const RosterStudent student = studentOf(values);
        // A phone refused as a number cell returns at once, so that row's other faults are not
        // listed with it.
        if (const QString refused = NumberCells::refusal(u"手机号"_s, student.phone); !refused.isEmpty())
            return refused;
        return RosterRules::rowProblem(student);
    });
    for (const MappedRow& row : taken.rows)
        out.students << studentOf(row.values);
    out.refused = taken.refused;
    out.endRow = taken.endRow;
    return out;
}

QString refusedWhileFilled()
{
    return u"表内已有数据则不能进行导入！请先清空。"_s;
}

QString firstQuestion()
{
    return u"先要选名单的EXCEL文件，现在指定吗?"_s;
}

QString contentsQuestion()
{
    return u"导入前请确定你的名单EXCEL表内至少有： “年级” “班级” “姓名”  “性别” “手机号” 等5列内容，"
           u"接下来对名单的内容进行检查,并逐项提示需要改正的不合格内容,请耐心配合,按项修改后再重新导入!继续吗?"_s;
}

QString declinedMessage()
{
    return u"按照您的选择将不进行名单的导入,请自行关闭名单的EXCEL表!"_s;
}

QString requiredRefusal()
{
    return u"班级和姓名不能为空， 请重新选择！"_s;
}

// endRow counts from 1 and is the sheet row where data stops; 2 or less means no student. Example:
// endRow 10 takes rows 2 to 9.
QString endRowMessage(int endRow)
{
    if (endRow <= 2)
        return u"EXCEL表第 2 行的第1列或第2列为空值：表内没有学生可以导入，学生表未改动。"_s;
    return u"检测到EXCEL表第 "_s + QString::number(endRow) + u" 行的第1列或第2列为空值，第2行至第 "_s
        + QString::number(endRow - 1) + u" 行的数据将导入到学生表中，此行及以后各行的数据被忽略。"_s;
}

QString refusal(const Prepared& prepared)
{
    return refusedSheetText(prepared.refused, u"学生表未改动。"_s);
}

QString confirmQuestion(const Prepared& prepared)
{
    // Same-named students do not stop the import; the question only names them.
    QString text = u"接下来将把 "_s + QString::number(prepared.students.size()) + u" 名学生添加到学生表中。"_s;
    const RosterRules::Duplicates names = RosterRules::duplicateNames(prepared.students);
    if (!names.values.isEmpty())
        text += u"\n表内有同名学生："_s + names.list() + u"，导入后请在姓名前后加一字“大”或“小”区分。"_s;
    return text + u"\n确认继续吗?"_s;
}

} // namespace RosterImport
