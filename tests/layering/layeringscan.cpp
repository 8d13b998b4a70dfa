/*
 * Checks a source tree against rules written in docs/architecture.md. scan reads the ordered list
 * of areas and the table-owner table from that document, and the table-name constants from
 * src/platform/tables.h, into Rules. It then walks every .h and .cpp under src/ in sorted order
 * and hands each file to one Scanner. The Scanner checks #include lines and, using statements to
 * split code into ';'-ended pieces with their string literals, flags SQL that names a table
 * outside its owning files. Findings go to Report::violations, while unreadable inputs and empty
 * rule sections go to Report::problems without stopping the scan.
 */
#include "layeringscan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace Layering {

namespace {

// *ok is always set, so the caller can tell an unreadable file from an empty one; on failure the
// text is empty, otherwise it is the content decoded as UTF-8.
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
    // Lines count from the "## " heading whose text, trimmed, equals heading; a "### " heading
    // does not start with "## " and stays inside. If no heading matches, the list is empty.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) {
            // A second "## " heading ends the section, so only the first matching section is
            // returned.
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

// Chinese characters count as letters here, so a Chinese table name directly followed by another
// Chinese character is not a whole word.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A table's name counts only as a whole word: "学生" is not named by "学生课表".
bool containsWord(const QString& text, const QString& word)
{
    // Every occurrence is tried, stepping one past the last start. Example: 学生 in "学生课表 学生" first
    // hits at 0 with 课 after it, then at 5, bounded by a space and the end, so the result is true.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isIdentifierChar(text[at - 1])) && (end >= text.size() || !isIdentifierChar(text[end])))
            return true;
    }
    return false;
}

// Whether the "#" at `at` opens an #include line.
bool isIncludeLine(const QString& source, qsizetype at)
{
    // Only whitespace may stand between the line start and '#', and only spaces or tabs between
    // '#' and "include". So "  #  include" counts, but "x #include" or "#define" does not.
    for (qsizetype p = at - 1; p >= 0 && source[p] != QLatin1Char('\n'); --p)
        if (!source[p].isSpace())
            return false;
    qsizetype p = at + 1;
    while (p < source.size() && (source[p] == QLatin1Char(' ') || source[p] == QLatin1Char('\t')))
        ++p;
    return QStringView(source).mid(p).startsWith(u"include");
}

// Any of these words, whole and in any case, makes a literal SQL; so an English message containing
// "from" also marks its statement for the table check.
bool holdsSqlKeyword(const QString& text)
{
    static const QRegularExpression keyword(QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|FROM|INTO|JOIN|TABLE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return keyword.match(text).hasMatch();
}

// A header is a window header if it is one of the three module names or a path inside one, e.g.
// QtWidgets/QLabel, or a bare name found among windowHeaders, the file names gathered by
// headersIn.
bool isWindowHeader(const QString& header, const QSet<QString>& windowHeaders)
{
    for (const char* module : {"QtGui", "QtWidgets", "QtPrintSupport"}) {
        const QString name = QLatin1String(module);
        if (header == name || header.startsWith(name + QLatin1Char('/')))
            return true;
    }
    return !header.contains(QLatin1Char('/')) && windowHeaders.contains(header);
}

// One file under src/. scan derives area and inUi from its path, e.g. src/layering/ui/x.cpp gives
// area layering and inUi true.
struct SourceFile {
    QString path;    // relative to the root
    QString area;    // the folder under src/, empty for a file directly in src/
    bool inUi = false;
    QString text;
};

// Holds references to the rules, the window header names and the output vector, so all of them
// must outlive it. Each check call appends that file's findings in order.
class Scanner {
public:
    Scanner(const Rules& rules, const QSet<QString>& windowHeaders, QVector<Violation>& out)
        : m_rules(rules), m_windowHeaders(windowHeaders), m_out(out)
    {
        // Only the keys of owners are searched for in SQL literals.
        for (auto it = rules.owners.cbegin(); it != rules.owners.cend(); ++it)
            m_ownedTables << it.key();
    }

    void check(const SourceFile& file)
    {
        // rank is the area's index in the order of areas. It is -1 for an unlisted area and for
        // files directly in src/, because readAreaOrder never stores an empty line. An unlisted
        // area is reported once per file, and its includes are still checked with rank -1, which
        // skips the order check.
        const int rank = m_rules.areas.indexOf(file.area);
        if (!file.area.isEmpty() && rank < 0)
            add(UnlistedArea, file, 0, file.area,
                QStringLiteral("src/%1/ is not in the order of areas of docs/architecture.md").arg(file.area));
        checkIncludes(file, rank);
        checkSql(file);
    }

private:
    // line is 1-based; 0 marks a finding about the whole file.
    void add(const QString& rule, const SourceFile& file, int line, const QString& subject, const QString& detail)
    {
        m_out.push_back({rule, file.path, line, subject, detail});
    }

    void checkIncludes(const SourceFile& file, int rank)
    {
        // Capture 1 is the opening '<' or '"', which chooses between the system check and the area
        // check; capture 2 is the header name.
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
        const QStringList lines = file.text.split(QLatin1Char('\n'));
        // i + 1 gives the same 1-based line numbers that statements counts.
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = include.match(lines[i]);
            if (!m.hasMatch())
                continue;
            const QString header = m.captured(2).trimmed();
            if (m.captured(1) == QLatin1String("<"))
                checkSystemInclude(file, i + 1, header);
            else
                checkAreaInclude(file, i + 1, header, rank);
        }
    }

    void checkSystemInclude(const SourceFile& file, int line, const QString& header)
    {
        // Files under a ui/ folder, the whole widgets area and app/main.cpp may include any
        // header, so nothing is checked for them.
        if (file.inUi || file.area == QLatin1String("widgets") || file.path == QLatin1String("src/app/main.cpp"))
            return;
        if (isWindowHeader(header, m_windowHeaders))
            add(WindowHeader, file, line, header,
                QStringLiteral("<%1> is a Qt Gui or Widgets header, allowed only under ui/, widgets/ and in "
                               "app/main.cpp")
                    .arg(header));
    }

    void checkAreaInclude(const SourceFile& file, int line, const QString& header, int rank)
    {
        const QStringList parts = header.split(QLatin1Char('/'));
        // "scanner.h" has one part and is a neighbour; in "platform/database.h" the first part
        // names the area.
        if (parts.size() < 2)
            return;   // a file beside the includer, not another area
        const QString& target = parts[0];
        const int targetRank = m_rules.areas.indexOf(target);
        // Quoted headers whose first folder is not a listed area are ignored.
        if (targetRank < 0)
            return;
        // Including an area with a larger index is reported. Example: with the areas app,
        // layering, platform, a layering file (rank 1) may include "app/x.h" (rank 0), but
        // "platform/x.h" (rank 2) is reported.
        if (rank >= 0 && targetRank > rank)
            add(IncludeOrder, file, line, header,
                QStringLiteral("\"%1\": %2 is below %3 in the order of areas").arg(header, target, file.area));
        // widgets/ headers may come only from a ui/ folder or from the widgets area itself.
        if (target == QLatin1String("widgets") && !file.inUi && file.area != target)
            add(IncludeWidgets, file, line, header,
                QStringLiteral("\"%1\": widgets/ is included only from ui/ folders").arg(header));
        // More than two parts means a header in a subfolder, e.g. "layering/ui/panel.h". An area
        // may include its own ui/, but another area's ui/ may be included only from app.
        if (parts.size() > 2 && parts[1] == QLatin1String("ui") && target != file.area
            && file.area != QLatin1String("app"))
            add(IncludeUi, file, line, header,
                QStringLiteral("\"%1\": only app includes another area's ui/").arg(header));
    }

    bool mayName(const SourceFile& file, const QString& table) const
    {
        static const QStringList everyTable{QStringLiteral("src/platform/schema.cpp"),
                                            QStringLiteral("src/platform/database.cpp")};
        // Owners are compared with the root-relative path exactly as written in the document's
        // backquotes.
        return everyTable.contains(file.path) || m_rules.owners.value(table).contains(file.path);
    }

    void checkSql(const SourceFile& file)
    {
        // Matches uses such as Tables::X in the code outside literals and comments; X is looked up
        // in tableConstants.
        static const QRegularExpression constant(QStringLiteral("\\bTables::(\\w+)"));
        for (const Statement& statement : statements(file.text)) {
            // A statement is checked only if at least one literal holds an SQL keyword. Its table
            // names may then appear in any of its literals, e.g. in a string joined to the query.
            const bool isSql = std::any_of(statement.literals.cbegin(), statement.literals.cend(),
                                           [](const Literal& l) { return holdsSqlKeyword(l.text); });
            if (!isSql)
                continue;
            QSet<QString> named;   // one finding per table and statement
            for (const Literal& literal : statement.literals)
                for (const QString& table : m_ownedTables)
                    if (!named.contains(table) && containsWord(literal.text, table) && !mayName(file, table)) {
                        named << table;
                        // The finding carries the line of the literal that first names the table.
                        add(SqlOutsideOwner, file, literal.line, table,
                            QStringLiteral("SQL names %1, whose owner is %2")
                                .arg(table, m_rules.owners.value(table).join(QStringLiteral(", "))));
                    }
            for (auto it = constant.globalMatch(statement.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString table = m_rules.tableConstants.value(m.captured(1));
                // Unknown constants, tables without an owner, tables already reported for this
                // statement through a literal, and files allowed to name the table are skipped.
                if (table.isEmpty() || !m_rules.owners.contains(table) || named.contains(table) || mayName(file, table))
                    continue;
                named << table;
                // Line = the statement's first line + the newlines before the match. The code
                // keeps every newline, including those inside comments and literals, so the count
                // matches the file.
                const int line = statement.line + int(QStringView(statement.code).left(m.capturedStart()).count(QLatin1Char('\n')));
                add(SqlOutsideOwner, file, line, table,
                    QStringLiteral("SQL names %1 (Tables::%2), whose owner is %3")
                        .arg(table, m.captured(1), m_rules.owners.value(table).join(QStringLiteral(", "))));
            }
        }
    }

    const Rules& m_rules;
    const QSet<QString>& m_windowHeaders;
    QVector<Violation>& m_out;
    QStringList m_ownedTables;
};

}   // namespace

QString Violation::describe() const
{
    // Formats a finding as file:line: rule: detail.
    return QStringLiteral("%1:%2: %3: %4").arg(file).arg(line).arg(rule, detail);
}

QSet<QString> headersIn(const QStringList& moduleFolders)
{
    // Only the bare file names directly in each folder are collected; subfolders are not entered,
    // and a missing folder adds nothing.
    QSet<QString> names;
    for (const QString& folder : moduleFolders)
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            names << name;
    return names;
}

QStringList readAreaOrder(const QString& architectureText)
{
    QStringList areas;
    bool fenced = false;
    // Only the non-empty lines between ``` fences in the "Order of areas" section are taken,
    // trimmed, one area per line, in document order. Text outside the fences is ignored, and each
    // further fenced block adds its lines too.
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
    // A row "| `学生`、`班级` | `src/a/x.cpp`, `src/a/y.cpp` |" splits into "", the tables, the files
    // and "". It gives both tables the two backquoted files. A table named on several rows
    // collects the files of all of them.
    for (const QString& line : section(architectureText, u"Table owners")) {
        if (!line.trimmed().startsWith(QLatin1Char('|')))
            continue;
        const QStringList cells = line.trimmed().split(QLatin1Char('|'));
        // Rows with fewer than four cells lack a files cell and are skipped.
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
    // Any name = "text", with or without QStringLiteral( and a u prefix, maps the name to the
    // text. Example: const QString Students = QStringLiteral("学生") gives Students → 学生. A later
    // definition of the same name replaces the earlier one.
    static const QRegularExpression definition(
        QStringLiteral("\\b(\\w+)\\s*=\\s*(?:QStringLiteral\\s*\\(\\s*)?u?\"([^\"]+)\""));
    QHash<QString, QString> constants;
    for (auto it = definition.globalMatch(tablesHeaderText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        constants.insert(m.captured(1), m.captured(2));
    }
    return constants;
}

// Splits source at each ';' outside literals, comments and character literals. Each statement
// keeps its code without literals or comments but with every newline, its first line, and its
// literals with their starting lines.
QVector<Statement> statements(const QString& source)
{
    QVector<Statement> out;
    // Counts from 1 and rises at every newline passed, including those inside block comments and
    // raw literals.
    int line = 1;
    Statement current;
    current.line = line;
    const qsizetype n = source.size();
    // Past the end this returns a null QChar, so the i + 1 lookahead needs no bounds check.
    auto at = [&](qsizetype i) { return i < n ? source[i] : QChar(); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            current.code += c;
            ++i;
        } else if (c == QLatin1Char('#') && isIncludeLine(source, i)) {
            while (i < n && source[i] != QLatin1Char('\n'))   // a header's name is no SQL text
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            // The comment is skipped up to, not including, its newline, so the newline branch
            // still counts the line.
            while (i < n && source[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            for (i += 2; i < n && !(source[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')); ++i)
                if (source[i] == QLatin1Char('\n')) {
                    ++line;
                    current.code += QLatin1Char('\n');
                }
            i += 2;
        } else if (c == QLatin1Char('"')) {
            qsizetype p = i;
            // The identifier characters right before the quote form the prefix. Only raw prefixes
            // take the raw branch; any other, such as u or L, is read as an ordinary literal.
            while (p > 0 && isIdentifierChar(source[p - 1]))
                --p;
            const QStringView prefix = QStringView(source).mid(p, i - p);
            Literal literal{{}, line};
            if (prefix == u"R" || prefix == u"uR" || prefix == u"UR" || prefix == u"LR" || prefix == u"u8R") {
                const qsizetype open = source.indexOf(QLatin1Char('('), i + 1);
                if (open < 0)
                    break;   // not a raw string after all: the file ends here for this scan
                // The delimiter is the text between the quote and '('. Example: R"x(a)"b)x" has
                // closing )x" and text a)"b.
                const QString closing = QLatin1Char(')') + source.mid(i + 1, open - i - 1) + QLatin1Char('"');
                qsizetype end = source.indexOf(closing, open + 1);
                // An unclosed raw literal runs to the end of the file.
                if (end < 0)
                    end = n;
                literal.text = source.mid(open + 1, end - open - 1);
                i = end + closing.size();
            } else {
                // An ordinary literal ends at its closing quote or at a newline. An escape adds
                // the escaped character itself, so \" stays in the text and \n is kept as the
                // letter n.
                for (++i; i < n && source[i] != QLatin1Char('"') && source[i] != QLatin1Char('\n'); ++i) {
                    if (source[i] == QLatin1Char('\\') && i + 1 < n)
                        literal.text += source[++i];
                    else
                        literal.text += source[i];
                }
                ++i;
            }
            // Only raw literals can hold newlines. These are added to line, and as blank lines to
            // code, so later line numbers and the match lines in checkSql stay right.
            const int breaks = int(literal.text.count(QLatin1Char('\n')));
            line += breaks;
            current.code += QString(breaks, QLatin1Char('\n'));
            current.literals << literal;
        } else if (c == QLatin1Char('\'') && !(i > 0 && source[i - 1].isDigit())) {
            // A character literal ('"' must not open a string); after a digit it separates digits.
            for (++i; i < n && source[i] != QLatin1Char('\'') && source[i] != QLatin1Char('\n'); ++i)
                if (source[i] == QLatin1Char('\\'))
                    ++i;
            // Steps over the closing quote; a character literal goes into neither the code nor the
            // literals.
            ++i;
        } else {
            current.code += c;
            ++i;
            // The ';' stays in the finished statement, and the next statement starts on the
            // current line.
            if (c == QLatin1Char(';')) {
                if (!current.literals.isEmpty() || !current.code.trimmed().isEmpty())
                    out << current;
                current = Statement();
                current.line = line;
            }
        }
    }
    // Text after the last ';', such as a closing brace, forms a final statement.
    if (!current.literals.isEmpty() || !current.code.trimmed().isEmpty())
        out << current;
    return out;
}

Report scan(const QString& root, const QSet<QString>& windowHeaders)
{
    Report report;
    bool ok = false;
    const QString architecture = readText(root + QStringLiteral("/docs/architecture.md"), &ok);
    // Problems are recorded and the scan goes on with whatever rules were read; an unreadable
    // document leaves areas and owners empty, so both are also reported as missing.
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

    QStringList paths;
    // Paths become root-relative, e.g. src/layering/scan.cpp, and are sorted so that findings come
    // out in a stable order.
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();

    Scanner scanner(report.rules, windowHeaders, report.violations);
    for (const QString& path : paths) {
        SourceFile file;
        file.path = path;
        const QStringList parts = path.split(QLatin1Char('/'));
        // parts[0] is src, so src/main.cpp has no area while src/app/main.cpp has area app.
        file.area = parts.size() > 2 ? parts[1] : QString();
        // True only for src/<area>/ui/..., not for a ui/ deeper down.
        file.inUi = parts.size() > 3 && parts[2] == QLatin1String("ui");
        file.text = readText(root + QLatin1Char('/') + path, &ok);
        if (!ok) {
            report.problems << path + QStringLiteral(" cannot be read");
            continue;
        }
        scanner.check(file);
    }
    return report;
}

}
