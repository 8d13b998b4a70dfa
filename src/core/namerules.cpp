#include "core/namerules.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString kindName(NameRules::Kind kind)
{
    switch (kind) {
    case NameRules::Kind::Grade:
        return u"年级名"_s;
    case NameRules::Kind::ClassLabel:
        return u"班别"_s;
    case NameRules::Kind::Teacher:
        return u"教师名"_s;
    case NameRules::Kind::Course:
        return u"课程名"_s;
    }
    return {};
}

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

int maxLength(Kind kind)
{
    switch (kind) {
    case Kind::Grade:
    case Kind::Course:
        return 2;
    case Kind::ClassLabel:
        return 3;
    case Kind::Teacher:
        return 4;
    }
    return 0;
}

bool lengthFits(Kind kind, const QString& name)
{
    const int n = length(name);
    return n <= maxLength(kind) && n >= (kind == Kind::Grade ? maxLength(kind) : 1);
}

int length(const QString& text)
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() >= 0 && finder.position() > 0)
        ++count;
    return count;
}

Leading leading(Kind kind, const QString& text)
{
    qsizetype end = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int k = 0; k < maxLength(kind) && finder.toNextBoundary() > 0; ++k)
        end = finder.position();
    return {text.left(end), text.mid(end)};
}

ClassParts splitClassName(const QString& name)
{
    Leading parts = leading(Kind::Grade, name);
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

QString characterRefusal(Kind kind, const QString& name)
{
    const QString quoted = kindName(kind) + u"“"_s + shown(name) + u"”中含有"_s;
    for (const char32_t ch : name.toUcs4()) {
        if (ch == U'.' || ch == U'/' || ch == U'+')
            return quoted + u"“"_s + QChar(static_cast<char16_t>(ch)) + u"”"_s + kRule;
        if (isControl(ch))
            return quoted + u"控制字符（如换行、制表符）"_s + kRule;
        if (isGarbled(ch))
            return quoted + u"无法识别的乱码字符，文字在录入或读取时已经出错，请修改。"_s;
    }
    if (const QString cause = invisibleCause(name); !cause.isEmpty())
        return quoted + cause + kLooksLikeAnother;
    if (kind == Kind::Grade || kind == Kind::ClassLabel) {
        if (QString refused = fullWidthRefusal(kindName(kind), name); !refused.isEmpty())
            return refused;
    }
    const QList<uint> inside = trimmed(name).toUcs4();
    if (std::any_of(inside.cbegin(), inside.cend(), [](uint ch) { return isBlank(ch); }))
        return quoted + u"空格。名称中间不能有空格（两端的空格会自动去掉），请修改。"_s;
    return {};
}

QString refusal(Kind kind, const QString& name)
{
    if (QString refused = characterRefusal(kind, name); !refused.isEmpty())
        return refused;
    if (length(name) > maxLength(kind))
        return kindName(kind) + u"“"_s + shown(name) + u"”超过"_s + QString::number(maxLength(kind))
            + u"个字，请修改。"_s;
    // The only kind with a shortest length: a grade, whose two characters end where the label begins.
    if (const QString text = trimmed(name); kind == Kind::Grade && !text.isEmpty() && !lengthFits(kind, text))
        return u"年级名“"_s + shown(name) + u"”只有一个字。年级名统一为两个字（如“高一”“初二”），"
                                            u"班级名在年级名的两个字之后才是班别，请修改。"_s;
    return {};
}

QString trimmedRefusal(Kind kind, const QString& name)
{
    return refusal(kind, trimmed(name));
}

} // namespace NameRules
