#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// One scheduling condition as the editor holds it, and the week grid its limits live on.

enum class ConditionKind { Course, Teacher };

// The stored 类型 text of a kind: "课程" or "教师".
QString kindText(ConditionKind kind);

// The week the editor lays out: one limit per cell, cell n = day + days × (period − 1).
struct ConditionWeek {
    int days = 0;
    int periods = 0;
    int cells() const { return days * periods; }
    int cellNumber(int day, int period) const { return day + days * (period - 1); }
};

// Largest week a row of 条件 can carry: 7 days of 12 periods.
inline constexpr int MaxConditionCells = 84;

// What the editor shows: the name as typed, the kind, the chosen course (none when no item is
// current), the chosen range items in list order, and one caption per cell (index n − 1).
struct ConditionDraft {
    QString name;
    ConditionKind kind = ConditionKind::Course;
    std::optional<QString> course;
    QStringList range;
    QStringList captions;

    QStringList members() const;          // the range items trimmed
    QString rangeText() const;            // "/" and each range item followed by "/"
    double limit(int cell) const;         // the leading number of a caption, 0 when empty
};

// A row of 条件 as read: its rowid, four texts and the 84 limits (null stays null).
struct StoredCondition {
    qint64 rowId = 0;
    QVariant name;
    QVariant type;
    QVariant course;
    QVariant range;
    QVector<QVariant> limits;   // index n − 1
};
