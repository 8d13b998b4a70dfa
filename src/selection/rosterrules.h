#pragma once

#include "choicetables/rosterstorage.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// What the roster window decides about its rows, without the window: the one class form, the
// number rule, sorting, finding and the findings of its data check. Rows are in grid order.
namespace RosterRules {

// The class as the roster keeps it is NameRules::withoutGrade: "3", never "高一3", so the
// notice's class choice, which drops the grade from a class name, finds every student of the
// class. A whole class name ("高一3") in that form, whichever of the grades it begins with:
QString bareClass(const QString& className, const QStringList& gradeNames);

// A mobile number as the roster keeps it: exactly eleven digits (NameRules::PhoneForm::Mobile).
bool isPhoneNumber(const QString& phone);

// The longest student name, far beyond any real one, in characters as the clerk counts them.
inline constexpr int MaxNameLength = 20;
// Why a text cannot be a student's name, or nullopt: empty, a "/" (names stand between slashes
// in the unit lists and the replies), a control character or garbled text (TextRules), a digit
// of another script or Latin letters mixed with Cyrillic or Greek (NameRules::lookalikeRefusal),
// or longer than MaxNameLength. Every door that takes students' names holds them to this.
std::optional<QString> nameProblem(const QString& name);
// Why an imported row cannot be a student, every fault of the row in field order, or nullopt:
// 年级 and 行政班号 (in the roster's class form) held to NameRules, the name, the phone, and
// 性别 and 备注 held to the free-text rule (TextRules).
std::optional<QString> rowProblem(const RosterStudent& student);
// The same rule for one field (1..6, 年级 … 备注), as the grid holds a typed cell to it.
std::optional<QString> fieldProblem(const RosterStudent& student, int position);

enum class SortKey { Name = 1, Phone = 2, Remark = 3 };
// Only an answer that is exactly one of the numbers listed chooses; anything else chooses nothing.
std::optional<SortKey> sortKeyFromAnswer(const std::optional<QString>& answer);
// Ascending and stable, so rows alike keep their order.
void sort(QVector<RosterStudent>& rows, SortKey key);

enum class FindMode { NameEquals = 1, NameContains = 2, PhoneEquals = 3 };
std::optional<FindMode> findModeFromAnswer(const std::optional<QString>& answer);
// The rows that match, exactly and case-sensitively.
QVector<int> find(const QVector<RosterStudent>& rows, FindMode mode, const QString& text);

// One question of the data check about one row.
struct RowFinding {
    int row = 0;
    QString question;
};
QVector<RowFinding> rowFindings(const QVector<RosterStudent>& rows, const QString& gradeList);

// Values held by more than one row: "/a/b/" and the first row of each, in grid order.
struct Duplicates {
    QStringList values;
    QVector<int> firstRows;
    QString list() const;
};
Duplicates duplicateNames(const QVector<RosterStudent>& rows);
// Rows without a number never count.
Duplicates duplicatePhones(const QVector<RosterStudent>& rows);
QString duplicateNamesMessage(const Duplicates& names);
QString duplicatePhonesMessage(const Duplicates& phones);

} // namespace RosterRules
