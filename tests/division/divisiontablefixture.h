#pragma once

#include "support/testdata.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "core/stateloader.h"
#include "core/sharedstate.h"
#include "division/divisiontable.h"
#include "division/ui/divisiondialogquestions.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

// A five-day week over the small plan of tests/data/division: 高一1, 高一2, 高一11 and 高二1 with
// 语文 and 数学, their assignments, and lessons placed for 高一1 and 高一11 (and for 高三9,
// a class that is no longer in the table).
class DivisionFixture : public ::testing::Test {
protected:
    DivisionFixture()
    {
        // As an older build left it: 高二's label is stored with a blank after it.
        t.storeScriptAsEarlier(QStringLiteral("division/small_plan.sql"));
        state.DaysPerWeek = 5;
        StateLoader::reloadClasses(PlanStateSource(t.db), state);
        StateLoader::reloadCourses(PlanStateSource(t.db), state);
    }

    // One value as text ("" for null), or "<none>" when no row matches.
    QString value(const QString& sql, const QVariantList& binds = {})
    {
        const Result<RowSet> rows = selectRows(t.sql(), sql, binds);
        if (!rows || rows->rows.isEmpty())
            return QStringLiteral("<none>");
        return rows->rows.first().first().toString();
    }
    QStringList column(const QString& sql, const QVariantList& binds = {})
    {
        QStringList out;
        const Result<RowSet> rows = selectRows(t.sql(), sql, binds);
        if (rows)
            for (const QVariantList& row : rows->rows)
                out << row.first().toString();
        return out;
    }
    QString cell(const QString& className, const QString& field)
    {
        return value(QStringLiteral("SELECT \"%1\" FROM 设课表 WHERE trim(年级) || trim(班别) = ?").arg(field),
                     {className});
    }
    qint64 keyOf(const QString& className)
    {
        return value(QStringLiteral("SELECT 编号 FROM 设课表 WHERE trim(年级) || trim(班别) = ?"), {className})
            .toLongLong();
    }

    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
    DivisionDialogQuestions questions{dialogs};
};
