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

// A text that starts with a name of `kind` and goes on with nothing between, split where that
// name ends: after its first maxLength(kind) characters as the clerk counts them (the whole text
// when it is shorter), the rest kept as it stands. A lesson cell of an outside master timetable
// is its course and its teacher.
struct Leading {
    QString head;
    QString rest;
};
Leading leading(Kind kind, const QString& text);
// A class name is its grade and its class label with nothing between, split by the grade's rule
// (a name no longer than a grade is a grade without a label).
struct ClassParts {
    QString grade;
    QString label;
};
ClassParts splitClassName(const QString& name);

// Whether the text holds a control character (a tab, a line break, a BEL …).
bool holdsControl(const QString& text);
// Whether the text holds a character that shows nothing yet changes the text (Unicode's format
// characters: zero-width spaces and joiners, U+2060, U+FEFF, the bidirectional controls, the soft
// hyphen). "王\u200B霞" looks like 王霞 and would be a second teacher; a direction mark turns
// every text shown after it around.
bool holdsInvisible(const QString& text);
// Outside text as a message quotes it: control and invisible characters as "□", anything past
// `most` characters cut off with "…", so a refusal stays one short line however long the text.
QString shown(const QString& text, int most = 10);

// Why the name holds a character no name may hold, or an empty text. Blanks around a name are
// every door's to trim; a blank inside one is refused, as the teacher grid refuses it, and so is
// U+FFFD or another non-character (such a name was garbled before it got here) and an invisible
// character.
QString characterRefusal(Kind kind, const QString& name);
// The character refusal, or why the name is longer than its kind allows; empty when acceptable.
// An empty name is left to the caller, which knows whether it may be empty.
QString refusal(Kind kind, const QString& name);
// The refusal of a name as a door takes it in: blanks around it trimmed away, a tab or line
// break there still refused, then the whole rule on what is left.
QString trimmedRefusal(Kind kind, const QString& name);

} // namespace NameRules
