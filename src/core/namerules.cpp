#include "core/namerules.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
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

bool isInvisible(char32_t ch)
{
    return QChar::category(ch) == QChar::Other_Format;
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

bool holdsAny(const QString& text, bool (*test)(char32_t))
{
    const QList<uint> chars = text.toUcs4();
    return std::any_of(chars.cbegin(), chars.cend(), [test](uint ch) { return test(ch); });
}

// One character as the clerk sees it (a grapheme cluster), with what would not show, or would
// turn the message around, as "□". A zero-width joiner clings to the character before it.
QString visible(const QString& piece)
{
    if (isControl(piece.at(0).unicode()))
        return u"□"_s;
    if (!holdsAny(piece, isInvisible))
        return piece;
    QString out;
    for (const uint ch : piece.toUcs4()) {
        if (isInvisible(ch))
            out += u'□';
        else
            out += QStringView(QChar::fromUcs4(ch));
    }
    return out;
}

const QString kRule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
const QString kInvisible =
    u"看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出）。这样的名称看起来与别的名称相同，却被当作另一个，请删去后重新输入。"_s;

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
    return holdsAny(text, isInvisible);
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
        if (isInvisible(ch))
            return quoted + kInvisible;
    }
    const QList<uint> inside = name.trimmed().toUcs4();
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
    return {};
}

QString trimmedRefusal(Kind kind, const QString& name)
{
    const QString refused = characterRefusal(kind, name);
    return refused.isEmpty() ? refusal(kind, name.trimmed()) : refused;
}

} // namespace NameRules
