#pragma once

#include "choicetables/planlayout.h"
#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QVariantMap>

// A plan database with the context a plan window is built on. Units are added by field name.
struct UnitPlanFixture : WindowContext {
    UnitPlanFixture() { state.startUp(t.folder()); }

    // A row of 分层计划 with these fields; gives its 编号.
    qint64 addUnit(const QVariantMap& fields)
    {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        t.exec(QStringLiteral("INSERT INTO 分层计划 (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                   + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
               values);
        return selectRows(t.sql(), QStringLiteral("SELECT MAX(编号) FROM 分层计划"))->rows[0][0].toLongLong();
    }

    // A moving unit of a class: 走一 + 班别 as its name.
    qint64 addMovingUnit(const QString& grade, const QString& section, const QString& moving, int count,
                         const QString& list = {})
    {
        return addUnit({{QStringLiteral("年级"), grade},
                        {QStringLiteral("班别"), section},
                        {QStringLiteral("走一"), moving},
                        {QStringLiteral("单元名称"), QString(moving + section)},
                        {QStringLiteral("学生数"), count},
                        {QStringLiteral("学生名单"), list}});
    }

    // Periods of a unit timetable filed under the name.
    void addUnitTimetable(const QString& name, int periods)
    {
        for (int p = 1; p <= periods; ++p)
            t.exec(QStringLiteral("INSERT INTO 单元课表 (名称, 节序, 周一) VALUES (?, ?, '物理')"), {name, p});
    }
};
