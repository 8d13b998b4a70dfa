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

// A table made again in another shape (rebuildTable in database.h): the new table's columns as
// declared, and which of them are filled from what (`sources`: expressions over the old table,
// in the order of `columns`), read in rowid order where the old table has rowids.
struct TableRebuild {
    QString table;
    QString definitions;
    QString columns;
    QString sources;
    bool inRowidOrder = true;
};

// One numbered upgrade step: its statements, then the tables it makes again.
struct UpgradeStep {
    QStringList statements;
    std::vector<TableRebuild> rebuilds;
};

namespace Schema {
const std::vector<TableDef>& tables();
// The day columns of the timetables, day 1 first: 周一…周日 (courses, lesson texts) and
// 师一…师日 (the teachers of 班级课表).
const QStringList& dayColumns();
const QStringList& teacherDayColumns();

// Numbered upgrade steps: step N (from 1) brings a database of version N - 1 to version N.
// A database records its version in PRAGMA user_version; steps are only ever appended.
const std::vector<UpgradeStep>& upgradeSteps();
// The tables the steps after `version` make again.
QStringList rebuiltAfter(int version);
// The program's own indexes: each one's name, and the statements that make those of `table`.
QStringList indexNames();
QStringList indexStatements(const QString& table);
const TableDef* table(const QString& name);
QStringList tableNames();

// The layout every reader of 设课表 relies on, found by name: 编号, 年级, 班别, then each course's
// teacher column followed by its hours column (the course name and "数"), in the order the
// teacher columns stand; columns that belong to no pair come last, in their own order.
QStringList divisionLayout(const QStringList& columns);
// Whether 设课表 with these columns, in this order, is to be made again in that layout: it is
// unless it stands so and its 编号 is its integer key (`keyed`), the table's own row number.
bool divisionToArrange(const QStringList& columns, bool keyed);
}
