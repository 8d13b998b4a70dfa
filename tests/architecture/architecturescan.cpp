#include "architecturescan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace Architecture {

namespace {

QString readText(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of one "## " section of a Markdown text, without its heading.
QStringList section(const QString& text, QStringView heading)
{
    QStringList lines;
    bool inside = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) {
            if (inside)
                break;
            inside = QStringView(line).mid(3).trimmed() == heading;
            continue;
        }
        if (inside)
            lines << line;
    }
    return lines;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Where a table's name stands as a whole word, or -1: "学生" is not named by "学生课表".
qsizetype wordAt(const QString& text, const QString& word)
{
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isIdentifierChar(text[at - 1])) && (end >= text.size() || !isIdentifierChar(text[end])))
            return at;
    }
    return -1;
}

// The length of a backslash that ends its line, which the compiler deletes with the line break
// before it reads anything else (white space between them allowed, as GCC allows it), or 0.
qsizetype spliceAt(const QString& source, qsizetype i)
{
    if (i >= source.size() || source[i] != QLatin1Char('\\'))
        return 0;
    qsizetype p = i + 1;
    while (p < source.size() && (source[p] == QLatin1Char(' ') || source[p] == QLatin1Char('\t') || source[p] == QLatin1Char('\r')))
        ++p;
    return p < source.size() && source[p] == QLatin1Char('\n') ? p + 1 - i : 0;
}

// The lines as the preprocessor reads them, spliced lines joined, each with the line it starts on.
QVector<std::pair<QString, int>> logicalLines(const QString& text)
{
    QVector<std::pair<QString, int>> out;
    QString current;
    int start = 1;
    int line = 1;
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype splice = spliceAt(text, i)) {
            i += splice;
            ++line;
        } else if (text[i] == QLatin1Char('\n')) {
            out.push_back({current, start});
            current.clear();
            start = ++line;
            ++i;
        } else {
            current += text[i++];
        }
    }
    out.push_back({current, start});
    return out;
}

// Whether the "#" at `at` opens an #include line.
bool isIncludeLine(const QString& source, qsizetype at)
{
    for (qsizetype p = at - 1; p >= 0 && source[p] != QLatin1Char('\n'); --p)
        if (!source[p].isSpace())
            return false;
    qsizetype p = at + 1;
    while (p < source.size() && (source[p] == QLatin1Char(' ') || source[p] == QLatin1Char('\t')))
        ++p;
    return QStringView(source).mid(p).startsWith(u"include");
}

bool holdsSqlKeyword(const QString& text)
{
    static const QRegularExpression keyword(QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|FROM|INTO|JOIN|TABLE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return keyword.match(text).hasMatch();
}

// Files that may hold SQL without owning a table: the schema and the database door create, upgrade
// and empty every table (the plan file's journal is the door's too, and so are the checks of
// every write by its columns' kinds and taking out what another tool added to the tables), and
// TableRows is the row source an owner hands out over its own table.
const QStringList& doorFiles()
{
    static const QStringList files{QStringLiteral("src/platform/schema.cpp"), QStringLiteral("src/platform/database.cpp"),
                                   QStringLiteral("src/platform/planfile.cpp"), QStringLiteral("src/platform/kindchecks.cpp"),
                                   QStringLiteral("src/platform/kindrows.cpp"), QStringLiteral("src/platform/kindcounts.cpp"),
                                   QStringLiteral("src/platform/foreigntables.cpp"), QStringLiteral("src/core/tablerows.cpp")};
    return files;
}

// A literal that opens an SQL statement (the keywords alone also occur in HTML and in messages).
bool isSqlStatement(const QString& text)
{
    static const QRegularExpression verb(
        QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|REPLACE|CREATE|DROP|ALTER|PRAGMA|WITH)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    return verb.match(text).hasMatch();
}

// The places in a literal where a table name follows a keyword but the literal does not write it
// ("DELETE FROM ", "UPDATE %1", "FROM %1 JOIN %2", "FROM \"" or "FROM [" before a value): the table
// comes from whatever the code puts there.
int tableSlots(const QString& text)
{
    static const QRegularExpression open(QStringLiteral("\\b(FROM|INTO|UPDATE|TABLE|JOIN)(\\s+[\"'`\\[]?|\\s*[\"'`\\[])\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression placeholder(
        QStringLiteral("\\b(FROM|INTO|UPDATE|TABLE|JOIN)\\s*[\"'`\\[]?\\s*%\\d+"), QRegularExpression::CaseInsensitiveOption);
    int found = open.match(text).hasMatch() ? 1 : 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext(); it.next())
        ++found;
    return found;
}

bool takesTableFromCode(const QString& text)
{
    return tableSlots(text) > 0;
}

// An area named in a list that writes the order of areas again, and the line naming it.
struct Listed {
    QString area;
    int line = 0;
};

QVector<Listed> areaHeadings(const QString& architectureText)
{
    static const QRegularExpression heading(QStringLiteral("^###\\s+`src/(\\w+)/`"));
    QVector<Listed> out;
    const QStringList lines = architectureText.split(QLatin1Char('\n'));
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("## "))) {
            inside = QStringView(lines[i]).mid(3).trimmed() == u"Areas";
            continue;
        }
        if (const QRegularExpressionMatch m = heading.match(lines[i]); inside && m.hasMatch())
            out.push_back({m.captured(1), i + 1});
    }
    return out;
}

QVector<Listed> listedAreas(const QString& cmakeText)
{
    static const QRegularExpression list(QStringLiteral("\\bforeach\\s*\\(\\s*area\\s+([^)]*)\\)"));
    static const QRegularExpression call(QStringLiteral("\\blumo_test_(?:area|windows)\\s*\\(\\s*(\\w+)"));
    static const QRegularExpression word(QStringLiteral("[\\w${}]+"));
    QVector<std::pair<qsizetype, QString>> found;
    for (auto it = list.globalMatch(cmakeText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (auto w = word.globalMatch(m.captured(1)); w.hasNext();) {
            const QRegularExpressionMatch n = w.next();
            found.push_back({m.capturedStart(1) + n.capturedStart(), n.captured()});
        }
    }
    for (auto it = call.globalMatch(cmakeText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.push_back({m.capturedStart(1), m.captured(1)});
    }
    std::sort(found.begin(), found.end());
    QVector<Listed> out;
    for (const auto& [at, area] : found)
        out.push_back({area, int(QStringView(cmakeText).left(at).count(QLatin1Char('\n'))) + 1});
    return out;
}

struct Token {
    QString text;
    int line = 0;
};

// The words and marks of code without comments and literals, "::" as one mark; preprocessor
// lines (with their continuations) are left out.
QVector<Token> tokens(const QString& code)
{
    QVector<Token> out;
    int line = 1;
    bool lineStart = true;
    bool directive = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = code[i];
        if (c == QLatin1Char('\n')) {
            qsizetype last = i - 1;
            while (last >= 0 && code[last] != QLatin1Char('\n') && code[last].isSpace())
                --last;
            directive = directive && last >= 0 && code[last] == QLatin1Char('\\');
            lineStart = true;
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        directive = directive || (lineStart && c == QLatin1Char('#'));
        lineStart = false;
        if (directive) {
            ++i;
        } else if (isIdentifierChar(c)) {
            qsizetype end = i;
            while (end < n && isIdentifierChar(code[end]))
                ++end;
            out.push_back({code.mid(i, end - i), line});
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && code[i + 1] == QLatin1Char(':')) {
            out.push_back({QStringLiteral("::"), line});
            i += 2;
        } else {
            out.push_back({QString(c), line});
            ++i;
        }
    }
    return out;
}

// The index past the mark that closes the one at `open` ("(" or "<"), counting nested pairs; a
// "<" or ">" between parentheses is a comparison ("int N = (2 > 1)").
qsizetype pastClosing(const QVector<Token>& words, qsizetype open, QLatin1Char opening, QLatin1Char closing)
{
    int depth = 0;
    int parentheses = 0;
    for (qsizetype k = open; k < words.size(); ++k) {
        const QString& w = words[k].text;
        if (opening != QLatin1Char('(') && (w == QLatin1String("(") || w == QLatin1String(")"))) {
            parentheses += w == QLatin1String("(") ? 1 : -1;
            continue;
        }
        if (parentheses > 0)
            continue;
        if (w == QString(opening))
            ++depth;
        else if (w == QString(closing) && --depth == 0)
            return k + 1;
    }
    return words.size();
}

bool isMacroName(const QString& word)
{
    static const QRegularExpression macro(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return macro.match(word).hasMatch();
}

// What the words before a "{" open.
enum class Scope { Namespace, Anonymous, Linkage, Type, Other };
struct Opened {
    Scope scope = Scope::Other;
    QString name;    // the namespace, or the type being defined (empty: no definition of a named type)
    int line = 0;
};

Opened opened(const QVector<Token>& head)
{
    const auto word = [&head](qsizetype k) { return k < head.size() ? head[k].text : QString(); };
    qsizetype k = word(0) == QLatin1String("inline") ? 1 : 0;
    if (word(k) == QLatin1String("namespace")) {
        QStringList parts;
        for (++k; k < head.size(); ++k)
            if (head[k].text != QLatin1String("::"))
                parts << head[k].text;
        return {parts.isEmpty() ? Scope::Anonymous : Scope::Namespace, parts.join(QLatin1String("::")), 0};
    }
    if (head.size() == 1 && word(0) == QLatin1String("extern"))   // extern "C", its literal already gone
        return {Scope::Linkage, {}, 0};
    // A macro with no semicolon after it (Q_DECLARE_METATYPE(…)) leaves its words before the type.
    k = 0;
    while (isMacroName(word(k)) && word(k + 1) == QLatin1String("("))
        k = pastClosing(head, k + 1, QLatin1Char('('), QLatin1Char(')'));
    if (word(k) == QLatin1String("template"))
        k = pastClosing(head, k + 1, QLatin1Char('<'), QLatin1Char('>'));
    if (word(k) == QLatin1String("typedef"))
        ++k;
    static const QStringList keys{QStringLiteral("class"), QStringLiteral("struct"), QStringLiteral("union"),
                                  QStringLiteral("enum")};
    if (!keys.contains(word(k)))
        return {};
    if (word(k++) == QLatin1String("enum") && (word(k) == QLatin1String("class") || word(k) == QLatin1String("struct")))
        ++k;
    QString name;
    int line = 0;
    for (; k < head.size() && word(k) != QLatin1String("final")
           && (word(k) == QLatin1String("::") || isIdentifierChar(word(k).front()));
         ++k) {
        name += word(k);
        line = line ? line : head[k].line;
    }
    if (word(k) == QLatin1String("final"))
        ++k;
    // Only "name {" and "name : bases {" define it; "struct tm* f() {" is a function.
    const bool defines = k == head.size() || word(k) == QLatin1String(":");
    return {Scope::Type, defines ? name : QString(), line};
}

struct SourceFile {
    QString root;
    QString path;    // relative to the root
    QString area;    // the folder under src/, empty for a file directly in src/
    bool inUi = false;
    QString text;
};

class Scanner {
public:
    Scanner(const Rules& rules, QVector<Violation>& out)
        : m_rules(rules), m_out(out)
    {
        for (auto it = rules.owners.cbegin(); it != rules.owners.cend(); ++it) {
            m_ownedTables << it.key();
            for (const QString& owner : it.value())
                m_sqlFiles << owner;
        }
        for (const QString& door : doorFiles())
            m_sqlFiles << door;
    }

    void check(const SourceFile& file)
    {
        if (!file.area.isEmpty() && !m_rules.areas.contains(file.area))
            add(UnlistedArea, file, 0, file.area,
                QStringLiteral("src/%1/ is not in the order of areas of docs/architecture.md").arg(file.area));
        checkIncludes(file);
        checkSql(file);
    }

    // Every table the program creates has an owner, even one that nothing but the clear touches.
    void checkOwnersOfEveryTable()
    {
        QStringList tables = m_rules.tableConstants.values();
        tables.sort();
        tables.removeDuplicates();
        const SourceFile header{{}, QStringLiteral("src/platform/tables.h"), QStringLiteral("platform"), false, {}};
        for (const QString& table : tables)
            if (!m_rules.owners.contains(table))
                add(UnownedTable, header, 0, table,
                    QStringLiteral("%1 has no owner in the table of owners of docs/architecture.md").arg(table));
    }

private:
    void add(const QString& rule, const SourceFile& file, int line, const QString& subject, const QString& detail)
    {
        m_out.push_back({rule, file.path, line, subject, detail});
    }

    // The build gives no target src/ itself, so an include reaches only what the target links,
    // except from the includer's own folder, which the compiler always searches first: a path that
    // climbs out of it, or one a macro holds, would reach any area. The preprocessor's view is
    // read: lines spliced by a backslash are one line.
    void checkIncludes(const SourceFile& file)
    {
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\b\\s*(.*)$"));
        static const QRegularExpression path(QStringLiteral("^([<\"])([^>\"]+)[>\"]"));
        for (const auto& [text, line] : logicalLines(file.text)) {
            const QRegularExpressionMatch m = include.match(text);
            if (!m.hasMatch())
                continue;
            const QString rest = m.captured(1).trimmed();
            const QRegularExpressionMatch p = path.match(rest);
            if (!p.hasMatch()) {
                add(IncludeClimb, file, line, rest,
                    QStringLiteral("#include %1: the path is written out, from src/").arg(rest));
                continue;
            }
            const QString header = p.captured(2).trimmed();
            if (header.split(QLatin1Char('/')).contains(QLatin1String("..")))
                add(IncludeClimb, file, line, header,
                    QStringLiteral("\"%1\": an include never climbs with \"..\"; write it from src/").arg(header));
            checkDialogs(file, line, header);
        }
    }

    static bool isLogic(const SourceFile& file)
    {
        return !file.inUi && file.area != QLatin1String("widgets") && file.area != QLatin1String("app");
    }

    // "dialogs.h" beside the includer, as the path from src/ it reaches.
    static QString resolved(const SourceFile& file, const QString& header)
    {
        const QString beside = QDir::cleanPath(QFileInfo(file.path).path() + QLatin1Char('/') + header);
        if (!beside.startsWith(QLatin1String("src/")) || !QFileInfo::exists(file.root + QLatin1Char('/') + beside))
            return header;
        return beside.mid(4);
    }

    // Questions are asked by windows: logic takes answers as parameters or callbacks. The header
    // needs Core alone, so the build lets logic include it; this reading does not.
    void checkDialogs(const SourceFile& file, int line, const QString& written)
    {
        const QString header = resolved(file, written);
        if (header == QLatin1String("platform/dialogs.h") && isLogic(file) && file.path != QLatin1String("src/platform/dialogs.h"))
            add(DialogsInLogic, file, line, header,
                QStringLiteral("\"%1\": logic asks nothing; the window asks, or hands the logic a callback").arg(header));
    }

    bool mayName(const SourceFile& file, const QString& table) const
    {
        static const QStringList everyTable{QStringLiteral("src/platform/schema.cpp"),
                                            QStringLiteral("src/platform/database.cpp")};
        return everyTable.contains(file.path) || m_rules.owners.value(table).contains(file.path);
    }

    // The tables an SQL statement names: as a whole word in a literal, or by its Tables:: constant.
    struct Named {
        QString table;
        int line = 0;
        QString constant;
    };
    QVector<Named> namedTables(const Statement& statement) const
    {
        static const QRegularExpression constant(QStringLiteral("\\bTables::(\\w+)"));
        QVector<Named> out;
        QSet<QString> seen;   // one finding per table and statement
        for (const Literal& literal : statement.literals)
            for (const QString& table : m_ownedTables)
                if (const qsizetype at = wordAt(literal.text, table); at >= 0 && !seen.contains(table)) {
                    seen << table;
                    out.push_back({table, literal.lineAt(at), {}});
                }
        for (auto it = constant.globalMatch(statement.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString table = m_rules.tableConstants.value(m.captured(1));
            if (table.isEmpty() || !m_rules.owners.contains(table) || seen.contains(table))
                continue;
            seen << table;
            const int line = statement.line + int(QStringView(statement.code).left(m.capturedStart()).count(QLatin1Char('\n')));
            out.push_back({table, line, m.captured(1)});
        }
        return out;
    }

    QString ownersOf(const QString& table) const
    {
        const QStringList owners = m_rules.owners.value(table);
        return owners.isEmpty() ? QStringLiteral("nobody") : owners.join(QStringLiteral(", "));
    }

    void checkSql(const SourceFile& file)
    {
        static const QRegularExpression tablesNamespace(QStringLiteral("\\busing\\s+(namespace\\s+Tables\\b|Tables::)"));
        static const QRegularExpression door(QStringLiteral("\\b(TableRows|emptyTables)\\b"));
        static const QRegularExpression constant(QStringLiteral("\\bTables::\\w+"));
        static const QRegularExpression constantName(QStringLiteral("\\bTables::(\\w+)"));
        static const QRegularExpression announce(QStringLiteral("\\b\\w*[Nn]otifier\\w*\\s*(\\.|->)\\s*announce\\s*\\("));
        const bool holdsSql = m_sqlFiles.contains(file.path);
        const bool isDoor = doorFiles().contains(file.path);
        const QString unit = file.path.left(file.path.lastIndexOf(QLatin1Char('.')));   // a .cpp and its .h
        const bool ownsSomething = holdsSql || m_sqlFiles.contains(unit + QStringLiteral(".cpp"));
        const bool doorUnit = isDoor || doorFiles().contains(unit + QStringLiteral(".cpp"));
        for (const Statement& statement : statements(file.text)) {
            auto lineAt = [&](qsizetype at) {
                return statement.line + int(QStringView(statement.code).left(at).count(QLatin1Char('\n')));
            };
            if (const QRegularExpressionMatch m = tablesNamespace.match(statement.code);
                m.hasMatch() && file.path != QLatin1String("src/platform/tables.h"))
                add(TablesNamespace, file, lineAt(m.capturedStart()), QStringLiteral("Tables"),
                    QStringLiteral("table names are written Tables::X, so that each use shows its table"));
            if (const QRegularExpressionMatch m = door.match(statement.code); m.hasMatch() && !doorUnit) {
                // An owner hands out or empties only its own tables, each named by its constant.
                QStringList foreign;
                bool named = false;
                for (auto it = constantName.globalMatch(statement.code); it.hasNext();) {
                    const QString table = m_rules.tableConstants.value(it.next().captured(1));
                    named = true;
                    if (table.isEmpty() || !mayName(file, table))
                        foreign << (table.isEmpty() ? QStringLiteral("?") : table);
                }
                if (!ownsSomething || !named || !foreign.isEmpty())
                    add(TableDoorOutsideOwner, file, lineAt(m.capturedStart()), m.captured(1),
                        QStringLiteral("%1 is for a table's owner, on its own table named as Tables::X%2")
                            .arg(m.captured(1), foreign.isEmpty() ? QString() : QStringLiteral(" (not: ") + foreign.join(QStringLiteral(", ")) + QLatin1Char(')')));
            }
            if (const QRegularExpressionMatch m = announce.match(statement.code); m.hasMatch() && !ownsSomething)
                add(AnnounceOutsideOwner, file, lineAt(m.capturedStart()), QStringLiteral("announce"),
                    QStringLiteral("a commit is announced by the owner of the table it wrote (its announce or "
                                   "announceCommitted after the caller's transaction)"));

            const bool isSql = std::any_of(statement.literals.cbegin(), statement.literals.cend(),
                                           [](const Literal& l) { return holdsSqlKeyword(l.text); });
            if (!isSql)
                continue;
            const QVector<Named> named = namedTables(statement);
            bool outside = false;
            for (const Named& n : named) {
                if (mayName(file, n.table))
                    continue;
                outside = true;
                const QString how = n.constant.isEmpty() ? n.table : QStringLiteral("%1 (Tables::%2)").arg(n.table, n.constant);
                add(SqlOutsideOwner, file, n.line, n.table,
                    QStringLiteral("SQL names %1, whose owner is %2").arg(how, ownersOf(n.table)));
            }
            if (outside || isDoor)
                continue;
            // A statement's verb may be held in a variable: a table slot in a literal is SQL too.
            const auto statementLiteral = std::find_if(statement.literals.cbegin(), statement.literals.cend(),
                                                       [](const Literal& l) { return isSqlStatement(l.text) || takesTableFromCode(l.text); });
            if (!holdsSql && statementLiteral != statement.literals.cend()) {
                add(SqlOutsideOwners, file, statementLiteral->line, QStringLiteral("SQL"),
                    QStringLiteral("SQL text in a file that owns no table"));
                continue;
            }
            // Each place a table name goes must be filled by a Tables:: constant in this statement,
            // or the table comes from a value some other code chose.
            int open = 0;
            for (const Literal& l : statement.literals)
                open += tableSlots(l.text);
            if (holdsSql && open > statement.code.count(constant))
                add(TableFromValue, file,
                    std::find_if(statement.literals.cbegin(), statement.literals.cend(),
                                 [](const Literal& l) { return takesTableFromCode(l.text); })->line,
                    QStringLiteral("SQL"),
                    QStringLiteral("SQL whose table comes from a value: name the table in the statement, "
                                   "in its text or as Tables::X"));
        }
    }

    const Rules& m_rules;
    QVector<Violation>& m_out;
    QStringList m_ownedTables;
    QSet<QString> m_sqlFiles;   // owners and doors
};

}   // namespace

QString Violation::describe() const
{
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(rule, detail);
}

QStringList readAreaOrder(const QString& architectureText)
{
    QStringList areas;
    bool fenced = false;
    for (const QString& raw : section(architectureText, u"Order of areas")) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced && !line.isEmpty())
            areas << line;
    }
    return areas;
}

QHash<QString, QStringList> readTableOwners(const QString& architectureText)
{
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression separator(QStringLiteral("[,、]"));
    QHash<QString, QStringList> owners;
    for (const QString& line : section(architectureText, u"Table owners")) {
        if (!line.trimmed().startsWith(QLatin1Char('|')))
            continue;
        const QStringList cells = line.trimmed().split(QLatin1Char('|'));
        if (cells.size() < 4)
            continue;
        QStringList files;
        for (auto it = quoted.globalMatch(cells[2]); it.hasNext();)
            files << it.next().captured(1).trimmed();
        if (files.isEmpty())
            continue;   // the heading row and the rule under it
        for (QString table : cells[1].split(separator)) {
            table = table.remove(QLatin1Char('`')).trimmed();
            if (!table.isEmpty())
                owners[table] << files;
        }
    }
    return owners;
}

QHash<QString, QString> readTableConstants(const QString& tablesHeaderText)
{
    // Read as the compiler reads the literals, so that a name in escapes or in pieces is the name.
    static const QRegularExpression definition(QStringLiteral("\\b(\\w+)\\s*=(?!=)"));
    QHash<QString, QString> constants;
    for (const Statement& statement : statements(tablesHeaderText)) {
        const QRegularExpressionMatch m = definition.match(statement.code);
        if (m.hasMatch() && statement.literals.size() == 1 && !statement.literals.first().text.isEmpty())
            constants.insert(m.captured(1), statement.literals.first().text);
    }
    return constants;
}

QStringList readBuiltAreas(const QString& cmakeText)
{
    static const QRegularExpression list(QStringLiteral("set\\s*\\(\\s*LUMO_AREAS\\s+([^)]*)\\)"));
    const QRegularExpressionMatch m = list.match(cmakeText);
    if (!m.hasMatch())
        return {};
    return m.captured(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList readAreaHeadings(const QString& architectureText)
{
    QStringList out;
    for (const Listed& l : areaHeadings(architectureText))
        out << l.area;
    return out;
}

QStringList readListedAreas(const QString& cmakeText)
{
    QStringList out;
    for (const Listed& l : listedAreas(cmakeText))
        out << l.area;
    return out;
}

int Literal::lineAt(qsizetype offset) const
{
    int at = line;
    for (const auto& [start, pieceLine] : pieces)
        if (start <= offset)
            at = pieceLine;
    return at;
}

namespace {

// How a literal's prefix stores its text: a narrow or u8 literal as UTF-8 bytes, u"" as UTF-16
// code units, U"" and L"" (wchar_t is 32 bits here) as code points.
enum class Encoding { Narrow, Utf16, Utf32 };

Encoding encodingOf(QStringView prefix)
{
    if (prefix == u"u")
        return Encoding::Utf16;
    if (prefix == u"U" || prefix == u"L")
        return Encoding::Utf32;
    return Encoding::Narrow;
}

int digitOf(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= u'0' && u <= u'9' ? u - u'0'
        : u >= u'a' && u <= u'f'             ? u - u'a' + 10
        : u >= u'A' && u <= u'F'             ? u - u'A' + 10
                                             : base;
    return value < base ? value : -1;
}

// The value of the digits of `base` at `from` (at most `most` of them, or all between braces when
// `from` holds "{"), and where they end.
uint escapedNumber(QStringView body, qsizetype from, int base, qsizetype most, qsizetype* end)
{
    const bool braced = from < body.size() && body[from] == QLatin1Char('{');
    qsizetype p = braced ? from + 1 : from;
    uint value = 0;
    for (qsizetype taken = 0; p < body.size() && (braced || taken < most) && digitOf(body[p], base) >= 0; ++p, ++taken)
        value = value > 0x0FFFFFFFu ? 0xFFFFFFFFu : value * uint(base) + uint(digitOf(body[p], base));
    if (braced && p < body.size() && body[p] == QLatin1Char('}'))
        ++p;
    *end = p;
    return value;
}

// A literal's text as the compiler stores it from its body (the characters between its quotes,
// spliced lines already joined): every escape decoded, a byte escape of a narrow literal taken as a
// byte of its UTF-8.
QString decoded(QStringView body, Encoding encoding)
{
    QByteArray bytes;   // a narrow literal
    QString text;       // a wide one
    const auto addText = [&](QStringView run) {
        if (encoding == Encoding::Narrow)
            bytes += run.toUtf8();
        else
            text += run;
    };
    const auto addCodePoint = [&](uint c) {
        const char32_t point = c;
        addText(QString::fromUcs4(&point, 1));
    };
    const auto addUnit = [&](uint v) {
        if (encoding == Encoding::Narrow)
            bytes += char(v & 0xFF);
        else if (encoding == Encoding::Utf16)
            text += QChar(char16_t(v));
        else
            addCodePoint(v);
    };
    static const QRegularExpression ideograph(QStringLiteral("^\\{CJK (?:UNIFIED|COMPATIBILITY) IDEOGRAPH-([0-9A-F]{4,5})\\}"));
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype run = i;
        while (i < n && body[i] != QLatin1Char('\\'))
            ++i;
        addText(body.mid(run, i - run));
        if (i + 1 >= n)
            break;
        const QChar c = body[++i];
        qsizetype end = i + 1;
        switch (c.unicode()) {
        case 'x':
            addUnit(escapedNumber(body, i + 1, 16, n, &end));
            break;
        case 'o':
            if (i + 1 < n && body[i + 1] == QLatin1Char('{'))
                addUnit(escapedNumber(body, i + 1, 8, n, &end));
            else
                addUnit(c.unicode());
            break;
        case 'u':
            addCodePoint(escapedNumber(body, i + 1, 16, 4, &end));
            break;
        case 'U':
            addCodePoint(escapedNumber(body, i + 1, 16, 8, &end));
            break;
        case 'N':
            // A character by its name: only the ideographs' names hold their code point.
            if (const QRegularExpressionMatch m = ideograph.match(body.mid(i + 1).toString()); m.hasMatch()) {
                addCodePoint(m.captured(1).toUInt(nullptr, 16));
                end = i + 1 + m.capturedLength();
            } else {
                addCodePoint(0xFFFD);
                const qsizetype close = body.indexOf(QLatin1Char('}'), i);
                end = close < 0 ? n : close + 1;
            }
            break;
        case 'n': addUnit('\n'); break;
        case 't': addUnit('\t'); break;
        case 'r': addUnit('\r'); break;
        case 'a': addUnit('\a'); break;
        case 'b': addUnit('\b'); break;
        case 'f': addUnit('\f'); break;
        case 'v': addUnit('\v'); break;
        case 'e': addUnit(0x1B); break;
        default:
            if (c >= QLatin1Char('0') && c <= QLatin1Char('7'))
                addUnit(escapedNumber(body, i, 8, 3, &end));
            else
                addText(body.mid(i, 1));   // \" \' \? \\ and what GCC takes as the character itself
        }
        i = end;
    }
    return encoding == Encoding::Narrow ? QString::fromUtf8(bytes) : text;
}

// Whether C++ makes one text of two literals with `between` (the code from the end of one to the
// start of the next) between them: adjacent literals, or literals added with "+" or "%", each in
// QStringLiteral or another wrapper of a literal or bare.
bool joins(QStringView between)
{
    static const QRegularExpression token(QStringLiteral("\\w+|::|\\S"));
    static const QSet<QString> encodings{QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("L"),
                                         QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"),
                                         QStringLiteral("UR"), QStringLiteral("LR")};
    static const QSet<QString> joiners{
        QStringLiteral("+"), QStringLiteral("%"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("::"),
        QStringLiteral("QStringLiteral"), QStringLiteral("QByteArrayLiteral"), QStringLiteral("QLatin1String"),
        QStringLiteral("QLatin1StringView"), QStringLiteral("QStringView"), QStringLiteral("QString"),
        QStringLiteral("QByteArray"), QStringLiteral("QUtf8StringView"), QStringLiteral("QAnyStringView"),
        QStringLiteral("fromUtf8"), QStringLiteral("fromLatin1"), QStringLiteral("std"), QStringLiteral("string"),
        QStringLiteral("string_view")};
    QVector<QRegularExpressionMatch> tokens;
    for (auto it = token.globalMatch(between.toString()); it.hasNext();)
        tokens << it.next();
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const QString t = tokens[k].captured();
        if (k == 0 && tokens[k].capturedStart() == 0 && isIdentifierChar(t.front()))
            continue;   // the first literal's suffix: _s, _L1, s
        if (k == tokens.size() - 1 && tokens[k].capturedEnd() == between.size() && isIdentifierChar(t.front())) {
            if (!encodings.contains(t))
                return false;   // a macro's name, not the next literal's prefix
            continue;
        }
        if (!joiners.contains(t))
            return false;
    }
    return true;
}

struct Piece {
    QString text;
    int line = 0;
    qsizetype codeStart = 0;   // where the literal stood in its statement's code
    qsizetype codeEnd = 0;
};

QVector<Literal> joined(const QVector<Piece>& pieces, const QString& code)
{
    QVector<Literal> out;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        if (k > 0 && joins(QStringView(code).mid(pieces[k - 1].codeEnd, piece.codeStart - pieces[k - 1].codeEnd))) {
            Literal& literal = out.last();
            literal.pieces.push_back({literal.text.size(), piece.line});
            literal.text += piece.text;
        } else {
            out.push_back({piece.text, piece.line, {{0, piece.line}}});
        }
    }
    return out;
}

}   // namespace

QVector<Statement> statements(const QString& source)
{
    QVector<Statement> out;
    int line = 1;
    // Line breaks read inside a literal or deleted with a splice, owed to the code: put in at the next
    // white space, so that a splice inside a word or between a literal and its suffix does not cut them.
    int owed = 0;
    Statement current;
    current.line = line;
    QVector<Piece> pieces;
    const qsizetype n = source.size();
    auto at = [&](qsizetype i) { return i < n ? source[i] : QChar(); };
    auto payOwed = [&] {
        current.code += QString(owed, QLatin1Char('\n'));
        owed = 0;
    };
    auto finish = [&] {
        payOwed();
        current.literals = joined(pieces, current.code);
        if (!current.literals.isEmpty() || !current.code.trimmed().isEmpty())
            out << current;
        current = Statement();
        current.line = line;
        pieces.clear();
    };
    // The rest of a line, spliced lines included.
    auto skipLine = [&](qsizetype& i) {
        while (i < n && source[i] != QLatin1Char('\n')) {
            if (const qsizetype splice = spliceAt(source, i)) {
                i += splice;
                ++line;
                ++owed;
            } else {
                ++i;
            }
        }
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (const qsizetype splice = spliceAt(source, i)) {
            i += splice;
            ++line;
            ++owed;
        } else if (c == QLatin1Char('\n')) {
            ++line;
            payOwed();
            current.code += c;
            ++i;
        } else if (c == QLatin1Char('#') && isIncludeLine(source, i)) {
            skipLine(i);   // a header's name is no SQL text
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            skipLine(i);
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            payOwed();
            for (i += 2; i < n && !(source[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')); ++i)
                if (source[i] == QLatin1Char('\n')) {
                    ++line;
                    current.code += QLatin1Char('\n');
                }
            i += 2;
        } else if (c == QLatin1Char('"')) {
            qsizetype p = i;
            while (p > 0 && isIdentifierChar(source[p - 1]))
                --p;
            const QStringView prefix = QStringView(source).mid(p, i - p);
            Piece piece{{}, line, current.code.size(), 0};
            if (prefix == u"R" || prefix == u"uR" || prefix == u"UR" || prefix == u"LR" || prefix == u"u8R") {
                // Kept as written: the compiler undoes its splices, and it has no escapes.
                const qsizetype open = source.indexOf(QLatin1Char('('), i + 1);
                if (open < 0)
                    break;   // not a raw string after all: the file ends here for this scan
                const QString closing = QLatin1Char(')') + source.mid(i + 1, open - i - 1) + QLatin1Char('"');
                qsizetype end = source.indexOf(closing, open + 1);
                if (end < 0)
                    end = n;
                piece.text = source.mid(open + 1, end - open - 1);
                const int breaks = int(piece.text.count(QLatin1Char('\n')));
                line += breaks;
                owed += breaks;
                i = end + closing.size();
            } else {
                QString body;
                bool escaped = false;
                for (++i; i < n;) {
                    if (const qsizetype splice = spliceAt(source, i)) {
                        i += splice;
                        ++line;
                        ++owed;
                        continue;
                    }
                    const QChar d = source[i];
                    if (d == QLatin1Char('\n') || (d == QLatin1Char('"') && !escaped))
                        break;
                    escaped = !escaped && d == QLatin1Char('\\');
                    body += d;
                    ++i;
                }
                if (at(i) == QLatin1Char('"'))
                    ++i;
                piece.text = decoded(body, encodingOf(prefix));
            }
            piece.codeEnd = current.code.size();
            pieces << piece;
        } else if (c == QLatin1Char('\'') && !(i > 0 && source[i - 1].isDigit())) {
            // A character literal ('"' must not open a string); after a digit it separates digits.
            // It stays in the code as '' so that no two literals around it read as one text.
            for (++i; i < n && source[i] != QLatin1Char('\'') && source[i] != QLatin1Char('\n'); ++i)
                if (source[i] == QLatin1Char('\\'))
                    ++i;
            ++i;
            current.code += QStringLiteral("''");
        } else {
            if (c.isSpace())
                payOwed();
            current.code += c;
            ++i;
            if (c == QLatin1Char(';'))
                finish();
        }
    }
    finish();
    return out;
}

QVector<TypeDefinition> typeDefinitions(const QString& source)
{
    QString code;
    for (const Statement& s : statements(source))
        code += s.code;
    QVector<TypeDefinition> out;
    QVector<Opened> scopes;
    QVector<Token> head;
    for (const Token& t : tokens(code)) {
        if (t.text == QLatin1String(";") || t.text == QLatin1String("}")) {
            if (t.text == QLatin1String("}") && !scopes.isEmpty())
                scopes.removeLast();
            head.clear();
            continue;
        }
        if (t.text != QLatin1String("{")) {
            head << t;
            continue;
        }
        const Opened open = opened(head);
        head.clear();
        const bool namespaceScope = std::all_of(scopes.cbegin(), scopes.cend(), [](const Opened& o) {
            return o.scope == Scope::Namespace || o.scope == Scope::Linkage;
        });
        if (open.scope == Scope::Type && !open.name.isEmpty() && namespaceScope) {
            QStringList path;
            for (const Opened& o : scopes)
                if (o.scope == Scope::Namespace)
                    path << o.name;
            path << open.name;
            out.push_back({path.join(QLatin1String("::")), open.line});
        }
        scopes << open;
    }
    return out;
}

namespace {

struct Defined {
    QString file;
    int line = 0;
};

// Whether two files can be linked into one program: every program holds the whole of src/, a test
// program one folder of tests/ (with its ui/) and the shared support; a test header may be
// included from any test.
bool mayMeet(const QString& a, const QString& b)
{
    const auto folder = [](const QString& path) { return path.section(QLatin1Char('/'), 0, 1); };
    const auto everywhere = [&folder](const QString& path) {
        return path.startsWith(QLatin1String("src/")) || path.endsWith(QLatin1String(".h"))
            || folder(path) == QLatin1String("tests/support");
    };
    return everywhere(a) || everywhere(b) || folder(a) == folder(b);
}

// A type's inline members (a constructor, a destructor the compiler writes) are emitted by every
// file that uses them and the linker keeps one copy for the whole program, so two definitions of
// one name in one program make one of them run the other's code.
void checkTypeNames(const QString& root, const QStringList& paths, Report& report)
{
    QMap<QString, QVector<Defined>> defined;
    for (const QString& path : paths) {
        bool ok = false;
        const QString text = readText(root + QLatin1Char('/') + path, &ok);
        if (!ok) {
            report.problems << path + QStringLiteral(" cannot be read");
            continue;
        }
        for (const TypeDefinition& t : typeDefinitions(text))
            defined[t.name].push_back({path, t.line});
    }
    for (auto it = defined.cbegin(); it != defined.cend(); ++it) {
        const QVector<Defined>& places = it.value();
        for (qsizetype later = 1; later < places.size(); ++later) {
            const auto earlier = std::find_if(places.cbegin(), places.cbegin() + later, [&](const Defined& d) {
                return d.file != places[later].file && mayMeet(d.file, places[later].file);
            });
            if (earlier == places.cbegin() + later)
                continue;
            report.violations.push_back(
                {TypeName, places[later].file, places[later].line, it.key(),
                 QStringLiteral("%1 is also defined at %2:%3; one program would hold two types of one name "
                                "(rename one, or put it in its area's namespace)")
                     .arg(it.key(), earlier->file)
                     .arg(earlier->line)});
        }
    }
}

QStringList sourcesUnder(const QString& root, const QString& folder)
{
    QStringList paths;
    QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

}   // namespace

Report scan(const QString& root)
{
    Report report;
    bool ok = false;
    const QString architecture = readText(root + QStringLiteral("/docs/architecture.md"), &ok);
    if (!ok)
        report.problems << QStringLiteral("docs/architecture.md cannot be read");
    report.rules.areas = readAreaOrder(architecture);
    report.rules.owners = readTableOwners(architecture);
    if (report.rules.areas.isEmpty())
        report.problems << QStringLiteral("docs/architecture.md: no \"Order of areas\" list in a ``` block");
    if (report.rules.owners.isEmpty())
        report.problems << QStringLiteral("docs/architecture.md: no \"Table owners\" table");
    const QString tables = readText(root + QStringLiteral("/src/platform/tables.h"), &ok);
    if (!ok)
        report.problems << QStringLiteral("src/platform/tables.h cannot be read");
    report.rules.tableConstants = readTableConstants(tables);
    if (QFile::exists(root + QStringLiteral("/src/CMakeLists.txt"))) {
        report.rules.builtAreas = readBuiltAreas(readText(root + QStringLiteral("/src/CMakeLists.txt"), &ok));
        QStringList documented = report.rules.areas;
        documented.removeAll(QStringLiteral("app"));   // built after every area, on its own line
        if (report.rules.builtAreas != documented)
            report.problems << QStringLiteral("src/CMakeLists.txt: LUMO_AREAS (%1) is not the order of areas of "
                                              "docs/architecture.md (%2)")
                                   .arg(report.rules.builtAreas.join(QLatin1Char(' ')), documented.join(QLatin1Char(' ')));
    }

    // Three more places write the order of areas: the area paragraphs of the architecture (every
    // area, once), the window libraries the program links and the tests' executables. Each keeps it.
    const auto checkOrder = [&](const QString& file, const QVector<Listed>& listed, bool every) {
        int last = -1;
        for (const Listed& l : listed) {
            const int rank = report.rules.areas.indexOf(l.area);
            if (rank < 0 || rank <= last)
                report.violations.push_back({AreaOrder, file, l.line, l.area,
                                             rank < 0 ? QStringLiteral("%1 is not in the order of areas").arg(l.area)
                                                      : QStringLiteral("%1 comes after %2 in the order of areas, or twice")
                                                            .arg(report.rules.areas.value(last), l.area)});
            last = std::max(last, rank);
        }
        if (!every)
            return;
        QStringList named;
        for (const Listed& l : listed)
            named << l.area;
        for (const QString& area : report.rules.areas)
            if (!named.contains(area))
                report.violations.push_back({AreaOrder, file, 0, area, QStringLiteral("%1 has no paragraph").arg(area)});
    };
    const QVector<Listed> headings = areaHeadings(architecture);
    if (headings.isEmpty())
        report.problems << QStringLiteral("docs/architecture.md: no \"Areas\" section with a ### `src/<area>/` heading per area");
    else
        checkOrder(QStringLiteral("docs/architecture.md"), headings, true);
    for (const QString& file : {QStringLiteral("src/app/CMakeLists.txt"), QStringLiteral("tests/CMakeLists.txt")}) {
        if (!QFile::exists(root + QLatin1Char('/') + file))
            continue;
        const QVector<Listed> listed = listedAreas(readText(root + QLatin1Char('/') + file, &ok));
        if (listed.isEmpty())
            report.problems << file + QStringLiteral(": no list of areas (foreach(area …) or lumo_test_area) found");
        else
            checkOrder(file, listed, false);
    }

    const QStringList paths = sourcesUnder(root, QStringLiteral("src"));

    Scanner scanner(report.rules, report.violations);
    for (const QString& path : paths) {
        SourceFile file;
        file.root = root;
        file.path = path;
        const QStringList parts = path.split(QLatin1Char('/'));
        file.area = parts.size() > 2 ? parts[1] : QString();
        file.inUi = parts.size() > 3 && parts[2] == QLatin1String("ui");
        file.text = readText(root + QLatin1Char('/') + path, &ok);
        if (!ok) {
            report.problems << path + QStringLiteral(" cannot be read");
            continue;
        }
        scanner.check(file);
    }
    scanner.checkOwnersOfEveryTable();
    checkTypeNames(root, paths + sourcesUnder(root, QStringLiteral("tests")), report);
    return report;
}

}
