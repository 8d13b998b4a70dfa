#pragma once

#include "choicetables/levelrosterstorage.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// A student as the layered notice reads them: the levels of 语文, 数学, 英语 as stored, nothing
// for Null.
struct NoticeStudent {
    QString homeClass;   // 导师班
    QString name;        // 姓名
    QString number;      // 学号
    std::array<std::optional<QString>, 3> levels;
};

// The three sheets of "3、打印分层课表及考勤表": a notice per student naming the class of each
// layered subject, the students of each level by home class, and by teaching class as an
// attendance list. The sheets are rows of cell texts (row 1 first, column 1 first), kept in memory
// so the level notes of the student timetables can read the notice.
namespace LevelNotices {

using Rows = QVector<QStringList>;

const QString& noticeSheetName();       // "语数英分层上课通知单"
const QString& statisticsSheetName();   // "语数英分层学生统计表"
const QString& attendanceSheetName();   // "语数英分层学生上课考勤表"
QString emptyMessage();                 // "表为空！"

// Why the sheets cannot be made yet from these rows of 分层班级名单, naming the step to run first:
// none stored ("1、统计"), or a row without its 上课名单 ("2、落实上课名单", which stores every
// row's list or none). Empty when the rows are ready.
QString missingStep(const QVector<LevelRosterRow>& rosters);

// The students whose level changed after "1、统计" and "2、落实上课名单" built the rows, so the
// notice would print the new level without a class and the sheets would list them under the old
// one: the row of the level has no such name in its 上课名单, or another level of the subject
// lists the student in his home class in its 班名姓名串. One line per student and subject, in
// the order given; a level no row stands for (the notice leaves its class empty) is not read.
QStringList disagreeing(const QVector<NoticeStudent>& students, const QVector<LevelRosterRow>& rosters);
// The refusal over those lines.
QString disagreeingMessage();

// The level followed by the class of the teaching class in whose names `name` stands whole
// (A in "/高二3班55/-甲-乙-" gives A高二3); the level alone when the name stands in none.
QString classLabel(const QString& level, const QString& classLists, const QString& name);

struct Sheets {
    Rows notice;
    Rows statistics;
    Rows attendance;
};
// `students` in the order of the notice (by 导师班); `rosters` the rows of 分层班级名单 in stored order.
Sheets build(const QVector<NoticeStudent>& students, const QVector<LevelRosterRow>& rosters);

// The workbook: tabs attendance, statistics, notice from the left, the attendance sheet in front,
// every row centred vertically, the attendance sheet's third column one and a half wide.
Status write(const Sheets& sheets, const QString& path);

} // namespace LevelNotices
