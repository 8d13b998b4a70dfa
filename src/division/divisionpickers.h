#pragma once

#include <QString>
#include <QStringList>

class Database;

// What the in-cell pickers of the division grid offer: grades over 年级, "1" to "15" over 班别
// and the hours columns, and over a teacher cell the teachers of the row's grade or of none.
namespace DivisionPickers {

enum class Kind { None, Grade, Hours, Teacher };

// The key column gets no picker: the database numbers it.
Kind kindFor(int column);

QStringList grades(const Database& db);
QStringList hours();
// Teachers whose grade is this one, "跨级", empty or missing, sorted by name, names trimmed.
QStringList teachersFor(const Database& db, const QString& grade);
// Every teacher name, sorted, for the floating name list.
QStringList teacherList(const Database& db);

} // namespace DivisionPickers
