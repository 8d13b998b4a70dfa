#pragma once

#include "support/testdata.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "platform/textfile.h"

#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QDate>
#include <QFile>

// A small plan as the boards leave it, with something in every table a backup carries: a week of
// 5 days by 3 periods, 高一1, 高一2 and 高二1 (never scheduled) with 语文, 数学 and 英语, seven
// teachers (孙八 holding a joint copy of a 高一1 lesson, 周九 a note) and one condition.
// The day a backup made in a test is dated.
inline const QDate kBackupDay{2024, 5, 6};

class BackupFixture : public ::testing::Test {
protected:
    BackupFixture()
    {
        t.runScript(QStringLiteral("division/backup/plan.sql"));
        state.startUp(t.folder());
        StateLoader::load(PlanStateSource(t.db), state);
    }

    QString path(const QString& name) const { return t.folder() + name; }
    QByteArray bytes(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QString& file, const QStringList& lines) const
    {
        const Status s = TextFile::writeLines(file, lines);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
    }
    // The golden backup of the plan, as lines.
    static QStringList goldenLines()
    {
        QFile f(testDataDir() + QStringLiteral("/division/backup/plan.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
};
