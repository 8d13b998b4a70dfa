#pragma once

#include "core/statesource.h"

class Database;

// The shared state's source on the plan's database: the basic tables through BasicDataStorage,
// the division's through DivisionStorage. A closed database or a table that cannot be read
// gives nothing.
class PlanStateSource : public StateSource {
public:
    explicit PlanStateSource(const Database& db) : m_db(db) {}

    std::optional<RowSet> parameters() const override;
    std::optional<RowSet> bellTimes() const override;
    std::optional<RowSet> grades() const override;
    std::optional<RowSet> teachers() const override;
    std::optional<RowSet> classTable() const override;
    std::optional<RowSet> division() const override;
    std::optional<RowSet> courses() const override;
    std::optional<QStringList> divisionColumns() const override;
    std::optional<KindChecks::Held> held() const override;

private:
    std::optional<RowSet> taken(const Result<RowSet>& read) const;

    const Database& m_db;
};
