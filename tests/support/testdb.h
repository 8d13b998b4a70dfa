#pragma once

#include "testdata.h"
#include "core/changenotifier.h"
#include "core/plankinds.h"
#include "platform/database.h"
#include "platform/kindchecks.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for texts: Google Test would otherwise print a QString as bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Writes a database file by plain SQL, as another program or an earlier schema left it, without
// the program's own open and upgrade.
inline void writeRawDatabase(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        q = QSqlQuery();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// A fresh plan database in a temporary folder, opened and upgraded like the program's own.
class TestDb {
public:
    TestDb()
    {
        // Opened as the program opens its plan: every write held to its column's kind and keys.
        PlanKinds::install();
        const Status s = db.open(folder() + QLatin1StringView(Database::FileName));
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        notifier.followWrites([this] { return KindChecks::takeWritten(db.connection()); });
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QSqlDatabase sql() const { return db.connection(); }
    // Runs a statement with bound values and fails the test if it does not run. What it writes
    // stands for the plan as it was found, or for a writer the test announces by hand: it is not
    // announced again with the program's next announcement (a test of what the connection notes
    // writes through execute()).
    void exec(const QString& statement, const QVariantList& binds = {})
    {
        const Status s = execute(db.connection(), statement, binds);
        KindChecks::takeWritten(db.connection());
        ASSERT_TRUE(s.ok()) << statement.toStdString() << ": " << s.error().toStdString();
    }

    // Writes as an older build or another program did, past the checks of the program's own
    // connection, then opens the plan again as the program would find it.
    void storeAsEarlier(const QString& statement, const QVariantList& binds = {})
    {
        storeAsEarlier(QStringList{statement}, {binds});
    }
    // The same for several statements in turn, each with its values (none where `binds` ends):
    // a plan as an older build left it, values in forms the connection no longer takes among them.
    void storeAsEarlier(const QStringList& statements, const QList<QVariantList>& binds = {})
    {
        const QString path = db.path();
        db.close();
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
            raw.setDatabaseName(path);
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            for (qsizetype i = 0; i < statements.size(); ++i) {
                ASSERT_TRUE(q.prepare(statements[i])) << statements[i].toStdString();
                for (const QVariant& v : binds.value(i))
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec()) << statements[i].toStdString() << ": " << q.lastError().text().toStdString();
            }
            q = QSqlQuery();
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
        const Status s = db.open(path);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    // Every statement of a script of tests/data (statements end with ";"), as an older build
    // would have stored them.
    void storeScriptAsEarlier(const QString& relativePath)
    {
        QFile file(testDataDir() + u'/' + relativePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
        QStringList statements;
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';')))
            if (!statement.trimmed().isEmpty())
                statements << statement.trimmed();
        storeAsEarlier(statements);
    }

    // Runs every statement of a script of tests/data (statements end with ";").
    void runScript(const QString& relativePath)
    {
        QFile file(testDataDir() + u'/' + relativePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
        for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';')))
            if (!statement.trimmed().isEmpty())
                exec(statement.trimmed());
    }

    // The first column of a query's rows as texts, a null shown as "<null>".
    QStringList column(const QString& sql) const
    {
        QStringList out;
        const Result<RowSet> rows = selectRows(db.connection(), sql);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{})
            out << (row.value(0).isNull() ? QStringLiteral("<null>") : row.value(0).toString());
        return out;
    }

    QTemporaryDir dir;
    Database db;
    // The plan's notifier, as the main program makes one beside its database, naming what the
    // connection wrote.
    ChangeNotifier notifier;
};
