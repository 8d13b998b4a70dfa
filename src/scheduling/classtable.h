#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

// 班级表: one row per class with its head teacher. Head teachers travel with the class name,
// not with the position of the class in 设课表.
namespace ClassTable {

// Stores the head teacher of one class (年级名 + 班别, the name cut after two characters as the
// rewrite cuts it) in every row of that class, or in a new row when it has none.
Status setHeadTeacher(const Database& db, const QString& className, const QString& headTeacher);

// Writes one row per class 1 to classCount (as far as classNames reaches), head teacher i with
// class i, and keeps the stored rows of every other class as they were; all or nothing.
Status rewrite(const Database& db, const QStringList& classNames, const QStringList& headTeachers, int classCount);

} // namespace ClassTable
