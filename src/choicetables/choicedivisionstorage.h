#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <utility>

class ChangeNotifier;
class RowSource;

// One row of 选课分班 as the choose-three division works on it. 人数 and 班号 are whole numbers
// kept in TEXT columns: read here once, so no caller parses them again.
struct ChoiceDivisionRow {
    qint64 id = 0;                   // rowid; 0 for a row not stored yet
    QString composition;             // 选课组成: a choice string, or "comb*n+comb*m" for a merged class
    std::optional<int> count;        // 人数; none when empty (a reinforcement class) or not a whole number
    QString countText;               // 人数 as stored, trimmed (to name a value that is not a number)
    QString offered;                 // 开设课程
    QString lacking;                 // 学位缺少
    QString surplus;                 // 学位多出
    std::optional<QString> remark;   // 备注: "0" pending, "OK" class, "" consumed, none = Null (never marked)
    QString numberText;              // 班号 as stored, trimmed
    QString grade;                   // 年级
    QString label;                   // 班别

    // 班号 as a whole number; none when empty or not a number.
    std::optional<int> number() const;
    bool isPending() const { return remark && *remark == QStringLiteral("0"); }
    bool isClass() const { return remark && *remark == QStringLiteral("OK"); }
    bool isConsumed() const { return !remark || remark->isEmpty(); }
    bool isMerged() const { return composition.contains(QLatin1Char('*')); }
    bool isReinforcement() const { return remark && remark->contains(QStringLiteral("加强")); }
};

// The rows a division operation leaves: rows to change (by id, every field written), rows to
// add (appended in this order) and rows to delete.
struct ChoiceDivisionEdit {
    QVector<ChoiceDivisionRow> updates;
    QVector<ChoiceDivisionRow> inserts;
    QVector<qint64> removals;
    bool isEmpty() const { return updates.isEmpty() && inserts.isEmpty() && removals.isEmpty(); }
};

// The only code with SQL on 选课分班, the classes the choose-three division opens for each
// combination of choices. Every write runs in one transaction, all or nothing, and is announced
// after it commits, naming `origin` as the writer.
class ChoiceDivisionStorage {
public:
    explicit ChoiceDivisionStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // Every field of every row, in stored order, for views that show the division as it is.
    Result<RowSet> table() const;

    // The field names in table order, 选课组成 … 班别.
    static const QStringList& fields();
    // Every row in stored (rowid) order.
    Result<QVector<ChoiceDivisionRow>> rows() const;
    Result<int> count() const;
    // Deletes every row, then stores these rows in the order given.
    Status replaceAll(const QVector<ChoiceDivisionRow>& rows) const;
    // Changes, adds and deletes rows as the edit says.
    Status apply(const ChoiceDivisionEdit& edit) const;
    Status removeAll() const;

    // The rows for the division grid, every field in table order; a typed cell is stored at once.
    static std::unique_ptr<RowSource> gridRows(const Database& db, ChangeNotifier* notifier);

private:
    Status insert(const ChoiceDivisionRow& row) const;
    Status update(const ChoiceDivisionRow& row) const;
    void announce() const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
