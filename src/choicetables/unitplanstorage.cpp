/*
 * Reads and writes the teaching-unit plan 分层计划 and the division process 走班过程 through SQL on the
 * database's connection, returning failures as Result or Status with a Chinese message. Readers
 * turn plan rows into PlanUnit values or hand raw RowSets to views, while grid editing goes
 * through TableRows sources built here. Write helpers check field names before building each
 * statement, against PlanLayout for the plan's cells or against the live table columns through
 * quotedFields. They open no transaction and announce nothing; announce is called separately once
 * the caller has committed.
 */
#include "choicetables/unitplanstorage.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/tablerows.h"
#include "platform/tables.h"

#include <QSet>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using Helpers::valueText;

QString PlanUnit::className() const
{
    return UnitNames::homeClass(grade, section);
}

bool PlanUnit::moving() const
{
    // Only a description containing 无走 somewhere marks the unit as not moving, so an empty
    // description counts as moving.
    return !description.contains(u"无走"_s);
}

Result<QVector<PlanUnit>> UnitPlanStorage::units() const
{
    // Columns are selected by name so the indexes read below stay fixed, and ordering by rowid
    // gives the stored order that UnitNames counts rows in.
    const Result<RowSet> read = selectRows(
        m_db.connection(), u"SELECT rowid, 年级, 班别, 单元描述, 上课地点, 固二, 学生名单, 学生数, 单元名称 FROM 分层计划 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<PlanUnit>>::failure(u"读取分层计划失败："_s + read.error());
    QVector<PlanUnit> out;
    for (const QVariantList& r : read->rows) {
        PlanUnit u;
        u.id = r.value(0).toLongLong();
        u.grade = valueText(r.value(1));
        u.section = valueText(r.value(2));
        u.description = valueText(r.value(3));
        u.place = valueText(r.value(4));
        u.fixedTwo = valueText(r.value(5));
        u.list = valueText(r.value(6));
        // 学生数 passes through valueText and Helpers::leadingNumber before being narrowed to int.
        u.count = static_cast<int>(Helpers::leadingNumber(valueText(r.value(7))));
        u.name = valueText(r.value(8));
        out << u;
    }
    return out;
}

Result<RowSet> UnitPlanStorage::table() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 分层计划 ORDER BY rowid"_s);
}

Result<RowSet> UnitPlanStorage::summary() const
{
    return selectRows(m_db.connection(), u"SELECT 班别, 单元名称, 单元描述, 学生名单, 授课教师, 自习配置 FROM 分层计划 ORDER BY rowid"_s);
}

Status UnitPlanStorage::rewriteList(qint64 unitId, const QString& list, int count) const
{
    // List and count change in one statement, so they cannot be written apart; the count is stored
    // as its decimal text.
    if (Status s = execute(m_db.connection(), u"UPDATE 分层计划 SET 学生名单 = ?, 学生数 = ? WHERE rowid = ?"_s,
                           {list, QString::number(count), unitId});
        !s)
        return Status::failure(u"写入分层计划失败："_s + s.error());
    return {};
}

Result<qint64> UnitPlanStorage::studentTotal() const
{
    // SQLite sums in 64 bits; a count stored as text that is no number adds nothing.
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT TOTAL(学生数) FROM 分层计划"_s);
    if (!read)
        return Result<qint64>::failure(u"读取分层计划失败："_s + read.error());
    // TOTAL yields a floating value, 0.0 for an empty plan, so it is rounded back to a whole
    // number; a missing row reads as an invalid variant and also gives 0.
    return qRound64(read->rows.value(0).value(0).toDouble());
}

Result<int> UnitPlanStorage::unitCount() const
{
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 分层计划"_s);
    if (!read)
        return Result<int>::failure(u"读取分层计划失败："_s + read.error());
    return read->rows.value(0).value(0).toInt();
}

std::unique_ptr<RowSource> UnitPlanStorage::planRows(const Database& db, ChangeNotifier* notifier)
{
    // Each call builds a fresh TableRows bound to the plan table, owned by the caller.
    return std::make_unique<TableRows>(db, Tables::UnitPlan, notifier);
}

QString UnitPlanStorage::staleRowRefusal()
{
    return TableRows::staleRowRefusal(Tables::UnitPlan);
}

std::unique_ptr<RowSource> UnitPlanStorage::processRows(const Database& db, ChangeNotifier* notifier)
{
    return std::make_unique<TableRows>(db, Tables::DivisionProcess, notifier);
}

Result<QStringList> UnitPlanStorage::removeUnits(const QVector<qint64>& unitIds) const
{
    const QSqlDatabase db = m_db.connection();
    QStringList names;
    // Each id is read before its row is deleted so its name can be returned; an id with no row is
    // skipped, so there may be fewer names than ids. On a failure, rows already deleted stay
    // deleted within the caller's transaction.
    for (const qint64 id : unitIds) {
        const Result<RowSet> read = selectRows(db, u"SELECT 单元名称 FROM 分层计划 WHERE rowid = ?"_s, {id});
        if (!read)
            return Result<QStringList>::failure(u"读取分层计划失败："_s + read.error());
        if (read->rows.isEmpty())
            continue;
        names << valueText(read->rows.first().value(0)).trimmed();
        if (Status s = execute(db, u"DELETE FROM 分层计划 WHERE rowid = ?"_s, {id}); !s)
            return Result<QStringList>::failure(u"删除分层计划的行失败："_s + s.error());
    }
    return names;
}

Result<QStringList> UnitPlanStorage::unitNames() const
{
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT 单元名称 FROM 分层计划 ORDER BY rowid"_s);
    if (!read)
        return Result<QStringList>::failure(u"读取分层计划失败："_s + read.error());
    QStringList out;
    QSet<QString> seen;
    for (const QVariantList& r : read->rows) {
        // Names are trimmed before deduplication, so " A" and "A" count once; unnamed rows add one
        // empty entry, kept where it was first seen.
        const QString name = valueText(r.value(0)).trimmed();
        if (!seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    }
    return out;
}

Status UnitPlanStorage::writeCell(qint64 unitId, const QString& field, const QVariant& value) const
{
    const QString column = SqlIdentifier::quote(field);
    // The key is refused although it belongs to the layout, as is any name outside
    // PlanLayout::fields() or one SqlIdentifier::quote cannot quote; only a name passing all three
    // is spliced into the SQL.
    if (field == PlanLayout::field(PlanLayout::Key) || !PlanLayout::fields().contains(field) || column.isEmpty())
        return Status::failure(u"分层计划没有可写的列："_s + field);
    if (Status s = execute(m_db.connection(), u"UPDATE 分层计划 SET "_s + column + u" = ? WHERE rowid = ?"_s, {value, unitId}); !s)
        return Status::failure(u"写入分层计划失败："_s + s.error());
    return {};
}

Status UnitPlanStorage::clearField(const QString& field) const
{
    const int at = PlanLayout::fields().indexOf(field);
    // indexOf gives -1 for a name outside the layout, so this one comparison refuses unknown
    // names, the key and any field placed before it.
    if (at <= PlanLayout::Key)
        return Status::failure(u"计划表没有可清空的栏目“"_s + field + u"”。"_s);
    if (Status s = execute(m_db.connection(), u"UPDATE 分层计划 SET "_s + SqlIdentifier::quote(field) + u" = NULL"_s); !s)
        return Status::failure(u"清空分层计划的栏目失败："_s + s.error());
    return {};
}

Status UnitPlanStorage::appendUnits(const QVector<QVariantMap>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    for (const QVariantMap& row : rows) {
        QStringList columns;
        // QVariantMap yields keys and values in the same sorted order, so the column list built
        // here lines up with row.values() below.
        for (const QString& field : row.keys()) {
            if (PlanLayout::fields().indexOf(field) <= PlanLayout::Key)
                return Status::failure(u"计划表没有可写入的栏目“"_s + field + u"”。"_s);
            columns << SqlIdentifier::quote(field);
        }
        // An empty map inserts a row of defaults, since an empty column list is not valid SQL.
        const QString sql = columns.isEmpty()
            ? u"INSERT INTO 分层计划 DEFAULT VALUES"_s
            : QString(u"INSERT INTO 分层计划 ("_s + columns.join(u", "_s) + u") VALUES ("_s
                      + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s);
        // Rows are written one by one; a failure leaves earlier rows inserted for the caller's
        // transaction to keep or discard.
        if (Status s = execute(db, sql, row.values()); !s)
            return Status::failure(u"写入分层计划失败："_s + s.error());
    }
    return {};
}

Status UnitPlanStorage::replaceUnits(const QVector<QVariantMap>& rows) const
{
    // The plan is emptied first, so the rows given become the whole plan; a failure while
    // appending leaves it partly filled.
    if (Status s = execute(m_db.connection(), u"DELETE FROM 分层计划"_s); !s)
        return Status::failure(u"清空分层计划失败："_s + s.error());
    return appendUnits(rows);
}

QStringList UnitPlanStorage::quotedFields(const QString& table, const QStringList& fields) const
{
    // Field names are checked against the columns the connection reports for the live table, not
    // against PlanLayout.
    const QSqlRecord record = m_db.connection().record(table);
    QStringList out;
    for (const QString& field : fields) {
        const QString quoted = SqlIdentifier::quote(field);
        // One unknown or unquotable field empties the whole result; callers detect this by
        // comparing its size with the number of fields, which lets an empty map through with
        // nothing quoted.
        if (quoted.isEmpty() || record.indexOf(field) < 0)
            return {};
        out << quoted;
    }
    return out;
}

Result<RowSet> UnitPlanStorage::processTable() const
{
    // rowid is selected explicitly because SELECT * leaves it out.
    return selectRows(m_db.connection(), u"SELECT rowid, * FROM 走班过程 ORDER BY rowid"_s);
}

namespace {

// The two tables this owner writes row by row; each statement below names both, so the SQL shows
// that no other table can reach it.
enum class OwnTable { Plan, Process };

const QString& nameOf(OwnTable which)
{
    return which == OwnTable::Plan ? Tables::UnitPlan : Tables::DivisionProcess;
}

Result<qint64> insertRow(const QSqlDatabase& db, OwnTable which, const QStringList& quoted, const QVariantList& values)
{
    const QString into = u"INSERT INTO "_s + (which == OwnTable::Plan ? Tables::UnitPlan : Tables::DivisionProcess);
    const QString sql = quoted.isEmpty()
        ? QString(into + u" DEFAULT VALUES"_s)
        : QString(into + u" ("_s + quoted.join(u", "_s) + u") VALUES ("_s
                  + QStringList(quoted.size(), u"?"_s).join(u", "_s) + u")"_s);
    if (Status s = execute(db, sql, values); !s)
        return Result<qint64>::failure(u"写入"_s + nameOf(which) + u"失败："_s + s.error());
    // last_insert_rowid is read on the same connection straight after the insert, so it gives this
    // row's id.
    const Result<RowSet> id = selectRows(db, u"SELECT last_insert_rowid()"_s);
    if (!id || id->rows.isEmpty())
        return Result<qint64>::failure(u"写入"_s + nameOf(which) + u"失败。"_s);
    return id->rows.first().value(0).toLongLong();
}

Status updateRow(const QSqlDatabase& db, OwnTable which, const QStringList& quoted, QVariantList values, qint64 id)
{
    // With no fields there is nothing to set, and the row is left untouched with success.
    if (quoted.isEmpty())
        return {};
    values << id;
    const QString update = u"UPDATE "_s + (which == OwnTable::Plan ? Tables::UnitPlan : Tables::DivisionProcess);
    // The id appended above fills the final placeholder: for fields a and b the statement reads
    // SET a = ?, b = ? WHERE rowid = ? with values (a, b, id).
    if (Status s = execute(db, update + u" SET "_s + quoted.join(u" = ?, "_s) + u" = ? WHERE rowid = ?"_s, values); !s)
        return Status::failure(u"写入"_s + nameOf(which) + u"失败："_s + s.error());
    return {};
}

QString unknownField(const QString& table)
{
    return table + u"没有所写的字段。"_s;
}

} // namespace

Result<qint64> UnitPlanStorage::appendProcessRow(const QVariantMap& fields) const
{
    const QStringList quoted = quotedFields(Tables::DivisionProcess, fields.keys());
    // A size mismatch means quotedFields met an unknown field and returned empty, so nothing is
    // written.
    if (quoted.size() != fields.size())
        return Result<qint64>::failure(unknownField(Tables::DivisionProcess));
    return insertRow(m_db.connection(), OwnTable::Process, quoted, fields.values());
}

Status UnitPlanStorage::updateProcessRow(qint64 id, const QVariantMap& fields) const
{
    const QStringList quoted = quotedFields(Tables::DivisionProcess, fields.keys());
    if (quoted.size() != fields.size())
        return Status::failure(unknownField(Tables::DivisionProcess));
    return updateRow(m_db.connection(), OwnTable::Process, quoted, fields.values(), id);
}

Status UnitPlanStorage::removeProcessRows(const QVector<qint64>& ids) const
{
    const QSqlDatabase db = m_db.connection();
    // Rows are deleted one at a time and the loop stops at the first failure, leaving earlier
    // deletions to the caller's transaction.
    for (const qint64 id : ids)
        if (Status s = execute(db, u"DELETE FROM 走班过程 WHERE rowid = ?"_s, {id}); !s)
            return Status::failure(u"删除走班过程的行失败："_s + s.error());
    return {};
}

Status UnitPlanStorage::clearProcess() const
{
    if (Status s = execute(m_db.connection(), u"DELETE FROM 走班过程"_s); !s)
        return Status::failure(u"清空走班过程失败："_s + s.error());
    return {};
}

Result<qint64> UnitPlanStorage::appendUnit(const QVariantMap& fields) const
{
    const QStringList quoted = quotedFields(Tables::UnitPlan, fields.keys());
    if (quoted.size() != fields.size())
        return Result<qint64>::failure(unknownField(Tables::UnitPlan));
    return insertRow(m_db.connection(), OwnTable::Plan, quoted, fields.values());
}

void UnitPlanStorage::announce(ChangeNotifier* notifier, const QSet<QString>& tables, const void* origin)
{
    // A null notifier or an empty table set announces nothing.
    if (notifier && !tables.isEmpty())
        notifier->announce(DataChange{tables, {}, {}, origin});
}
