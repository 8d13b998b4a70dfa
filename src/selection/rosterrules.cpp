/*
 * Holds the roster's checks, sort, search and duplicate lists. fieldProblem checks one position of
 * a RosterStudent, and rowProblem joins the faults of positions 1 to 6, so the import and a grid
 * edit refuse the same texts. Numbered dialog answers become sort keys and find modes through
 * numberedAnswer.
 */
#include "selection/rosterrules.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "core/textrules.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace RosterRules {

namespace {

// Only the exact texts "1" to last count; no answer or any other text gives none. Example: "3"
// with last 3 gives 3, while "03" gives none.
std::optional<int> numberedAnswer(const std::optional<QString>& answer, int last)
{
    if (!answer)
        return std::nullopt;
    for (int n = 1; n <= last; ++n)
        if (*answer == QString::number(n))
            return n;
    return std::nullopt;
}

// Every value is counted, empty ones too; then each non-empty value held at least twice is listed
// once with its first row, in row order. Example: names A, B, A, C, B give values {A, B} and
// firstRows {0, 1}.
Duplicates duplicatesOf(const QVector<RosterStudent>& rows, int position)
{
    QHash<QString, int> count;
    for (const RosterStudent& s : rows)
        ++count[s.field(position)];
    Duplicates out;
    for (int i = 0; i < rows.size(); ++i) {
        const QString value = rows[i].field(position);
        if (value.isEmpty() || count.value(value) < 2 || out.values.contains(value))
            continue;
        out.values << value;
        out.firstRows << i;
    }
    return out;
}

} // namespace

// The first grade whose removal gives something other than the trimmed class decides; with none,
// the trimmed class is given.
QString bareClass(const QString& className, const QStringList& gradeNames)
{
    for (const QString& grade : gradeNames) {
        const QString bare = NameRules::withoutGrade(className, grade);
        if (bare != className.trimmed())
            return bare;
    }
    return className.trimmed();
}

bool isPhoneNumber(const QString& phone)
{
    // An empty phone is never a phone number here; any other is one when the mobile-form refusal
    // is empty.
    return !phone.isEmpty() && NameRules::phoneRefusal(QString(), phone, NameRules::PhoneForm::Mobile).isEmpty();
}

std::optional<QString> nameProblem(const QString& name)
{
    // The checks run in order and the first to fail gives the refusal; a name of blanks only is
    // refused before any other check.
    if (name.trimmed().isEmpty())
        return u"姓名为空。"_s;
    // Names stand between slashes in the unit lists and the replies.
    if (name.contains(u'/'))
        return u"姓名“"_s + NameRules::shown(name) + u"”中不能有“/”。"_s;
    if (NameRules::holdsControl(name))
        return u"姓名“"_s + NameRules::shown(name) + u"”中不能有控制字符（如换行、制表符）。"_s;
    // Garbled text (U+FFFD, a non-character) is no name either.
    if (const QString refused = TextRules::refusal(u"姓名"_s, name); !refused.isEmpty())
        return refused;
    if (const QString refused = NameRules::lookalikeRefusal(u"姓名"_s, name); !refused.isEmpty())
        return refused;
    if (const QString refused = NameRules::outsideRefusal(ValueKind::Person, u"姓名"_s, name); !refused.isEmpty())
        return refused;
    // Length is measured with NameRules::length, not by QString size.
    if (NameRules::length(name) > MaxNameLength)
        return u"姓名“"_s + NameRules::shown(name) + u"”超过"_s + QString::number(MaxNameLength) + u"个字。"_s;
    return std::nullopt;
}

std::optional<QString> fieldProblem(const RosterStudent& student, int position)
{
    const auto problem = [](const QString& refused) {
        return refused.isEmpty() ? std::nullopt : std::optional<QString>(refused);
    };
    // Positions 1 to 6 are grade, class, name, gender, phone and remark; any other position has no
    // problem. A class refusal gets the prefix "行政班号 ".
    switch (position) {
    case 1:
        return problem(TextRules::labelRefusal(u"年级"_s, ValueKind::Grade, student.grade));
    case 2:
        if (const QString refused = TextRules::labelRefusal(u"行政班号"_s, ValueKind::ClassLabel, student.className);
            !refused.isEmpty())
            return u"行政班号 "_s + refused;
        return std::nullopt;
    case 3:
        return nameProblem(student.name);
    case 4:
        return problem(TextRules::refusal(u"性别"_s, student.gender));
    case 5:
        return problem(NameRules::phoneRefusal(u"手机号"_s, student.phone, NameRules::PhoneForm::Mobile));
    case 6:
        return problem(TextRules::refusal(u"备注"_s, student.remark));
    default:
        return std::nullopt;
    }
}

std::optional<QString> rowProblem(const RosterStudent& student)
{
    QStringList problems;
    for (int position = 1; position <= 6; ++position)
        if (std::optional<QString> problem = fieldProblem(student, position))
            problems << *problem;
    if (problems.isEmpty())
        return std::nullopt;
    // All faults of the row are given together, joined with "；".
    return problems.join(u"；"_s);
}

std::optional<SortKey> sortKeyFromAnswer(const std::optional<QString>& answer)
{
    const std::optional<int> n = numberedAnswer(answer, 3);
    // The answer's number is cast straight to the key.
    return n ? std::optional<SortKey>(static_cast<SortKey>(*n)) : std::nullopt;
}

void sort(QVector<RosterStudent>& rows, SortKey key)
{
    // Name sorts position 3, Phone position 5, any other key the remark at 6. Comparison is
    // QString's operator<, by code units rather than Chinese collation, and stable.
    const int position = key == SortKey::Name ? 3 : key == SortKey::Phone ? 5 : 6;
    std::stable_sort(rows.begin(), rows.end(), [position](const RosterStudent& a, const RosterStudent& b) {
        return a.field(position) < b.field(position);
    });
}

std::optional<FindMode> findModeFromAnswer(const std::optional<QString>& answer)
{
    const std::optional<int> n = numberedAnswer(answer, 3);
    return n ? std::optional<FindMode>(static_cast<FindMode>(*n)) : std::nullopt;
}

QVector<int> find(const QVector<RosterStudent>& rows, FindMode mode, const QString& text)
{
    QVector<int> out;
    for (int i = 0; i < rows.size(); ++i) {
        const RosterStudent& s = rows[i];
        // Names are matched whole or as a substring, so an empty text under NameContains matches
        // every row; any other mode compares the phone exactly.
        const bool hit = mode == FindMode::NameEquals     ? s.name == text
                         : mode == FindMode::NameContains ? s.name.contains(text)
                                                          : s.phone == text;
        if (hit)
            out << i;
    }
    return out;
}

QVector<RowFinding> rowFindings(const QVector<RosterStudent>& rows, const QString& gradeList)
{
    QVector<RowFinding> out;
    for (int i = 0; i < rows.size(); ++i) {
        const RosterStudent& s = rows[i];
        // The grade list holds grades between slashes, so "/高一/高二/" accepts 高一 through "/高一/". A
        // row can give two findings, and an empty phone is not checked.
        if (!gradeList.contains(u'/' + s.grade + u'/'))
            out.push_back({i, s.grade + u"  不属于系统内合法年级名。继续检查吗？"_s});
        if (!s.phone.isEmpty() && !isPhoneNumber(s.phone))
            out.push_back({i, s.phone + u"  不属于合法手机号。继续检查吗？"_s});
    }
    return out;
}

QString Duplicates::list() const
{
    return Helpers::slashList(values);
}

Duplicates duplicateNames(const QVector<RosterStudent>& rows)
{
    return duplicatesOf(rows, 3);
}

Duplicates duplicatePhones(const QVector<RosterStudent>& rows)
{
    return duplicatesOf(rows, 5);
}

QString duplicateNamesMessage(const Duplicates& names)
{
    // The count is of groups of equal names, not of students.
    return u"表内存在 "_s + QString::number(names.values.size()) + u" 组姓名相同的情况："_s + names.list()
        + u"  系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！（参见学生表下方的名单提示）"_s;
}

QString duplicatePhonesMessage(const Duplicates& phones)
{
    return u"表内存在 "_s + QString::number(phones.values.size()) + u" 组手机号相同的情况："_s + phones.list()
        + u"  系统不接受不同学生手机号相同，须请进行处理修正！（参见学生表下方的名单提示）"_s;
}

} // namespace RosterRules
