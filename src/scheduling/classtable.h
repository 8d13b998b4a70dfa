#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

// 班级表: one row per class with its head teacher. Head teachers travel with the class name,
// not with the position of the class in 设课表.
namespace ClassTable {

// Class name (年级名 + 班别) → 班主任 as last stored.
Result<QHash<QString, QString>> storedHeadTeachers(const Database& db);

// The head teachers for classNames (entry 0 unused), each the one stored for that class name
// (empty when none); with nothing stored, current is kept as it is.
QStringList alignedHeadTeachers(const QStringList& classNames, const QStringList& current,
                                const QHash<QString, QString>& stored);

// Writes one row per class 1 to classCount (as far as classNames reaches), head teacher i with
// class i, and keeps the stored rows of every other class as they were; all or nothing.
Status rewrite(const Database& db, const QStringList& classNames, const QStringList& headTeachers, int classCount);

} // namespace ClassTable
