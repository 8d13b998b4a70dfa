#include "layering/levelimport.h"

#include "core/namerules.h"
#include "core/numbercells.h"
#include "core/textrules.h"
#include "selection/rosterrules.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace LevelImport {

namespace {

bool isLevel(QChar c)
{
    return c == u'A' || c == u'B' || c == u'C';
}

QString missingHeader(const QString& title)
{
    return u"指定文件的 EXCEL表内，标题行中不存在“"_s + title + u"”列名。请重新编辑再导入（或使标题行处于第1行）"_s;
}

// What the import's own rules say of a row, one fault, then what the rules of every door say of
// its name and number.
QStringList rowProblems(const QString& name, const QString& number, const QString& result)
{
    QStringList out;
    const QString again = u"，请修改保存后继续重导。"_s;
    if (name.isEmpty() && !number.isEmpty() && !result.isEmpty())
        out << u"行 姓名为空"_s + again;
    else if (!name.isEmpty() && number.isEmpty() && !result.isEmpty())
        out << u"行 学号为空"_s + again;
    else if (!name.isEmpty() && !number.isEmpty() && result.isEmpty())
        out << u"行 分层结果为空"_s + again;
    else if (!parseResult(result))
        out << u"行 分层结果不合规"_s + again;
    else if (name.isEmpty())
        out << u"行 姓名为空"_s + again;
    if (!name.isEmpty())
        if (const std::optional<QString> problem = RosterRules::nameProblem(name))
            out << u"行 "_s + *problem;
    if (const QString refused = NumberCells::refusal(u"学号"_s, number); !refused.isEmpty())
        out << u"行 "_s + refused;
    else if (const QString refused = TextRules::numberRefusal(number); !refused.isEmpty())
        out << u"行 "_s + refused;
    return out;
}

// Each name clipped and in quotes: “甲”“乙”.
QString quoted(const QStringList& names)
{
    QString out;
    for (const QString& name : names)
        out += u"“"_s + NameRules::shown(name) + u"”"_s;
    return out;
}

// The rows whose 学号 belongs to another name: in the table, where no student of that number
// bears the row's name, or else in an earlier row of the sheet. Matching by number alone would
// give one student another's levels and leave the other without any, without a word.
QStringList numberConflicts(const QVector<Row>& rows, const QVector<LevelStudent>& students)
{
    QHash<QString, QStringList> namesOfNumber;
    for (const LevelStudent& s : students)
        if (const QString n = s.number.trimmed(); !n.isEmpty())
            namesOfNumber[n] << s.name.trimmed();
    QHash<QString, const Row*> firstRowOfNumber;
    QStringList out;
    const QString again = u"，请修改保存后继续重导。"_s;
    for (const Row& row : rows) {
        // Shown whole: numbers of one year differ in their last digits.
        const QString number = u"学号“"_s + NameRules::shown(row.number, 40) + u"”"_s;
        const QString own = u"与本行姓名“"_s + NameRules::shown(row.name) + u"”不符"_s;
        if (const QStringList names = namesOfNumber.value(row.number); !names.isEmpty()) {
            if (!names.contains(row.name))
                out << rowMessage(row.sheetRow, u"行 "_s + number + u"在选课回信中属于"_s + quoted(names) + u"，"_s + own + again);
            continue;
        }
        const Row* first = firstRowOfNumber.value(row.number);
        if (!first)
            firstRowOfNumber.insert(row.number, &row);
        else if (first->name != row.name)
            out << rowMessage(row.sheetRow, u"行 "_s + number + u"已由第 "_s + QString::number(first->sheetRow)
                                                 + u" 行的"_s + quoted({first->name}) + u"使用，"_s + own + again);
    }
    return out;
}

} // namespace

std::optional<std::array<QString, 3>> parseResult(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 6 && t.size() != 7)
        return std::nullopt;
    const QStringList pieces = t.split(u'/');
    // "/x/y/z/" cuts into five pieces, the outer two empty; each level one letter or, for at most
    // one of them and only in a text of six characters, nothing.
    if (pieces.size() != 5 || !pieces[0].isEmpty() || !pieces[4].isEmpty())
        return std::nullopt;
    int empty = 0;
    for (int i = 1; i <= 3; ++i) {
        if (pieces[i].isEmpty())
            ++empty;
        else if (pieces[i].size() != 1 || !isLevel(pieces[i][0]))
            return std::nullopt;
    }
    if (empty > 1)
        return std::nullopt;
    return std::array<QString, 3>{pieces[1], pieces[2], pieces[3]};
}

QString rowMessage(int sheetRow, const QString& rule)
{
    return u"提示：第  "_s + QString::number(sheetRow) + rule;
}

Check check(const SheetData& given)
{
    const SheetData sheet = NameRules::ordinaryCells(given);
    Check out;
    int nameAt = -1;
    int numberAt = -1;
    int resultAt = -1;
    for (int c = 0; c < HeaderColumns; ++c) {
        const QString title = sheet.cell(0, c).trimmed();
        if (title == u"姓名"_s)
            nameAt = c;
        else if (title == u"学号"_s)
            numberAt = c;
        else if (title == u"分层结果"_s)
            resultAt = c;
    }
    const std::pair<int, QString> titles[] = {{nameAt, u"姓名"_s}, {numberAt, u"学号"_s}, {resultAt, u"分层结果"_s}};
    for (const auto& [at, title] : titles)
        if (at < 0)
            return {Check::Outcome::Refused, missingHeader(title), {}};

    QStringList problems;
    for (int r = 1; r < sheet.rows.size(); ++r) {
        const int shown = r + 1;
        const QString name = sheet.cell(r, nameAt).trimmed();
        const QString number = sheet.cell(r, numberAt).trimmed();
        const QString result = sheet.cell(r, resultAt).trimmed();
        if (name.isEmpty() && number.isEmpty() && result.isEmpty()) {
            if (!problems.isEmpty())
                break;
            out.outcome = Check::Outcome::EmptyRow;
            out.text = rowMessage(shown, u"行 怀疑为空行，导入数据将结束于该行,现在开始填入吗?。"_s);
            return out;
        }
        if (const QString total = TextRules::totalRowRefusal(sheet.rows.value(r)); !total.isEmpty()) {
            problems << rowMessage(shown, u"行 "_s + total);
            continue;
        }
        QStringList faults;
        for (const int column : {nameAt, numberAt, resultAt})
            if (const QString typed = sheet.textRefusal(r, column); !typed.isEmpty() && faults.isEmpty())
                faults << u" 行："_s + typed;
        if (const QString merged = sheet.mergeRefusal(r, {nameAt, numberAt, resultAt}); !merged.isEmpty() && faults.isEmpty())
            faults << u" 行："_s + merged;
        if (faults.isEmpty())
            faults = rowProblems(name, number, result);
        for (const QString& fault : faults)
            problems << rowMessage(shown, fault);
        if (faults.isEmpty())
            out.rows << Row{shown, name, number, *parseResult(result)};
    }
    if (!problems.isEmpty())
        return {Check::Outcome::Refused, TextRules::sheetRefusal(problems, u"选课回信表未改动。"_s), {}};
    return out;
}

Result<Plan> match(const QVector<Row>& rows, const QVector<LevelStudent>& students)
{
    if (const QStringList conflicts = numberConflicts(rows, students); !conflicts.isEmpty())
        return Result<Plan>::failure(TextRules::sheetRefusal(conflicts, u"选课回信表未改动。"_s));
    QHash<QString, QVector<int>> byNumber;
    QHash<QString, QVector<int>> byName;
    for (int i = 0; i < students.size(); ++i) {
        if (const QString n = students[i].number.trimmed(); !n.isEmpty())
            byNumber[n] << i;
        byName[students[i].name.trimmed()] << i;
    }
    // What this import already gave each student (index into `writes`), and the new students by
    // their number, so a later row of the same student updates that write.
    QHash<int, int> writeOfStudent;
    QHash<QString, int> newByNumber;
    Plan plan;
    for (const Row& row : rows) {
        int student = -1;
        if (const auto found = byNumber.value(row.number); found.size() == 1)
            student = found.first();
        else if (found.size() > 1) {
            plan.undecided << row.name;
            continue;
        }
        if (student < 0 && newByNumber.contains(row.number)) {
            LevelWrite& w = plan.writes[newByNumber.value(row.number)];
            w.name = row.name;
            w.levels = row.levels;
            continue;
        }
        if (student < 0) {
            // Students already given another number by this import are someone else.
            QVector<int> candidates;
            for (const int i : byName.value(row.name)) {
                const auto it = writeOfStudent.constFind(i);
                if (it == writeOfStudent.cend() || plan.writes[*it].number == row.number)
                    candidates << i;
            }
            if (candidates.size() > 1) {
                plan.undecided << row.name;
                continue;
            }
            if (candidates.size() == 1)
                student = candidates.first();
        }
        if (student < 0) {
            newByNumber.insert(row.number, static_cast<int>(plan.writes.size()));
            plan.writes << LevelWrite{0, row.name, row.number, row.levels};
            continue;
        }
        const LevelWrite w{students[student].id, students[student].name, row.number, row.levels};
        if (const auto it = writeOfStudent.constFind(student); it != writeOfStudent.cend()) {
            plan.writes[*it] = w;
        } else {
            writeOfStudent.insert(student, static_cast<int>(plan.writes.size()));
            plan.writes << w;
        }
    }
    plan.undecided.removeDuplicates();
    // A name matched where the numbers differ: the sheet's number replaces the stored one, which
    // one typo would do unseen, so the clerk is told whose.
    QHash<qint64, const LevelStudent*> byId;
    for (const LevelStudent& s : students)
        byId.insert(s.id, &s);
    for (const LevelWrite& w : std::as_const(plan.writes)) {
        const LevelStudent* before = w.id > 0 ? byId.value(w.id) : nullptr;
        if (before && !before->number.trimmed().isEmpty() && before->number.trimmed() != w.number)
            plan.renumbered << NameRules::shown(before->name) + u' ' + NameRules::shown(before->number.trimmed(), 40)
                    + u"→"_s + NameRules::shown(w.number, 40);
    }
    return plan;
}

QString renumberedMessage(const Plan& plan)
{
    if (plan.renumbered.isEmpty())
        return {};
    return u"已按表中的学号改写了 "_s + QString::number(plan.renumbered.size()) + u" 名学生的学号（按姓名找到的学生）：\r\n"_s
        + plan.renumbered.join(u"\r\n"_s) + u"\r\n如有输错，请改正表中的学号后重新导入。"_s;
}

} // namespace LevelImport
