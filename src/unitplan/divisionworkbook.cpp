/*
 * Reads a class division prepared outside the program, checks it whole in memory, and turns it
 * into the rows of 选课回信 and the units of 分层计划. `headerRefusal` checks row 1. `students` walks from
 * row 2 to the first blank 学号 and collects every problem before refusing. `division` groups the
 * accepted students by 班号, finds each class's fixed pair and builds one unit per third subject.
 * `gradeName` and the message functions supply the import's dialogs. Nothing here writes a table:
 * the results are returned to the caller to store.
 */
#include "unitplan/divisionworkbook.h"

#include "choicetables/planlayout.h"
#include "core/classorder.h"
#include "core/columnmapping.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/numbercells.h"
#include "core/textrules.h"
#include "platform/workbook.h"
#include "selection/rosterrules.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Subject k sits in column 3 + k, so the seven subjects fill D to J and 班号 falls in column 10.
constexpr int kFirstSubjectColumn = 3;   // D, counting A as 0
constexpr int kClassColumn = 10;         // K
// This is the highest leading number that 班号 may carry. The lowest is 0.
constexpr double kHighestClass = 80;

QString subjectName(int subject)
{
    // The lookup is shifted one place, so subject 0 takes the second entry of `electiveSubjects`.
    return Helpers::electiveSubjects().at(subject + 1);
}

QString rowPrefix(int row)
{
    // Example: row 5 gives " 5行 ", the prefix placed before each problem on that row.
    return u' ' + QString::number(row) + u"行 "_s;
}

QString problemsMessage(const QStringList& problems)
{
    return TextRules::sheetRefusal(problems, u"选课回信表和走班单元计划表均未改动。"_s);
}

// One unit of a class: the students of the class who chose `subject` besides the fixed pair.
QVariantMap unitRow(const QString& grade, const QString& section, const QString& pair, int subject,
                    const QStringList& names, bool academicCounts)
{
    const QChar initial = PlanLayout::initials().at(subject);
    const QString moving = PlanLayout::movingLabel(initial);
    // `pair` already starts and ends with "/", so `studied` is the pair followed by the moving
    // label and a closing "/".
    const QString studied = pair + moving + u'/';
    QVariantMap row{{u"年级"_s, grade},
                    {u"班别"_s, section},
                    {u"固二"_s, pair},
                    {u"走一"_s, moving},
                    {u"单元描述"_s, studied},
                    {u"单元名称"_s, QString(moving + section)},
                    {u"学生数"_s, names.size()},
                    {u"学生名单"_s, Helpers::slashList(names)}};
    if (academicCounts)
        for (int s = 0; s < PlanLayout::AcademicSubjects; ++s)
            if (!studied.contains(u'/' + PlanLayout::initials().at(s)))
                row.insert(PlanLayout::academicCountField(s), names.size());
    return row;
}

// The faults of the row's number, name, former class and class number, each naming its cell.
// The class number becomes 班别 and the places of the plan, so it is held to the one class-label
// rule.
QStringList cellProblems(const DivisionWorkbook::Student& s)
{
    QStringList out;
    // The chained `else if` reports at most one 学号 fault per row: the number-cell rule first, then
    // the text rule.
    if (const QString refused = NumberCells::refusal(u"学号"_s, s.number); !refused.isEmpty())
        out << rowPrefix(s.row) + u"A列 "_s + refused;
    else if (const QString refused = TextRules::numberRefusal(s.number); !refused.isEmpty())
        out << rowPrefix(s.row) + u"A列 "_s + refused;
    if (const std::optional<QString> problem = RosterRules::nameProblem(s.name))
        out << rowPrefix(s.row) + u"B列 "_s + *problem;
    if (const QString refused = TextRules::classRefusal(u"班级"_s, s.formerClass); !refused.isEmpty())
        out << rowPrefix(s.row) + u"C列 "_s + refused;
    const double classNumber = Helpers::leadingNumber(s.newClass);
    if (s.newClass.isEmpty())
        out << rowPrefix(s.row) + u"K列的班号为空。请重填班号列 再进行导入。"_s;
    else if (classNumber < 0 || classNumber > kHighestClass)
        out << rowPrefix(s.row) + u"K列的班号仅限数字。请重填班号列 再进行导入。"_s;
    else if (const QString refused = TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, s.newClass);
             !refused.isEmpty())
        out << rowPrefix(s.row) + u"K列 "_s + refused;
    return out;
}

// The students end at the first empty 学号 (`row`, from 1). Anything written on that row or
// below it would be dropped without a word, so the sheet is refused, naming the row: a blank
// line, a merged 学号 cell or a formula with no stored value each leave such a hole.
std::optional<QString> endProblem(const SheetData& sheet, int row)
{
    // There are eleven columns, A to K, so column L is never examined here.
    const int columns = int(DivisionWorkbook::headers().size());
    if (const int following = filledRowsBelow(sheet, row, 1, columns); following > 0)
        return rowPrefix(row) + u"A列的学号为空，但它下面还有 "_s + QString::number(following)
            + u" 行写有内容：学号为空的行以下的学生不会被读入，表格可能已损坏（空行、合并的学号单元格或没有保存值的公式）。"
              u"请删去空行或补上学号后再导入。"_s;
    for (int c = 1; c < columns; ++c)
        if (!sheet.cell(row - 1, c).trimmed().isEmpty())
            return rowPrefix(row) + u"A列的学号为空，但这一行写有内容。请补上学号或删去这一行后再导入。"_s;
    return std::nullopt;
}

} // namespace

namespace DivisionWorkbook {

const QStringList& headers()
{
    static const QStringList h{u"学号"_s, u"姓名"_s, u"班级"_s, u"物理"_s, u"化学"_s, u"生物"_s,
                               u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s, u"班号"_s};
    return h;
}

QString headerRefusal(const SheetData& sheet)
{
    for (int c = 0; c < headers().size(); ++c)
        if (sheet.cell(0, c) != headers().at(c))
            return QString::number(c + 1) + u" 列 应为 "_s + headers().at(c) + u"，请修改后重新导入。"_s;
    return {};
}

QString Student::choice() const
{
    QString out = u"/"_s;
    for (int s = 0; s < SubjectCount; ++s)
        if (chosen[s])
            out += subjectName(s) + u'/';
    return out;
}

Result<QVector<Student>> students(const SheetData& given)
{
    const SheetData sheet = NameRules::ordinaryCells(given);
    QVector<Student> out;
    QStringList problems;
    QVector<std::pair<int, QString>> numbers;
    // Index 1 is sheet row 2. The loop leaves `r` at the first blank 学号 or past the last row, and
    // `r + 1` is then that line's sheet number.
    int r = 1;
    for (; r < sheet.rows.size() && !sheet.cell(r, 0).trimmed().isEmpty(); ++r) {
        Student s;
        s.row = r + 1;
        s.number = sheet.cell(r, 0).trimmed();
        s.name = sheet.cell(r, 1).trimmed();
        s.formerClass = sheet.cell(r, 2).trimmed();
        s.newClass = sheet.cell(r, kClassColumn).trimmed();
        // A row refused as a total row gets no further checks. It is left out of both the students
        // and the 学号 list, but the walk goes on.
        if (const QString total = TextRules::totalRowRefusal(sheet.rows.value(r)); !total.isEmpty()) {
            problems << rowPrefix(s.row) + total;
            continue;
        }
        if (const QString typed = sheet.textRefusal(r, 0, int(headers().size()) - 1); !typed.isEmpty())
            problems << rowPrefix(s.row) + typed;
        if (const QString merged = sheet.mergeRefusal(r, SheetData::firstColumns(int(headers().size()))); !merged.isEmpty())
            problems << rowPrefix(s.row) + merged;
        problems << cellProblems(s);
        numbers.append({s.row, s.number});
        int count = 0;
        for (int k = 0; k < SubjectCount; ++k) {
            s.chosen[k] = !sheet.cell(r, kFirstSubjectColumn + k).trimmed().isEmpty();
            count += s.chosen[k] ? 1 : 0;
        }
        // Example: two or four filled subject cells are refused. Only exactly three pass.
        if (count != 3)
            problems << rowPrefix(s.row) + s.name + u"选课不合规！"_s;
        out << s;
    }
    const std::optional<QString> end = endProblem(sheet, r + 1);
    // If row 2 is blank but something stands below it, the end problem is reported instead of the
    // "no students" refusal.
    if (out.isEmpty() && !end)
        return Result<QVector<Student>>::failure(
            u"分班表第2行的学号为空，表内没有学生行。请修改后重新导入。\n选课回信表和走班单元计划表均未改动。"_s);
    // A number given twice would give two students one week: each repeat is named on its row.
    for (const TextRules::Repeat& repeat : TextRules::repeats(numbers))
        problems << rowPrefix(repeat.row) + u"A列 "_s + repeat.text();
    if (end)
        problems << *end;
    // Every problem is gathered before this one refusal, so the clerk sees all faulty cells at
    // once.
    if (!problems.isEmpty())
        return Result<QVector<Student>>::failure(problemsMessage(problems));
    return out;
}

Division division(const QVector<Student>& students, const QString& grade, bool academicCounts)
{
    Division out;
    // Classes are keyed by the exact 班号 text, so "7" and "07" form two classes. The pointers stay
    // valid while `students` lives.
    QHash<QString, QVector<const Student*>> classes;
    for (const Student& s : students) {
        QVariantMap reply{{u"学号"_s, s.number},
                          {u"姓名"_s, s.name},
                          {u"班级"_s, s.formerClass},
                          {u"导师班"_s, QString(grade + s.newClass)},
                          {u"选课回信"_s, s.choice()}};
        for (int k = 0; k < SubjectCount; ++k)
            if (s.chosen[k])
                reply.insert(subjectName(k) + u'班', s.newClass);
        out.replies << reply;
        classes[s.newClass] << &s;
    }
    // The count includes classes that are later skipped for lacking a pair.
    out.classCount = static_cast<int>(classes.size());
    // The units and the skipped classes in the order people count classes: 2 before 10.
    QStringList numbers = classes.keys();
    ClassOrder::sort(numbers);
    for (const QString& number : std::as_const(numbers)) {
        const QVector<const Student*>& members = classes.value(number);
        std::array<QStringList, SubjectCount> names;
        for (const Student* s : members)
            for (int k = 0; k < SubjectCount; ++k)
                if (s->chosen[k])
                    names[k] << s->name;
        QString pair = u"/"_s;
        int common = 0;
        for (int k = 0; k < SubjectCount; ++k)
            if (names[k].size() == members.size()) {
                pair += subjectName(k) + u'/';
                ++common;
            }
        // A class where all members share three subjects, or fewer than two, gets no units and is
        // listed as skipped.
        if (common != 2) {
            out.skippedClasses << number;
            continue;
        }
        for (int k = 0; k < SubjectCount; ++k)
            if (!names[k].isEmpty() && names[k].size() < members.size())
                out.units << unitRow(grade, number, pair, k, names[k], academicCounts);
    }
    return out;
}

Result<QString> gradeName(const std::optional<QString>& typed)
{
    // No value means the grade question was cancelled, which is answered with the not-imported
    // message.
    if (!typed)
        return Result<QString>::failure(notImportedMessage());
    const QString grade = typed->trimmed();
    if (grade.isEmpty())
        return Result<QString>::failure(u"没有输入年级名称，本次未导入任何数据。"_s);
    if (const QString refused = NameRules::refusal(ValueKind::Grade, grade); !refused.isEmpty())
        return Result<QString>::failure(refused + u"\n本次未导入任何数据。"_s);
    return grade;
}

QString firstWarning()
{
    return u"本操作会将系统当前的选课数据（如果有的话）全部清空！！继续吗？"_s;
}

QString secondWarning()
{
    return u"本操作会将系统当前的选课数据（如果有的话）全部清空！！再次确认继续吗？"_s;
}

QString chooseFileQuestion()
{
    return u"先要选合乎规定格式的外部分班EXCEL文件，现在指定吗?"_s;
}

QString layoutQuestion()
{
    return u"导入前请确定你的分班EXCEL表内有A B C D E F G H I J K L等列分别对应内容 ：A-学号；B-姓名；C-班级（原行政）；"
           u"D-物理（填任意值选课，不选则为空）；E-化学；F-生物；G-历史；H-地理；I-政治；J-信息；K-班号（新分班）；L-性别；,"
           u"请耐心配合,按项检查无误后导入!继续吗?（注意：表内一个学生一行，第一行为标题行，学生行自第行号2开始，直到空行结束；"
           u"重点：K列的班号请用1开始的阿拉伯数字）"_s;
}

QString notImportedMessage()
{
    // The workbook was read into memory and closed again, so there is nothing left for the clerk
    // to close.
    return u"按照您的选择将不进行导入。"_s;
}

QString gradePrompt()
{
    return u"已完成选课（回信）统计表的导入，接下来导入 单元走班计划表。请先输入年级名称："_s;
}

QString academicCountsQuestion()
{
    return u"导入 单元走班计划表 时，是否填写学业考试人数？"_s;
}

QString keptTablesNote()
{
    return u"原有的走班互斥、开课要求和走班过程未改动，如需与新的分班一致，请重新生成。"_s;
}

QString skippedClassesMessage(const QStringList& classes)
{
    return u"存在固二课程缺少的班级！须重新编班或自行添加走班单元计划表。（可能是三科无走的行政班，后期酌情考虑添加或不添加到走班计划表）----->"_s
        + classes.join(u'、');
}

QString doneMessage(const QStringList& skippedClasses)
{
    const QString done = u"已完成指定的强制分班表导入。"_s + keptTablesNote();
    // The skipped-class list goes on a second line only when there are classes to list.
    return skippedClasses.isEmpty() ? done : done + u'\n' + skippedClassesMessage(skippedClasses);
}

} // namespace DivisionWorkbook
