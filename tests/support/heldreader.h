#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

// Another program reading the plan's file: its read transaction, open from the start, keeps its
// view of the file as it was then until release(), so no later commit can be folded past it.
class HeldReader {
public:
    explicit HeldReader(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("BEGIN")));
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next())
            << q.lastError().text().toStdString();
    }
    ~HeldReader() { release(); }
    HeldReader(const HeldReader&) = delete;
    HeldReader& operator=(const HeldReader&) = delete;
    void release()
    {
        if (!QSqlDatabase::contains(name()))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }

private:
    static QString name() { return QStringLiteral("held-reader"); }
};
