#pragma once

#include "platform/result.h"
#include "timetable/classbookings.h"
#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QSqlDatabase>

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class ChangeNotifier;

// What the files of TimetableStorage share: the columns of 班级课表 and 教师课表 (the SQL texts
// are built in timetablestorage.cpp), the form a cell is stored in, and the notice of a commit.
namespace TimetableShared {

// 周一…周日 and 师一…师日.
const QStringList& days();
const QStringList& teacherDays();
// 班级, 节序, the seven day fields and the seven teacher fields; 教师, 节序, the seven day fields.
QString classColumns();
QString teacherColumns();
// One row of every column classColumns() / teacherColumns() name.
QString classInsert();
QString teacherInsert();
// The number of day fields a week of `days` days fills (0 to 7).
int dayCount(int days);
// A cell's text as stored: an empty cell is the empty text, never null.
QString cellText(const QString& text);
// What the classes' own weeks (班级课表) book each teacher for: read once and kept beside the
// connection while the table stays as read (ConnectionMemo), so a write asks only the slot it
// writes. A write that changed classes' cells and kept the bookings current itself (only while
// they are tidy()) says so with bookingsKept(); any other write leaves them to be read afresh.
Result<std::shared_ptr<ClassBookings>> bookings(const QSqlDatabase& db);
void bookingsKept(const QSqlDatabase& db);
void announceTo(ChangeNotifier* notifier, const void* origin, const QSet<QString>& classes,
                const QSet<QString>& teachers, bool classTable, bool teacherTable);

} // namespace TimetableShared
