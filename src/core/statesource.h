#pragma once

#include "platform/database.h"
#include "platform/kindchecks.h"

#include <QStringList>
#include <optional>

// What the shared state is read from: the tables of the plan, each whole in stored order, handed
// out by their owners (which sit above core). A table that cannot be read is nullopt, never an
// empty set: its part of the state then stays as it was.
class StateSource {
public:
    virtual ~StateSource() = default;

    virtual std::optional<RowSet> parameters() const = 0;    // 参数
    virtual std::optional<RowSet> bellTimes() const = 0;     // 作息表
    virtual std::optional<RowSet> grades() const = 0;        // 年级表
    virtual std::optional<RowSet> teachers() const = 0;      // 教师表
    virtual std::optional<RowSet> classTable() const = 0;    // 班级表, the head teachers
    virtual std::optional<RowSet> division() const = 0;      // 设课表
    virtual std::optional<RowSet> courses() const = 0;       // 课程表
    // The columns of 设课表 in table order; nullopt when the plan has no such table.
    virtual std::optional<QStringList> divisionColumns() const = 0;
    // What the plan holds in each column of a kind and each key it lists twice, as the plan's
    // connection reads it (KindChecks::held); nullopt where the source has no such connection.
    virtual std::optional<KindChecks::Held> held() const { return std::nullopt; }
};
