#pragma once

#include "platform/database.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

// Every table of a plan's file, row by row in rowid order with the rowid, each value as SQLite
// quotes it (its type and every byte: 5 and '5' differ, as do NULL and ''): what a copy of the
// plan must hold to be the plan.
inline QHash<QString, QStringList> wholePlanRows(const QSqlDatabase& db)
{
    using namespace Qt::StringLiterals;
    QHash<QString, QStringList> out;
    const Result<RowSet> tables =
        selectRows(db, u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"_s);
    EXPECT_TRUE(tables.ok()) << tables.error().toStdString();
    for (const QVariantList& t : tables ? tables->rows : QVector<QVariantList>{}) {
        const QString table = t.value(0).toString();
        const QString quoted = u'"' + table + u'"';
        const Result<RowSet> columns = selectRows(db, u"PRAGMA table_info("_s + quoted + u')');
        EXPECT_TRUE(columns.ok()) << columns.error().toStdString();
        QStringList values{u"quote(rowid)"_s};
        for (const QVariantList& c : columns ? columns->rows : QVector<QVariantList>{})
            values << u"quote(\""_s + c.value(1).toString() + u"\")"_s;
        const Result<RowSet> rows =
            selectRows(db, u"SELECT "_s + values.join(u" || '|' || "_s) + u" FROM "_s + quoted + u" ORDER BY rowid"_s);
        EXPECT_TRUE(rows.ok()) << table.toStdString() << ": " << rows.error().toStdString();
        QStringList lines;
        for (const QVariantList& r : rows ? rows->rows : QVector<QVariantList>{})
            lines << r.value(0).toString();
        out.insert(table, lines);
    }
    return out;
}

// The same of the plan file at `path`, opened for reading alone.
inline QHash<QString, QStringList> wholePlanRowsOf(const QString& path)
{
    Database copy;
    const Status opened = copy.openReadOnly(path);
    EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
    return opened ? wholePlanRows(copy.connection()) : QHash<QString, QStringList>{};
}

// Tables whose rows differ, by name, for a readable failure.
inline QStringList differingTables(const QHash<QString, QStringList>& a, const QHash<QString, QStringList>& b)
{
    QStringList out;
    QStringList names = a.keys() + b.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString& name : names)
        if (a.value(name) != b.value(name) || a.contains(name) != b.contains(name))
            out << name;
    return out;
}
