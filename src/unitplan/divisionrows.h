#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QVariantMap>
#include <QVector>

#include <optional>

class ChangeNotifier;

// One row of the division work table 走班过程: a choice group, or part of one, and the class it
// is given. A field without a value (as the division start creates it) is kept apart from one
// holding an empty text (as an undo writes it): the division tools test the two differently.
struct DivisionRow {
    qint64 id = 0;                     // the stored row; 0 for a row not stored yet
    QString choice;                    // 选课回信
    std::optional<int> count;          // 人数
    std::optional<QString> classCode;  // 班号
    std::optional<QString> fixedTwo;   // 固二
    std::optional<QString> moving;     // 走一
    std::optional<int> classSize;      // 班人数
    std::optional<QString> grade;      // 年级
    std::optional<QString> section;    // 班别
    std::optional<QString> room;       // 课室

    bool operator==(const DivisionRow&) const = default;
};
using DivisionRows = QVector<DivisionRow>;

namespace DivisionRowText {

// The 班号 of a whole regular class that stays outside the moving plan.
QString regularClass();
// A field that has no value or holds only blanks.
bool blank(const std::optional<QString>& value);
// The value trimmed, an empty text when there is none.
QString trimmed(const std::optional<QString>& value);
// The division grid's ascending order of two cell texts: an empty text first, numbers as numbers,
// other texts in Chinese collation. The acceptance walks 班号 in this order too.
bool orderedBefore(const QString& a, const QString& b);

} // namespace DivisionRowText

// Reading and writing the division rows through the plan's owner.
namespace DivisionRowStore {

// The rows of 走班过程 in stored order.
Result<DivisionRows> read(const Database& db);
// A row as the owner stores it, field name to value (null for no value).
QVariantMap fields(const DivisionRow& row);
// Writes what changed from `before` to `after` (rows matched by id; a row of `after` without an
// id is appended, a row of `before` missing from `after` deleted), inside the caller's transaction.
Status writeChanges(const Database& db, const DivisionRows& before, const DivisionRows& after);
// The same in one transaction of its own, announced as a change of 走班过程 by `origin`.
Status save(const Database& db, ChangeNotifier* notifier, const void* origin, const DivisionRows& before,
            const DivisionRows& after);

} // namespace DivisionRowStore
