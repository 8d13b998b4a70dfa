#pragma once

#include "platform/valuekinds.h"

#include <QList>
#include <QString>

#include <utility>

struct SheetData;

// The one rule for the names the plan is built from. Class names, lesson texts ("班级.课程") and
// the slash lists join names with ".", "/" and "+", so a name holding one of them, or a control
// character, would be split apart or matched wrongly later; lengths are counted as the clerk
// sees characters, so an emoji or a letter with its accent is one.
namespace NameRules {

// The rules are asked by the kind (ValueKind) and read its row of the table (ValueKinds): its word,
// its longest length, its list of characters. A name's rules (the lengths, refusal(), mending())
// are meant for the names of the plan with a longest length: grade, class label, class, teacher
// and course; asked of another kind they hold it to no length, as each says below.

// The longest name of each kind (its row's): grade 2, class label 3, teacher 4, course 2, class
// 10; 0 for a kind without one. A grade is exactly two characters: a class name splits after
// them, so a shorter grade would take the label's first character ("初10" would be 初1 + 0).
int maxLength(ValueKind kind);
// Whether a name is as long as its kind allows: a grade exactly two characters, a name of another
// kind one to maxLength(kind); a kind without a longest length any length from its row's shortest.
// The grade grid, the division editor and every door ask this.
bool lengthFits(ValueKind kind, const QString& name);

// Characters as a user counts them (grapheme clusters).
int length(const QString& text);

// A text that starts with a name of `kind` and goes on with nothing between, split where that
// name ends: after its first maxLength(kind) characters as the clerk counts them (the whole text
// when it is shorter, or the kind has no longest length), the rest kept as it stands. A lesson cell of an outside master timetable
// is its course and its teacher.
struct Leading {
    QString head;
    QString rest;
};
Leading leading(ValueKind kind, const QString& text);
// A class name is its grade and its class label with nothing between, split by the grade's rule
// (a name no longer than a grade is a grade without a label).
struct ClassParts {
    QString grade;
    QString label;
};
ClassParts splitClassName(const QString& name);
// A class as a sheet may write it, without the grade it belongs to: "高一3" of grade 高一 is "3";
// a text that does not start with the grade, or is the grade alone, stays as it is (trimmed).
QString withoutGrade(const QString& className, const QString& grade);

// Whether the text holds a control character (a tab, a line break, a BEL …).
bool holdsControl(const QString& text);
// Whether the text holds a character that shows nothing, or nothing certain, yet changes the
// text: Unicode's format characters (zero-width spaces and joiners, U+2060, U+FEFF, the
// bidirectional controls, the soft hyphen) and its other default-ignorable code points (variation
// selectors, the Mongolian ones, U+034F, the Hangul fillers), the braille blank, a private-use
// character (drawn by whatever font a computer happens to have), and a combining mark with no
// character before it to sit on. "王\u200B霞" and "王霞\uFE0F" look like 王霞 and would be a second
// teacher; a direction mark turns every text shown after it around.
bool holdsInvisible(const QString& text);
// What such a text holds, as a refusal names it ("看不见的格式字符（如…）"), or an empty text.
QString invisibleCause(const QString& text);
// Whether the text holds a full-width digit or Latin letter ("１", "Ａ"), an input-method slip
// that draws 高一１ almost as 高一1. Full-width brackets, as in "高一（3）班", are the school's own.
bool holdsFullWidth(const QString& text);
// The refusal of such a text as `field`, or empty: class labels, grades and 学号 do not take
// them, so no second class or student is made that is drawn almost as another.
QString fullWidthRefusal(const QString& field, const QString& text);
// The text without the blanks a door trims from both ends: spaces (U+0020, U+00A0, U+3000 and
// the other space separators) and tabs. A line break there is left, to be refused. Every door
// checks and stores this form.
QString trimmed(const QString& text);
// The text with every character drawn as another, ordinary one written as that one: the CJK
// compatibility ideographs (U+F900…, U+2F800…), the Kangxi radicals and those of the CJK radicals
// supplement that stand for an ideograph (⺩ U+2EA9 is 王), mathematical letters and digits (𝟏 is
// 1), then Unicode's composed form (NFC: "Lu\u0308" is "Lü"). A text copied from a PDF brings
// such forms; folded, "⾼⼀" is the grade 高一 and not a second one. Full-width digits and letters
// and full-width punctuation are left as they are: the rules below refuse or keep them. A text
// of ASCII and ordinary CJK characters is returned as it is without being looked at twice.
QString ordinary(const QString& text);
// The form every door checks and stores: trimmed(), then ordinary().
QString taken(const QString& text);
// The sheet with every cell ordinary(): a sheet door reads its cells through this once, on the
// way in, so the names it checks and stores are the ordinary ones. Cells are left untrimmed.
SheetData ordinaryCells(const SheetData& sheet);
// Why the text holds characters that draw it as another text, or an empty text: a decimal digit
// of another script ("١", "۱", "১"; a name, label, class or number takes only 0–9), or Latin
// letters mixed with Cyrillic or Greek ones ("Аnna" with a Cyrillic А is drawn as Anna). `field`
// names what the text is. Full-width digits are the full-width rule's to refuse, and mathematical
// digits are ordinary() ones.
QString lookalikeRefusal(const QString& field, const QString& text);

// What a value of each kind may hold, character by character: every character outside it is
// refused, so a form not thought of yet is refused as well. A grade is two CJK ideographs; a
// class label ASCII digits, or the ASCII letters and ideographs a school's own labels hold (the
// pending 1待定, a place 实验楼 read as a class); a 学号 ASCII digits and letters (a national
// student number starts with G); a teacher's or a
// student's name CJK ideographs, Latin letters with their accents, ASCII digits (李明2 beside
// 李明) and the middle dot of minority names, a student's also single inner blanks; a class as a
// sheet names it (高一1, 高一（12）班) ideographs, ASCII digits and letters and brackets; a phone
// ASCII digits after an optional "+". A course keeps what its grid takes, but for the characters
// plainly drawn as another (compatibility forms beside the full-width ones, strokes, and letters
// of the scripts drawn like Latin letters or like ideographs); a level holds a course's list, a
// place a class's (the kind's row names the list it is held to).
// The first character of the text its kind's list does not hold, refused naming `field` (what the
// text is), the character and its code point, and what the list holds; or an empty text. Every
// door asks this after ordinary(); the invisible and garbled characters have refusals of their own
// and are left to them. A teacher's name of digits alone is a serial number or a phone, no name.
// A kind without a list (Free, ClassCounts) is refused nothing here.
QString outsideRefusal(ValueKind kind, const QString& field, const QString& text);
// The rule of a phone, one for every door that takes one and every reader that sends to one.
// Stored: what 教师表, 草稿箱 and 回信号码 hold, ASCII digits after an optional "+" (a country
// code), nothing else: no blank, dash or bracket between the digits, no full-width digit, nothing
// invisible or garbled. Mobile: a student's phone in the roster, exactly eleven ASCII digits, the
// number the choice notice goes to and the mailbox matches replies by.
enum class PhoneForm { Stored, Mobile };
// The refusal naming `field`, or empty; an empty text passes (a phone may be left out).
QString phoneRefusal(const QString& field, const QString& text, PhoneForm form = PhoneForm::Stored);
// The number the SMS terminal is given for a phone the rule takes (trimmed first): its digits, a
// leading "+86", or "86" before an eleven-digit mobile number, left out, since the terminal adds
// the country code it is set to itself and the send queue joins its parts with "+". Empty when
// the rule refuses the phone or it holds another country's code.
QString nationalNumber(const QString& phone);
// The national number when it is a mobile number of eleven digits, which is all a notice or a
// batch send goes to; empty otherwise. "+8613800000001" is 13800000001.
QString mobileNumber(const QString& phone);
// A teacher's stored phone (trimmed first) that the phone rule refuses, as the plan's notices and
// the restore's report name it: "教师“王霞”的手机号“0571-8888”中的…", without the call to mend it
// that a door adds; empty when the phone passes.
QString storedPhoneProblem(const QString& teacher, const QString& phone);

// Outside text as a message quotes it: control and invisible characters as "□", anything past
// `most` characters cut off with "…", so a refusal stays one short line however long the text.
QString shown(const QString& text, int most = 10);

// Why the name holds a character no name may hold, or an empty text. Blanks around a name are
// every door's to trim (trimmed()); a blank inside one is refused, as the teacher grid refuses it, and so is
// U+FFFD or another non-character (such a name was garbled before it got here), an invisible
// character, a digit of another script or Latin letters mixed with Cyrillic or Greek
// (lookalikeRefusal), a full-width digit or letter where its kind refuses one (a grade or class
// label), and every character the kind's list does not hold (outsideRefusal).
QString characterRefusal(ValueKind kind, const QString& name);
// The character refusal, or why the name is longer than its kind allows (or, for a grade, not
// two characters; a kind without a longest length is held to none); empty when acceptable.
// An empty name is left to the caller, which knows whether it may be empty.
QString refusal(ValueKind kind, const QString& name);
// The refusal of a name as a door takes it in: trimmed() first (a line break at an end is still
// refused), then the whole rule on what is left, which the door then stores.
QString trimmedRefusal(ValueKind kind, const QString& name);
// The name mended into one its kind takes, blanks around it trimmed: first each character a door
// would read as an ordinary one its kind holds is written so (a full-width letter or digit as
// its half-width one, Ａnna as Anna; a dot drawn as the middle dot of minority names, 热・古丽, as
// 热·古丽), then every character its kind still refuses is left out: a separator, a control,
// garbled or invisible character, a blank inside, a digit of another script and any character
// the kind's list does not hold. Its length is left as it is, so the result may still be refused
// (too long, or a teacher of digits alone). An older plan's name is mended so where the rule now
// refuses it; `rewritten` and `dropped` say what changed, each character once, in order.
struct Mended {
    QString name;
    QList<std::pair<char32_t, char32_t>> rewritten;   // a character, and the one written for it
    QList<char32_t> dropped;
};
Mended mending(ValueKind kind, const QString& name);
QString mended(ValueKind kind, const QString& name);
// What a grade an older build stored may not hold even so, trimmed first: the character rules
// every name is held to, the longest length, and any character outside the grade's list but
// ASCII letters and digits (a stroke or a long-vowel mark would stand beside 高一). A grade this
// passes and trimmedRefusal refuses (one character, or 高1) is the plan's own: a backup brings it
// back, named for the clerk to rename it. Empty when it may come back.
QString storedGradeRefusal(const QString& grade);

} // namespace NameRules
