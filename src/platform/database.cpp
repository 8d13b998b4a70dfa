// The database door: opening a plan's file, the checks before it opens, the schema brought up to
// date in place, and the tables emptied whole. Statements run in databasestatements.cpp,
// transactions and write batches in databasebatches.cpp.
#include "platform/database.h"

#include "platform/connectionstate.h"
#include "platform/declaredcolumns.h"
#include "platform/failuredetail.h"
#include "platform/foreigntables.h"
#include "platform/kindchecks.h"
#include "platform/openchecks.h"
#include "platform/planinspection.h"
#include "platform/planfile.h"
#include "platform/schema.h"
#include "platform/tables.h"

#include <QAtomicInt>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QAtomicInt g_connectionSerial;

QString openFailure(const QString& path, const QString& reason)
{
    return OpenChecks::refusal(path, reason);
}

} // namespace

Database::Database()
    : m_connectionName(u"lumo-"_s + QString::number(g_connectionSerial.fetchAndAddRelaxed(1)))
    , m_fileState(std::make_unique<PlanFileState>())
{
}

Database::~Database()
{
    close();
}

Status Database::open(const QString& path)
{
    return openWith(path, false);
}

Status Database::openReadOnly(const QString& path)
{
    if (!QFileInfo::exists(path))
        return Status::failure(u"无法打开数据库文件“"_s + QFileInfo(path).fileName() + u"”：文件不存在。"_s);
    return openWith(path, true);
}

Status Database::openWith(const QString& path, bool readOnly)
{
    close();
    m_openingNotice.clear();
    // Nothing of the file, its journal or the journal's index changes before the plan is
    // accepted: it is looked at on connections that cannot change them (PlanInspection).
    Catalogue known;
    bool newer = false;
    PlanInspection inspection(path, readOnly ? PlanInspection::Use::Reading : PlanInspection::Use::Writing,
                              catalogueReader(path, known, newer, !readOnly));
    // A newer program's file is refused in its own words: it is whole and nothing needs doing.
    const auto refused = [&](const Status& s) {
        return Status::failure(newer ? s.error() : OpenChecks::refusal(path, s.error()));
    };
    if (Status inspected = inspection.run(); !inspected)
        return refused(inspected);
    if (readOnly)
        return openForReading(path, inspection);
    // A plan that opens but cannot be saved would lose every edit made in it, so it is not opened.
    if (Status writable = openForWriting(path, inspection); !writable) {
        // Nothing was folded: a copy taken for a fold is not wanted.
        inspection.dropCopy();
        return refused(writable);
    }
    m_connection = QSqlDatabase::database(m_connectionName, false);
    m_path = path;
    m_fileState->opened(path);
    // What another tool made is found before anything is written: the clerk is asked first
    // (ForeignTables::takeOut, settle()), and until then the file stays as it was.
    const Result<ForeignTables::Found> foreign = ForeignTables::findAtOpening(connection(), divisionLaidOut(known));
    if (!foreign) {
        close();
        return Status::failure(openFailure(path, foreign.error()));
    }
    m_leftAsFound = !foreign->lines.isEmpty();
    const bool journalled = useJournal(!m_leftAsFound);
    foldKeptJournal(path, inspection);
    if (!m_leftAsFound)
        if (Status upgraded = upgrade(known); !upgraded) {
            close();
            return upgraded;
        }
    // Every write from here on passes the checks of its columns' kinds and keys.
    if (Status checked = KindChecks::install(connection()); !checked) {
        close();
        return Status::failure(openFailure(path, checked.error()));
    }
    if (journalled)
        m_guard.hold(path);
    return {};
}

bool Database::useJournal(bool switching)
{
    // A write-ahead journal with normal syncing keeps the commits inside one action (the many
    // savepoints of an automatic pass, the rows of a whole-school fill) cheap, while a crash of
    // the program still loses no committed row. Neither is needed to work: a file system without
    // shared memory keeps the rollback journal (the mode read back below decides the guard and
    // the fold), and a refused setting keeps SQLite's full syncing.
    if (switching)
        static_cast<void>(execute(connection(), u"PRAGMA journal_mode = WAL"_s));
    static_cast<void>(execute(connection(), u"PRAGMA synchronous = NORMAL"_s));
    // The journal is folded into the file once at the end of each action, where the commit that
    // ends the outermost transaction checks the fold (PlanFile::foldAfterCommit), not by
    // SQLite after every commit, unchecked.
    static_cast<void>(execute(connection(), u"PRAGMA wal_autocheckpoint = 0"_s));
    // The fold leaves the journal file's length as it was; a large action's journal (a whole
    // school's fill) is cut back to this when SQLite next starts it over.
    static_cast<void>(execute(connection(), u"PRAGMA journal_size_limit = 4194304"_s));
    const Result<RowSet> mode = selectRows(connection(), u"PRAGMA journal_mode"_s);
    m_journalled = mode && !mode->rows.isEmpty() && mode->rows.first().value(0).toString() == u"wal"_s;
    // From here on every action folds, the schema brought up to date included.
    ConnectionState::setFolding(connection(), m_journalled ? m_fileState.get() : nullptr);
    return m_journalled;
}

void Database::close()
{
    m_leftAsFound = m_journalled = false;
    ForeignTables::forgetOpening(m_connectionName);
    if (QSqlDatabase::contains(m_connectionName))
        ConnectionState::settleBatch(connection());
    m_guard.release();
    if (QSqlDatabase::contains(m_connectionName))
        KindChecks::forget(connection(), true);
    ConnectionState::forgetStatements(m_connectionName);
    m_connection = QSqlDatabase();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_path.clear();
    m_privateCopy.reset();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

QSqlDatabase Database::connection() const
{
    return m_connection.isValid() ? m_connection : QSqlDatabase::database(m_connectionName, false);
}

bool Database::hasTable(const QString& table) const
{
    QSqlQuery q(connection());
    q.prepare(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
    q.addBindValue(table);
    return q.exec() && q.next();
}

QStringList Database::columns(const QString& table) const
{
    QStringList names;
    const QSqlRecord rec = connection().record(table);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

Result<Database::Catalogue> Database::readCatalogue(const QSqlDatabase& db)
{
    // The tables' own texts: asking SQLite for each table's columns costs most of an open. The
    // version rides on a row of its own (no table name), so a file without tables has it too.
    const Result<RowSet> rows =
        selectRows(db, u"SELECT NULL, user_version FROM pragma_user_version UNION ALL "
                       u"SELECT name, sql FROM sqlite_master WHERE type = 'table'"_s);
    if (!rows)
        return Result<Catalogue>::failure(rows.error());
    Catalogue known;
    const QString division = u"设课表"_s;
    for (const QVariantList& row : rows->rows) {
        if (row[0].isNull()) {
            known.version = row[1].toInt();
            continue;
        }
        const QString table = row[0].toString();
        if (!table.startsWith(u"sqlite_"_s, Qt::CaseInsensitive))
            known.tables << table;
        const std::optional<QVector<DeclaredColumn>> declared = declaredColumns(row[1].toString(), table == division);
        if (!declared) {
            known.readable = false;
            continue;
        }
        QStringList& columns = known.columns[table];
        for (const DeclaredColumn& c : *declared) {
            columns << c.name;
            if (table == division) {
                known.divisionTypes << c.type;
                known.divisionKeys << c.key;
            }
        }
    }
    return known;
}

bool Database::isForeign(const Catalogue& known)
{
    const QStringList ours = Schema::tableNames();
    return !known.tables.isEmpty() && std::none_of(known.tables.cbegin(), known.tables.cend(), [&](const QString& t) {
        return ours.contains(t, Qt::CaseInsensitive);
    });
}

bool Database::isCurrent(const Catalogue& known)
{
    if (!known.readable || known.version != static_cast<int>(Schema::upgradeSteps().size()))
        return false;
    for (const TableDef& table : Schema::tables()) {
        const auto present = known.columns.constFind(table.name);
        if (present == known.columns.cend())
            return false;
        for (const ColumnDef& c : table.columns)
            if (!present->contains(c.name))
                return false;
    }
    return divisionLaidOut(known);
}

bool Database::divisionLaidOut(const Catalogue& known)
{
    const auto division = known.columns.constFind(u"设课表"_s);
    if (division == known.columns.cend())
        return false;
    const qsizetype key = division->indexOf(u"编号"_s);
    const bool keyed = key >= 0 && known.divisionKeys.value(key)
                       && known.divisionTypes.value(key).compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
    return !Schema::divisionToArrange(*division, keyed);
}

Status Database::upgrade(const Catalogue& known)
{
    // The open of a plan this program already brought up to date reads the schema once and
    // writes nothing.
    if (isCurrent(known))
        return {};
    Transaction tx(connection());
    if (Status s = bringUpToDate(); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return Status::failure(u"数据库结构升级失败："_s + s.error());
    return {};
}

Status Database::bringUpToDate()
{
    if (Status s = addSchemaTables(); !s)
        return s;
    if (Status s = arrangeDivision(); !s)
        return Status::failure(u"数据库结构升级失败："_s + s.error());
    const int before = schemaVersion();
    if (Status s = runUpgradeSteps(connection()); !s)
        return s;
    // A step that rebuilds a table writes out the columns it knew; columns declared since come back.
    if (schemaVersion() != before)
        if (Status s = addSchemaTables(); !s)
            return s;
    return {};
}

Status Database::settle(const std::function<Status()>& first)
{
    if (!isOpen())
        return Status::failure(u"数据库未打开。"_s);
    {
        Transaction tx(connection());
        if (Status s = tx.started(); !s)
            return s;
        if (Status s = first(); !s)
            return s;
        if (Status s = bringUpToDate(); !s)
            return s;
        if (Status s = tx.commit(); !s)
            return s;
    }
    if (m_leftAsFound) {
        m_leftAsFound = false;
        const bool held = m_journalled;
        if (useJournal(true) && !held)
            m_guard.hold(m_path);
    }
    return {};
}

Status Database::addSchemaTables()
{
    QSqlDatabase db = connection();
    // Every table's columns in one read: asked table by table, they cost most of an open.
    const Result<RowSet> known = selectRows(
        db, u"SELECT m.name, c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c WHERE m.type = 'table'"_s);
    if (!known)
        return Status::failure(known.error());
    QHash<QString, QStringList> columnsOf;
    for (const QVariantList& row : known->rows)
        columnsOf[row[0].toString()] << row[1].toString();
    for (const TableDef& table : Schema::tables()) {
        const QString quotedTable = SqlIdentifier::quote(table.name);
        if (!columnsOf.contains(table.name)) {
            QStringList cols;
            for (const ColumnDef& c : table.columns)
                cols << SqlIdentifier::quote(c.name) + u' ' + c.type;
            Status s = execute(db, u"CREATE TABLE "_s + quotedTable + u" ("_s + cols.join(u", "_s) + u')');
            if (!s)
                return s;
            continue;
        }
        const QStringList& present = columnsOf[table.name];
        for (const ColumnDef& c : table.columns) {
            if (present.contains(c.name))
                continue;
            // A key column cannot be added to a table that already has rows; plain columns can.
            const QString type = c.type.contains(u"PRIMARY KEY"_s) ? u"INTEGER"_s : c.type;
            Status s = execute(db, u"ALTER TABLE "_s + quotedTable + u" ADD COLUMN "_s + SqlIdentifier::quote(c.name)
                                       + u' ' + type);
            if (!s)
                return s;
        }
    }
    return {};
}

int Database::schemaVersion() const
{
    const Result<RowSet> v = selectRows(connection(), u"PRAGMA user_version"_s);
    return v && !v->rows.isEmpty() ? v->rows.first().value(0).toInt() : -1;
}

Status Database::runUpgradeSteps(const QSqlDatabase& db)
{
    const std::vector<UpgradeStep>& steps = Schema::upgradeSteps();
    const int from = schemaVersion();
    if (from < 0)
        return Status::failure(u"数据库结构升级失败：无法读取数据库版本。"_s);
    if (from > static_cast<int>(steps.size()))
        return Status::failure(OpenChecks::newerVersionText());
    for (int step = from + 1; step <= static_cast<int>(steps.size()); ++step) {
        const auto failed = [&](const Status& s) {
            return Status::failure(u"数据库结构升级失败（第"_s + QString::number(step) + u"步）："_s + s.error());
        };
        for (const QString& sql : steps[step - 1].statements)
            if (Status s = execute(db, sql); !s)
                return failed(s);
        for (const TableRebuild& rebuild : steps[step - 1].rebuilds)
            if (Status s = rebuildTable(db, rebuild); !s)
                return failed(s);
        // The version is a number of ours, never user text: it cannot be bound in a PRAGMA.
        if (Status s = execute(db, u"PRAGMA user_version = "_s + QString::number(step)); !s)
            return Status::failure(u"数据库结构升级失败："_s + s.error());
    }
    return {};
}

// Every reader and writer of 设课表, the editor's grid included, counts its columns by position,
// so a table laid out elsewhere (another order, no 编号) is rebuilt once in the layout those
// positions mean. The key has to be the table's own row number, which no ALTER can add to a
// table that already has rows; rows keep their order and every value.
Status Database::arrangeDivision()
{
    const QString table = u"设课表"_s;
    QSqlDatabase db = connection();
    const Result<RowSet> info = selectRows(db, u"PRAGMA table_info("_s + SqlIdentifier::quote(table) + u')');
    if (!info)
        return Status::failure(info.error());
    const int nameAt = info->fieldIndex(u"name"_s);
    const int typeAt = info->fieldIndex(u"type"_s);
    const int keyAt = info->fieldIndex(u"pk"_s);
    QStringList names;
    QHash<QString, QString> types;
    bool keyed = false;
    // A declared type is kept only when it is plain words and sizes, as SQLite's own are.
    static const QRegularExpression plainType(u"^[A-Za-z0-9_ (),]*$"_s);
    for (const QVariantList& column : info->rows) {
        const QString name = column[nameAt].toString();
        const QString type = column[typeAt].toString();
        names << name;
        types.insert(name, plainType.match(type).hasMatch() ? type : QString());
        if (name == u"编号"_s && column[keyAt].toInt() == 1 && type.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0)
            keyed = true;
    }
    if (!Schema::divisionToArrange(names, keyed))
        return {};
    QStringList definitions{u"\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT"_s};
    QStringList copied;
    for (const QString& name : Schema::divisionLayout(names)) {
        if (name == u"编号"_s)
            continue;
        const QString quoted = SqlIdentifier::quote(name);
        if (quoted.isEmpty())
            return Status::failure(u"设课表的列名“"_s + name + u"”不合法，无法整理该表。"_s);
        definitions << QString(quoted + u' ' + types.value(name)).trimmed();
        copied << quoted;
    }
    const QString columns = copied.isEmpty() ? QString() : u", "_s + copied.join(u", "_s);
    return rebuildTable(db, {table, definitions.join(u", "_s), u"\"编号\""_s + columns, u"rowid"_s + columns});
}

Status Database::writeEmptyTemplate(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Status::failure(u"无法覆盖文件："_s + path);
    Database fresh;
    return fresh.open(path);
}

namespace {

// SQLite's rename, left to itself, reads every view and trigger of the file again and refuses when
// one of them names a table that is not there that moment: the table being made again. Renamed as
// older SQLite renamed, they are left as they are and read the table made again by its name.
class RenamingAsBefore {
public:
    explicit RenamingAsBefore(sqlite3* handle) : m_handle(handle)
    {
        if (m_handle)
            sqlite3_db_config(m_handle, SQLITE_DBCONFIG_LEGACY_ALTER_TABLE, 1, &m_before);
    }
    ~RenamingAsBefore()
    {
        if (m_handle)
            sqlite3_db_config(m_handle, SQLITE_DBCONFIG_LEGACY_ALTER_TABLE, m_before, nullptr);
    }
    RenamingAsBefore(const RenamingAsBefore&) = delete;
    RenamingAsBefore& operator=(const RenamingAsBefore&) = delete;

private:
    sqlite3* m_handle;
    int m_before = 0;
};

qlonglong rowCount(const RowSet& rows)
{
    return rows.rows.value(0).value(0).toLongLong();
}

} // namespace

Status rebuildTable(const QSqlDatabase& db, const TableRebuild& how)
{
    const QString table = SqlIdentifier::quote(how.table);
    if (table.isEmpty())
        return Status::failure(u"表名“"_s + how.table + u"”不合法。"_s);
    // Every name the file holds, so the scratch table takes none of them: a table of that name
    // another tool made is no scratch of ours to drop.
    const Result<RowSet> names = selectRows(db, u"SELECT name FROM sqlite_master"_s);
    if (!names)
        return Status::failure(names.error());
    QSet<QString> taken;
    for (const QVariantList& row : names->rows)
        taken.insert(row.value(0).toString().toLower());
    QString scratchName = how.table + u"_整理"_s;
    for (int n = 2; taken.contains(scratchName.toLower()); ++n)
        scratchName = how.table + u"_整理"_s + QString::number(n);
    const QString scratch = u"main."_s + SqlIdentifier::quote(scratchName);
    // The indexes on it, another tool's among them, go with it and are made again as they were.
    const Result<RowSet> indexes = selectRows(
        db, u"SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"_s, {how.table});
    if (!indexes)
        return Status::failure(indexes.error());
    const QString counting = u"SELECT count(*) FROM main."_s + table;
    const Result<RowSet> had = selectRows(db, counting);
    if (!had)
        return Status::failure(had.error());
    QStringList statements{
        u"CREATE TABLE "_s + scratch + u" ("_s + how.definitions + u')',
        u"INSERT INTO "_s + scratch + u" ("_s + how.columns + u") SELECT "_s + how.sources + u" FROM main."_s + table
            + (how.inRowidOrder ? u" ORDER BY rowid"_s : QString()),
        u"DROP TABLE main."_s + table};
    for (const QString& statement : std::as_const(statements))
        if (Status s = execute(db, statement); !s)
            return s;
    {
        const RenamingAsBefore asBefore(ConnectionState::handleOf(db));
        if (Status s = execute(db, u"ALTER TABLE "_s + scratch + u" RENAME TO "_s + table); !s)
            return s;
    }
    statements.clear();
    for (const QVariantList& row : indexes->rows)
        statements << row.value(0).toString();
    statements << Schema::indexStatements(how.table);
    for (const QString& statement : std::as_const(statements))
        if (Status s = execute(db, statement); !s)
            return s;
    // Made again only when it reads back with every row.
    const Result<RowSet> has = selectRows(db, counting);
    if (!has)
        return Status::failure(has.error());
    if (rowCount(*has) != rowCount(*had))
        return Status::failure(u"表“"_s + how.table + u"”重建后读回 "_s + QString::number(rowCount(*has)) + u" 行，原有 "_s
                               + QString::number(rowCount(*had)) + u" 行。"_s);
    return {};
}

namespace SqlIdentifier {

bool isValid(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar ch : name) {
        if (ch.isLetterOrNumber() || ch.isMark())
            continue;
        if (ch == u'_' || ch == u'-' || ch == u'（' || ch == u'）' || ch == u'(' || ch == u')' || ch == u'·')
            continue;
        return false;
    }
    return true;
}

QString quote(const QString& name)
{
    if (!isValid(name))
        return {};
    return u'"' + name + u'"';
}

} // namespace SqlIdentifier

const QStringList& Database::wholePlanTables()
{
    static const QStringList names{
        Tables::ClassTable, Tables::ClassTimetable, Tables::Parameters, Tables::Drafts, Tables::PairedClasses,
        Tables::SwapStatistics, Tables::Substitutions, Tables::UnitTimetable, Tables::LevelRosters, Tables::UnitPlan,
        Tables::Swaps, Tables::Teachers, Tables::TeacherTimetable, Tables::TeacherConditions, Tables::Requirements,
        Tables::ExamRooms, Tables::Courses, Tables::CourseConditions, Tables::Grades, Tables::Assignments,
        Tables::Division, Tables::Conditions, Tables::Mailbox, Tables::ChoiceDivision, Tables::Replies,
        Tables::Students, Tables::StudentTimetable, Tables::Adjustments, Tables::CustomTimetable, Tables::DivisionProcess,
        Tables::Exclusions, Tables::BellTimes, Tables::JointTeaching};
    return names;
}

Status Database::emptyWholePlan(const std::function<Status()>& alsoInside) const
{
    return emptyTables(wholePlanTables(), alsoInside);
}

Result<QHash<QString, qint64>> Database::wholePlanRowCounts() const
{
    using Out = Result<QHash<QString, qint64>>;
    if (!isOpen())
        return Out::failure(u"数据库未打开。"_s);
    QHash<QString, qint64> counts;
    QStringList present;
    QStringList counted;
    for (const QString& table : wholePlanTables()) {
        counts.insert(table, 0);
        if (!hasTable(table))
            continue;
        const QString quoted = SqlIdentifier::quote(table);
        if (quoted.isEmpty())
            return Out::failure(u"表名“"_s + table + u"”不合法。"_s);
        present << table;
        counted << u"(SELECT count(*) FROM "_s + quoted + u')';
    }
    if (present.isEmpty())
        return counts;
    const Result<RowSet> read = selectRows(connection(), u"SELECT "_s + counted.join(u", "_s));
    if (!read)
        return Out::failure(read.error());
    const QVariantList row = read->rows.value(0);
    for (qsizetype i = 0; i < present.size(); ++i)
        counts.insert(present[i], row.value(i).toLongLong());
    return counts;
}

Status Database::emptyTables(const QStringList& tables, const std::function<Status()>& alsoInside) const
{
    if (!isOpen())
        return Status::failure(u"数据库未打开。"_s);
    const QSqlDatabase db = connection();
    Transaction tx(db);
    if (Status s = tx.started(); !s)
        return s;
    for (const QString& table : tables) {
        // An older plan may lack a table: there is nothing in it to delete.
        if (!hasTable(table))
            continue;
        const QString quoted = SqlIdentifier::quote(table);
        if (quoted.isEmpty())
            return Status::failure(u"表名“"_s + table + u"”不合法。"_s);
        if (Status s = execute(db, u"DELETE FROM "_s + quoted); !s)
            return s;
    }
    if (alsoInside)
        if (Status s = alsoInside(); !s)
            return s;
    return tx.commit();
}
