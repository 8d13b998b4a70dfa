#pragma once

#include <QString>

// The one rule for the names the plan is built from. Class names, lesson texts ("班级.课程") and
// the slash lists join names with ".", "/" and "+", so a name holding one of them, or a control
// character, would be split apart or matched wrongly later; lengths are counted as the clerk
// sees characters, so an emoji or a letter with its accent is one.
namespace NameRules {

enum class Kind { Grade, ClassLabel, Teacher, Course };

// The longest name of each kind: grade 2, class label 3, teacher 4, course 2.
int maxLength(Kind kind);

// Characters as a user counts them (grapheme clusters).
int length(const QString& text);

// Whether the text holds a control character (a tab, a line break, a BEL …).
bool holdsControl(const QString& text);
// The name as a message can show it: control characters as "□", a long name cut short.
QString shown(const QString& name);

// Why the name holds a character no name may hold, or an empty text.
QString characterRefusal(Kind kind, const QString& name);
// The character refusal, or why the name is longer than its kind allows; empty when acceptable.
// An empty name is left to the caller, which knows whether it may be empty.
QString refusal(Kind kind, const QString& name);

} // namespace NameRules
