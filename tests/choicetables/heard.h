#pragma once

#include "core/changenotifier.h"
#include "platform/database.h"

#include "support/testdb.h"

#include <QSignalSpy>

// What the notifier heard while a test ran: each notice's tables and writer, in order.
struct Heard {
    explicit Heard(const TestDb& t) : spy(&t.notifier, &ChangeNotifier::changed) {}
    QVector<DataChange> notices() const
    {
        QVector<DataChange> out;
        for (const QList<QVariant>& args : spy)
            out << args.first().value<DataChange>();
        return out;
    }
    QSignalSpy spy;
};

// Rows of a query as texts joined by "|", nulls written "~".
inline QStringList storedRows(const TestDb& t, const QString& sql)
{
    QStringList out;
    const Result<RowSet> set = selectRows(t.db.connection(), sql);
    EXPECT_TRUE(set.ok()) << set.error().toStdString();
    for (const QVariantList& row : set ? set->rows : QVector<QVariantList>{}) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("~") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Makes every write of `table` whose `field` holds `value` fail, as a full disk or a foreign lock
// would make it fail half-way through a batch.
inline void refuseWrites(TestDb& t, const QString& table, const QString& field, const QString& value)
{
    for (const QString& when : {QStringLiteral("INSERT"), QStringLiteral("UPDATE")})
        t.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 WHEN NEW.%3 = '%4' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(when, table, field, value));
}
