#pragma once

#include "choicetables/homeclasses.h"
#include "choicetables/levelrosterstorage.h"
#include "choicetables/replystorage.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// The counts of the levels and the nine rows of 分层班级名单, worked out in memory from the
// students, the system's classes and one classroom capacity.
namespace LevelStatistics {

// "语文层A" … "英语层C", in the order the rows are built.
const QStringList& levelNames();

using Counts = std::array<std::array<int, 3>, 3>;   // [subject][A, B, C]
// The twelve boxes of "分层统计：" row by row: A, B, C ("n人") and the bare sum, for 语文, 数学, 英语.
QStringList countTexts(const Counts& counts);

struct StudentCheck {
    bool emptyName = false;   // a row without 姓名: nothing may be counted
    QString missing;          // names lacking 导师班 or a level A, B or C, each followed by "/"
};
// The check of the students in the grid's order: a row without 导师班 always lists its name; a
// level that is empty or not A, B or C lists it unless that very name is listed already.
StudentCheck checkStudents(const QVector<LevelStudent>& students);
// The students whose 导师班 (as `homes` read it) is filled but is none of `classNames`, one a line:
// "姓名（导师班）", or "姓名（导师班：why）" for a 班号 of 选课分班 that names no home class.
QStringList foreignHomeClasses(const QVector<LevelStudent>& students, const QStringList& classNames,
                               const HomeClasses& homes = {});

// The capacity typed for a run: a number from 0 to 100 made whole; nothing when the entry is
// empty, cancelled, not a number or out of range.
std::optional<int> capacity(const std::optional<QString>& typed);

struct Rows {
    QVector<LevelRosterRow> rows;   // nine, 上课名单 empty
    QStringList addedClasses;       // "语+1" … for the classes named past the system's classes
};
// `classNames` are the system's classes in order (ClassNames from index 1). With capacity 0 every
// 开课班及人数 is left to the clerk.
Rows build(const QVector<LevelStudent>& students, const QStringList& classNames, int capacity);

// The message shown for one added class.
QString addedClassMessage(const QString& added);

} // namespace LevelStatistics
