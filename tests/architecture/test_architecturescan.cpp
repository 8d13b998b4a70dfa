/*
 * Tests the architecture scan by building small throwaway source trees and comparing what it
 * reports with what each case expects. A ScratchTree first writes a small architecture document
 * and tables header, so every scan has rules to read. A case then plants one file, or two for type
 * names, and the report's rule, file, subject and line are checked. Cases passing with no finding
 * sit beside the faults in the same tables. Further tests check that a tree with several faults
 * yields all of them, that the documented rules are read as written, and that rules which cannot
 * be read become problems rather than a silent pass.
 */
#include "architecturescan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

const char* const MiniArchitecture = R"(# Architecture

## Order of areas
Lowest first.

```
platform
core
timetable
widgets
basicdata
division
app
```

## Areas
### `src/platform/`
The doors.
### `src/core/`
### `src/timetable/`
### `src/widgets/`
### `src/basicdata/`
### `src/division/`
### `src/app/`

## Table owners
| table | owner |
|---|---|
| 教师表, 年级表 | `src/basicdata/basicdatastorage.cpp` |
| 学生 | `src/basicdata/rosterstorage.cpp` |
| 班级课表 | `src/timetable/timetablestorage.cpp`, `src/timetable/teacherrows.cpp` |
| 学生课表 | `src/timetable/studenttimetablestorage.cpp` |

## Tests
Nothing here is read.
)";

// Only three constants, so 年级表 and 班级课表 are owned without a constant here and no finding may
// follow from that. The unowned-table case overwrites this file with one adding 考位表, which no
// owner row names.
const char* const MiniTables = R"(#pragma once
namespace Tables {
inline const QString Teachers = QStringLiteral("教师表");
inline const QString Students = QStringLiteral("学生");
inline const QString StudentTimetable = QStringLiteral("学生课表");
}
)";

// The same architecture with two area paragraphs in the wrong order, and with one missing.
std::string withParagraphs(const std::string& from, const std::string& to)
{
    std::string text = MiniArchitecture;
    // The text must contain from: if find returns npos, std::string::replace throws
    // std::out_of_range. Only the first occurrence is replaced.
    text.replace(text.find(from), from.size(), to);
    return text;
}
const std::string SwappedParagraphs =
    withParagraphs("### `src/basicdata/`\n### `src/division/`\n", "### `src/division/`\n### `src/basicdata/`\n");
const std::string MissingParagraph = withParagraphs("### `src/widgets/`\n", "");

// A scratch source tree: the documented rules and the files a case plants.
class ScratchTree {
public:
    // Writes both rule files at once, so a case only plants what it tests. A case that writes
    // docs/architecture.md or src/platform/tables.h replaces these, because write truncates.
    ScratchTree(const char* architecture = MiniArchitecture)
    {
        write(QStringLiteral("docs/architecture.md"), QString::fromUtf8(architecture));
        write(QStringLiteral("src/platform/tables.h"), QString::fromUtf8(MiniTables));
    }
    // Takes a path relative to the tree's root with forward slashes, and creates any missing
    // folders first so a case can plant deep paths such as src/division/ui/.
    void write(const QString& path, const QString& text)
    {
        const QString full = m_dir.path() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        // A fatal assertion in a void helper returns only from this helper; the calling test goes
        // on and fails on what is missing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // Reads the tree afresh each time, so a file rewritten between two calls is seen by the
    // second.
    Architecture::Report scan() const
    {
        return Architecture::scan(m_dir.path());
    }

private:
    // Each case builds its own tree, so planted files never carry over. QTemporaryDir removes the
    // folder when the tree is destroyed.
    QTemporaryDir m_dir;
};

// Builds the failure message: unreadable rules first, then one line per violation, so a failing
// case shows everything the scan found.
std::string describe(const Architecture::Report& report)
{
    QStringList lines = report.problems;
    for (const Architecture::Violation& v : report.violations)
        lines << v.describe();
    return lines.join(QLatin1Char('\n')).toStdString();
}

// One planted file and the single finding expected from it, or none.
struct Planted {
    const char* name;
    const char* path;
    const char* text;
    QString rule;       // empty: the file must pass
    // The expected Violation::subject: a header as written, a table's name, or a fixed word such
    // as "SQL", "TableRows", "emptyTables", "announce" or "Tables".
    const char* subject;
    // The 1-based line in the planted text where the finding is reported. Findings about a folder,
    // a missing heading or an unowned table have no line and expect 0.
    int line;
};

const Planted Cases[] = {
    {"stray SQL on an owned table", "src/division/reader.cpp",
     "void f(Q& q)\n{\n    q.prepare(u\"SELECT 教师名 FROM 教师表 WHERE 年级 = ?\"_s);\n}\n", Architecture::SqlOutsideOwner,
     "教师表", 3},
    {"lower-case SQL", "src/division/limits.cpp",
     "bool f() { return execute(db, u\"update 年级表 set 名称 = ? where rowid = ?\"_s, {a, b}); }\n",
     Architecture::SqlOutsideOwner, "年级表", 1},
    {"table constant in SQL outside its owner", "src/division/roster.cpp",
     "#include \"platform/tables.h\"\n\nauto rows()\n{\n    return selectRows(db,\n        u\"SELECT * FROM \"_s\n"
     "        + SqlIdentifier::quote(Tables::Students));\n}\n",
     Architecture::SqlOutsideOwner, "学生", 7},
    {"SQL over several literals", "src/division/plan.cpp",
     "const QString sql = u\"SELECT 姓名, 学号 \"\n                    u\"FROM 学生 \"\n"
     "                    u\"WHERE 班级 = ?\"_s;\n",
     Architecture::SqlOutsideOwner, "学生", 2},
    {"SQL in a raw literal over several lines", "src/division/raw.cpp",
     "// header\nconst char* sql = R\"x(SELECT 姓名\n  FROM 学生\n  WHERE 班级 = ?)x\";\n", Architecture::SqlOutsideOwner,
     "学生", 2},
    {"the other owner's table in an owner of two files", "src/timetable/studentrows.cpp",
     "auto s = u\"DELETE FROM 班级课表 WHERE 班级 = ?\"_s;\n", Architecture::SqlOutsideOwner, "班级课表", 1},
    {"a folder the order does not name", "src/unitplan/plan.cpp", "int x;\n", Architecture::UnlistedArea, "unitplan", 0},
    {"SQL text in a file that owns no table", "src/division/ui/editor.cpp",
     "void f()\n{\n    m_model->select(u\"SELECT 1\"_s);\n}\n", Architecture::SqlOutsideOwners, "SQL", 3},
    {"a table name kept in a variable for the SQL of another statement", "src/division/roster.cpp",
     "const QString t = Tables::Students;\nauto rows = selectRows(db, u\"select * from \"_s + t);\n",
     Architecture::SqlOutsideOwners, "SQL", 2},
    {"an owner putting another table into its SQL through arg()", "src/basicdata/basicdatastorage.cpp",
     "const QString t = u\"学生\"_s;\nauto sql = u\"SELECT * FROM %1 WHERE 班级 = ?\"_s.arg(t);\n", Architecture::TableFromValue,
     "SQL", 2},
    {"an owner running SQL on whatever table it is passed", "src/basicdata/basicdatastorage.cpp",
     "Result<RowSet> rowsOf(const QString& table)\n{\n    return selectRows(db, u\"DELETE FROM \"_s\n"
     "        + SqlIdentifier::quote(table));\n}\n",
     Architecture::TableFromValue, "SQL", 3},
    {"another table's rows handed out by a file that owns none", "src/division/grid.cpp",
     "auto rows = std::make_unique<TableRows>(db, Tables::Students, notifier);\n", Architecture::TableDoorOutsideOwner,
     "TableRows", 1},
    {"tables emptied by a file that owns none", "src/division/wipe.cpp",
     "Status wipe(Database& db)\n{\n    return db.emptyTables(names(), {});\n}\n", Architecture::TableDoorOutsideOwner,
     "emptyTables", 3},
    {"the table names without their namespace", "src/division/names.cpp",
     "#include \"platform/tables.h\"\nusing namespace Tables;\nconst QString t = Students;\n", Architecture::TablesNamespace,
     "Tables", 2},
    {"the SQL verb held in a variable outside the owners", "src/division/reader.cpp",
     "QString rowsOf(const QString& verb, const QString& t)\n{\n    return verb + u\" FROM \"_s + t;\n}\n",
     Architecture::SqlOutsideOwners, "SQL", 3},
    {"an owner taking a table between quotes from a value", "src/basicdata/basicdatastorage.cpp",
     "auto sql = u\"SELECT * FROM \\\"\"_s + t + u\"\\\"\"_s;\n", Architecture::TableFromValue, "SQL", 1},
    {"an owner taking a table between brackets from a value", "src/basicdata/basicdatastorage.cpp",
     "auto sql = u\"DELETE FROM [\"_s + t + u\"]\"_s;\n", Architecture::TableFromValue, "SQL", 1},
    {"two tables in one literal, one of them from a value", "src/basicdata/basicdatastorage.cpp",
     "auto sql = u\"SELECT * FROM %1 JOIN %2\"_s.arg(Tables::Teachers, t);\n", Architecture::TableFromValue, "SQL",
     1},
    {"another owner's rows handed out by an owner", "src/basicdata/basicdatastorage.cpp",
     "auto rows = std::make_unique<TableRows>(db, Tables::Students, notifier);\n", Architecture::TableDoorOutsideOwner,
     "TableRows", 1},
    {"another owner's table emptied by an owner", "src/basicdata/basicdatastorage.cpp",
     "Status wipe() const\n{\n    return m_db.emptyTables({Tables::Students}, {});\n}\n",
     Architecture::TableDoorOutsideOwner, "emptyTables", 3},
    {"an include climbing out of its folder", "src/division/check.cpp",
     "#include \"../basicdata/ui/teacherpicker.h\"\n", Architecture::IncludeClimb, "../basicdata/ui/teacherpicker.h", 1},
    {"a climbing include spliced over two lines", "src/division/check.cpp",
     "#include \"division/check.h\"\n#include \"..\\\n/scheduling/x.h\"\n", Architecture::IncludeClimb,
     "../scheduling/x.h", 2},
    {"a climb inside a path from src/", "src/core/loader.cpp", "#include <platform/../division/divisiontable.h>\n",
     Architecture::IncludeClimb, "platform/../division/divisiontable.h", 1},
    {"an include a macro names", "src/division/check.cpp", "#define PICKER \"x.h\"\n#  include PICKER\n",
     Architecture::IncludeClimb, "PICKER", 2},
    {"a table name in \\u escapes", "src/division/reader.cpp",
     "auto s = u\"DELETE FROM \\u6559\\u5E08\\u8868 WHERE 年级 = ?\"_s;\n", Architecture::SqlOutsideOwner, "教师表", 1},
    {"a table name in a narrow literal's byte escapes", "src/division/reader.cpp",
     "const char* s = \"SELECT * FROM \\xE5\\xAD\\xA6\\347\\224\\237\";\n", Architecture::SqlOutsideOwner, "学生", 1},
    {"a table name in UTF-16 units and \\U", "src/division/reader.cpp",
     "auto a = u\"UPDATE \\x5E74\\x{7EA7}\\U00008868 SET x = 1\"_s;\n", Architecture::SqlOutsideOwner, "年级表", 1},
    {"a table name by a character's name and a braced \\u", "src/division/reader.cpp",
     "auto b = U\"DELETE FROM \\N{CJK UNIFIED IDEOGRAPH-5B66}\\u{751F}\";\n", Architecture::SqlOutsideOwner, "学生", 1},
    {"a table name split by \"+\"", "src/division/reader.cpp",
     "auto s = u\"SELECT * FROM 教\"_s + u\"师表 WHERE 年级 = ?\"_s;\n", Architecture::SqlOutsideOwner, "教师表", 1},
    {"a table name split over wrapped pieces by \"%\"", "src/division/reader.cpp",
     "auto s = QStringLiteral(\"SELECT * \")\n    % QStringLiteral(\"FROM 学\")\n    % QString(u\"生\"_s);\n",
     Architecture::SqlOutsideOwner, "学生", 2},
    {"a table name in adjacent literals", "src/division/reader.cpp",
     "const char* s = \"SELECT * FROM 学\" \"生\";\n", Architecture::SqlOutsideOwner, "学生", 1},
    {"a table name over a spliced line", "src/division/reader.cpp",
     "// a splice\nconst char* t = \"DELETE FROM 学\\\n生\";\n", Architecture::SqlOutsideOwner, "学生", 2},
    {"logic asking a question", "src/division/check.cpp",
     "#include \"platform/dialogs.h\"\n\nvoid warn(Dialogs& d)\n{\n    d.message(u\"x\"_s);\n}\n",
     Architecture::DialogsInLogic, "platform/dialogs.h", 1},
    {"code of the dialogs' own in a logic folder", "src/platform/dialogs.cpp",
     "#include \"platform/dialogs.h\"\n\nvoid Dialogs::tell() {}\n", Architecture::DialogsInLogic, "platform/dialogs.h", 1},
    {"a commit announced by a file that owns no table", "src/division/apply.cpp",
     "void told(ChangeNotifier* notifier)\n{\n    notifier->announce(DataChange{{Tables::Students}, {}, {}, nullptr});\n}\n",
     Architecture::AnnounceOutsideOwner, "announce", 3},
    {"area paragraphs out of the order", "docs/architecture.md", SwappedParagraphs.c_str(), Architecture::AreaOrder,
     "basicdata", 23},
    {"an area without its paragraph", "docs/architecture.md", MissingParagraph.c_str(), Architecture::AreaOrder,
     "widgets", 0},
    {"the program's window libraries out of the order", "src/app/CMakeLists.txt",
     "set(AREA_UIS)\nforeach(area division\n    basicdata)\nendforeach()\n", Architecture::AreaOrder, "basicdata", 3},
    {"the test executables out of the order", "tests/CMakeLists.txt",
     "lumo_test_area(platform UI platform_ui)\nlumo_test_windows(app core app_ui)\nlumo_test_area(division)\n",
     Architecture::AreaOrder, "division", 3},
    {"a table nobody owns", "src/platform/tables.h",
     "#pragma once\nnamespace Tables {\ninline const QString Teachers = QStringLiteral(\"教师表\");\n"
     "inline const QString Grades = QStringLiteral(\"年级表\");\ninline const QString ExamRooms = QStringLiteral(\"考位表\");\n}\n",
     Architecture::UnownedTable, "考位表", 0},

    {"a table named only in a window's text", "src/division/ui/editor.cpp",
     "void f()\n{\n    m_label->setText(u\"学生\"_s);\n    m_dialogs.message(u\"请先输入 教师表 的教师\"_s);\n"
     "    m_page->setHtml(u\"<table><tr><td>from</td></tr></table>\"_s);\n}\n",
     {}, "", 0},
    {"an owner naming its own table in its SQL", "src/basicdata/basicdatastorage.cpp",
     "auto a = u\"UPDATE \"_s + SqlIdentifier::quote(Tables::Teachers) + u\" SET 年级 = ?\"_s;\n"
     "auto b = u\"SELECT last_insert_rowid()\"_s;\n",
     {}, "", 0},
    {"an owner handing out its own rows", "src/basicdata/basicdatastorage.cpp",
     "auto rows = std::make_unique<TableRows>(db, Tables::Teachers, notifier);\n", {}, "", 0},
    {"the table door's own header", "src/core/tablerows.h", "class TableRows : public RowSource {};\n", {}, "", 0},
    {"an include beside the includer", "src/division/ui/editor.cpp", "#include \"./picker.h\"\n", {}, "", 0},
    {"SQL on a table in its owner", "src/basicdata/basicdatastorage.cpp",
     "auto a = u\"SELECT * FROM 教师表\"_s;\nauto b = u\"INSERT INTO \"_s + quote(Tables::Teachers);\n", {}, "", 0},
    {"the schema creating every table", "src/platform/schema.cpp",
     "auto t = u\"CREATE TABLE 学生 (编号 INTEGER)\"_s;\n", {}, "", 0},
    {"a longer table name holding an owned one", "src/timetable/studenttimetablestorage.cpp",
     "auto t = u\"SELECT * FROM 学生课表 WHERE 学生编号 = ?\"_s;\n", {}, "", 0},
    {"SQL inside comments", "src/division/notes.cpp",
     "// SELECT * FROM 学生;\n/* DELETE FROM 教师表 */\nint x = 0;\n", {}, "", 0},
    {"a quote character before a text", "src/division/ui/quote.cpp",
     "const bool quoted = mode == u\"FROM\"_s && c == '\"';\nm_label->setText(u\"学生\"_s);\n", {}, "", 0},
    {"a header whose name holds a keyword", "src/division/names.cpp",
     "#include \"core/table.h\"\n#include \"division/update.h\"\n\nconst QString title = u\"学生\"_s;\n", {}, "", 0},
    {"an owner of two files", "src/timetable/teacherrows.cpp", "auto s = u\"UPDATE 班级课表 SET 课程 = ?\"_s;\n",
     {}, "", 0},
    {"windows and their own area", "src/division/ui/editor.cpp",
     "#include \"division/ui/picker.h\"\n#include \"division/divisiontable.h\"\n#include \"widgets/weekgrid.h\"\n"
     "#include <QWidget>\n#include <QtWidgets/QTableView>\n",
     {}, "", 0},
    {"the shared widgets", "src/widgets/weekgrid.cpp", "#include \"timetable/slot.h\"\n#include <QPainter>\n", {},
     "", 0},
    {"the program's main", "src/app/main.cpp", "#include \"app/ui/mainwindow.h\"\n#include <QWidget>\n", {}, "",
     0},
    {"the app opening every area's windows", "src/app/ui/catalog.cpp",
     "#include \"division/ui/editor.h\"\n#include \"basicdata/ui/window.h\"\n", {}, "", 0},
    {"an owner announcing its own commit", "src/basicdata/basicdatastorage.cpp",
     "void told()\n{\n    m_notifier->announce(DataChange{{Tables::Teachers}, {}, {}, this});\n}\n", {}, "", 0},
    {"a window asking a question", "src/division/ui/editor.cpp",
     "#include \"platform/dialogs.h\"\n\nvoid warn(Dialogs& d)\n{\n    d.message(u\"x\"_s);\n}\n", {}, "", 0},
    {"an owner joining two of its own tables", "src/basicdata/basicdatastorage.cpp",
     "auto sql = u\"SELECT * FROM %1 JOIN %2\"_s.arg(Tables::Teachers, Tables::Teachers);\n", {}, "", 0},
    {"the lists of areas in the order", "tests/CMakeLists.txt",
     "lumo_test_area(platform UI platform_ui)\nforeach(area core timetable\n  widgets)\n  lumo_test_area(${area})\n"
     "endforeach()\nlumo_test_windows(app core app_ui)\n",
     {}, "", 0},
    {"pieces with a value or a character between them", "src/basicdata/basicdatastorage.cpp",
     "auto a = u\"SELECT * FROM 学\"_s + QString::number(n) + u\"生\"_s;\nauto b = u\"SELECT * FROM 学\"_s + '-' + u\"生\"_s;\n"
     "auto c = u\"SELECT * FROM 学\"_s + f(u\"生\"_s);\n",
     {}, "", 0},
    {"a backslash that is no escape", "src/basicdata/basicdatastorage.cpp",
     "auto a = u\"SELECT * FROM \\\\u5B66\\\\u751F\"_s;\nauto b = uR\"(SELECT * FROM \\u5B66\\u751F)\"_s;\n", {}, "", 0},
    {"logic including areas above it", "src/division/check.cpp",
     "#include \"basicdata/basicdata.h\"\n#include \"platform/tables.h\"\n#include \"localhelper.h\"\n#include <QSqlQuery>\n",
     {}, "", 0},
};

// Plants each case in its own tree and checks its one finding, or that nothing is found.
TEST(ArchitectureScan, EachPlantedFaultIsFoundAtItsLineAndNothingElse)
{
    for (const Planted& c : Cases) {
        // Failures report which case they belong to.
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        tree.write(QString::fromUtf8(c.path), QString::fromUtf8(c.text));
        const Architecture::Report report = tree.scan();
        // A problem means the rules were not read, so no finding would mean anything. This stops
        // the whole test rather than going on to the next case.
        ASSERT_TRUE(report.problems.isEmpty()) << describe(report);
        // An empty rule marks a case that must pass.
        if (c.rule.isEmpty()) {
            EXPECT_TRUE(report.violations.isEmpty()) << describe(report);
            continue;
        }
        // Every case is tried, however many before it failed.
        EXPECT_EQ(report.violations.size(), 1) << describe(report);
        // Only a single finding can be compared field by field; with none or several, first()
        // would be meaningless or would hide the others.
        if (report.violations.size() != 1)
            continue;
        const Architecture::Violation& v = report.violations.first();
        EXPECT_EQ(v.rule, c.rule);
        EXPECT_EQ(v.file, QString::fromUtf8(c.path));
        EXPECT_EQ(v.subject, QString::fromUtf8(c.subject));
        EXPECT_EQ(v.line, c.line);
        // The key joins rule, file and subject with single spaces and no line, the form the list
        // of known violations holds.
        EXPECT_EQ(v.key(), c.rule + QLatin1Char(' ') + QString::fromUtf8(c.path) + QLatin1Char(' ')
                               + QString::fromUtf8(c.subject));
    }
}

// Two files of a tree, each defining what a case plants; the finding, if any, is at the second.
struct PlantedPair {
    // The case's name, shown by SCOPED_TRACE.
    const char* name;
    // Written first; the finding's detail must name this path.
    const char* firstPath;
    const char* first;
    const char* secondPath;
    const char* second;
    const char* subject;   // empty: the pair must pass
    // The line of the type's definition in the second file, counting from 1; 0 where no finding is
    // expected.
    int line;
};

const PlantedPair TypePairs[] = {
    {"one struct name in two areas' headers", "src/basicdata/plancells.h",
     "#pragma once\nstruct CellChange {\n    QVariant value;\n};\n", "src/division/propagation.h",
     "#pragma once\n\n// A change.\nstruct CellChange {\n    QString course;\n};\n", "CellChange", 4},
    {"an interface and a plain struct of one name", "src/division/importquestions.h",
     "class ImportQuestions {\npublic:\n    virtual ~ImportQuestions() = default;\n};\n", "src/widgets/questions.h",
     "struct ImportQuestions\n{\n    QString choose;\n};\n", "ImportQuestions", 1},
    {"a type of a source file outside any namespace", "src/core/a.cpp", "struct Row { QString name; };\n",
     "src/core/b.cpp", "void f();\n\nstruct Row final : public Base {\n    int n;\n};\n", "Row", 3},
    {"an enum and a union of one name", "src/core/kinds.h", "enum class Kind : int { A };\n", "src/timetable/kinds.h",
     "union Kind {\n    int n;\n};\n", "Kind", 1},
    {"a template, whatever its parameters", "src/core/box.h", "template <typename T> struct Box { T t; };\n",
     "src/timetable/box.h", "template <typename T, int N = (2 > 1)>\nclass Box : public Base<T> {\n};\n", "Box", 2},
    {"one name in one named namespace", "src/core/a.h", "namespace PlanCells {\nstruct Row {};\n}\n",
     "src/division/b.h", "namespace Other {\n}\nnamespace PlanCells {\n\nstruct Row {};\n}\n", "PlanCells::Row", 5},
    {"after a macro without its semicolon", "src/core/a.h", "struct Row {};\n", "src/core/b.h",
     "Q_DECLARE_METATYPE(Other)\nstruct Row {};\n", "Row", 2},
    {"a test's fixture named as a type of the program", "src/core/row.h", "struct Row {};\n",
     "tests/core/test_row.cpp", "struct Row { int n; };\nTEST(Row, Is) {}\n", "Row", 1},
    {"two tests of one program", "tests/division/test_a.cpp", "struct Fixture { int n; };\n",
     "tests/division/ui/test_b.cpp", "struct Fixture { QString s; };\n", "Fixture", 1},

    {"two types in anonymous namespaces", "src/core/a.cpp", "namespace {\nstruct Row { int n; };\n}\n",
     "src/division/b.cpp", "namespace {\n\nstruct Row { QString s; };\n}\n", "", 0},
    {"a declaration and its one definition", "src/division/questions.h", "class Questions;\nenum class Kind : int;\n",
     "src/division/questions.cpp", "class Questions {\n};\nenum class Kind : int { A };\n", "", 0},
    {"one name in two named namespaces", "src/core/a.h", "namespace Plan { struct Row {}; }\n", "src/division/b.h",
     "namespace Division {\nstruct Row {};\n}\n", "", 0},
    {"a nested type and a type of its own", "src/core/a.h", "class Table {\n    struct Row { int n; };\n};\n",
     "src/division/b.h", "struct Row {};\n", "", 0},
    {"a type local to a function", "src/core/a.cpp", "void f()\n{\n    struct Row { int n; };\n}\n", "src/division/b.h",
     "struct Row {};\n", "", 0},
    {"a type named in comments, texts and a function's return", "src/core/a.cpp",
     "// struct Row {\n/* class Row { */\nconst char* t = \"struct Row {\";\nstruct Row* make() { return nullptr; }\n",
     "src/division/b.h", "struct Row {};\n", "", 0},
    {"tests of two programs", "tests/division/test_a.cpp", "struct Fixture { int n; };\n", "tests/unitplan/test_b.cpp",
     "struct Fixture { QString s; };\n", "", 0},
};

// Plants two files per case and expects at most one type-name finding, placed at the second file.
TEST(ArchitectureScan, ATypeNameDefinedTwiceInOneProgramIsFoundAtTheSecond)
{
    for (const PlantedPair& c : TypePairs) {
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        tree.write(QString::fromUtf8(c.firstPath), QString::fromUtf8(c.first));
        tree.write(QString::fromUtf8(c.secondPath), QString::fromUtf8(c.second));
        const Architecture::Report report = tree.scan();
        ASSERT_TRUE(report.problems.isEmpty()) << describe(report);
        // An empty subject string marks a pair that must pass.
        if (!*c.subject) {
            EXPECT_TRUE(report.violations.isEmpty()) << describe(report);
            continue;
        }
        // Unlike the single-file cases, this stops the test at the first pair with the wrong
        // count.
        ASSERT_EQ(report.violations.size(), 1) << describe(report);
        const Architecture::Violation& v = report.violations.first();
        EXPECT_EQ(v.rule, Architecture::TypeName);
        EXPECT_EQ(v.file, QString::fromUtf8(c.secondPath));
        EXPECT_EQ(v.subject, QString::fromUtf8(c.subject));
        EXPECT_EQ(v.line, c.line);
        // The finding points at the second definition and names the first in its detail, so both
        // places can be found.
        EXPECT_TRUE(v.detail.contains(QString::fromUtf8(c.firstPath))) << v.detail.toStdString();
    }
}

// One file holds four faults, and the report must list them all. The <QWidget> include in core is
// not one of them: which headers a target reaches is left to the build.
TEST(ArchitectureScan, EveryFaultOfATreeIsReported)
{
    ScratchTree tree;
    tree.write(QStringLiteral("src/core/a.cpp"),
               QStringLiteral("#include \"../app/ui/mainwindow.h\"\n#include <QWidget>\n"
                              "auto s = u\"DELETE FROM 教师表\"_s; auto t = u\"SELECT 学生 FROM 教师表, 学生\"_s;\n"));
    const Architecture::Report report = tree.scan();
    QStringList keys;
    for (const Architecture::Violation& v : report.violations)
        keys << v.key();
    // Sorted so the comparison does not depend on the order of the report. Duplicates stay, since
    // keys carry no line and the two 教师表 findings have the same key.
    keys.sort();
    // Each statement naming a table is one finding; which headers a target reaches is the build's.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("include-climb src/core/a.cpp ../app/ui/mainwindow.h"),
                                 QStringLiteral("sql-outside-owner src/core/a.cpp 学生"),
                                 QStringLiteral("sql-outside-owner src/core/a.cpp 教师表"),
                                 QStringLiteral("sql-outside-owner src/core/a.cpp 教师表")}))
        << describe(report);
}

// Scans the untouched scratch tree and checks each rule that was read from its text.
TEST(ArchitectureScan, ReadsTheDocumentedRules)
{
    ScratchTree tree;
    const Architecture::Report report = tree.scan();
    EXPECT_EQ(report.rules.areas, (QStringList{QStringLiteral("platform"), QStringLiteral("core"),
                                               QStringLiteral("timetable"), QStringLiteral("widgets"),
                                               QStringLiteral("basicdata"), QStringLiteral("division"),
                                               QStringLiteral("app")}));
    // Five tables in four owner rows: the first row names two tables.
    EXPECT_EQ(report.rules.owners.size(), 5);
    EXPECT_EQ(report.rules.owners.value(QStringLiteral("年级表")),
              QStringList{QStringLiteral("src/basicdata/basicdatastorage.cpp")});
    EXPECT_EQ(report.rules.owners.value(QStringLiteral("班级课表")),
              (QStringList{QStringLiteral("src/timetable/timetablestorage.cpp"),
                           QStringLiteral("src/timetable/teacherrows.cpp")}));
    EXPECT_EQ(report.rules.tableConstants.value(QStringLiteral("Students")), QStringLiteral("学生"));
    // Three constants, the number tables.h defines, not the five owned tables.
    EXPECT_EQ(report.rules.tableConstants.size(), 3);
    // The pieces must be joined across the adjacent literals and the "+", with their escapes
    // decoded, to give the name on the next line.
    EXPECT_EQ(Architecture::readTableConstants(QStringLiteral("inline const QString Teachers = u\"\\u6559\"\n"
                                                               "    u\"\\u5E08\"_s + u\"表\"_s;\n")),
              (QHash<QString, QString>{{QStringLiteral("Teachers"), QStringLiteral("教师表")}}));
    // The area headings, read on their own, must give the same order as the fenced list.
    EXPECT_EQ(Architecture::readAreaHeadings(QString::fromUtf8(MiniArchitecture)), report.rules.areas);
    // Names are taken from lumo_test_area and from foreach(area …) lists; "${area}" and the extra
    // arguments after the first are not areas. foreach(target …) is not a list of areas, and
    // lumo_test_windows adds only its first argument, app. The result is core, timetable, widgets,
    // app.
    EXPECT_EQ(Architecture::readListedAreas(QStringLiteral("lumo_test_area(core)\nforeach(area timetable\n  widgets)\n"
                                                           "  lumo_test_area(${area} UI app_ui)\nendforeach()\n"
                                                           "foreach(target tests_sms)\nlumo_test_windows(app core app_ui)\n")),
              (QStringList{QStringLiteral("core"), QStringLiteral("timetable"), QStringLiteral("widgets"),
                           QStringLiteral("app")}));
}

// A heading renamed or a list reformatted must not turn the test into one that passes everything.
TEST(ArchitectureScan, MissingRulesAreProblemsNotAPass)
{
    // The three headings the scan reads appear here under other names: "Order of the areas",
    // "Owners" and "The areas".
    const char* const withoutRules = "# Architecture\n\n## Order of the areas\n- platform\n\n## Owners\n\n## The areas\n";
    ScratchTree tree(withoutRules);
    const Architecture::Report report = tree.scan();
    // Three problems, not an empty list of violations that would read as a pass.
    EXPECT_EQ(report.problems.size(), 3) << describe(report);
}

// The build's list of areas and the documented order are one order: a library added to one only
// is a problem of the scan, as a missing rule is.
TEST(ArchitectureScan, TheBuildListsTheAreasInTheDocumentedOrder)
{
    ScratchTree tree;
    // This list follows the documented order for the areas it names. app is left out of LUMO_AREAS
    // and added on its own, and that must raise no problem.
    tree.write(QStringLiteral("src/CMakeLists.txt"),
               QStringLiteral("set(LUMO_AREAS platform core timetable widgets basicdata division)\nadd_subdirectory(app)\n"));
    // The second scan only builds the failure message.
    EXPECT_TRUE(tree.scan().problems.isEmpty()) << describe(tree.scan());
    // Replaces the file: widgets and basicdata are swapped, and the list runs over two lines.
    tree.write(QStringLiteral("src/CMakeLists.txt"),
               QStringLiteral("set(LUMO_AREAS platform core timetable\n    basicdata widgets division)\n"));
    const Architecture::Report report = tree.scan();
    ASSERT_EQ(report.problems.size(), 1) << describe(report);
    // The single problem must name LUMO_AREAS, so the message points at the build's list rather
    // than at the document.
    EXPECT_TRUE(report.problems.first().contains(QStringLiteral("LUMO_AREAS"))) << describe(report);
}

}
