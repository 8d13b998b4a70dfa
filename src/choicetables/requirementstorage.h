#pragma once

#include "platform/result.h"

#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include <utility>

class ChangeNotifier;
class Database;

// The only code with SQL on 开课要求, the moving courses a school asks to open.
class RequirementStorage {
public:
    explicit RequirementStorage(const Database& db) : m_db(db) {}

    // 开课 of every row, in stored order (an empty one as an empty text).
    Result<QStringList> courses() const;

    // --- steps inside the caller's transaction; the caller commits, then announces through
    // announceCommitted
    // The table becomes these lines, one row each, in this order.
    Status replaceCourses(const QStringList& lines) const;
    // Every row deleted.
    Status removeAll() const;

    // After the caller committed a transaction that wrote 开课要求 (and the tables `alsoWritten`),
    // tells the windows: one notice for the one commit, naming `origin` as the writer.
    static void announceCommitted(ChangeNotifier* notifier, const void* origin, const QSet<QString>& alsoWritten = {});

private:
    const Database& m_db;
};
