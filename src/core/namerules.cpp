#include "core/namerules.h"

#include <QTextBoundaryFinder>

#include <algorithm>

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

} // namespace

namespace NameRules {

QString shown(const QString& name)
{
    QString out;
    int kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (++kept > 10) {
            out += u"…"_s;
            break;
        }
        const QString piece = name.mid(start, end - start);
        out += isControl(piece.at(0).unicode()) ? u"□"_s : piece;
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

bool holdsControl(const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    return std::any_of(chars.cbegin(), chars.cend(), [](uint ch) { return isControl(ch); });
}

QString characterRefusal(Kind kind, const QString& name)
{
    QString found;
    for (const char32_t ch : name.toUcs4()) {
        if (ch == U'.' || ch == U'/' || ch == U'+')
            found = u"“"_s + QChar(static_cast<char16_t>(ch)) + u"”"_s;
        else if (isControl(ch))
            found = u"控制字符（如换行、制表符）"_s;
        if (!found.isEmpty())
            break;
    }
    if (found.isEmpty())
        return {};
    return kindName(kind) + u"“"_s + shown(name) + u"”中含有"_s + found
        + u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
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

} // namespace NameRules
