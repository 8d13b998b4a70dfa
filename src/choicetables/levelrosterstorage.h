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
    explicit LevelRosterStorage(QSqlDatabase db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(std::move(db)), m_notifier(notifier), m_origin(origin) {}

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

    QSqlDatabase m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
