#pragma once

#include "choicetables/planlayout.h"
#include "unitplan/plancells.h"

#include <QVariantMap>
#include <QVector>

// Rows of 分层计划 in memory for the room planners: each row its cells by field name; a field not
// given is Null. Ids count from 1 in the order given.
inline QVector<PlanRecord> planRecords(const QVector<QVariantMap>& rows)
{
    QVector<PlanRecord> out;
    for (const QVariantMap& fields : rows) {
        PlanRecord r;
        r.id = out.size() + 1;
        for (int p = 0; p < PlanLayout::FieldCount; ++p)
            r.cells << (p == PlanLayout::Key ? QVariant(r.id) : fields.value(PlanLayout::field(p)));
        out << r;
    }
    return out;
}

// A moving unit: 走一 "物走" and 单元名称 "物走5" for subject 物 and section 5.
inline QVariantMap movingUnit(const QString& grade, const QString& key, const QString& section, int count)
{
    return {{QStringLiteral("年级"), grade}, {QStringLiteral("班别"), section}, {QStringLiteral("走一"), key},
            {QStringLiteral("单元名称"), QString(key + section)}, {QStringLiteral("学生数"), count}};
}

// An administrative-class row: 单元名称 "行政班" + section, 固二 the three initials.
inline QVariantMap homeClass(const QString& grade, const QString& section, const QString& fixedTwo, int count)
{
    return {{QStringLiteral("年级"), grade}, {QStringLiteral("班别"), section},
            {QStringLiteral("单元名称"), QString(QStringLiteral("行政班") + section)}, {QStringLiteral("固二"), fixedTwo},
            {QStringLiteral("学生数"), count}};
}
