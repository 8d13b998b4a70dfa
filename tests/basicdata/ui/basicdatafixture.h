/*
 * Sets up each test of the basic-data window's actions on a fresh temporary plan. A test database,
 * shared state, a state reloader fed from that plan, scripted dialogs, settings kept in the plan's
 * folder and a recording opener are built in member order and handed to BasicDataActions. The
 * constructor starts the shared state before the window's first load. The helpers read tables back
 * through the test database's connection for checks.
 */
#pragma once

#include "basicdata/ui/basicdataactions.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

// The basic-data window's actions on a temporary plan, with scripted dialogs and their readers of
// the tables.
class BasicDataTest : public ::testing::Test {
protected:
    BasicDataTest()
        : settings(t.folder() + QStringLiteral("settings.ini"))
        , data(AppContext{t.db, state, dialogs, settings, opener, t.notifier})
    {
        state.startUp(t.folder());
        data.load();
    }
    QVector<QVariantList> rows(const QString& sql)
    {
        const Result<RowSet> read = selectRows(t.sql(), sql);
        EXPECT_TRUE(read.ok()) << qPrintable(read.error());
        // A failed read is recorded as a test failure with the driver's text and yields no rows,
        // so the caller's checks still run and fail on content.
        return read ? read->rows : QVector<QVariantList>{};
    }
    // Rows as texts; a null reads "NULL", so a stored empty text and a null differ.
    QVector<QStringList> table(const QString& sql)
    {
        QVector<QStringList> out;
        for (const QVariantList& row : rows(sql)) {
            QStringList texts;
            for (const QVariant& v : row)
                texts << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << texts;
        }
        return out;
    }
    QStringList column(const QString& sql)
    {
        QStringList out;
        for (const QVariantList& row : rows(sql))
            out << row.value(0).toString();
        return out;
    }
    static WeekInput week(const QString& days, const QString& periods, const QString& morning,
                          const QString& capacity, bool open = true)
    {
        return WeekInput{days, periods, morning, capacity, open};
    }

    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    // Declared last because members are built in declaration order and data is handed every member
    // above it.
    BasicDataActions data;
};
