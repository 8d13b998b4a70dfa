#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

// Counts the commits SQLite makes on a connection while it lives: a transaction of its own, a
// batch's one commit and every statement that commits alone each count once; a savepoint none.
class CommitCount {
public:
    explicit CommitCount(const QSqlDatabase& db)
    {
        const QVariant handle = db.driver()->handle();
        m_handle = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_commit_hook(m_handle, &CommitCount::counted, this);
    }
    ~CommitCount() { sqlite3_commit_hook(m_handle, nullptr, nullptr); }
    CommitCount(const CommitCount&) = delete;
    CommitCount& operator=(const CommitCount&) = delete;

    int commits() const { return m_commits; }

private:
    static int counted(void* self)
    {
        ++static_cast<CommitCount*>(self)->m_commits;
        return 0;
    }
    sqlite3* m_handle = nullptr;
    int m_commits = 0;
};
