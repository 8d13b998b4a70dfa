/*
 * Checks a division file for one entry and turns its first fault into the messages to show.
 * Checker walks the file in the sheet order or the text order, and each step returns a Fault
 * carrying the rule, the row, column and course concerned and the texts to quote; the walk stops
 * at the first. say() then takes the first kTexts row whose rule fits and whose wording is the
 * entry's or Any. firstFault() serves the import checks and restoreFault() the restore, and the
 * remaining functions are number and name rules that the import also uses when it writes.
 */
#include "division/divisionimportcheck.h"

#include "core/namerules.h"
#include "core/textrules.h"
#include "platform/database.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <tuple>

using namespace Qt::StringLiterals;

namespace DivisionImportCheck {
namespace {

// Each kind of fault the walks can raise; a rule may have several texts, one per wording.
enum class Rule {
    Start, Grade, Label, SameClass, StoredClass, CourseLength, CourseColumn, NameCharacters, Teacher, Match,
    PeriodsLong, PeriodsWhole, PeriodsDigits, EmptyFile, NoClassLine, NoSequence, RowsBelowEnd, EndRowFilled,
    PastTitles, Total
};
// Which wording a rule takes: the full sheet import, the supplement and the text imports each
// have their own.
enum class Wording { Sheet, Supplement, Text, Restore, Any };

// Row and column count from 1 as the messages give them, and course is the course index from 1.
// value is the cell text a message quotes; detail is a refusal already worded elsewhere, or the
// course's title pair.
struct Fault {
    Rule rule;
    int row = 0;
    int column = 0;
    int course = 0;
    QString value = {};
    QString detail = {};
};

// n(5) gives " 5".
QString n(int number)
{
    // A number between the pieces of a message stands where its sign would.
    return u' ' + QString::number(number);
}

// kFix closes most refusals. kHint is added only for the sheet wording, to the last message of a
// row whose hint flag is set.
const QString kFix = u"请修改存盘后再导入。"_s;
const QString kHint = u"(若拼写无误，则可能藏有空格或回车键等不可见符号；或者有可能是桌面同时打开了多份EXCEL窗口所致。务必每次修改保存后关闭文件再等重新导入再重新打开；)"_s;

// say is a plain function pointer, which the captureless lambdas of kTexts convert to.
struct RuleText {
    Rule rule;
    Wording wording;
    bool hint;   // the sheet import closes most messages with the hint
    QStringList (*say)(const Fault&);
};

QStringList one(const QString& text)
{
    // Every text is one message, except the text wording of Match, which adds the course's title
    // pair as a second.
    return {text};
}

QString courseAt(const Fault& f, Wording w)
{
    // The text wording names the course by its number, the others by its title column: course 2
    // has its teacher at cell 5 and its name at column 6.
    return w == Wording::Text ? u"请改正 1行  第"_s + n(f.course) + u"个课程！"_s
                              : u"请改正 1行"_s + n(f.column) + u"列内容！"_s;
}

// Every message of the checks, by rule and wording; the first row that fits is taken. The
// restore's texts follow "备份文件第 N 行有误：", which names the line.
const RuleText kTexts[] = {
    {Rule::Grade, Wording::Restore, false, [](const Fault&) { return one(u"年级名不能为空"_s); }},
    {Rule::Label, Wording::Restore, false, [](const Fault&) { return one(u"班别不能为空"_s); }},
    {Rule::SameClass, Wording::Restore, false, [](const Fault& f) {
         // These restore rows cover every rule the restore walk can raise (Grade, Label,
         // SameClass, NameCharacters, PeriodsDigits), so a restore never falls through to an Any
         // text.
         return one(u"班级“"_s + f.value + u"”已在前面出现，班级不能重复"_s); }},
    {Rule::NameCharacters, Wording::Restore, false, [](const Fault& f) { return one(f.detail); }},
    {Rule::PeriodsDigits, Wording::Restore, false, [](const Fault& f) {
         // The restore's periods text quotes the value as read and takes the course name from
         // detail.
         return one(u"“"_s + f.detail + u"”的节数“"_s + NameRules::shown(f.value) + u"”应为0到99的整数"_s); }},
    {Rule::Start, Wording::Any, true, [](const Fault&) { return one(u"起始格:“序” 必须定位于A1单元格！请修改存盘后再导入。"_s); }},
    {Rule::Grade, Wording::Any, true, [](const Fault& f) {
         // f.row is the file row, counting the title as row 1.
         return one(u"年级名不能为空，须为两个汉字！请改正 2列"_s + n(f.row) + u"行内容！"_s + kFix); }},
    {Rule::Label, Wording::Text, false, [](const Fault& f) {
         // Where a rule has a text for one wording and another for Any, the specific row stands
         // first; otherwise the Any row would always be taken.
         return one(u"班别不能为空，也不能超过三个字符长度！请改正 3列"_s + n(f.row) + u"行内容！"_s + kFix); }},
    {Rule::Label, Wording::Any, true, [](const Fault& f) {
         return one(u"班级号不能为空，也不能超过三个字符长度！请改正 3列"_s + n(f.row) + u"行内容！"_s + kFix); }},
    {Rule::SameClass, Wording::Supplement, false, [](const Fault& f) {
         // The supplement's duplicate text names only the row, while the others also quote the
         // class.
         return one(u"请校正 "_s + n(f.row) + u"行年级班别组成不能有重复！"_s + kFix); }},
    {Rule::SameClass, Wording::Any, false, [](const Fault& f) {
         return one(u"请校正 "_s + n(f.row) + u"行 "_s + f.value + u" 年级班别组成不能有重复！"_s + kFix); }},
    {Rule::StoredClass, Wording::Any, false, [](const Fault& f) {
         // Raised only for the supplement, after every other check, quoting the class unpadded.
         return one(u"第"_s + n(f.row) + u"行年级班别组成"_s + f.value + u" 不能与系统内现有的分工表重复！"_s + kFix); }},
    {Rule::CourseLength, Wording::Text, false, [](const Fault& f) {
         return one(NameRules::shown(f.value) + u"  课程名不能超过两个汉字！"_s + courseAt(f, Wording::Text) + kFix); }},
    {Rule::CourseLength, Wording::Any, true, [](const Fault& f) {
         return one(u"课程名不能超过两个汉字！"_s + courseAt(f, Wording::Sheet) + kFix); }},
    {Rule::CourseColumn, Wording::Text, false, [](const Fault& f) {
         return one(f.detail + courseAt(f, Wording::Text) + kFix); }},
    {Rule::CourseColumn, Wording::Any, false, [](const Fault& f) {
         return one(f.detail + courseAt(f, Wording::Sheet) + kFix); }},
    {Rule::NameCharacters, Wording::Any, false, [](const Fault& f) {
         return one(f.detail + u"请改正"_s + n(f.row) + u"行"_s + n(f.column) + u"列内容！"_s + kFix); }},
    {Rule::Teacher, Wording::Any, true, [](const Fault& f) {
         return one(u"请压缩 "_s + n(f.row) + u"行"_s + n(f.column) + u"列的教师名！"_s + kFix); }},
    {Rule::Match, Wording::Text, false, [](const Fault& f) {
         // The second message is detail, the course's two title cells joined by '-'.
         return QStringList{u"请检查 "_s + n(f.row) + u"行"_s + n(f.column) + u"列的教师名"_s + NameRules::shown(f.value)
                                + u" 和 对应的相临列节数 是否匹配 并修改存盘后再重新导入。"_s,
                            f.detail}; }},
    {Rule::Match, Wording::Any, true, [](const Fault& f) {
         return one(u"请检查 "_s + n(f.row) + u"行"_s + n(f.column)
                    + u"列的教师名 与对应相临列的节数必须匹配！请修改存盘后再重新导入。"_s); }},
    {Rule::PeriodsLong, Wording::Any, false, [](const Fault& f) {
         // Raised for three or more digits, such as "100".
         return one(u"请校正 "_s + n(f.row) + u"行"_s + n(f.column) + u"列的节数！节数太大！"_s); }},
    {Rule::PeriodsWhole, Wording::Any, false, [](const Fault& f) {
         return one(u"请校正 "_s + n(f.row) + u"行"_s + n(f.column) + u"列的节数“"_s + NameRules::shown(f.value)
                    + u"”：节数须为0到99的整数！"_s + kFix); }},
    {Rule::EmptyFile, Wording::Text, false, [](const Fault&) {
         return one(u"所选的文件是空的，既没有标题行，也没有班级行。没有导入任何内容。"_s); }},
    {Rule::NoClassLine, Wording::Text, false, [](const Fault&) {
         return one(u"文件只有标题行，没有班级行：标题行之下须每个班级占一行。没有导入任何内容。"_s); }},
    {Rule::NoClassLine, Wording::Any, false, [](const Fault&) { return one(u"表内年级名不能为空！"_s); }},
    {Rule::NoSequence, Wording::Any, false, [](const Fault&) {
         // Reached only by a sheet with no class row but with text in B2.
         return one(u"表内第 2 行 A列的序号为空：A列为空的行是表的结尾，其下各行都不读，表内就没有班级行了。"
                    "请在A列写上序号后再导入。没有导入任何内容。"_s); }},
    {Rule::RowsBelowEnd, Wording::Any, false, [](const Fault& f) {
         // The sheet-end texts use QString::number without n()'s leading space; here value is the
         // count of filled rows below the end.
         return one(u"表内第 "_s + QString::number(f.row) + u" 行 A列的序号为空，但它下面还有 "_s + f.value
                    + u" 行写有内容：A列为空的行是表的结尾，其下各行都不读，表格可能已损坏（空行、合并的序号单元格或没有保存值的公式）。"
                      u"请删去空行或在A列写上序号后再导入。没有导入任何内容。"_s); }},
    {Rule::EndRowFilled, Wording::Any, false, [](const Fault& f) {
         return one(u"表内第 "_s + QString::number(f.row) + u" 行 A列的序号为空，但这一行写有内容：A列为空的行是表的结尾，这一行不会被读入。"
                    u"请在A列写上序号或删去这一行后再导入。没有导入任何内容。"_s); }},
    {Rule::PastTitles, Wording::Any, false, [](const Fault& f) {
         // value is the last titled column: with 2 courses it is 7, for cells 0 to 6 as read.
         return one(u"表内第 "_s + QString::number(f.row) + u" 行第 "_s + QString::number(f.column)
                    + u" 列写有内容，但这一列之上的标题行没有课程名（课程名到第 "_s + f.value
                    + u" 列为止），这里的教师或节数不会被读入。请在第 1 行写上课程名及其节数列，或删去这些内容后再导入。没有导入任何内容。"_s); }},
    {Rule::Total, Wording::Any, false, [](const Fault& f) {
         return one(u"表内第 "_s + QString::number(f.row) + u" 行："_s + f.detail + u"没有导入任何内容。"_s); }},
    {Rule::PeriodsDigits, Wording::Text, false, [](const Fault& f) {
         // The text wording does not quote the value; the sheet and supplement wordings do.
         return one(u"请校正 "_s + n(f.row) + u"行"_s + n(f.column) + u"列的节数不能为非数字！"_s + kFix); }},
    {Rule::PeriodsDigits, Wording::Any, false, [](const Fault& f) {
         return one(u"请校正 "_s + n(f.row) + u"行"_s + n(f.column) + u"列的节数:"_s + NameRules::shown(f.value)
                    + u"  节数不能为非数字！"_s + kFix); }},
};

Wording wordingOf(DivisionEntry entry)
{
    // TextPanel and TextMenu share the text wording, which the return after the switch gives them.
    switch (entry) {
    case DivisionEntry::Workbook:
        return Wording::Sheet;
    case DivisionEntry::Supplement:
        return Wording::Supplement;
    case DivisionEntry::Restore:
        return Wording::Restore;
    case DivisionEntry::TextPanel:
    case DivisionEntry::TextMenu:
        break;
    }
    return Wording::Text;
}

QStringList say(DivisionEntry entry, const Fault& fault)
{
    // Returns an empty list when no row fits.
    const Wording w = wordingOf(entry);
    for (const RuleText& t : kTexts) {
        if (t.rule != fault.rule || (t.wording != w && t.wording != Wording::Any))
            continue;
        QStringList texts = t.say(fault);
        // The hint is added to the last message only.
        if (t.hint && w == Wording::Sheet)
            texts.last() += kHint;
        return texts;
    }
    return {};
}

// A decimal number with its sign, fraction and exponent, at the start of a text.
QRegularExpressionMatch numberAtStart(const QString& text)
{
    // "4.5节" matches "4.5", and ".5", "3." and "-2e3" match whole; "e5" and "节4" do not match.
    static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"_s);
    return number.match(text);
}

// Whether the whole text is such a number ("4.0", "-1", "1e1").
bool isNumber(const QString& text)
{
    const QRegularExpressionMatch m = numberAtStart(text);
    // "4a" matches only "4", one character short of the text, so it is no number.
    return m.hasMatch() && m.capturedLength() == text.size();
}

using Found = std::optional<Fault>;

int length(const QString& text)
{
    return NameRules::length(text);
}

// Walks a file in its entry's order; each step returns the first fault it finds.
class Checker {
public:
    // The Checker keeps references, so the file and both lists must outlive it; firstFault and
    // restoreFault build it from their arguments and run it at once.
    Checker(DivisionEntry entry, const DivisionFile& file, const QStringList& columns, const QStringList& classNames)
        : m_entry(entry), m_file(file), m_columns(columns), m_classNames(classNames)
    {
    }

    // Any file not read from a workbook takes the text order, the restore included.
    Found run() const { return m_file.fromWorkbook ? sheetOrder() : textOrder(); }

private:
    bool supplement() const { return m_entry == DivisionEntry::Supplement; }
    bool restore() const { return m_entry == DivisionEntry::Restore; }
    int rows() const { return int(m_file.classRows.size()); }
    std::optional<QString> cell(int i, int c) const { return m_file.cell(i, c); }

    Found start() const
    {
        // " 序号" passes: the first title cell is trimmed and only its start is compared.
        if (!m_file.title.value(0).trimmed().startsWith(u'序'))
            return Fault{Rule::Start};
        return {};
    }

    Found restoredClassCells(int i) const
    {
        // Grade (cell 1) and label (cell 2) are checked by the stored rules, and a character fault
        // is reported at the sheet column, one right of the cell index.
        const int r = DivisionFile::rowNumber(i);
        for (const auto& [kind, column, rule] : {std::tuple{ValueKind::Grade, 1, Rule::Grade},
                                                 std::tuple{ValueKind::ClassLabel, 2, Rule::Label}}) {
            const QString name = cell(i, column).value_or(QString());
            if (name.trimmed().isEmpty())
                return Fault{rule, r};
            // A grade of one character, or with an ASCII letter or digit (高1), is a plan's own
            // (an older build stored such): it comes back, for the clerk to rename it in the
            // program, and the reader names it.
            const QString refused = kind == ValueKind::Grade ? NameRules::storedGradeRefusal(name)
                                                                   : NameRules::trimmedRefusal(kind, name);
            if (!refused.isEmpty())
                return Fault{Rule::NameCharacters, r, column + 1, 0, {}, refused};
        }
        return {};
    }

    Found restoredCells(int i, int j) const
    {
        const int r = DivisionFile::rowNumber(i);
        // t is the periods cell and t - 1 the teacher cell: for course 1 the teacher is cell 3,
        // reported as column 4, and the periods are cell 4, column 5.
        const int t = 2 * j + 2;
        if (const QString refused = NameRules::trimmedRefusal(ValueKind::Teacher, cell(i, t - 1).value_or(QString()));
            !refused.isEmpty())
            return Fault{Rule::NameCharacters, r, t, j, {}, refused};
        const QString periods = cell(i, t).value_or(QString());
        // Empty periods pass. Otherwise the trimmed text must be one or two ASCII digits, so
        // "100", "2.5" and "-1" all fail, quoted as read along with the course name.
        if (!periods.trimmed().isEmpty() && !isOneOrTwoDigits(periods.trimmed()))
            return Fault{Rule::PeriodsDigits, r, t + 1, j, periods, m_file.courseName(j)};
        return {};
    }

    Found classCells(int i) const
    {
        if (restore())
            return restoredClassCells(i);
        const int r = DivisionFile::rowNumber(i);
        // A total row is refused before its names are weighed.
        if (const QString total = TextRules::totalRowRefusal(m_file.classRows.at(i)); !total.isEmpty())
            return Fault{Rule::Total, r, 0, 0, {}, total};
        // The grade and label lengths are the names' own rule, so a class the editor made comes back.
        // A character no name may hold is named before the length: "高<U+200B>一" is three
        // characters long, but the clerk sees two and must be told what is in between.
        for (const auto& [kind, column, rule] : {std::tuple{ValueKind::Grade, 1, Rule::Grade},
                                                 std::tuple{ValueKind::ClassLabel, 2, Rule::Label}}) {
            const QString name = NameRules::trimmed(cell(i, column).value_or(QString()));
            if (const QString refused = NameRules::characterRefusal(kind, name); !refused.isEmpty())
                return Fault{Rule::NameCharacters, r, column + 1, 0, {}, refused};
            if (!NameRules::lengthFits(kind, name))
                return Fault{rule, r};
        }
        return {};
    }

    // The class as the table will name it; the supplement stores one-character labels padded.
    QString classKey(int i) const
    {
        // Grade 高一 with label "1" gives 高一01 in the supplement and 高一1 otherwise.
        const QString grade = cell(i, 1).value_or(QString()).trimmed();
        const QString label = cell(i, 2).value_or(QString()).trimmed();
        return grade + (supplement() ? paddedLabel(label) : label);
    }

    // The class as the sheet writes it, for the messages.
    QString shownClass(int i) const
    {
        return cell(i, 1).value_or(QString()).trimmed() + cell(i, 2).value_or(QString()).trimmed();
    }

    Found sameClass(int i, QSet<QString>& seen) const
    {
        // seen is shared across the rows of one walk; the later of two equal keys is reported,
        // with the class as the sheet writes it.
        const QString key = classKey(i);
        if (seen.contains(key))
            return Fault{Rule::SameClass, DivisionFile::rowNumber(i), 0, 0, shownClass(i)};
        seen.insert(key);
        return {};
    }

    Found storedClass(int i) const
    {
        const QString key = classKey(i);
        // The stored names come from check(), keyed with the same padding.
        for (const QString& stored : m_classNames)
            if (stored == key)
                return Fault{Rule::StoredClass, DivisionFile::rowNumber(i), 0, 0, shownClass(i)};
        return {};
    }

    Found courseName(int j, QStringList& taken) const
    {
        const int t = 2 * j + 2;
        // t is the course's title column (2j+2); the teacher cell is t - 1 and the periods cell t.
        // The length rule runs on the title as read, before a text title is trimmed.
        const QString raw = m_file.courseName(j);
        if (length(raw) > 2)
            return Fault{Rule::CourseLength, 1, t, j, raw};
        const QString name = m_file.fromWorkbook ? raw : raw.trimmed();
        // An unnamed course passes only when every class leaves its teacher empty and its periods
        // at leading number 0: "" and "0" pass, "3" is refused.
        if (name.isEmpty()) {
            // A text title may leave a course unnamed; it gets no columns, so it must hold nothing.
            for (int i = 0; i < rows(); ++i)
                if (!cell(i, t - 1).value_or(QString()).trimmed().isEmpty()
                    || leadingNumber(cell(i, t).value_or(QString())) != 0)
                    return Fault{Rule::CourseColumn, 1, t, j, raw, u"课程名为空，其下的任课内容无处存放。"_s};
            return {};
        }
        // The supplement fills a course the table already has into its own pair.
        const bool stored = supplement() && m_columns.indexOf(name) >= 3 && m_columns.indexOf(name) % 2 == 1;
        QStringList others = taken;
        if (stored) {
            others.removeAll(name);
            others.removeAll(name + u'数');
        }
        if (const QString refused = courseNameRefusal(name, others); !refused.isEmpty())
            return Fault{Rule::CourseColumn, 1, t, j, raw, refused};
        // Once a course is accepted, its name and its 数 column are taken, so a later course with
        // that name clashes.
        taken << name << name + u'数';
        return {};
    }

    Found teacher(int i, int j) const
    {
        const int r = DivisionFile::rowNumber(i);
        const int t = 2 * j + 2;
        // A text line too short to hold the teacher cell is refused here. So is a trimmed name
        // longer than the teacher maximum and, in a sheet, a cell holding a line feed.
        const std::optional<QString> cellText = cell(i, t - 1);
        if (!cellText || length(cellText->trimmed()) > NameRules::maxLength(ValueKind::Teacher)
            || (m_file.fromWorkbook && cellText->contains(u'\n')))
            return Fault{Rule::Teacher, r, t};
        if (const QString refused = NameRules::characterRefusal(ValueKind::Teacher, cellText->trimmed()); !refused.isEmpty())
            return Fault{Rule::NameCharacters, r, t, j, {}, refused};
        return {};
    }

    Found sheetMatch(int i, int j) const
    {
        const int t = 2 * j + 2;
        const QString who = cell(i, t - 1).value_or(QString()).trimmed();
        const QString periods = cell(i, t).value_or(QString()).trimmed();
        // A teacher needs periods text, and periods whose leading number is not zero need a
        // teacher. An empty teacher with "0" passes; a teacher with empty periods does not.
        if ((leadingNumber(periods) != 0 && who.isEmpty()) || (!who.isEmpty() && periods.isEmpty()))
            return Fault{Rule::Match, DivisionFile::rowNumber(i), t};
        return {};
    }

    Found textMatch(int i, int j) const
    {
        const int t = 2 * j + 2;
        const std::optional<QString> who = cell(i, t - 1);
        const std::optional<QString> periods = cell(i, t);
        // Stricter than the sheet's rule: a line too short for either cell fails. Periods count as
        // present unless they are empty or exactly "0" as read, so " 0" needs a teacher.
        const Fault fault{Rule::Match, DivisionFile::rowNumber(i), t, j, periods.value_or(QString()).trimmed(),
                          m_file.title.value(t - 1) + u'-' + m_file.title.value(t)};
        if (!who || !periods)
            return fault;
        const bool teacherPresent = !who->trimmed().isEmpty();
        const bool periodsPresent = !periods->isEmpty() && *periods != u"0"_s;
        if (teacherPresent != periodsPresent)
            return fault;
        return {};
    }

    // One rule on every path: digits past two are too many periods, and a number that is no whole
    // one ("2.5", "-1") is named as such, not as too large or as no number. A text line's single
    // digit must stand alone as read: a blank beside it is refused too.
    Found periods(int i, int j) const
    {
        const int r = DivisionFile::rowNumber(i);
        // h is the periods column as the messages give it, 2j+3: for course 1, cell 4 is column 5.
        const int h = 2 * j + 3;
        const QString asRead = cell(i, h - 1).value_or(QString());
        const QString trimmed = asRead.trimmed();
        if (trimmed.isEmpty())
            return {};
        static const QRegularExpression allDigits(u"^[0-9]+$"_s);
        const bool digitsOnly = allDigits.match(trimmed).hasMatch();
        // Digits are judged before numbers: "100" is too long, while "100.5" and "1e1" are numbers
        // that are not whole.
        if (digitsOnly && trimmed.size() > 2)
            return Fault{Rule::PeriodsLong, r, h};
        if (!digitsOnly && isNumber(trimmed))
            return Fault{Rule::PeriodsWhole, r, h, j, trimmed};
        // In a text line a single digit must fill the whole cell: " 4" trims to "4" but was read
        // two characters long, so it is refused. Sheets skip this rule.
        const bool alone = m_file.fromWorkbook || trimmed.size() != 1 || asRead.size() == 1;
        if (!alone || !digitsOnly)
            return Fault{Rule::PeriodsDigits, r, h, j, asRead};
        return {};
    }

    Found sheetOrder() const
    {
        // The order is: the title start, the row-2 and sheet-end faults, each class's names, then
        // course by course its name, every class's teacher and match, and every class's periods.
        // So a teacher fault in a course is named before a periods fault in it.
        if (Found f = start())
            return f;
        // A sheet brings classes: one without a class row would write course columns and nothing
        // under them. Its row 2 is either empty or has lost the 序 that makes it a class row.
        if (rows() == 0 && !m_file.gradeBelowTitle.trimmed().isEmpty())
            return Fault{Rule::NoSequence};
        // sheetEnd runs before the empty check, so a sheet whose rows past the end hold text is
        // named by that row rather than as having no classes.
        if (Found f = sheetEnd())
            return f;
        if (rows() == 0)
            return Fault{Rule::NoClassLine};
        if (Found f = pastTitles())
            return f;
        QSet<QString> seen;
        for (int i = 0; i < rows(); ++i) {
            if (Found f = classCells(i))
                return f;
            // The supplement puts off duplicates until every cell has passed, then checks them
            // alongside the stored classes.
            if (!supplement())
                if (Found f = sameClass(i, seen))
                    return f;
        }
        // taken begins with the fixed columns and, for the supplement, every stored column.
        QStringList taken = fixedAndStoredColumns();
        for (int j = 1; j <= m_file.courseCount; ++j) {
            if (Found f = courseName(j, taken))
                return f;
            for (int i = 0; i < rows(); ++i) {
                if (Found f = teacher(i, j))
                    return f;
                if (Found f = sheetMatch(i, j))
                    return f;
            }
            for (int i = 0; i < rows(); ++i)
                if (Found f = periods(i, j))
                    return f;
        }
        if (supplement())
            for (int i = 0; i < rows(); ++i) {
                if (Found f = sameClass(i, seen))
                    return f;
                if (Found f = storedClass(i))
                    return f;
            }
        return {};
    }

    // The class rows end at the first empty 序. Text on that row or below it would be dropped
    // without a word: a blank line, a merged 序 cell or a formula with no stored value each leave
    // such a hole, so the sheet is refused naming the row.
    Found sheetEnd() const
    {
        // A total row is named first, then filled rows below the end, then a filled end row
        // itself.
        if (!m_file.endRowTotal.isEmpty())
            return Fault{Rule::Total, m_file.endRow, 0, 0, {}, m_file.endRowTotal};
        if (m_file.filledBelowEnd > 0)
            return Fault{Rule::RowsBelowEnd, m_file.endRow, 0, 0, QString::number(m_file.filledBelowEnd)};
        if (m_file.endRowFilled)
            return Fault{Rule::EndRowFilled, m_file.endRow};
        return {};
    }

    // A text import brings classes: a file without a class line would write course columns and
    // nothing under them.
    Found classLines() const
    {
        if (rows() > 0)
            return {};
        // A title of only blank cells means the file is empty; otherwise the title stands alone.
        return Fault{m_file.title.join(QString()).trimmed().isEmpty() ? Rule::EmptyFile : Rule::NoClassLine};
    }

    Found pastTitles() const
    {
        if (m_file.pastTitlesRow == 0)
            return {};
        // value is the last column a title names, 2 * courseCount + 3.
        return Fault{Rule::PastTitles, m_file.pastTitlesRow, m_file.pastTitlesColumn, 0,
                     QString::number(2 * m_file.courseCount + 3)};
    }

    Found textOrder() const
    {
        // The restore skips the class-line and past-title checks, and after the names it checks
        // only its stored rules. The other text entries check all course names first, then, line
        // by line, every course's teacher and match and after them that line's periods, so faults
        // come in line order.
        if (!restore()) {
            if (Found f = classLines())
                return f;
            if (Found f = pastTitles())
                return f;
        }
        QSet<QString> seen;
        for (int i = 0; i < rows(); ++i) {
            if (Found f = classCells(i))
                return f;
            if (Found f = sameClass(i, seen))
                return f;
        }
        if (restore()) {
            for (int i = 0; i < rows(); ++i)
                for (int j = 1; j <= m_file.courseCount; ++j)
                    if (Found f = restoredCells(i, j))
                        return f;
            return {};
        }
        QStringList taken = fixedAndStoredColumns();
        for (int j = 1; j <= m_file.courseCount; ++j)
            if (Found f = courseName(j, taken))
                return f;
        for (int i = 0; i < rows(); ++i) {
            for (int j = 1; j <= m_file.courseCount; ++j) {
                if (Found f = teacher(i, j))
                    return f;
                if (Found f = textMatch(i, j))
                    return f;
            }
            for (int j = 1; j <= m_file.courseCount; ++j)
                if (Found f = periods(i, j))
                    return f;
        }
        return {};
    }

    QStringList fixedAndStoredColumns() const
    {
        // These are the column names a course may not take.
        QStringList taken{u"编号"_s, u"年级"_s, u"班别"_s};
        if (supplement())
            for (int c = 3; c < m_columns.size(); ++c)
                taken << m_columns[c];
        return taken;
    }

    DivisionEntry m_entry;
    const DivisionFile& m_file;
    const QStringList& m_columns;
    const QStringList& m_classNames;
};

} // namespace

QStringList firstFault(DivisionEntry entry, const DivisionFile& file, const QStringList& columns,
                       const QStringList& classNames)
{
    // A typed cell is refused by its own message, before any walk.
    if (!file.typedCell.isEmpty())
        return {file.typedCell};
    const Found fault = Checker(entry, file, columns, classNames).run();
    return fault ? say(entry, *fault) : QStringList();
}

std::optional<RowFault> restoreFault(const DivisionFile& file)
{
    const Found fault = Checker(DivisionEntry::Restore, file, {}, {}).run();
    if (!fault)
        return std::nullopt;
    // The row comes back as a class index: rowNumber(0) is 2, so a fault on row 5 gives 3. Every
    // rule of the restore walk sets the row, and the first message is taken.
    return RowFault{fault->row - DivisionFile::rowNumber(0), say(DivisionEntry::Restore, *fault).value(0)};
}

QString courseNameRefusal(const QString& name, const QStringList& taken)
{
    // Checks run in order: one or two characters; no bracket and a valid SQL identifier for both
    // the name and its 数 column; the course character rule; then no case-blind clash with a taken
    // column, compared against both the name and the name plus 数. With 语 and 语数 taken, a course 语数
    // clashes.
    const QString shown = u"课程名“"_s + name + u"”"_s;
    if (name.isEmpty() || NameRules::length(name) > 2)
        return shown + u"须为1到2个字。"_s;
    static const QString brackets = u"()（）[]【】{}<>《》"_s;
    const bool bracket = std::any_of(name.begin(), name.end(), [](QChar ch) { return brackets.contains(ch); });
    if (bracket || !SqlIdentifier::isValid(name) || !SqlIdentifier::isValid(name + u'数'))
        return shown + u"含有空格、引号、括号、“/”等符号或控制字符，不能作为分工表的列名。"_s;
    if (QString refused = NameRules::characterRefusal(ValueKind::Course, name); !refused.isEmpty())
        return refused;
    for (const QString& column : taken)
        if (column.compare(name, Qt::CaseInsensitive) == 0 || column.compare(name + u'数', Qt::CaseInsensitive) == 0)
            return shown + u"与分工表的列“"_s + column + u"”重名，课程名须各不相同，也不能与编号、年级、班别同名。"_s;
    return {};
}

double leadingNumber(const QString& text)
{
    // Only U+0020 spaces are dropped first, so "1 2" reads as 12. "3节" gives 3, and an empty or
    // non-numeric text gives 0.
    QString compact;
    for (const QChar ch : text)
        if (ch != u' ')
            compact += ch;
    const QRegularExpressionMatch m = numberAtStart(compact);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double value = m.captured(0).toDouble(&ok);
    return ok ? value : 0;
}

bool isOneOrTwoDigits(const QString& text)
{
    // ASCII digits only: "05" passes, while "123" and "1.5" fail.
    static const QRegularExpression digits(u"^[0-9]{1,2}$"_s);
    return digits.match(text).hasMatch();
}

QString paddedLabel(const QString& label)
{
    // Only a label one UTF-16 unit long is padded: "1" becomes "01", while "" and "12" stay as
    // they are.
    return label.size() == 1 ? u'0' + label : label;
}

} // namespace DivisionImportCheck
