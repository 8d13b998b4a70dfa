#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What the choice adjustment reads besides table one, read once into memory so the checks,
// pairings and tables work on plain rows.

// A student's row of 选课回信, found by 姓名.
struct ReplyRecord {
    QString number;      // 学号
    QString name;        // 姓名
    QString homeClass;   // 导师班
    QString choice;      // 选课回信, as stored
    // Read for the exchange of table two; given a default so rows written without them stay valid.
    QString fixedTwo = {};   // 固二
    QString place = {};      // 走班
};

// A teaching unit of 分层计划.
struct PlanUnit {
    qint64 id = 0;        // the stored row
    QString grade;        // 年级
    QString section;      // 班别
    QString description;  // 单元描述: "/" before each subject; a moving subject as its initial and "走"
    QString place;        // 上课地点
    QString fixedTwo;     // 固二
    QString list;         // 学生名单: "/" then each name followed by "/"
    int count = 0;        // 学生数

    // The class the unit is taught in: 年级 followed by 班别.
    QString className() const { return grade + section; }
    // A unit whose students do not move says so in its description.
    bool moving() const;
    // The names of the list, as whole elements.
    QStringList names() const;
    bool lists(const QString& name) const;
};

// One student's stored timetable: the rows of 学生课表 of that name in stored order, each as
// 学号, 姓名, 导师班, 节序, 周一…周日, 备注 (nulls as empty texts).
struct StudentTimetable {
    QString name;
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
Result<QVector<ReplyRecord>> replies(const Database& db);
Result<QVector<PlanUnit>> plan(const Database& db);
// Every student's timetable, by name, through the timetable storage.
Result<QHash<QString, StudentTimetable>> timetables(const Database& db);
// The first reply rows of each name.
QHash<QString, QVector<ReplyRecord>> byName(const QVector<ReplyRecord>& replies);
}
