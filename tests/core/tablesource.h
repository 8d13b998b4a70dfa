#pragma once

#include "core/statesource.h"
#include "platform/database.h"

// The state's source for core's own tests, which link core alone: each table read whole by
// plain SQL, nothing when the database is closed or the table cannot be read. The program's
// own source (PlanStateSource) reads through the tables' owners and is tested with them.
class TableSource : public StateSource {
public:
    explicit TableSource(const Database& db) : m_db(db) {}

    std::optional<RowSet> parameters() const override { return read(QStringLiteral("参数")); }
    std::optional<RowSet> bellTimes() const override { return read(QStringLiteral("作息表")); }
    std::optional<RowSet> grades() const override { return read(QStringLiteral("年级表")); }
    std::optional<RowSet> teachers() const override { return read(QStringLiteral("教师表")); }
    std::optional<RowSet> classTable() const override { return read(QStringLiteral("班级表")); }
    std::optional<RowSet> division() const override { return read(QStringLiteral("设课表")); }
    std::optional<RowSet> courses() const override { return read(QStringLiteral("课程表")); }
    std::optional<QStringList> divisionColumns() const override
    {
        if (!m_db.isOpen() || !m_db.hasTable(QStringLiteral("设课表")))
            return std::nullopt;
        return m_db.columns(QStringLiteral("设课表"));
    }
    std::optional<KindChecks::Held> held() const override
    {
        if (!m_db.isOpen())
            return std::nullopt;
        Result<KindChecks::Held> read = KindChecks::held(m_db.connection());
        if (!read)
            return std::nullopt;
        return read.value();
    }

private:
    std::optional<RowSet> read(const QString& table) const
    {
        if (!m_db.isOpen())
            return std::nullopt;
        Result<RowSet> rows = selectRows(m_db.connection(), QStringLiteral("SELECT * FROM ") + SqlIdentifier::quote(table)
                                                                + QStringLiteral(" ORDER BY rowid"));
        if (!rows)
            return std::nullopt;
        return rows.value();
    }

    const Database& m_db;
};
