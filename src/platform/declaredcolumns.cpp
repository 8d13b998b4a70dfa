/*
 * Splits the parenthesised body of a CREATE TABLE text into column definitions and reads each
 * one's name, and with `withTypes` its type and key flag. A scan tracks quotes and parenthesis
 * depth so only top-level commas split parts; leadingIdentifier then takes each part's name, table
 * constraints are skipped, and the words before the first constraint keyword form the type. An
 * unbalanced quote or parenthesis, an empty part or an empty name gives nullopt.
 */
#include "platform/declaredcolumns.h"

#include <QStringList>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// An identifier at the start of `text` (quoted "…", […], `…` or bare); what follows it in `rest`.
QString leadingIdentifier(QStringView text, QStringView& rest)
{
    const QChar first = text.isEmpty() ? QChar() : text.front();
    // A bare name runs to the first whitespace; a bracketed one closes with ']' rather than '['.
    const QChar close = first == u'"' ? u'"' : first == u'`' ? u'`' : first == u'[' ? u']' : QChar();
    if (close.isNull()) {
        qsizetype end = 0;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        rest = text.mid(end);
        return text.left(end).toString();
    }
    QString name;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != close) {
            name += text[i];
            continue;
        }
        // A doubled quote stands for the quote itself.
        if (close != u']' && i + 1 < text.size() && text[i + 1] == close) {
            name += close;
            ++i;
            continue;
        }
        rest = text.mid(i + 1);
        return name;
    }
    // An unclosed quote leaves an empty name, which the caller turns into nullopt.
    rest = {};
    return {};
}

} // namespace

std::optional<QVector<DeclaredColumn>> declaredColumns(const QString& sql, bool withTypes)
{
    const qsizetype open = sql.indexOf(u'(');
    const qsizetype close = sql.lastIndexOf(u')');
    // Any text after the last ')', such as a WITHOUT ROWID clause, makes the text unreadable here.
    if (open < 0 || close < open || !sql.mid(close + 1).trimmed().isEmpty())
        return std::nullopt;
    const QStringView body = QStringView(sql).mid(open + 1, close - open - 1);
    QList<QStringView> parts;
    qsizetype start = 0;
    char16_t quote = 0;
    int depth = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char16_t ch = body[i].unicode();
        if (quote != 0) {
            // Inside a quote, commas and parentheses are ignored; a doubled '' leaves and
            // re-enters the quote, so it still scans right.
            quote = ch == quote ? 0 : quote;
        } else if (ch == u'"' || ch == u'\'' || ch == u'`') {
            quote = ch;
        } else if (ch == u'[') {
            quote = u']';
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (ch == u',' && depth == 0) {
            parts << body.mid(start, i - start);
            start = i + 1;
        }
    }
    if (quote != 0 || depth != 0)
        return std::nullopt;
    parts << body.mid(start);
    static const QStringList tableConstraints{u"CONSTRAINT"_s, u"PRIMARY"_s, u"UNIQUE"_s, u"CHECK"_s, u"FOREIGN"_s};
    static const QStringList typeEnds{u"CONSTRAINT"_s, u"PRIMARY"_s, u"NOT"_s,      u"NULL"_s,      u"UNIQUE"_s, u"CHECK"_s,
                                      u"DEFAULT"_s,    u"COLLATE"_s, u"REFERENCES"_s, u"GENERATED"_s, u"AS"_s};
    QVector<DeclaredColumn> columns;
    for (const QStringView p : std::as_const(parts)) {
        const QStringView definition = p.trimmed();
        if (definition.isEmpty())
            return std::nullopt;
        QStringView rest;
        const QString name = leadingIdentifier(definition, rest);
        if (name.isEmpty())
            return std::nullopt;
        const bool quoted = definition.front() == u'"' || definition.front() == u'[' || definition.front() == u'`';
        // A quoted "PRIMARY" is a column name, not a constraint.
        if (!quoted && tableConstraints.contains(name, Qt::CaseInsensitive))
            continue;
        DeclaredColumn column{name, {}, false};
        const QString words = withTypes ? rest.toString().simplified() : QString();
        if (!words.isEmpty()) {
            QStringList type;
            // For "VARCHAR(10) NOT NULL PRIMARY KEY" the type is VARCHAR(10) and key is true.
            for (const QString& word : words.split(u' ')) {
                if (typeEnds.contains(word.toUpper()))
                    break;
                type << word;
            }
            column.type = type.join(u' ');
            column.key = words.contains(u"PRIMARY KEY"_s, Qt::CaseInsensitive);
        }
        columns << column;
    }
    return columns;
}

