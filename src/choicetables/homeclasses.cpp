#include "choicetables/homeclasses.h"

#include <algorithm>

HomeClasses::HomeClasses(const QVector<PlanUnit>& plan)
{
    for (const PlanUnit& unit : plan) {
        const QString grade = unit.grade.trimmed(), section = unit.section.trimmed();
        if (grade.isEmpty() || section.isEmpty())
            continue;
        m_classNames.insert(grade + section);
        QVector<Labelled>& classes = m_bySection[section];
        auto it = std::find_if(classes.begin(), classes.end(), [&](const Labelled& c) { return c.grade == grade; });
        if (it == classes.end())
            it = classes.insert(classes.end(), Labelled{grade, {}});
        for (const QString& name : unit.names())
            it->names.insert(name.trimmed());
    }
}

Result<HomeClasses> HomeClasses::read(const QSqlDatabase& db)
{
    const Result<QVector<PlanUnit>> plan = UnitPlanStorage(db).units();
    if (!plan)
        return Result<HomeClasses>::failure(plan.error());
    return HomeClasses(*plan);
}

Result<QVector<ReplyRecord>> HomeClasses::records(const QSqlDatabase& db)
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

QString HomeClasses::className(const QString& stored, const QString& name) const
{
    const QString text = stored.trimmed();
    if (text.isEmpty() || m_classNames.contains(text))
        return text;
    const auto it = m_bySection.constFind(text);
    if (it == m_bySection.cend())
        return text;
    const QString student = name.trimmed();
    for (const Labelled& c : *it)
        if (c.names.contains(student))
            return c.grade + text;
    return it->size() == 1 ? it->first().grade + text : text;
}

