#pragma once

#include "support/testdata.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "division/ui/divisiondialogquestions.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QFile>

// Five classes of 高一 and 高二 with 语文 and 数学 (columns 3 to 6) from tests/data/division/tools:
// 高一1 张三/李四, 高一2 张三甲 without 数学, 高一3 赵六/张三, 高二1 钱七/欧阳小明, 高二2 only 数学 张三.
class ToolsFixture : public ::testing::Test {
protected:
    ToolsFixture()
    {
        using namespace Qt::StringLiterals;
        // Course columns come the way the editor adds them: names only through the quoting door.
        for (const QString& course : {u"语文"_s, u"数学"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD "_s + SqlIdentifier::quote(course) + u" VARCHAR(4)"_s);
            t.exec(u"ALTER TABLE 设课表 ADD "_s + SqlIdentifier::quote(course + u"数"_s) + u" NUMERIC"_s);
        }
        QFile file(testDataDir() + QStringLiteral("/division/tools/plan.sql"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(u';'))
            if (!statement.trimmed().isEmpty())
                t.exec(statement.trimmed());
    }

    // One column of 设课表 as texts in record order ("" for null).
    QStringList column(int position)
    {
        QStringList out;
        const Result<RowSet> rows = selectRows(t.sql(), QStringLiteral("SELECT * FROM 设课表 ORDER BY rowid"));
        if (rows)
            for (const QVariantList& row : rows->rows)
                out << Helpers::valueText(row.value(position));
        return out;
    }
    // The whole table as text, to show that nothing changed.
    QString snapshot(const QString& table)
    {
        QString out;
        const Result<RowSet> rows = selectRows(t.sql(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
        if (rows)
            for (const QVariantList& row : rows->rows) {
                for (const QVariant& v : row)
                    out += (v.isNull() ? QStringLiteral("<null>") : Helpers::valueText(v)) + u'|';
                out += u'\n';
            }
        return out;
    }

    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
    DivisionDialogQuestions questions{dialogs};
};
