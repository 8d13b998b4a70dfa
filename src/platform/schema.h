#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The program's own schema: every table of the plan with the fields it is known to carry.
// Opening a database brings it up to this schema in place: missing tables are created and
// missing columns added; nothing is ever dropped. Tables may carry more columns than listed
// (the course columns of 设课表 are added at run time).
struct ColumnDef {
    QString name;
    QString type;  // SQLite declaration: TEXT, INTEGER, REAL, or a full clause
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
};

namespace Schema {
const std::vector<TableDef>& tables();
// The day columns of the timetables, day 1 first: 周一…周日 (courses, lesson texts) and
// 师一…师日 (the teachers of 班级课表).
const QStringList& dayColumns();
const QStringList& teacherDayColumns();

// Numbered upgrade steps: step N (from 1) brings a database of version N - 1 to version N.
// A database records its version in PRAGMA user_version; steps are only ever appended.
const std::vector<QStringList>& upgradeSteps();
const TableDef* table(const QString& name);
QStringList tableNames();

// The layout every reader of 设课表 relies on, found by name: 编号, 年级, 班别, then each course's
// teacher column followed by its hours column (the course name and "数"), in the order the
// teacher columns stand; columns that belong to no pair come last, in their own order.
QStringList divisionLayout(const QStringList& columns);
}
