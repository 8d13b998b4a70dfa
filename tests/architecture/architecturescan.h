#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// Reads the documented layering of the source tree (the order of areas and the table owners in
// docs/architecture.md, the table constants of src/platform/tables.h) and finds every place under
// src/ that breaks what the build cannot hold. The build holds the includes: a target reaches only
// the headers of the libraries it links, and a logic library no header of a Qt window module. What
// is left to a reading of the text is where SQL runs, on which table, and the few rules below.
// Used by the build's architecture test; a library so that its own tests can run it on small
// planted trees.
namespace Architecture {

// Rule names, as they appear in messages and in the list of known violations.
inline const QString IncludeClimb = QStringLiteral("include-climb");       // "../", or a path the text does not write
inline const QString SqlOutsideOwner = QStringLiteral("sql-outside-owner"); // SQL on another file's table
inline const QString UnlistedArea = QStringLiteral("unlisted-area");       // a folder the order does not name
inline const QString SqlOutsideOwners = QStringLiteral("sql-text-outside-owners"); // SQL in a file that owns no table
inline const QString TableDoorOutsideOwner = QStringLiteral("table-door-outside-owner"); // TableRows/emptyTables outside owners
inline const QString TableFromValue = QStringLiteral("table-from-value");  // SQL whose table comes from a variable
inline const QString TablesNamespace = QStringLiteral("tables-namespace"); // using namespace Tables
inline const QString UnownedTable = QStringLiteral("unowned-table");       // a table of tables.h with no owner
inline const QString DialogsInLogic = QStringLiteral("dialogs-in-logic");  // logic reaching the Dialogs door
inline const QString AnnounceOutsideOwner = QStringLiteral("announce-outside-owner"); // a commit announced by a non-owner
inline const QString AreaOrder = QStringLiteral("area-order");             // another list of areas out of the order
inline const QString TypeName = QStringLiteral("type-name");               // one type name defined in two files

struct Violation {
    QString rule;
    QString file;      // relative to the root, "src/division/x.cpp"
    int line = 0;
    QString subject;   // the included header, or the table
    QString detail;

    // What the list of known violations holds: no line number, so an edit above it does not matter.
    QString key() const { return rule + QLatin1Char(' ') + file + QLatin1Char(' ') + subject; }
    QString describe() const;
};

struct Rules {
    QStringList areas;                       // lowest first
    QHash<QString, QStringList> owners;      // table -> owning files, relative to the root
    QHash<QString, QString> tableConstants;  // "Teachers" (Tables::Teachers) -> "教师表"
    QStringList builtAreas;                  // src/CMakeLists.txt's LUMO_AREAS, when the tree has one
};

struct Report {
    Rules rules;
    QStringList problems;   // what could not be read (the order, the owners, a file): the scan is not to be trusted
    QVector<Violation> violations;
};

// Scans root/src against root/docs/architecture.md and root/src/platform/tables.h, and the types
// of root/src and root/tests for one name defined twice in one program.
Report scan(const QString& root);

// Parts of the scan, exposed for the tests.
QStringList readAreaOrder(const QString& architectureText);
QHash<QString, QStringList> readTableOwners(const QString& architectureText);
QHash<QString, QString> readTableConstants(const QString& tablesHeaderText);
QStringList readBuiltAreas(const QString& cmakeText);
// The areas of the "Areas" section, one "### `src/<area>/`" heading each, in the order written.
QStringList readAreaHeadings(const QString& architectureText);
// The areas a CMake file names in `foreach(area …)` lists and lumo_test_area/lumo_test_windows
// calls, in the order written.
QStringList readListedAreas(const QString& cmakeText);

// A string as the program holds it: escapes decoded, and the pieces C++ joins into one text
// (adjacent literals, and literals added with "+" or "%", wrapped in QStringLiteral or the like or
// not) joined. A table's name split into pieces or written in escapes is the name all the same.
struct Literal {
    QString text;
    int line = 0;
    QVector<std::pair<qsizetype, int>> pieces;   // where each piece starts in text, and its line

    int lineAt(qsizetype offset) const;
};
struct Statement {
    QVector<Literal> literals;
    QString code;       // everything outside literals and comments
    int line = 0;       // where it starts
};
// A C++ source cut at each ";" outside literals and comments, lines spliced by a backslash joined.
QVector<Statement> statements(const QString& source);

// A class, struct, union or enum defined at namespace scope, by its name with its namespaces
// ("PlanCells::Row"). Types in an anonymous namespace, a class or a function are left out: they
// have no linkage beyond their own file or are named through their class.
struct TypeDefinition {
    QString name;
    int line = 0;
};
QVector<TypeDefinition> typeDefinitions(const QString& source);

}
