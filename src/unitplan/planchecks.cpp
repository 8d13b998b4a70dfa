/*
 * Validates the unit plan rows before later steps use them. rowsOf copies stored rows into Rows by
 * layout order, with 1-based grid numbers. run asks about six or seven subjects, records
 * administrative classes, registers every class as a known location, then checks places and unit
 * names through Questions: ask expects a yes/no answer and tell only informs. A refusal from ask
 * or a tell of a fault ends the run with nullopt. The refusal functions separately check that
 * place fields hold real class names via NameRules, returning the first refusal text or an empty
 * one.
 */
#include "unitplan/planchecks.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/namerules.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PlanChecks {

QString Row::text(int position) const
{
    return Helpers::valueText(values.value(position));
}

QString Row::className() const
{
    return UnitNames::homeClass(text(PlanLayout::Grade), text(PlanLayout::Section));
}

QString Row::shown() const
{
    return UnitNames::withClass(className(), text(PlanLayout::UnitName), gridRow);
}

QVector<Row> rowsOf(const RowSet& table)
{
    QVector<int> source;
    for (const QString& field : PlanLayout::fields())
        source << table.fieldIndex(field);
    QVector<Row> out;
    out.reserve(table.rows.size());
    for (const QVariantList& stored : table.rows) {
        Row row;
        // gridRow is the row's 1-based position in the table's order.
        row.gridRow = static_cast<int>(out.size()) + 1;
        row.values.reserve(source.size());
        for (const int i : source)
            row.values << (i >= 0 ? stored.value(i) : QVariant());
        out << row;
    }
    return out;
}

void Checked::addAdministrative(const QString& className)
{
    // The list keeps order and repeats, since run adds one entry per administrative row. The set
    // serves lookups.
    administrativeClasses << className;
    m_administrative.insert(className);
}

void Checked::addLocation(const QString& name)
{
    locations << name;
    m_locations.insert(name);
}

namespace {

using namespace PlanLayout;

// The distinct (年级, 班别) pairs as stored, their classes in counting order (ClassOrder: 高二2
// before 高二10, 高二 before 高三); a pair with a missing value stops the checks wherever it stands.
QVector<std::pair<QVariant, QVariant>> classPairs(const QVector<Row>& rows)
{
    QVector<std::pair<QVariant, QVariant>> pairs;
    QSet<QString> seen;
    for (const Row& r : rows) {
        const QVariant grade = r.values.value(Grade), section = r.values.value(Section);
        // The key keeps a missing value apart from an empty text.
        const QString key = (grade.isNull() ? u"0"_s : u"1"_s + grade.toString()) + QChar(0)
            + (section.isNull() ? u"0"_s : u"1"_s + section.toString());
        if (!seen.contains(key)) {
            seen.insert(key);
            pairs.append({grade, section});
        }
    }
    // Declared QString: a deduced type would be a string builder over the temporaries it names.
    const auto name = [](const std::pair<QVariant, QVariant>& p) -> QString {
        return p.first.toString().trimmed() + p.second.toString().trimmed();
    };
    // The stable sort keeps first-seen order among pairs whose trimmed names are equal, such as
    // "高二 " and "高二".
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const auto& x, const auto& y) { return ClassOrder::less(name(x), name(y)); });
    return pairs;
}

bool placesKnown(const QVector<Row>& rows, Checked& checked, Questions& questions)
{
    for (const Row& r : rows) {
        // A yes moves on without registering anything, so another null place asks again.
        if (r.isNull(Place)) {
            if (!questions.ask(blankPlaceQuestion(r.shown())))
                return false;
            continue;
        }
        const QString place = r.trimmed(Place);
        if (checked.isLocation(place))
            continue;
        if (!questions.ask(unknownPlaceQuestion(r.shown(), place)))
            return false;
        // A place accepted once is registered, so later rows naming it are not asked about it
        // again.
        checked.addLocation(place);
    }
    return true;
}

bool unitsNamedOnce(const QVector<Row>& rows, Questions& questions)
{
    // Every row with a null unit name is listed in one message before duplicates are checked.
    QStringList unnamed;
    for (const Row& r : rows)
        if (r.isNull(UnitName))
            unnamed << r.shown();
    if (!unnamed.isEmpty()) {
        questions.tell(unnamedUnitMessage(unnamed));
        return false;
    }
    QHash<QString, int> uses;
    // Names are counted untrimmed, and only the first duplicate in row order is reported.
    for (const Row& r : rows)
        ++uses[r.text(UnitName)];
    for (const Row& r : rows)
        if (uses.value(r.text(UnitName)) > 1) {
            questions.tell(sharedUnitNameMessage(r.text(UnitName)));
            return false;
        }
    return true;
}

} // namespace

std::optional<Checked> run(const QVector<Row>& rows, Questions& questions)
{
    if (rows.isEmpty()) {
        questions.tell(emptyPlanMessage());
        return std::nullopt;
    }
    Checked checked;
    // Yes gives 6 and no gives 7.
    checked.subjects = questions.ask(subjectsQuestion()) ? 6 : 7;
    for (const Row& r : rows)
        if (PlanLayout::isAdministrative(r.text(UnitName)))
            checked.addAdministrative(r.className());
    for (const auto& [grade, section] : classPairs(rows)) {
        // The first pair with a missing value, in sorted order, stops the run. The message lists
        // every row missing 年级 or 班别, not just that pair.
        if (grade.isNull() || section.isNull()) {
            QStringList unnamed;
            for (const Row& r : rows)
                if (r.isNull(Grade) || r.isNull(Section))
                    unnamed << r.shown();
            questions.tell(unnamedClassMessage(unnamed));
            return std::nullopt;
        }
        // Each class of the plan becomes a known location, so a place naming any listed class
        // passes without a question.
        checked.addLocation(grade.toString().trimmed() + section.toString().trimmed());
    }
    // Places are checked before names, and a failure in places skips the name check.
    if (!placesKnown(rows, checked, questions) || !unitsNamedOnce(rows, questions))
        return std::nullopt;
    return checked;
}

QString classNameRefusal(const QString& place)
{
    // Checks run in this order: grade, missing label, then label. For example "高二" passes the
    // grade check and gets the only-grade message.
    const auto [grade, label] = NameRules::splitClassName(place);
    QString why = NameRules::refusal(ValueKind::Grade, grade);
    if (why.isEmpty() && label.isEmpty())
        why = u"“"_s + NameRules::shown(place) + u"”只有年级，没有班别。"_s;
    if (why.isEmpty())
        why = NameRules::refusal(ValueKind::ClassLabel, label);
    return why;
}

namespace {

// The refusal of one place field of the unit, or an empty text for a blank or sound place.
QString placeFieldRefusal(const Row& row, int position)
{
    const QString place = row.trimmed(position);
    // A blank place is not refused here.
    if (place.isEmpty())
        return {};
    const QString why = classNameRefusal(place);
    if (why.isEmpty())
        return {};
    return u"走班单元 "_s + row.shown() + u" 的"_s + PlanLayout::field(position) + u"不是班级名称："_s + why
        + u"须按准确的年级班别名填写（两个字的年级名加班别），该年级班别名决定学生走班课表的打印正确与否。未作任何改动。"_s;
}

} // namespace

QString placeRefusal(const Row& row)
{
    return placeFieldRefusal(row, Place);
}

QString placesRefusal(const QVector<Row>& rows)
{
    for (const Row& r : rows)
        if (QString refused = placeRefusal(r); !refused.isEmpty())
            return refused;
    return {};
}

QString academicPlacesRefusal(const QVector<Row>& rows)
{
    for (const Row& r : rows)
        for (int s = 0; s < AcademicSubjects; ++s)
            if (QString refused = placeFieldRefusal(r, academicCountPosition(s) + 1); !refused.isEmpty())
                return refused;
    return {};
}

QString emptyPlanMessage()
{
    return u"走班的单元计划表为空！"_s;
}

QString subjectsQuestion()
{
    return u"当前系统属于6选3还是7选3，是6选3吗？"_s;
}

QString unnamedClassMessage(const QStringList& rows)
{
    return u"提示：年级栏或班别栏不能有空！年级或班别为空的行："_s + rows.join(u"、"_s) + u"。"_s;
}

QString blankPlaceQuestion(const QString& row)
{
    return row + u"相关行提示：上课地点栏有空白！继续吗？"_s;
}

QString unknownPlaceQuestion(const QString& row, const QString& place)
{
    return row + u"相关行提示：上课地点栏所写："_s + place
        + u" 不是系统有效班级名称！继续吗？（若是蓄意添设的新走班名称则可回答 YES 继续。）"_s;
}

QString unnamedUnitMessage(const QStringList& rows)
{
    return u"单元名称不能为空！单元名称为空的行："_s + rows.join(u"、"_s) + u"。"_s;
}

QString sharedUnitNameMessage(const QString& name)
{
    return u"单元名称不能有同名："_s + name;
}

} // namespace PlanChecks
