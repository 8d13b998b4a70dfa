#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/database.h"
#include "platform/result.h"
#include "selection/adjustmentstorage.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What the choice adjustment reads besides table one, read once into memory so the checks,
// pairings and tables work on plain rows.

// One student's stored timetable: the rows of 学生课表 of his 学号 in stored order, each as
// 学号, 姓名, 导师班, 节序, 周一…周日, 备注 (nulls as empty texts).
struct StudentTimetable {
    QString number;   // 学号 as its first row stores it
    QString name;     // 姓名 of its first row
    QVector<QStringList> rows;

    QString homeClass() const { return rows.isEmpty() ? QString() : rows.first().value(2); }
    // One row for each period 1…periods, each exactly once.
    bool complete(int periods) const;
    // The row of that period (1 based); empty when missing.
    QStringList period(int p) const;
    // Whether a row's 备注 begins with the marker.
    bool marked(const QString& prefix) const;
};

namespace AdjustmentSources {
// The replies with 导师班 read as every step reads it (HomeClasses).
Result<QVector<ReplyRecord>> replies(const Database& db);
Result<QVector<PlanUnit>> plan(const Database& db);
// Every student's timetable, by 学号 (trimmed), through the timetable storage.
Result<QHash<QString, StudentTimetable>> timetables(const Database& db);
// The reply rows of each name, the name in the form a door stores it (NameRules::taken).
QHash<QString, QVector<ReplyRecord>> byName(const QVector<ReplyRecord>& replies);
// The one of a row's namesakes (its name's rows of byName) the row of table one stands for: the
// one of its 学号, else the only one, else the only one of its 导师班; null when none is.
const ReplyRecord* own(const QVector<ReplyRecord>& namesakes, const AdjustmentRow& row);
// "（学号 001、002）": the 学号 of several rows, for a message naming namesakes.
QString numbersOf(const QVector<ReplyRecord>& rows);
}
