#pragma once

#include "conditions/condition.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <functional>

class ChangeNotifier;

// The table 条件 read and written by rowid: every value bound, several rows in one transaction.
// Each committed write is announced to the notifier, when there is one, as coming from `origin`.
class ConditionStorage {
public:
    explicit ConditionStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // The table's fields in stored order: 条件名, 类型, 课名, 范围, 条件值1 … 条件值84.
    static const QStringList& fields();

    Result<QVector<StoredCondition>> loadAll() const;
    // Whether a row other than `exceptRowId` carries the name.
    Result<bool> nameTaken(const QString& name, qint64 exceptRowId = -1) const;
    // Adds the draft with its name trimmed; only the week's cells are set, the rest keep defaults.
    Result<qint64> insert(const ConditionDraft& draft, const ConditionWeek& week) const;
    // False, writing nothing, when no row of that rowid is stored any more (another window or a
    // clear deleted it).
    Result<bool> update(qint64 rowId, const ConditionDraft& draft, const ConditionWeek& week) const;
    Status remove(const QVector<qint64>& rowIds) const;
    Status rename(qint64 rowId, const QString& name) const;
    // Appends whole rows (texts then limits by field order) in one transaction: all or none. The
    // rows are asked for one at a time, so only the one being written is held; `next` fills the
    // row and returns true, or returns false when there are no more.
    using RowSource = std::function<bool(QVariantList& row)>;
    Result<int> appendRows(const RowSource& next) const;

    // --- for the plan's clear, backup and restore (inside the caller's transaction)
    // 条件 whole, every field, in stored order.
    Result<RowSet> allRows() const;
    Status deleteAll() const;
    // 条件 becomes these rows, each filling the table's fields from the first on; empty rows are
    // left out.
    Status replaceRows(const QVector<QVariantList>& rows) const;
    // rowid and 条件名 of the conditions of one 范围, in stored order; one renamed or deleted.
    Result<RowSet> namesInRange(const QString& range) const;
    Status renameRow(qint64 rowId, const QString& name) const;
    Status deleteRow(qint64 rowId) const;
    // Each class named by a key of `names` takes the name it maps to in the 范围 of the course
    // conditions (a teacher condition's range names teachers).
    Status renameClasses(const QHash<QString, QString>& names) const;

private:
    QVariantList draftValues(const ConditionDraft& draft, const ConditionWeek& week) const;
    QStringList draftFields(const ConditionWeek& week) const;
    Status announced(Status written) const;
    void announce() const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
