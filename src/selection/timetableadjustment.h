#pragma once

#include "selection/adjustmentstorage.h"
#include "selection/adjustmentsources.h"
#include "selection/adjustmenttables.h"

#include <QHash>
#include <QString>
#include <QVector>

class ChangeNotifier;

// Carrying tables two and three into the stored student timetables. Everything is worked out
// and checked in memory first; a refusal names its reason and writes nothing, and the writes of
// one update run in one transaction.
struct TimetableChanges {
    struct Timetable {
        QString number;                 // the student's 学号
        QVector<QStringList> periods;   // period 1…: 导师班, 周一…周日, 备注
    };
    struct Unit {
        qint64 id = 0;
        QString list;
        int count = 0;
    };
    struct Reply {
        qint64 id = 0;   // the student's row of 选课回信
        QString choice;
        QString homeClass;
        QString fixedTwo;
        QString place;
    };
    QVector<Timetable> timetables;
    QVector<Unit> units;
    QVector<Reply> replies;
    QVector<AdjustmentRow> rows;   // table one's rows as they read afterwards
};

namespace TimetableAdjustment {

// The marker each update writes into 备注, followed by the name whose timetable was taken.
QString swapMarker();   // "换/"
QString copyMarker();   // "抄/"

// Every student is his 学号 (AdjustmentStudents): his rows of 学生课表 (`timetables`, by 学号 as
// AdjustmentSources reads them) and his row of 选课回信 are those of his 学号, his place in a unit
// the piece of its list that named him.
//
// Each pair's two students exchange their timetables (home class and lessons, period by
// period), and with them what 选课回信 holds of their choice (选课回信, 导师班, 固二, 走班) and
// their places in the units of 分层计划; table one takes the new home classes. Refused while the
// timetables are empty, already exchanged, table two is not built, or any listed student cannot
// be adjusted (AdjustmentStudents::refusal), lacks a complete timetable, stands in two pairs, or
// would not be read back in his new unit.
Result<TimetableChanges> swaps(const SwapTable& table, const QVector<AdjustmentRow>& tableOne,
                               const QHash<QString, StudentTimetable>& timetables, const QVector<PlanUnit>& plan,
                               const QVector<ReplyRecord>& replies, int periods);

// Why table three cannot be applied whatever it holds; empty when it can.
QString fillInRefusal(const FillInTable& table);

// Every filled-in student of table three joins the target unit: the timetable is the one the
// unit's students of its class hold (taken from a member not adjusted now or before), the
// student moves from the unit listing him to the target's list with both head counts, and
// 选课回信 and table one take the new choice and home class. Refused, with the reason, when a
// target or a timetable to build from is missing, or as the exchange is.
Result<TimetableChanges> fillIns(const FillInTable& table, const QVector<AdjustmentRow>& tableOne,
                                 const QHash<QString, StudentTimetable>& timetables, const QVector<PlanUnit>& plan,
                                 const QVector<ReplyRecord>& replies, int periods);

// Writes the changes in one transaction and announces them.
Status apply(const Database& db, ChangeNotifier* notifier, const TimetableChanges& changes,
             const void* origin = nullptr);

} // namespace TimetableAdjustment
