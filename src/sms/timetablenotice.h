#pragma once

#include "core/sharedstate.h"
#include "platform/database.h"
#include "sms/draftstorage.h"

#include <QString>
#include <QStringList>

// The compact timetable notice of one teacher or custom timetable: the lessons day by day, each
// as its period number and a letter, one blank, then the legend of letters ("一1A2B二3A
// A=初一3.数学B=初一4.数学"). A lesson is a cell holding a full stop; its letter is given at its
// first appearance and kept for every later one. A timetable with no lesson gives " ".
namespace TimetableNotice {

// The letter of the distinct lesson numbered `index` from 0: A–Z, then a–z, then Greek
// letters, enough for every cell of a week of seven days of twelve periods.
QString letter(int index);

QString compose(const TimetableRecord& record, int days, int periods);

// One timetable from rows laid out owner, 节序, 周一…周日: the rows whose owner is exactly
// `owner` fill periods 1…`periods` and days 1…`days`; a later row of a period decides all its
// days. Owners are compared trimmed; texts are cut to the record's widths (name 16, cell 20)
// and trimmed.
TimetableRecord load(const QString& owner, const RowSet& rows, int days, int periods);

// One "课表" draft per teacher with a lesson, in the order given, from rows of 教师课表; a
// teacher without any gets none (a blank notice tells him nothing) and is listed instead.
struct TeacherDrafts {
    QList<Draft> drafts;
    QStringList withoutLessons;
};
TeacherDrafts teacherDrafts(const QStringList& teachers, const RowSet& rows, int days, int periods,
                            const QString& title);

} // namespace TimetableNotice
