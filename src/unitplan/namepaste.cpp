#include "unitplan/namepaste.h"

#include "choicetables/homeclasses.h"
#include "choicetables/planlayout.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitnames.h"
#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/plankinds.h"
#include "division/divisionstorage.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NamePaste {

namespace {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool endsCell(const QString& text, qsizetype at)
{
    while (at < text.size() && text[at] != u'\t' && isBlank(text[at]))
        ++at;
    return at == text.size() || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n';
}

// Excel writes a copied cell that holds a line break (Alt+Enter) or a quote between quotes, its
// own quotes doubled: the cell's text is what stands between them. A quote that opens no such
// cell is kept, to be refused with its name.
QString unquoted(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool cellStart = true;
    for (qsizetype i = 0; i < text.size();) {
        if (cellStart && text[i] == u'"') {
            QString cell;
            qsizetype j = i + 1;
            bool closed = false;
            for (; j < text.size(); ++j) {
                if (text[j] != u'"') {
                    cell += text[j];
                } else if (j + 1 < text.size() && text[j + 1] == u'"') {
                    cell += u'"';
                    ++j;
                } else {
                    closed = true;
                    break;
                }
            }
            if (closed && endsCell(text, j + 1)) {
                out += cell;
                i = j + 1;
                cellStart = false;
                continue;
            }
        }
        const QChar c = text[i++];
        out += c;
        if (c == u'\t' || c == u'\r' || c == u'\n')
            cellStart = true;
        else if (!isBlank(c))
            cellStart = false;
    }
    return out;
}

const QRegularExpression& lineEnds()
{
    static const QRegularExpression ends(u"\\r\\n|[\\r\\n]"_s);
    return ends;
}

// Marks no name holds, which a clerk types between names.
const QString kSeparators = u"/\\t、，；,;"_s;

// One line of a column: the blanks inside its pieces folded away, one kept between two Latin
// letters.
QStringList columnPieces(const QString& line)
{
    static const QRegularExpression between(u"["_s + kSeparators + u"]"_s);
    static const QRegularExpression latinBlanks(u"(?<=\\p{Latin})\\p{Zs}+(?=\\p{Latin})"_s);
    static const QRegularExpression blanks(u"\\p{Zs}+"_s);
    QStringList out;
    for (QString piece : line.split(between)) {
        piece.replace(latinBlanks, u"\x01"_s);
        piece.remove(blanks);
        piece.replace(u'\x01', u' ');
        out << piece;
    }
    return out;
}

// The pieces of a single line: split at every blank but a single space between two Latin letters.
// A piece between marks whose parts between blanks would all be names of one character is one
// name padded to a workbook's width ("王　霞" copied from a single cell), read as a column reads it.
QStringList linePieces(const QString& line)
{
    static const QRegularExpression marks(u"["_s + kSeparators + u"]"_s);
    static const QRegularExpression blanks(u"\\p{Zs}{2,}|(?! )\\p{Zs}|(?<!\\p{Latin}) | (?!\\p{Latin})"_s);
    QStringList out;
    for (const QString& between : line.split(marks)) {
        const QStringList parts = between.split(blanks, Qt::SkipEmptyParts);
        const bool padded = parts.size() > 1 && std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
            return NameRules::taken(part).toUcs4().size() == 1;
        });
        out << (padded ? columnPieces(between) : between.split(blanks));
    }
    return out;
}

QStringList pieces(const QString& text)
{
    const QStringList lines = unquoted(text).split(lineEnds());
    const auto holdsSomething = [](const QString& line) { return !NameRules::taken(line).isEmpty(); };
    if (std::count_if(lines.cbegin(), lines.cend(), holdsSomething) < 2) {
        QStringList out;
        for (const QString& line : lines)
            out << linePieces(line);
        return out;
    }
    QStringList out;
    for (const QString& line : lines)
        out << columnPieces(line);
    return out;
}

// Why the unit's 年级 and 班别 are no class the list can be checked against, or empty.
QString classRefusal(const PlanUnit& unit, const NamePaste::Plan& plan)
{
    const QString grade = unit.grade.trimmed();
    const QString section = unit.section.trimmed();
    if (grade.isEmpty() || grade == PlanLayout::undecidedGrade() || section.isEmpty()) {
        const QString gradeText = grade.isEmpty() ? u"年级为空"_s : u"年级为“"_s + NameRules::shown(grade) + u"”"_s;
        const QString sectionText = section.isEmpty() ? u"班别为空"_s : u"班别为“"_s + NameRules::shown(section) + u"”"_s;
        return u"这一行还没有完整的年级和班别（"_s + gradeText + u"，"_s + sectionText
            + u"）。名单要与选课回信中本班的学生核对：请先在这一行填好本班的年级（如 高二）和班别（如 1）。"_s;
    }
    const QString homeClass = UnitNames::homeClass(grade, section);
    const bool known = plan.divisionClasses.contains(homeClass)
        || std::any_of(plan.replies.cbegin(), plan.replies.cend(),
                       [&](const ReplyRecord& r) { return r.homeClass.trimmed() == homeClass; });
    if (known)
        return {};
    return u"这一行的年级和班别“"_s + NameRules::shown(homeClass, 20)
        + u"”不是本方案的班级：开班设课的分工表和选课回信的导师班中都没有这个班。"
          u"名单要与选课回信中本班的学生核对：请先改正这一行的年级和班别。"_s;
}

// How many students of 选课回信 of the class have this name (as a door stores it).
int namesakesOf(const QString& name, const QString& homeClass, const QVector<ReplyRecord>& replies)
{
    int inClass = 0;
    for (const ReplyRecord& r : replies)
        if (r.homeClass.trimmed() == homeClass && NameRules::taken(r.name) == name)
            ++inClass;
    return inClass;
}

struct Checked {
    QStringList names;      // the list's names, each once
    QStringList problems;   // each name refused, with why
};

// The names a door would refuse as a student's name, and those the list gives twice.
Checked readable(const QStringList& names, const QString& where, const NamePaste::Plan& plan, const QString& homeClass)
{
    Checked out;
    QHash<QString, int> times;
    for (const QString& name : names)
        ++times[name];
    QSet<QString> said;
    for (const QString& name : names) {
        if (said.contains(name))
            continue;
        if (const QString refused = PlanKinds::refusal(ValueKind::Person, u"姓名"_s, name); !refused.isEmpty()) {
            said.insert(name);
            out.problems << refused;
            continue;
        }
        // Namesakes listed twice may be meant as both: the namesakes' line says what to do.
        if (const int n = times.value(name); n > 1 && namesakesOf(name, homeClass, plan.replies) < 2) {
            said.insert(name);
            out.problems << name + u"（"_s + where + u"）：在这份名单中列了 "_s + QString::number(n)
                    + u" 次，一名学生只能列一次"_s;
        }
        if (!out.names.contains(name))
            out.names << name;
    }
    return out;
}

// The names no one student of the class answers to, and the students the class's other units list
// as well.
QStringList strangers(const QString& list, const PlanUnit& unit, const NamePaste::Plan& plan)
{
    using Finding = UnitMembership::Finding;
    const QString homeClass = unit.className();
    // Every unit is named as the grid numbers it: by its row among all the plan's rows.
    QVector<UnitMembership::Listing> classUnits;
    QString unitName;
    for (qsizetype i = 0; i < plan.units.size(); ++i) {
        const PlanUnit& u = plan.units[i];
        if (u.className() != homeClass)
            continue;
        const QString name = UnitNames::within(u.name, int(i + 1));
        if (u.id == unit.id)
            unitName = name;
        classUnits << UnitMembership::Listing{homeClass, u.id == unit.id ? list : u.list, name};
    }
    const UnitMembership own({{homeClass, list, unitName}}, plan.replies);
    QStringList out = own.lines({Finding::NotOfClass, Finding::Namesakes});
    QSet<qint64> listed;
    for (const UnitMembership::Student& s : own.listed(0))
        listed.insert(s.reply);
    const UnitMembership siblings(classUnits, plan.replies);
    for (const UnitMembership::Named& n : siblings.findings())
        if (n.kind == Finding::ListedTwice
            && std::any_of(n.replies.cbegin(), n.replies.cend(), [&](qint64 id) { return listed.contains(id); }))
            out << n.line;
    return out;
}

Result<Taken> checked(const QString& text, qint64 unitId, const NamePaste::Plan& plan, const QString& notStored)
{
    const QStringList given = names(text);
    if (given.isEmpty())
        return Taken{};
    const auto unit = std::find_if(plan.units.cbegin(), plan.units.cend(), [&](const PlanUnit& u) { return u.id == unitId; });
    if (unit == plan.units.cend())
        return Result<Taken>::failure(UnitPlanStorage::staleRowRefusal());
    if (const QString refused = classRefusal(*unit, plan); !refused.isEmpty())
        return Result<Taken>::failure(refused + notStored + u"。"_s);
    const QString homeClass = unit->className();
    const Checked read = readable(given, homeClass + u' ' + UnitNames::within(unit->name, int(unit - plan.units.cbegin()) + 1),
                                  plan, homeClass);
    QString list = u"/"_s;
    for (const QString& name : read.names)
        list += name + u'/';
    const QStringList problems = read.problems + strangers(list, *unit, plan);
    if (!problems.isEmpty())
        return Result<Taken>::failure(u"名单中有 "_s + QString::number(problems.size()) + u" 处不能存入（与选课回信中 "_s
                                      + homeClass + u" 的学生和本班其他单元的名单核对），"_s + notStored + u"：\n"_s
                                      + problems.join(u'\n'));
    return Taken{list, int(read.names.size())};
}

} // namespace

QString emptyClipboardMessage()
{
    return u"必须先将所需学生们的姓名复制到系统剪辑板（在任何可取界面上鼠标选取后通过复制菜单获得）后，才能串入姓名。"
           u"当前复制内容为空，建议从有关单元的分班EXCEL表内复制。"_s;
}

QString wrongColumnMessage()
{
    return u"须先在表格内指定拟输入班级行内对应“学生名单”列的单元格。(鼠标点中即可)"_s;
}

QStringList names(const QString& text)
{
    QStringList out;
    for (const QString& piece : pieces(text))
        if (const QString name = NameRules::taken(piece); !name.isEmpty())
            out << name;
    return out;
}

QString studentList(const QString& clipboard)
{
    QString list = u"/"_s;
    for (const QString& name : names(clipboard))
        list += name + u'/';
    return list;
}

Result<Plan> readPlan(const Database& db)
{
    Plan plan;
    const Result<QVector<PlanUnit>> units = UnitPlanStorage(db).units();
    if (!units)
        return Result<Plan>::failure(units.error());
    plan.units = *units;
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    if (!replies)
        return Result<Plan>::failure(replies.error());
    plan.replies = *replies;
    const Result<RowSet> division = DivisionStorage(db).rows();
    if (!division)
        return Result<Plan>::failure(u"读取分工表失败："_s + division.error());
    const int grade = division->fieldIndex(u"年级"_s);
    const int section = division->fieldIndex(u"班别"_s);
    if (grade >= 0 && section >= 0)
        for (const QVariantList& row : division->rows)
            plan.divisionClasses << UnitNames::homeClass(Helpers::valueText(row.value(grade)), Helpers::valueText(row.value(section)));
    return plan;
}

Result<Taken> cellList(const QString& text, qint64 unitId, const Plan& plan)
{
    return checked(text, unitId, plan, u"名单没有存入"_s);
}

Result<Taken> cellList(const Database& db, const QString& text, qint64 unitId)
{
    if (names(text).isEmpty())
        return Taken{};
    const Result<Plan> plan = readPlan(db);
    if (!plan)
        return Result<Taken>::failure(plan.error());
    return cellList(text, unitId, *plan);
}

Result<Taken> paste(const QString& clipboard, bool inStudentListColumn, qint64 unitId, const Plan& plan)
{
    if (names(clipboard).isEmpty())
        return Result<Taken>::failure(emptyClipboardMessage());
    if (!inStudentListColumn)
        return Result<Taken>::failure(wrongColumnMessage());
    return checked(clipboard, unitId, plan, u"名单没有串入"_s);
}

Result<Taken> paste(const Database& db, const QString& clipboard, bool inStudentListColumn, qint64 unitId)
{
    if (names(clipboard).isEmpty() || !inStudentListColumn)
        return paste(clipboard, inStudentListColumn, unitId, Plan{});
    const Result<Plan> plan = readPlan(db);
    if (!plan)
        return Result<Taken>::failure(plan.error());
    return paste(clipboard, inStudentListColumn, unitId, *plan);
}

} // namespace NamePaste
