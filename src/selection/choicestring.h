#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

// The three elective subjects a student chose, stored as "/物理/化学/历史/": ten characters,
// the subjects in the order of Helpers::electiveSubjects(). Replies, imports and typed entries
// all pass through checked(), so a stored choice is always exact names, three distinct.
namespace ChoiceString {

// The seven elective subject names in canonical order, the only names a choice may use; notices
// that show parents how to answer take their samples from here.
QStringList subjectNames();

// A choice as typed, replied or imported ("/历史/化学/物理/", subjects in any order, blanks
// around the text or a name ignored) in canonical form, or a Chinese reason for refusing it.
Result<QString> checked(const QString& text);

// Whether the text is already a valid choice in canonical order.
bool isCanonical(const QString& text);

// The three subjects of a valid choice, in the order written; empty for any other text.
QStringList subjects(const QString& choice);

} // namespace ChoiceString
