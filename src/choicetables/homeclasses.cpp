#include "choicetables/homeclasses.h"

#include "choicetables/unitmembership.h"
#include "choicetables/unitnames.h"
#include "core/namerules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

HomeClasses::HomeClasses(const QVector<PlanUnit>& plan, const QVector<ChoiceDivisionRow>& division)
{
    for (const PlanUnit& unit : plan) {
        const QString grade = unit.grade.trimmed(), section = unit.section.trimmed();
        if (grade.isEmpty() || section.isEmpty())
            continue;
        m_classNames.insert(unit.className());
        m_unitClasses.insert(unit.className());
        QVector<Labelled>& classes = m_bySection[section];
        auto it = std::find_if(classes.begin(), classes.end(), [&](const Labelled& c) { return c.grade == grade; });
        if (it == classes.end())
            it = classes.insert(classes.end(), Labelled{grade, {}});
        for (const QString& name : UnitMembership::listedNames(unit.list))
            it->names.insert(name);
    }
    for (const ChoiceDivisionRow& row : division) {
        if (row.numberText.isEmpty())
            continue;
        const QString grade = row.grade.trimmed(), label = row.label.trimmed();
        NumberedClass c;
        if (row.isReinforcement())
            c.kind = Numbered::Reinforcement;   // its students come from several home classes
        else if (!grade.isEmpty() && !label.isEmpty())
            c = {Numbered::Named, UnitNames::homeClass(grade, label)};
        if (c.kind == Numbered::Named) {
            m_classNames.insert(c.name);
            // A bare 班别 of the choose-three year, whose plan may list no student yet, is read
            // with the grade of its class as a bare label of the plan is.
            QVector<Labelled>& classes = m_bySection[label];
            if (std::none_of(classes.cbegin(), classes.cend(), [&](const Labelled& l) { return l.grade == grade; }))
                classes.append(Labelled{grade, {}});
        }
        const auto it = m_byNumber.find(row.numberText);
        if (it == m_byNumber.end())
            m_byNumber.insert(row.numberText, c);
        else if (it->kind != c.kind || it->name != c.name)
            *it = {Numbered::Twice, {}};
    }
}

Result<HomeClasses> HomeClasses::read(const Database& db)
{
    const Result<QVector<PlanUnit>> plan = UnitPlanStorage(db).units();
    if (!plan)
        return Result<HomeClasses>::failure(plan.error());
    const Result<QVector<ChoiceDivisionRow>> division = ChoiceDivisionStorage(db).rows();
    if (!division)
        return Result<HomeClasses>::failure(division.error());
    return HomeClasses(*plan, *division);
}

Result<QVector<ReplyRecord>> HomeClasses::records(const Database& db)
{
    Result<QVector<ReplyRecord>> records = ReplyStorage(db).records();
    if (!records)
        return records;
    const Result<HomeClasses> classes = read(db);
    if (!classes)
        return Result<QVector<ReplyRecord>>::failure(classes.error());
    classes->apply(records.value());
    return records;
}

namespace {

// The grade a class name starts with ("高一" of "高一3"); empty when the text is no grade
// followed by a class label.
QString gradeOf(const QString& className)
{
    const auto [grade, label] = NameRules::splitClassName(className.trimmed());
    return label.isEmpty() || !NameRules::refusal(ValueKind::Grade, grade).isEmpty() ? QString() : grade;
}

// A 班别 without its grade: a class label that is no grade and starts with none ("1", "12");
// `grade` is gradeOf(text).
bool bareSection(const QString& text, const QString& grade)
{
    return grade.isEmpty() && NameRules::refusal(ValueKind::ClassLabel, text).isEmpty()
        && !NameRules::refusal(ValueKind::Grade, text).isEmpty();
}

} // namespace

QString HomeClasses::gradeOf(const QString& className)
{
    return ::gradeOf(className);
}

bool HomeClasses::isBareSection(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && bareSection(trimmed, ::gradeOf(trimmed));
}

const HomeClasses::Reading& HomeClasses::reading(const QString& text) const
{
    auto it = m_readings.find(text);
    if (it == m_readings.end()) {
        const QString grade = gradeOf(text);
        it = m_readings.insert(text, Reading{grade, bareSection(text, grade)});
    }
    return *it;
}

QString HomeClasses::className(const QString& stored, const QString& name, const QString& rollClass) const
{
    const QString text = stored.trimmed();
    if (text.isEmpty() || m_classNames.contains(text))
        return text;
    const bool bare = reading(text).bare;
    const QString grade = bare ? reading(rollClass).grade : QString();
    if (!grade.isEmpty()) {
        // A class of the plan's units is his whatever the lists name; a class only 选课分班 names
        // yields to a 班号 of the same text, which the choose-three planning wrote.
        const QString own = grade + text;
        if (m_unitClasses.contains(own) || (m_classNames.contains(own) && !m_byNumber.contains(text)))
            return own;
    }
    const QString read = readSection(text, name);
    // A 班号 of 选课分班 that names no home class stays as it stands, for numberNote to say why.
    if (read != text || !bare || m_byNumber.contains(text))
        return read;
    return grade.isEmpty() ? text : grade + text;
}

QString HomeClasses::readSection(const QString& text, const QString& name) const
{
    const auto it = m_bySection.constFind(text);
    if (it != m_bySection.cend()) {
        const QString student = NameRules::taken(name);
        for (const Labelled& c : *it)
            if (c.names.contains(student))
                return c.grade + text;
    }
    if (const auto numbered = m_byNumber.constFind(text); numbered != m_byNumber.cend())
        return numbered->kind == Numbered::Named ? numbered->name : text;
    return it != m_bySection.cend() && it->size() == 1 ? it->first().grade + text : text;
}

QString HomeClasses::numberNote(const QString& read) const
{
    const QString text = read.trimmed();
    const auto it = m_byNumber.constFind(text);
    if (it == m_byNumber.cend() || m_classNames.contains(text))
        return {};
    const QString number = u"选课分班班号 "_s + text;
    switch (it->kind) {
    case Numbered::Named: return {};
    case Numbered::Reinforcement: return number + u" 是加强班，不是导师班"_s;
    case Numbered::Unnamed: return number + u" 的年级或班别未填"_s;
    case Numbered::Twice: return number + u" 有多行，所指的班不一致"_s;
    }
    return {};
}

