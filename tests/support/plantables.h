#pragma once

#include "core/helpers.h"
#include "platform/database.h"

#include <QHash>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

// The tables a one-key backup carries, read as the restore gives them back, value by value (""
// for null): 参数 without the class capacity and 设课表 without its key, which neither the file
// nor the restore carry; 作息表 by period as every reader of the plan takes it (a period's first
// row; a period without any time set is as good as no row); the timetables by name and period
// without their rows that hold nothing (the restore fills a period the backup had no row of, as
// saving does), the classes' only for the classes of the division (no board shows another).
struct PlanTable {
    QString table;
    QString query;
};

inline const QVector<PlanTable>& planTables()
{
    using namespace Qt::StringLiterals;
    const auto all = [](const QString& table) { return PlanTable{table, u"SELECT * FROM "_s + table + u" ORDER BY rowid"_s}; };
    const auto filled = [](const QString& table, const QString& name, const QStringList& fields, const QString& also) {
        QStringList texts;
        for (const QString& f : fields)
            texts << u"coalesce("_s + f + u", '')"_s;
        return PlanTable{table, u"SELECT * FROM "_s + table + u" WHERE "_s + texts.join(u" || "_s) + u" <> ''"_s + also
                                    + u" ORDER BY "_s + name + u", CAST(节序 AS INTEGER), rowid"_s};
    };
    const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    const QStringList teachers{u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s, u"师六"_s, u"师日"_s};
    static const QVector<PlanTable> tables{
        {u"参数"_s, u"SELECT 每周天数, 每天节数, 上午节数 FROM 参数 ORDER BY rowid"_s},
        {u"作息表"_s, u"SELECT CAST(节序 AS INTEGER) AS 节, 上课时, 上课分, 下课时, 下课分 FROM 作息表 "
                      "WHERE rowid IN (SELECT min(rowid) FROM 作息表 GROUP BY CAST(节序 AS INTEGER)) "
                      "AND CAST(节序 AS INTEGER) BETWEEN 1 AND coalesce((SELECT 每天节数 FROM 参数 ORDER BY rowid LIMIT 1), 0) "
                      "AND coalesce(上课时, '') || coalesce(上课分, '') || coalesce(下课时, '') || coalesce(下课分, '') <> '' "
                      "ORDER BY 1"_s},
        all(u"设课表"_s), all(u"任课表"_s), all(u"课程表"_s), all(u"教师表"_s), all(u"年级表"_s),
        filled(u"班级课表"_s, u"班级"_s, days + teachers,
               u" AND trim(班级) IN (SELECT trim(coalesce(年级, '')) || trim(coalesce(班别, '')) FROM 设课表)"_s),
        filled(u"教师课表"_s, u"教师"_s, days, QString()), all(u"条件"_s),
    };
    return tables;
}

// The field names, then one line per row, fields apart by "|"; 设课表's key left out.
inline QStringList planTableRows(const QSqlDatabase& db, const PlanTable& table)
{
    using namespace Qt::StringLiterals;
    const Result<RowSet> rows = selectRows(db, table.query);
    EXPECT_TRUE(rows.ok()) << table.table.toStdString() << ": " << rows.error().toStdString();
    if (!rows)
        return {};
    const auto kept = [&](qsizetype i) { return rows->fields[i] != u"编号"_s; };
    QStringList fields;
    for (qsizetype i = 0; i < rows->fields.size(); ++i)
        if (kept(i))
            fields << rows->fields[i];
    QStringList out{fields.join(u'|')};
    for (const QVariantList& row : rows->rows) {
        QStringList values;
        for (qsizetype i = 0; i < row.size(); ++i)
            if (kept(i))
                values << Helpers::valueText(row[i]);
        out << values.join(u'|');
    }
    return out;
}

inline QHash<QString, QStringList> planTablesOf(const QSqlDatabase& db)
{
    QHash<QString, QStringList> out;
    for (const PlanTable& t : planTables())
        out.insert(t.table, planTableRows(db, t));
    return out;
}
