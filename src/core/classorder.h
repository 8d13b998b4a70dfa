#pragma once

#include <QString>
#include <QStringList>

// The order in which people count classes: by grade (小 before 初 before 高, then 一, 二, 三 …),
// then by the number in the class name, so 高一2 comes before 高一10 and 高一15 before 高二1.
// Every list of classes a clerk reads or prints is ordered by this one comparison.
namespace ClassOrder {

// Negative, zero or positive as `a` comes before, with or after `b` (names such as 高一10 or
// a grade and its class label joined).
int compare(const QString& a, const QString& b);
inline bool less(const QString& a, const QString& b) { return compare(a, b) < 0; }

// The names in that order (a stable sort: names that compare alike keep their places).
void sort(QStringList& names);

// Whether a table's field holds class names (班级, 导师班, 行政班号), so that a grid sorted by it
// follows this order rather than the characters' collation (高一1, 高一10, 高一2).
bool isClassField(const QString& field);

} // namespace ClassOrder
