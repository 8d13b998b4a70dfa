#pragma once

#include "platform/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh plan database in a temporary folder, opened and upgraded like the program's own.
class TestDb {
public:
    TestDb()
    {
        const Status s = db.open(folder() + QLatin1StringView(Database::FileName));
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QSqlDatabase sql() const { return db.connection(); }
    // Runs a statement with bound values and fails the test if it does not run.
    void exec(const QString& statement, const QVariantList& binds = {})
    {
        const Status s = execute(db.connection(), statement, binds);
        ASSERT_TRUE(s.ok()) << statement.toStdString() << ": " << s.error().toStdString();
    }

    QTemporaryDir dir;
    Database db;
};
