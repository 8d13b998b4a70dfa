#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "timetable/timetablestorage.h"
#include "timetable/week.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;

// A plan whose 班级课表 holds a period of a class in more than one row, mended from inside the
// program: each such period is named with the lessons and teachers of each of its rows, the clerk
// keeps one row of each, and TimetableStorage::keepPeriodRows deletes the others in one
// transaction. Until then the plan is held: every reader would guess the period differently.
class PeriodMend {
public:
    // One period to decide: "高一1 第2节" and a line per row, "第1行：周一 语文（张三） 周二 空 …".
    struct Choice {
        QString caption;
        QStringList rows;
    };

    PeriodMend(const Database& db, const Week& week, ChangeNotifier* notifier = nullptr, const void* origin = nullptr);

    // Reads the periods stored twice afresh.
    Status read();
    bool needed() const { return !m_periods.isEmpty(); }
    const QVector<Choice>& choices() const { return m_choices; }

    // What the clerk is told when such a plan opens: what is wrong and what to do, then one line
    // per row of each period (listed under its caption).
    static QString notice();
    QStringList lines() const;

    // Keeps row rows[i] of choice i (from 0; -1 when none was chosen) and deletes the others,
    // once the whole plan is kept aside ("dbLumo.db-保留前-N", KeptPlan); the message saying what
    // was kept and where the plan was copied, or why nothing changed.
    Result<QString> keep(const QVector<int>& rows);

private:
    const Database& m_db;
    Week m_week;
    ChangeNotifier* m_notifier;
    const void* m_origin;
    QVector<TimetableStorage::PeriodRows> m_periods;
    QVector<Choice> m_choices;
};
