#include "core/namerules.h"

#include "platform/workbook.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool isControl(char32_t ch)
{
    const QChar::Category c = QChar::category(ch);
    return c == QChar::Other_Control || c == QChar::Separator_Line || c == QChar::Separator_Paragraph;
}

// Unicode's Default_Ignorable_Code_Point set beside the format characters: code points a
// renderer shows as nothing.
bool isDefaultIgnorable(char32_t ch)
{
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [ch](const auto& r) { return ch >= r.first && ch <= r.second; });
}

// Shows nothing: a format character, another default-ignorable code point, or a letter whose
// glyph is blank (the braille blank; the Hangul fillers are default-ignorable already).
bool isInvisible(char32_t ch)
{
    return QChar::category(ch) == QChar::Other_Format || isDefaultIgnorable(ch) || ch == 0x2800;
}

bool isPrivateUse(char32_t ch)
{
    return QChar::category(ch) == QChar::Other_PrivateUse;
}

bool isMark(char32_t ch)
{
    const QChar::Category c = QChar::category(ch);
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}

bool isFullWidthAlnum(char32_t ch)
{
    return (ch >= 0xFF10 && ch <= 0xFF19) || (ch >= 0xFF21 && ch <= 0xFF3A) || (ch >= 0xFF41 && ch <= 0xFF5A);
}

// The replacement character a decoder leaves for bytes it could not read, the code points
// Unicode keeps out of text, and halves of a surrogate pair standing alone.
bool isGarbled(char32_t ch)
{
    return ch == 0xFFFD || QChar::isNonCharacter(ch) || QChar::isSurrogate(ch);
}

bool isBlank(char32_t ch)
{
    return QChar::isSpace(ch) && !isControl(ch);
}

// A combining mark needs a character to sit on: at the start, or after a blank or a control,
// it is drawn alone (or on nothing) and makes a name that looks like another.
bool baseless(char32_t ch, std::optional<char32_t> before)
{
    return isMark(ch) && !isInvisible(ch) && (!before || isBlank(*before) || isControl(*before));
}

enum class Unseen { None, Invisible, PrivateUse, LoneMark };

Unseen unseen(char32_t ch, std::optional<char32_t> before)
{
    if (isInvisible(ch))
        return Unseen::Invisible;
    if (isPrivateUse(ch))
        return Unseen::PrivateUse;
    if (baseless(ch, before))
        return Unseen::LoneMark;
    return Unseen::None;
}

// The first character of the text that would not show, or not show for certain, by its kind.
Unseen firstUnseen(const QString& text)
{
    std::optional<char32_t> before;
    for (const char32_t ch : text.toUcs4()) {
        if (const Unseen u = unseen(ch, before); u != Unseen::None)
            return u;
        before = ch;
    }
    return Unseen::None;
}

bool holdsAny(const QString& text, bool (*test)(char32_t))
{
    const QList<uint> chars = text.toUcs4();
    return std::any_of(chars.cbegin(), chars.cend(), [test](uint ch) { return test(ch); });
}

// One character as the clerk sees it (a grapheme cluster), with what would not show, or would
// turn the message around, as "□". A zero-width joiner clings to the character before it; a
// cluster that starts with a mark has nothing under it.
QString visible(const QString& piece)
{
    if (isControl(piece.at(0).unicode()))
        return u"□"_s;
    QString out;
    std::optional<char32_t> before;
    for (const char32_t ch : piece.toUcs4()) {
        if (unseen(ch, before) != Unseen::None)
            out += u'□';
        else
            out += QStringView(QChar::fromUcs4(ch));
        before = ch;
    }
    return out;
}

// The radicals of the CJK radicals supplement that Unicode gives an equivalent ideograph
// (EquivalentUnifiedIdeograph.txt): Unicode's normal forms leave them, unlike the Kangxi radicals.
constexpr std::pair<char16_t, char32_t> kSupplementRadicals[] = {
    {0x2E81, 0x5382}, {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E84, 0x4E59}, {0x2E85, 0x4EBB}, {0x2E86, 0x5182}, {0x2E87, 0x20628},
    {0x2E88, 0x5200}, {0x2E89, 0x5202}, {0x2E8A, 0x535C}, {0x2E8B, 0x353E}, {0x2E8C, 0x5C0F}, {0x2E8D, 0x5C0F}, {0x2E8E, 0x5140},
    {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E91, 0x21BC2}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E95, 0x5F50},
    {0x2E96, 0x5FC4}, {0x2E97, 0x5FC3}, {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9C, 0x65E5}, {0x2E9D, 0x6708},
    {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA2, 0x6C3A}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B},
    {0x2EA5, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA7, 0x725B}, {0x2EA8, 0x72AD}, {0x2EA9, 0x738B}, {0x2EAA, 0x24D14}, {0x2EAB, 0x76EE},
    {0x2EAC, 0x793A}, {0x2EAD, 0x793B}, {0x2EAE, 0x25AD7}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1}, {0x2EB4, 0x5197}, {0x2EB5, 0x2626B}, {0x2EB6, 0x7F8A}, {0x2EB7, 0x2634C}, {0x2EB8, 0x2634B}, {0x2EB9, 0x8002},
    {0x2EBA, 0x8080}, {0x2EBB, 0x807F}, {0x2EBC, 0x8089}, {0x2EBD, 0x26951}, {0x2EBE, 0x8279}, {0x2EBF, 0x8279}, {0x2EC0, 0x8279},
    {0x2EC1, 0x864E}, {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC7, 0x278B2},
    {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECA, 0x27FB7}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6}, {0x2ECE, 0x8FB6},
    {0x2ECF, 0x9091}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED5, 0x28E0F},
    {0x2ED6, 0x961D}, {0x2ED7, 0x96E8}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE},
    {0x2EDD, 0x98DF}, {0x2EDE, 0x2967F}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE1, 0x29810}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8},
    {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE},
    {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C},
    {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
};

bool isKangxiRadical(char32_t ch)
{
    return ch >= 0x2F00 && ch <= 0x2FDF;
}

bool isMathematicalAlphanumeric(char32_t ch)
{
    return ch >= 0x1D400 && ch <= 0x1D7FF;
}

// A UTF-16 unit that neither ordinary() folds nor Unicode's composition touches: ASCII and
// Latin-1 letters, the CJK ideographs of the basic plane, kana (but its combining sound marks),
// CJK punctuation (but its combining tone marks) and the full-width forms. Most names are made
// of these alone, and every cell of a large sheet passes here.
bool settled(char16_t u)
{
    return u < 0x0300 || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x3029) || (u >= 0x3030 && u <= 0x3098)
        || (u >= 0x309B && u <= 0x33FF) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool settledText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return settled(c.unicode()); });
}

// The ordinary character of a radical or a mathematical letter or digit, or nullopt.
std::optional<QString> ordinaryOf(char32_t ch)
{
    if (ch >= 0x2E80 && ch <= 0x2EFF) {
        const auto* found = std::find_if(std::begin(kSupplementRadicals), std::end(kSupplementRadicals),
                                         [ch](const auto& r) { return r.first == ch; });
        if (found == std::end(kSupplementRadicals))
            return std::nullopt;
        return QString::fromUcs4(&found->second, 1);
    }
    if (isKangxiRadical(ch) || isMathematicalAlphanumeric(ch))
        return QString::fromUcs4(&ch, 1).normalized(QString::NormalizationForm_KC);
    return std::nullopt;
}

// A decimal digit that is not 0–9: another script's, which a name, a label or a number does not
// take. Full-width digits have a refusal of their own, and mathematical ones fold to 0–9.
bool isForeignDigit(char32_t ch)
{
    return QChar::category(ch) == QChar::Number_DecimalDigit && !(ch >= U'0' && ch <= U'9')
        && !(ch >= 0xFF10 && ch <= 0xFF19) && !isMathematicalAlphanumeric(ch);
}

bool isAsciiDigit(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

bool isAsciiLetter(char32_t ch)
{
    return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
}

// A CJK ideograph, 〇 and the iteration mark 々 among them; not a radical or a stroke, which are
// symbols drawn as part of one.
bool isIdeograph(char32_t ch)
{
    const QChar::Category c = QChar::category(ch);
    return QChar::script(ch) == QChar::Script_Han
        && (c == QChar::Letter_Other || c == QChar::Letter_Modifier || c == QChar::Number_Letter);
}

// A Latin letter of the alphabets of Europe and Vietnam, its accent composed: neither the IPA and
// small-capital forms, the full-width letters nor a letter in a circle, each drawn as another.
bool isLatinLetter(char32_t ch)
{
    if (isAsciiLetter(ch))
        return true;
    if (!((ch >= 0x00C0 && ch <= 0x024F) || (ch >= 0x1E00 && ch <= 0x1EFF)) || QChar::script(ch) != QChar::Script_Latin)
        return false;
    const QChar::Category c = QChar::category(ch);
    return c == QChar::Letter_Uppercase || c == QChar::Letter_Lowercase || c == QChar::Letter_Titlecase;
}

// An accent written apart from its letter, which NFC could not compose onto it.
bool isAccent(char32_t ch)
{
    return ch >= 0x0300 && ch <= 0x036F;
}

// A character Unicode writes as another in its compatibility form: a superscript, a digit or a
// letter in a circle or in brackets, a Roman numeral, half-width katakana, a squared word (㍿), a
// vertical presentation form (︱). The full-width ASCII forms and U+3000 have rules of their own.
bool isCompatibilityForm(char32_t ch)
{
    if (ch < 0xA0 || (ch >= 0xFF01 && ch <= 0xFF5E) || ch == 0x3000 || QChar::script(ch) == QChar::Script_Han)
        return false;
    const QString one = QString::fromUcs4(&ch, 1);
    return one.normalized(QString::NormalizationForm_KC) != one;
}

// Drawn as a Latin letter or as an ideograph, yet another character: the letters of the scripts
// that share shapes with Latin (Аnna, Jօhn, Ꭺnna) and kana and bopomofo (ロ is 口 to the eye, ㄧ is
// 一), the CJK strokes and radicals left standing (㇐), and the long-vowel mark (高ー).
bool isDrawnAsAnother(char32_t ch)
{
    if (isCompatibilityForm(ch) || (ch >= 0x31C0 && ch <= 0x31EF) || (ch >= 0x2E80 && ch <= 0x2FDF) || ch == 0x30FC)
        return true;
    if (!QChar::isLetter(ch) && QChar::category(ch) != QChar::Number_Letter)
        return false;
    switch (QChar::script(ch)) {
    case QChar::Script_Cyrillic:
    case QChar::Script_Greek:
    case QChar::Script_Armenian:
    case QChar::Script_Cherokee:
    case QChar::Script_Coptic:
    case QChar::Script_Lisu:
    case QChar::Script_CanadianAboriginal:
    case QChar::Script_Georgian:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Common:
        return true;
    default:
        return false;
    }
}

bool isMiddleDot(char32_t ch)
{
    return ch == 0x00B7;
}

// The ordinary character a mending writes for one drawn as it: a full-width ASCII character as
// its half-width one, and the dots drawn as the middle dot of minority names (the katakana middle
// dot and its half-width form, the bullet, the hyphenation point, the dot and bullet operators,
// the word-separator middle dot) as the middle dot. A door refuses these, for the clerk to type
// them again; an older plan's name has no one to type it.
std::optional<char32_t> ordinaryForMending(char32_t ch)
{
    if (ch >= 0xFF01 && ch <= 0xFF5E)
        return ch - 0xFEE0;
    switch (ch) {
    case 0x30FB: case 0xFF65: case 0x2022: case 0x2027: case 0x2219: case 0x22C5: case 0x2E31:
        return char32_t(0x00B7);
    default:
        return std::nullopt;
    }
}

// The list of characters a kind is held to, as its row names it (a level's is a course's).
ValueKind listOf(ValueKind kind)
{
    return ValueKinds::row(kind).characters;
}

// Whether `ch`, after `before`, is a character `list` (a kind's listOf()) holds.
bool holds(ValueKind list, char32_t ch, std::optional<char32_t> before)
{
    using F = ValueKind;
    const bool accentOfLatin = isAccent(ch) && before && (isLatinLetter(*before) || isAccent(*before));
    switch (list) {
    case F::Grade:
        return isIdeograph(ch);
    case F::ClassLabel:
        return isAsciiDigit(ch) || isAsciiLetter(ch) || isIdeograph(ch);
    case F::Number:
        return isAsciiDigit(ch) || isAsciiLetter(ch);
    case F::Phone:
        return isAsciiDigit(ch) || (ch == U'+' && !before);
    case F::Teacher:
        return isIdeograph(ch) || isLatinLetter(ch) || accentOfLatin || isAsciiDigit(ch) || isMiddleDot(ch);
    case F::Person:
        return isIdeograph(ch) || isLatinLetter(ch) || accentOfLatin || isAsciiDigit(ch) || isMiddleDot(ch)
            || (ch == U' ' && before && *before != U' ');
    case F::ClassName:
        return isIdeograph(ch) || isAsciiLetter(ch) || isAsciiDigit(ch) || ch == U'(' || ch == U')' || ch == 0xFF08
            || ch == 0xFF09;
    case F::Course:
        // A full-width letter or digit ("英Ａ") is drawn almost as its half-width one, as in names.
        return !isDrawnAsAnother(ch) && !isFullWidthAlnum(ch);
    case F::Free:
    case F::Place:
    case F::Level:
    case F::ClassCounts:
        // No list of their own (listOf() names one that has, or Free): held to none.
        return true;
    }
    return true;
}

// What `list` (a kind's listOf()) holds, after the field's name, as the row of its kind words it.
QString holdsWhat(ValueKind list, const QString& field)
{
    return field + ValueKinds::row(list).holds;
}

QString codePoint(char32_t ch)
{
    return u"U+"_s + QString::number(ch, 16).toUpper().rightJustified(4, u'0');
}

const QString kRule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
const QString kLooksLikeAnother = u"。这样的名称看起来与别的名称相同，却被当作另一个，请删去后重新输入。"_s;

} // namespace

namespace NameRules {

QString shown(const QString& text, int most)
{
    QString out;
    int kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (++kept > most) {
            out += u"…"_s;
            break;
        }
        out += visible(text.mid(start, end - start));
        start = end;
    }
    return out;
}

int maxLength(ValueKind kind)
{
    return ValueKinds::row(kind).longest;
}

bool lengthFits(ValueKind kind, const QString& name)
{
    const ValueKindRow& row = ValueKinds::row(kind);
    const int n = length(name);
    return (row.longest == 0 || n <= row.longest) && n >= row.shortest;
}

int length(const QString& text)
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() >= 0 && finder.position() > 0)
        ++count;
    return count;
}

Leading leading(ValueKind kind, const QString& text)
{
    const int most = maxLength(kind);
    if (most == 0)
        return {text, {}};
    qsizetype end = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int k = 0; k < most && finder.toNextBoundary() > 0; ++k)
        end = finder.position();
    return {text.left(end), text.mid(end)};
}

ClassParts splitClassName(const QString& name)
{
    Leading parts = leading(ValueKind::Grade, name);
    return {std::move(parts.head), std::move(parts.rest)};
}

bool holdsControl(const QString& text)
{
    return holdsAny(text, isControl);
}

bool holdsInvisible(const QString& text)
{
    return firstUnseen(text) != Unseen::None;
}

QString invisibleCause(const QString& text)
{
    switch (firstUnseen(text)) {
    case Unseen::None:
        return {};
    case Unseen::Invisible:
        return u"看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出）"_s;
    case Unseen::PrivateUse:
        return u"私用区字符（只在装了某种字体的电脑上才显示成字，引号中以“□”标出）"_s;
    case Unseen::LoneMark:
        return u"前面没有字的附加符号（如单独的声调符号，引号中以“□”标出）"_s;
    }
    return {};
}

bool holdsFullWidth(const QString& text)
{
    return holdsAny(text, isFullWidthAlnum);
}

QString fullWidthRefusal(const QString& field, const QString& text)
{
    if (!holdsFullWidth(text))
        return {};
    return field + u"“"_s + shown(text) + u"”中有全角的数字或字母（如“１”“Ａ”），与半角的“1”“A”看起来几乎一样，却是另一个。"
                                            u"请切换到半角（英文输入状态）重新输入。"_s;
}

QString ordinary(const QString& text)
{
    if (settledText(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (const char32_t ch : text.toUcs4()) {
        if (std::optional<QString> plain = ordinaryOf(ch))
            out += *plain;
        else
            out += QStringView(QChar::fromUcs4(ch));
    }
    return out.normalized(QString::NormalizationForm_C);
}

QString taken(const QString& text)
{
    return ordinary(trimmed(text));
}

SheetData ordinaryCells(const SheetData& sheet)
{
    SheetData out = sheet;
    for (qsizetype r = 0; r < sheet.rows.size(); ++r)
        for (qsizetype c = 0; c < sheet.rows[r].size(); ++c)
            if (const QString& cell = sheet.rows[r][c]; !settledText(cell))
                out.rows[r][c] = ordinary(cell);
    return out;
}

QString lookalikeRefusal(const QString& field, const QString& text)
{
    std::optional<char32_t> latin, other;
    for (const char32_t ch : text.toUcs4()) {
        if (isForeignDigit(ch))
            return field + u"“"_s + shown(text) + u"”中的“"_s + QStringView(QChar::fromUcs4(ch))
                + u"”是别种文字的数字（如阿拉伯文数字），不是半角的0～9，会被当作另一个名称或号码。"
                  u"名称、班别和号码中的数字只能用半角的0～9，请改正。"_s;
        if (!QChar::isLetter(ch))
            continue;
        const QChar::Script script = QChar::script(ch);
        if (script == QChar::Script_Latin && !latin)
            latin = ch;
        else if ((script == QChar::Script_Cyrillic || script == QChar::Script_Greek) && !other)
            other = ch;
    }
    if (!latin || !other)
        return {};
    const bool greek = QChar::script(*other) == QChar::Script_Greek;
    return field + u"“"_s + shown(text) + u"”中拉丁字母与"_s + (greek ? u"希腊字母"_s : u"西里尔（俄文）字母"_s) + u"“"_s
        + QStringView(QChar::fromUcs4(*other)) + u"”混在一起：这样的名称看起来与全用拉丁字母写的相同，却被当作另一个。"
                                                 u"请切换到英文输入状态，用同一种文字重新输入。"_s;
}

QString outsideRefusal(ValueKind kind, const QString& field, const QString& text)
{
    const ValueKind list = listOf(kind);
    if (list == ValueKind::Free)
        return {};
    // A phone is read whole: its digits differ at the end.
    const auto shown = [list](const QString& t) { return NameRules::shown(t, list == ValueKind::Phone ? 20 : 10); };
    std::optional<char32_t> before;
    for (const char32_t ch : text.toUcs4()) {
        // What shows nothing is the invisible rule's to refuse, with its own cause.
        if (!isControl(ch) && !isGarbled(ch) && unseen(ch, before) == Unseen::None && !holds(list, ch, before)) {
            // A blank is what a person's name holds; what is wrong is where it stands.
            if (list == ValueKind::Person && ch == U' ')
                return field + u"“"_s + shown(text) + u"”"_s + (before ? u"中有连续的空格"_s : u"以空格开头"_s) + u"："_s
                    + holdsWhat(list, field) + u"。请改正。"_s;
            return field + u"“"_s + shown(text) + u"”中的“"_s + (isMark(ch) ? u"\u25CC"_s : QString()) + QString::fromUcs4(&ch, 1)
                + u"”（"_s + codePoint(ch) + u"）不是"_s + field + u"能用的字符："_s + holdsWhat(list, field) + u"。请改正。"_s;
        }
        before = ch;
    }
    if (list == ValueKind::Person && text.endsWith(u' '))
        return field + u"“"_s + shown(text) + u"”以空格结尾。"_s + holdsWhat(list, field) + u"。请改正。"_s;
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isAsciiDigit(c.unicode()); });
    if (list == ValueKind::Teacher && digitsOnly)
        return field + u"“"_s + shown(text) + u"”只有数字，不是人名，多半是把序号或手机号一栏当成了姓名。"_s + holdsWhat(list, field)
            + u"，请改正。"_s;
    return {};
}

QString storedPhoneProblem(const QString& teacher, const QString& phone)
{
    QString refused = phoneRefusal(u"手机号"_s, trimmed(phone));
    if (refused.isEmpty())
        return {};
    if (refused.endsWith(u"请改正。"_s))
        refused.chop(4);
    return u"教师“"_s + shown(teacher) + u"”的"_s + refused;
}

QString phoneRefusal(const QString& field, const QString& text, PhoneForm form)
{
    if (text.isEmpty())
        return {};
    // Worded only when refused: every phone a write stores passes here.
    const auto quoted = [&] { return QString(field + u"“"_s + shown(text, 20) + u"”"_s); };
    if (holdsControl(text) || holdsAny(text, isGarbled))
        return quoted() + u"中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。请改正。"_s;
    if (const QString cause = invisibleCause(text); !cause.isEmpty())
        return quoted() + u"中不能有"_s + cause + u"。请改正。"_s;
    if (text == u"+"_s)
        return field + u"“+”中没有数字。"_s + holdsWhat(ValueKind::Phone, field) + u"。请改正。"_s;
    if (QString refused = outsideRefusal(ValueKind::Phone, field, text); !refused.isEmpty())
        return refused;
    if (form == PhoneForm::Mobile && (text.size() != 11 || text.startsWith(u'+')))
        return quoted() + u"不是11位数字。"_s;
    return {};
}

QString nationalNumber(const QString& phone)
{
    const QString text = trimmed(phone);
    if (text.isEmpty() || !phoneRefusal(QString(), text).isEmpty())
        return {};
    if (text.startsWith(u"+86"_s))
        return text.mid(3);
    if (text.startsWith(u'+'))
        return {};
    // The code written without its "+", as a terminal may report a sender: 86 and a mobile number.
    if (text.size() == 13 && text.startsWith(u"861"_s))
        return text.mid(2);
    return text;
}

QString mobileNumber(const QString& phone)
{
    const QString number = nationalNumber(phone);
    return number.size() == 11 ? number : QString();
}

QString trimmed(const QString& text)
{
    const auto trimmable = [](QChar c) { return c == u'\t' || (c.isSpace() && !isControl(c.unicode())); };
    qsizetype begin = 0, end = text.size();
    while (begin < end && trimmable(text.at(begin)))
        ++begin;
    while (end > begin && trimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString withoutGrade(const QString& className, const QString& grade)
{
    const QString text = trimmed(className);
    if (!grade.isEmpty() && text.size() > grade.size() && text.startsWith(grade))
        return text.mid(grade.size());
    return text;
}

// The character refusal but for the field's list (outsideRefusal): what no name of any kind holds.
static QString commonRefusal(ValueKind kind, const QString& name)
{
    const ValueKindRow& row = ValueKinds::row(kind);
    const auto quoted = [&] { return QString(row.word + u"“"_s + shown(name) + u"”中含有"_s); };
    for (const char32_t ch : name.toUcs4()) {
        if (ch == U'.' || ch == U'/' || ch == U'+')
            return quoted() + u"“"_s + QChar(static_cast<char16_t>(ch)) + u"”"_s + kRule;
        if (isControl(ch))
            return quoted() + u"控制字符（如换行、制表符）"_s + kRule;
        if (isGarbled(ch))
            return quoted() + u"无法识别的乱码字符，文字在录入或读取时已经出错，请修改。"_s;
    }
    if (const QString cause = invisibleCause(name); !cause.isEmpty())
        return quoted() + cause + kLooksLikeAnother;
    if (QString refused = lookalikeRefusal(row.word, name); !refused.isEmpty())
        return refused;
    if (row.refusesFullWidth) {
        if (QString refused = fullWidthRefusal(row.word, name); !refused.isEmpty())
            return refused;
    }
    const QList<uint> inside = trimmed(name).toUcs4();
    if (std::any_of(inside.cbegin(), inside.cend(), [](uint ch) { return isBlank(ch); }))
        return quoted() + u"空格。名称中间不能有空格（两端的空格会自动去掉），请修改。"_s;
    return {};
}

QString characterRefusal(ValueKind kind, const QString& name)
{
    if (QString refused = commonRefusal(kind, name); !refused.isEmpty())
        return refused;
    return outsideRefusal(kind, ValueKinds::word(kind), trimmed(name));
}

QString refusal(ValueKind kind, const QString& name)
{
    if (QString refused = commonRefusal(kind, name); !refused.isEmpty())
        return refused;
    if (const int most = maxLength(kind); most > 0 && length(name) > most)
        return ValueKinds::word(kind) + u"“"_s + shown(name) + u"”超过"_s + QString::number(most) + u"个字，请修改。"_s;
    // The only kind with a shortest length: a grade, whose two characters end where the label begins.
    if (const QString text = trimmed(name); kind == ValueKind::Grade && !text.isEmpty() && !lengthFits(kind, text))
        return u"年级名“"_s + shown(name) + u"”只有一个字。年级名统一为两个字（如“高一”“初二”），"
                                            u"班级名在年级名的两个字之后才是班别，请修改。"_s;
    // Last, so a name too long is told so first, whatever it holds.
    return outsideRefusal(kind, ValueKinds::word(kind), trimmed(name));
}

QString trimmedRefusal(ValueKind kind, const QString& name)
{
    return refusal(kind, trimmed(name));
}

Mended mending(ValueKind kind, const QString& name)
{
    const ValueKind list = listOf(kind);
    Mended out;
    std::optional<char32_t> before;   // the last character kept, which a mark would sit on
    for (char32_t ch : trimmed(name).toUcs4()) {
        if (const std::optional<char32_t> plain = ordinaryForMending(ch);
            plain && *plain != U'.' && *plain != U'/' && *plain != U'+' && holds(list, *plain, before)) {
            if (!out.rewritten.contains(std::pair{ch, *plain}))
                out.rewritten << std::pair{ch, *plain};
            ch = *plain;
        }
        const bool refused = ch == U'.' || ch == U'/' || ch == U'+' || isControl(ch) || isGarbled(ch)
            || unseen(ch, before) != Unseen::None || isBlank(ch) || isForeignDigit(ch) || isFullWidthAlnum(ch)
            || !holds(list, ch, before);
        if (refused) {
            if (!out.dropped.contains(ch))
                out.dropped << ch;
            continue;
        }
        out.name += QStringView(QChar::fromUcs4(ch));
        before = ch;
    }
    return out;
}

QString mended(ValueKind kind, const QString& name)
{
    return mending(kind, name).name;
}

QString storedGradeRefusal(const QString& grade)
{
    const QString text = trimmed(grade);
    if (QString refused = commonRefusal(ValueKind::Grade, text); !refused.isEmpty())
        return refused;
    if (length(text) > maxLength(ValueKind::Grade))
        return refusal(ValueKind::Grade, text);
    // Older doors took ASCII letters and digits (高1), which no ideograph is drawn like, beside the
    // grade's ideographs; any other character (高ー, 高㇐ drawn like 高一) is refused, or it would
    // stand beside 高一.
    const QList<uint> chars = text.toUcs4();
    const bool older = std::all_of(chars.cbegin(), chars.cend(), [](uint ch) {
        return isAsciiLetter(ch) || isAsciiDigit(ch) || holds(ValueKind::Grade, ch, std::nullopt);
    });
    return older ? QString() : refusal(ValueKind::Grade, text);
}

} // namespace NameRules
