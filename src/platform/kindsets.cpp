// The values an UPDATE of the simplest form stores as they are bound. The hook asks each row's
// values of SQLite, and on an UPDATE the first one asked costs a copy of every column of the row
// (a wide table's, 选课回信's, at every row written); a value bound to a column of text is stored
// byte for byte, so it is asked as it is bound instead. Only a form read here without doubt is
// taken: anything else, and any doubt, leaves the row to the hook as before. What is read is
// then held against what SQLite itself says of the statement (the columns its authorizer names,
// in order, and its parameters), never trusted alone.
#include "platform/kindguard.h"

namespace {

using KindGuard::SetsRead;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// As SQLite's tokenizer tells a character of a bare word: a letter, digit, _, $ or any byte of a
// character beyond ASCII.
bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool foldedEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The tokens of a statement's text as far as the reading needs them: a bare word, a quoted name
// ("", [], ``), a string (''), an anonymous parameter (?), one character of anything else, the
// end; Doubt for a numbered or named parameter or a text that does not end where it should.
struct Token {
    enum class Type { Word, Name, String, Parameter, Other, End, Doubt };
    Type type = Type::End;
    std::string text;   // a word as spelled, a name unquoted, the character of Other
};

class Tokens {
public:
    explicit Tokens(std::string_view sql) : m_sql(sql) {}

    Token next()
    {
        skipBlanks();
        if (m_at >= m_sql.size())
            return {Token::Type::End, {}};
        const char c = m_sql[m_at];
        if (c == '\'')
            return quoted('\'', '\'', Token::Type::String);
        if (c == '"' || c == '`')
            return quoted(c, c, Token::Type::Name);
        if (c == '[')
            return quoted('[', ']', Token::Type::Name);
        if (c == '?') {
            ++m_at;
            if (m_at < m_sql.size() && m_sql[m_at] >= '0' && m_sql[m_at] <= '9')
                return {Token::Type::Doubt, {}};
            return {Token::Type::Parameter, {}};
        }
        if (c == ':' || c == '@' || c == '$' || c == '#')
            return {Token::Type::Doubt, {}};
        if (isWordByte(c)) {
            const size_t from = m_at;
            while (m_at < m_sql.size() && isWordByte(m_sql[m_at]))
                ++m_at;
            return {Token::Type::Word, std::string(m_sql.substr(from, m_at - from))};
        }
        ++m_at;
        return {Token::Type::Other, std::string(1, c)};
    }

private:
    void skipBlanks()
    {
        while (m_at < m_sql.size()) {
            if (isBlank(m_sql[m_at])) {
                ++m_at;
            } else if (m_sql.substr(m_at, 2) == "--") {
                const size_t end = m_sql.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_sql.size() : end + 1;
            } else if (m_sql.substr(m_at, 2) == "/*") {
                const size_t end = m_sql.find("*/", m_at + 2);
                m_at = end == std::string_view::npos ? m_sql.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // Up to its closing character; a doubled one (not in []) stands for itself.
    Token quoted(char open, char close, Token::Type type)
    {
        std::string text;
        for (size_t i = m_at + 1; i < m_sql.size(); ++i) {
            if (m_sql[i] != close) {
                text += m_sql[i];
                continue;
            }
            if (open != '[' && i + 1 < m_sql.size() && m_sql[i + 1] == close) {
                text += close;
                ++i;
                continue;
            }
            m_at = i + 1;
            return {type, std::move(text)};
        }
        m_at = m_sql.size();
        return {Token::Type::Doubt, {}};
    }

    std::string_view m_sql;
    size_t m_at = 0;
};

bool isWord(const Token& t, const char* word)
{
    return t.type == Token::Type::Word && foldedEqual(t.text, word);
}

bool isPunctuation(const Token& t, const char* mark)
{
    return t.type == Token::Type::Other && t.text == mark;
}

bool isName(const Token& t)
{
    return t.type == Token::Type::Word || t.type == Token::Type::Name;
}

} // namespace

namespace KindGuard {

namespace {

// The table, its schema perhaps before it; `t` is left at the token after it.
bool skipTable(Tokens& tokens, Token& t)
{
    if (!isName(t))
        return false;
    t = tokens.next();
    if (isPunctuation(t, ".")) {
        if (!isName(tokens.next()))
            return false;
        t = tokens.next();
    }
    return true;
}

// A value stored as it is given: a parameter (numbered from 1 in the order of the text), or NULL (0).
bool readValue(const Token& t, SetsRead& out, int& value)
{
    if (t.type == Token::Type::Parameter)
        value = ++out.parameters;
    else if (isWord(t, "NULL"))
        value = 0;
    else
        return false;
    return true;
}

// "INSERT [OR …] INTO t [(a, b)] VALUES (?, NULL)", or "REPLACE INTO …", one row and nothing
// after it (no upsert, whose rows are written by its own SET); without the columns, each value
// is named by an empty column and stands for the table's column at its place.
SetsRead insertOf(Tokens& tokens, Token t)
{
    if (isWord(t, "INSERT")) {
        t = tokens.next();
        if (isWord(t, "OR")) {
            tokens.next();
            t = tokens.next();
        }
    } else {
        t = tokens.next();
    }
    if (!isWord(t, "INTO"))
        return {};
    t = tokens.next();
    if (!skipTable(tokens, t))
        return {};
    SetsRead out;
    out.inserts = true;
    std::vector<std::string> columns;
    if (isPunctuation(t, "(")) {
        do {
            Token column = tokens.next();
            if (!isName(column) || column.text.empty())
                return {};
            columns.push_back(std::move(column.text));
            t = tokens.next();
        } while (isPunctuation(t, ","));
        if (!isPunctuation(t, ")"))
            return {};
        t = tokens.next();
    }
    if (!isWord(t, "VALUES") || !isPunctuation(tokens.next(), "("))
        return {};
    do {
        int value = 0;
        if (!readValue(tokens.next(), out, value))
            return {};
        out.sets.emplace_back(out.sets.size() < columns.size() ? columns[out.sets.size()] : std::string(), value);
        t = tokens.next();
    } while (isPunctuation(t, ","));
    if (!isPunctuation(t, ")") || (!columns.empty() && columns.size() != out.sets.size()))
        return {};
    t = tokens.next();
    if (isPunctuation(t, ";"))
        t = tokens.next();
    if (t.type != Token::Type::End)
        return {};
    out.simple = true;
    return out;
}

} // namespace

SetsRead setsOf(std::string_view sql)
{
    Tokens tokens(sql);
    Token t = tokens.next();
    if (isWord(t, "INSERT") || isWord(t, "REPLACE"))
        return insertOf(tokens, std::move(t));
    if (!isWord(t, "UPDATE"))
        return {};
    t = tokens.next();
    if (isWord(t, "OR")) {
        tokens.next();
        t = tokens.next();
    }
    if (!skipTable(tokens, t) || !isWord(t, "SET"))
        return {};
    SetsRead out;
    for (;;) {
        Token column = tokens.next();
        int value = 0;
        if (!isName(column) || !isPunctuation(tokens.next(), "=") || !readValue(tokens.next(), out, value))
            return {};
        out.sets.emplace_back(std::move(column.text), value);
        t = tokens.next();
        if (isPunctuation(t, ","))
            continue;
        break;
    }
    // What follows the values chooses rows or says what to give back; it stores nothing. Its
    // parameters are counted, so that the ones above are known to be the first.
    if (isPunctuation(t, ";")) {
        t = tokens.next();
        if (t.type != Token::Type::End)
            return {};
    } else if (isWord(t, "WHERE") || isWord(t, "RETURNING")) {
        for (t = tokens.next(); t.type != Token::Type::End; t = tokens.next()) {
            if (t.type == Token::Type::Doubt)
                return {};
            if (t.type == Token::Type::Parameter)
                ++out.parameters;
        }
    } else if (t.type != Token::Type::End) {
        return {};
    }
    out.simple = true;
    return out;
}

bool sameName(std::string_view spelled, std::string_view named)
{
    return foldedEqual(spelled, named);
}

} // namespace KindGuard
