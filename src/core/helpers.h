#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// Small routines that windows of many areas share. None shows a window or opens the database;
// a text that cannot be read goes back to the caller as an empty optional.
namespace Helpers {

// "物理", "化学", "生物", "历史", "地理", "政治", "信息" at 1..7; entry 0 is empty.
const QStringList& electiveSubjects();

// A choice string is "/" and three two-character subjects each followed by "/".
QString FirstChoice(const QString& choice);
QString SecondChoice(const QString& choice);
QString ThirdChoice(const QString& choice);

// Position 1..7 in the elective subjects, exact match; 0 when absent.
int SubjectIndex(const QString& name);
// The number after a two-character subject name in a list like "物理3/化学2/";
// nullopt when no "/" follows.
std::optional<double> NumberAfterSubject(const QString& subject, const QString& list);
// Whether two slash lists share a piece; the first list's piece after its last "/" never counts.
bool ListsIntersect(const QString& first, const QString& second);
// "/" and every elective subject the text names, in canonical order, each followed by "/".
QString CanonicalChoice(const QString& text);

// The number a text begins with, after blanks; 0 when none does ("4节" reads 4, "节4" reads 0).
double leadingNumber(const QString& text);
// A number the clerk typed: blanks around it are dropped and a blank text reads 0; anything
// that is not a plain decimal number ("5O", "4节") is nullopt, never the number in front of it.
std::optional<double> typedNumber(const QString& text);
// A value as text: numbers in their ordinary form, null as empty.
QString valueText(const QVariant& value);
// "/" and every name followed by "/".
QString slashList(const QStringList& names);

} // namespace Helpers

namespace Helpers {
// A typed number made whole, a half going to the even neighbour (49.5 and 50.5 both give 50).
long long roundHalfEven(double value);
}
