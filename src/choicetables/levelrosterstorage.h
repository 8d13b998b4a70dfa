#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QVector>
#include <memory>

class ChangeNotifier;
class RowSource;

// One row of 分层班级名单: a subject's level with its students and teaching classes. 总人数 is kept
// as a text of digits.
struct LevelRosterRow {
    QString levelName;      // 层名, "语文层A" … "英语层C"
    QString total;          // 总人数
    QString homeClasses;    // 班名姓名串
    QString teachingPlan;   // 开课班及人数
    QString classLists;     // 上课名单
};

// The only code with SQL on 分层班级名单, the level classes of the layering window. Each write
// runs in one transaction and is announced after it commits, naming `origin` as the writer.
class LevelRosterStorage {
public:
    explicit LevelRosterStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    Result<int> count() const;
    // Every row in stored order.
    Result<QVector<LevelRosterRow>> rows() const;
    // Appends the rows, all or none.
    Status append(const QVector<LevelRosterRow>& rows) const;
    Status removeAll() const;

    // The rows for the level-class grid, every field in table order.
    static std::unique_ptr<RowSource> gridRows(const Database& db, ChangeNotifier* notifier);

private:
    void announce() const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};

#include <optional>

// A row of 分层班级名单 with its rowid, for writing back what the allocation worked out.
struct StoredLevelRoster {
    qint64 id = 0;
    LevelRosterRow row;
    bool planIsNull = false;   // 开课班及人数 holds no value
};

// What the allocation stores on one row: the normalised 开课班及人数 and, when given, 上课名单.
struct LevelRosterUpdate {
    qint64 id = 0;
    QString teachingPlan;
    std::optional<QString> classLists;
};

namespace LevelRosterAllocation {
// Every row with its rowid, in stored order.
Result<QVector<StoredLevelRoster>> rows(const QSqlDatabase& db);
// All updates in one transaction, announced once naming `origin`; none stored when one fails.
Status write(const QSqlDatabase& db, const QVector<LevelRosterUpdate>& updates, ChangeNotifier* notifier,
             const void* origin);
}
