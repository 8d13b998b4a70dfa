#pragma once

#include "choicetables/exclusionstorage.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// The subjects a choose-three step writes into the plan (物理 … 信息, fixed names), and the 固二
// subjects the fixed-two student timetables look for in the home classes, must be courses of
// 设课表, or they match no lesson: a school whose courses are named 物课, 史课 would get conditions
// with no effect and students without a week. Each step checks before it writes and names both sides.
namespace CourseNameCheck {

// The courses of 设课表: the teacher column of each column pair, in table order.
QStringList courses(const QStringList& divisionColumns);
// The subjects that are no course, each once, in the order given; blank subjects are skipped.
QStringList missing(const QStringList& subjects, const QStringList& courses);
// The refusal naming the missing subjects and the school's courses; empty when none is missing.
QString refusal(const QStringList& subjects, const QStringList& courses);
// The courses named on either side of the rows, each once.
QStringList rowCourses(const QVector<ExclusionRow>& rows);

// The check on the stored 设课表: a failure holds the refusal followed by `unchanged`, which
// says what the stop left as it was.
Status check(const Database& db, const QStringList& subjects, const QString& unchanged);

} // namespace CourseNameCheck
