#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitplanstorage.h"

#include <QHash>
#include <QString>
#include <QVector>

// The students a choice adjustment changes, each known by his 学号: his one row of 选课回信 and
// the unit of 分层计划 whose list names him as UnitMembership reads the lists, so a namesake is
// never changed for him and a list is edited at the piece that named him, whatever its spelling.
class AdjustmentStudents {
public:
    // The units are known by their place in `plan`.
    AdjustmentStudents(const QVector<PlanUnit>& plan, const QVector<ReplyRecord>& replies);

    // Why the student a table names `name` with this 学号 cannot be adjusted: no 学号, no row or
    // several rows of 选课回信 holding it, another name in that row, or lists that cannot say
    // which unit he is in. Empty when he can; the refusal names him as who() does.
    QString refusal(const QString& number, const QString& name) const;
    // His row of 选课回信 (学号 trimmed); null unless exactly one row holds it.
    const ReplyRecord* reply(const QString& number) const;
    // The unit whose list names him (UnitMembership::None when none does) and that piece's place
    // in the list as stored.
    int unitOf(const QString& number) const { return m_membership.unitOf(number); }
    int pieceOf(const QString& number) const;
    // The students of a unit its list names, in its order.
    const QVector<UnitMembership::Student>& students(int unit) const { return m_membership.students(unit); }
    // The unit of the plan a table names as his: none unless he can be adjusted.
    int unitShownFor(const QString& number, const QString& name) const;

    // "张三（学号 001）", or the name alone without a 学号.
    static QString who(const QString& name, const QString& number);

private:
    UnitMembership m_membership;
    QVector<ReplyRecord> m_replies;
    QHash<QString, QVector<int>> m_rowsOfNumber;   // trimmed 学号 → rows of 选课回信
};
