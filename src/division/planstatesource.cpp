/*
 * Supplies the shared state with the plan database's basic and division tables, each accessor
 * giving nothing when the database is closed or the read fails. Each table read goes through
 * taken, which turns a failed Result into an empty optional and drops its error text. Two
 * accessors also screen for more: divisionColumns needs the division table to exist, and held
 * needs KindChecks to have rules.
 */
#include "division/planstatesource.h"

#include "basicdata/basicdatastorage.h"
#include "division/divisionstorage.h"
#include "platform/tables.h"

// A failed read gives nullopt, and its error message is not passed on to the shared state.
std::optional<RowSet> PlanStateSource::taken(const Result<RowSet>& read) const
{
    if (!read)
        return std::nullopt;
    return read.value();
}

std::optional<RowSet> PlanStateSource::parameters() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(BasicDataStorage(m_db).parameterTable());
}

std::optional<RowSet> PlanStateSource::bellTimes() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(BasicDataStorage(m_db).bellTimeTable());
}

std::optional<RowSet> PlanStateSource::grades() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(BasicDataStorage(m_db).gradeTable());
}

std::optional<RowSet> PlanStateSource::teachers() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(BasicDataStorage(m_db).teacherTable());
}

std::optional<RowSet> PlanStateSource::classTable() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(BasicDataStorage(m_db).classTable());
}

std::optional<RowSet> PlanStateSource::division() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(DivisionStorage(m_db).rows());
}

std::optional<RowSet> PlanStateSource::courses() const
{
    if (!m_db.isOpen())
        return std::nullopt;
    return taken(DivisionStorage(m_db).courseTable());
}

std::optional<QStringList> PlanStateSource::divisionColumns() const
{
    // The columns are returned as they are, without going through taken, so a missing division
    // table is screened here before they are asked for.
    if (!m_db.isOpen() || !m_db.hasTable(Tables::Division))
        return std::nullopt;
    return DivisionStorage(m_db).columns();
}

std::optional<KindChecks::Held> PlanStateSource::held() const
{
    // There is nothing to report without rules, so held gives nothing then, and also when the read
    // fails.
    if (!m_db.isOpen() || !KindChecks::hasRules())
        return std::nullopt;
    Result<KindChecks::Held> read = KindChecks::held(m_db.connection());
    if (!read)
        return std::nullopt;
    return std::move(*read);
}
