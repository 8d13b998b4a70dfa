/*
 * Runs the SQL on 参数, 作息表, 年级表, 教师表 and 班级表 over the Database's connection, binding values as
 * lists. Writes that open their own Transaction commit first and only then announce the changed
 * tables, with m_origin as the writer, so a failed step returns before any notice goes out. The
 * remaining steps open no transaction and announce nothing. teachersOf and firstColumn turn the
 * selected rows into teachers or texts.
 */
#include "basicdata/basicdatastorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/tablerows.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

// --- the basic-data window's grids and save, and the reads and writes of other areas

namespace {

// Ends in a blank so an ORDER BY or WHERE clause can be appended; the five columns are in the
// order teachersOf reads them, by index 0 to 4.
const QString kTeacherFields = u"SELECT rowid, 教师名, 年级, 手机号, 监考限数 FROM 教师表 "_s;

Result<QVector<StoredTeacher>> teachersOf(const Result<RowSet>& read)
{
    if (!read)
        return Result<QVector<StoredTeacher>>::failure(read.error());
    QVector<StoredTeacher> out;
    out.reserve(read->rows.size());
    for (const QVariantList& r : read->rows)
        out.push_back({r.value(0).toLongLong(), r.value(1), r.value(2), r.value(3), r.value(4)});
    return out;
}

Status committed(const QSqlDatabase& db, Transaction& tx)
{
    return tx.commit(u"写入数据失败。"_s);
}

} // namespace

std::unique_ptr<RowSource> BasicDataStorage::gradeRows() const
{
    // Each call makes a new TableRows on the same database and notifier, owned by the caller.
    return std::make_unique<TableRows>(m_db, Tables::Grades, m_notifier);
}

std::unique_ptr<RowSource> BasicDataStorage::teacherRows() const
{
    return std::make_unique<TableRows>(m_db, Tables::Teachers, m_notifier);
}

std::unique_ptr<RowSource> BasicDataStorage::bellTimeRows() const
{
    return std::make_unique<TableRows>(m_db, Tables::BellTimes, m_notifier);
}

Result<QVariantList> BasicDataStorage::parameters() const
{
    const Result<RowSet> rows = selectRows(m_db.connection(), u"SELECT * FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (!rows)
        return Result<QVariantList>::failure(rows.error());
    // An empty list means 参数 has no row, while a read error comes back as a failure, so a caller
    // can tell the two apart.
    return rows->rows.isEmpty() ? QVariantList() : rows->rows.first();
}

Status BasicDataStorage::storeWeek(int days, int periods, int morning, int capacity) const
{
    QSqlDatabase conn = m_db.connection();
    Transaction tx(conn);
    // Deleting before inserting leaves exactly one row once the transaction commits. A failure at
    // either step returns before commit, so nothing is announced.
    if (Status s = execute(conn, u"DELETE FROM 参数"_s); !s)
        return s;
    if (Status s = execute(conn, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (?, ?, ?, ?)"_s,
                           {days, periods, morning, capacity});
        !s)
        return s;
    if (Status s = committed(conn, tx); !s)
        return s;
    announce({Tables::Parameters, Tables::Grades, Tables::Teachers, Tables::BellTimes});
    return {};
}

Status BasicDataStorage::storeCapacity(int capacity) const
{
    QSqlDatabase conn = m_db.connection();
    Transaction tx(conn);
    // The subquery picks the first row by rowid. With 参数 empty, the update touches no row and
    // still commits and announces.
    if (Status s = execute(conn, u"UPDATE 参数 SET 班容量 = ? WHERE rowid = (SELECT min(rowid) FROM 参数)"_s, {capacity});
        !s)
        return s;
    if (Status s = committed(conn, tx); !s)
        return s;
    announce({Tables::Parameters, Tables::Grades, Tables::Teachers, Tables::BellTimes});
    return {};
}

Status BasicDataStorage::clearTeachersGradesAndWeek() const
{
    QSqlDatabase conn = m_db.connection();
    Transaction tx(conn);
    for (const QString& sql : {u"DELETE FROM 教师表"_s, u"DELETE FROM 年级表"_s, u"DELETE FROM 参数"_s})
        if (Status s = execute(conn, sql); !s)
            return s;
    if (Status s = committed(conn, tx); !s)
        return s;
    // 作息表 is not emptied here and is left out of the notice.
    announce({Tables::Teachers, Tables::Grades, Tables::Parameters});
    return {};
}

Status BasicDataStorage::renameGrade(const QString& from, const QString& to) const
{
    const QSqlDatabase conn = m_db.connection();
    // Stored names are trimmed before comparing, so a stored " 高一 " counts as holding 高一; `to`
    // itself is compared as given.
    const Result<RowSet> held = selectRows(conn, u"SELECT count(*) FROM 年级表 WHERE trim(年级名) = ?"_s, {to});
    if (!held)
        return Status::failure(held.error());
    const QString renameFirst = u"UPDATE 年级表 SET 年级名 = ? WHERE rowid = "
                                "(SELECT min(rowid) FROM 年级表 WHERE trim(年级名) = ?)"_s;
    // Example: 年级表 holds 初一, " 初一 " and 初二, and 初一 becomes 高一. No row holds 高一, so the first 初一
    // row is renamed, and the " 初一 " row is then deleted. Had 高一 been listed, both 初一 rows would
    // go. No transaction is opened here and nothing is announced.
    if (held->rows.value(0).value(0).toInt() == 0) {
        if (Status s = execute(conn, renameFirst, {to, from}); !s)
            return s;
    }
    // What is left of `from` (all of it when `to` was listed already) would list a grade twice.
    if (Status s = execute(conn, u"DELETE FROM 年级表 WHERE trim(年级名) = ?"_s, {from}); !s)
        return s;
    // Classes and teachers follow the grade, with trimmed names compared there too.
    for (const QString& sql : {u"UPDATE 班级表 SET 年级名 = ? WHERE trim(年级名) = ?"_s,
                               u"UPDATE 教师表 SET 年级 = ? WHERE trim(年级) = ?"_s})
        if (Status s = execute(conn, sql, {to, from}); !s)
            return s;
    return {};
}

Result<QVector<StoredTeacher>> BasicDataStorage::teachers(TeacherOrder order) const
{
    // rowid breaks ties, so teachers sharing a name or grade keep their stored order.
    const QString by = order == TeacherOrder::ByName ? u"ORDER BY 教师名, rowid"_s
        : order == TeacherOrder::ByGrade             ? u"ORDER BY 年级, rowid"_s
                                                     : u"ORDER BY rowid"_s;
    return teachersOf(selectRows(m_db.connection(), kTeacherFields + by));
}

Result<QVector<StoredTeacher>> BasicDataStorage::teachersNamed(const QString& name) const
{
    // The given name is trimmed just as the stored one is, so blanks on either side do not stop a
    // match.
    return teachersOf(
        selectRows(m_db.connection(), kTeacherFields + u"WHERE trim(教师名) = ? ORDER BY rowid"_s, {name.trimmed()}));
}

// An empty rowIds list still commits and announces. The first failed update returns before commit,
// with the refusal in front of the error.
Status BasicDataStorage::setInvigilationLimit(const QVector<qint64>& rowIds, int value) const
{
    Transaction tx(m_db.connection());
    for (const qint64 id : rowIds)
        if (const Status s = execute(m_db.connection(), u"UPDATE 教师表 SET 监考限数 = ? WHERE rowid = ?"_s, {value, id}); !s)
            return Status::failure(u"监考限数没有保存。"_s + s.error());
    if (Status s = tx.commit(u"监考限数没有保存：数据库未能提交。"_s); !s)
        return s;
    announce({Tables::Teachers});
    return {};
}

Status BasicDataStorage::setHeadTeacher(const QString& className, const QString& headTeacher) const
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    // A transaction that could not start is refused before anything is read.
    if (Status s = tx.started(u"班主任未能保存：无法开始写入数据库。"_s); !s)
        return s;
    // Nulls count as empty texts, so a row with 年级名 初一 and 班别 3班 matches the name 初一3班.
    const QString sameClass = u"ifnull(年级名, '') || ifnull(班别, '') = ?"_s;
    const Result<RowSet> rows = selectRows(db, u"SELECT rowid FROM 班级表 WHERE "_s + sameClass, {className});
    if (!rows)
        return Status::failure(u"班主任未能保存："_s + rows.error());
    // An emptied name is stored as an empty text, as the rewrite stores it.
    const QString stored = headTeacher.isNull() ? u""_s : headTeacher;
    const auto [grade, label] = NameRules::splitClassName(className);
    // Every row of the class gets the head teacher. The split of the name is used only when a new
    // row is made.
    const Status written = rows->rows.isEmpty()
        ? execute(db, u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES (?, ?, ?)"_s, {grade, label, stored})
        : execute(db, u"UPDATE 班级表 SET 班主任 = ? WHERE "_s + sameClass, {stored, className});
    if (!written)
        return Status::failure(u"班主任未能保存："_s + written.error());
    if (Status s = tx.commit(u"班主任未能保存：数据库未能提交。"_s); !s)
        return s;
    announce({Tables::ClassTable});
    return {};
}

Status BasicDataStorage::rewriteHeadTeachers(const QStringList& classNames, const QStringList& headTeachers,
                                             int classCount) const
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status s = tx.started(u"班级表未能保存：无法开始写入数据库。"_s); !s)
        return s;
    // Rows of classes the lists do not reach (past the 150th, or no longer listed) are written back
    // as they were: the table never comes out shorter than it went in.
    const Result<RowSet> before = selectRows(db, u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s);
    if (!before)
        return Status::failure(u"班级表未能保存："_s + before.error());
    QList<QVariantList> after;
    QSet<QString> written;
    // Index 0 of the lists is skipped because classes start at 1. Example: classNames has 5
    // entries and classCount is 10, so classes 1 to 4 are written. With 3 head teachers, classes 1
    // and 2 get theirs and classes 3 and 4 get a null 班主任.
    for (int i = 1; i <= classCount && i < classNames.size(); ++i) {
        const QString& name = classNames[i];
        // A class added after the head teachers were read has none: its 班主任 stays null.
        const QVariant head = i < headTeachers.size() ? QVariant(headTeachers[i].isNull() ? u""_s : headTeachers[i])
                                                      : QVariant();
        const auto [grade, label] = NameRules::splitClassName(name);
        after.append({grade, label, head});
        written.insert(name);
    }
    // Stored rows whose joined name was written are dropped, duplicates included. The rest follow
    // the written classes in their stored order.
    for (const QVariantList& row : before->rows)
        if (!written.contains(valueText(row[0]) + valueText(row[1])))
            after.append(row);
    // The board rewrites the table each time it closes: when that changes nothing, nothing is
    // written, so closing the board is no action of its own (no commit, no fold, no note).
    const auto same = [](const QVariantList& a, const QVariantList& b) {
        // Null and empty text count as different, so a head teacher going from null to an empty
        // text is a change and is written.
        if (a.size() != b.size())
            return false;
        for (qsizetype c = 0; c < a.size(); ++c)
            if (a[c].isNull() != b[c].isNull() || a[c].toString() != b[c].toString())
                return false;
        return true;
    };
    // Both ranges are passed, so a difference in row count alone also causes a write.
    if (std::equal(after.begin(), after.end(), before->rows.begin(), before->rows.end(), same))
        return {};
    if (Status s = execute(db, u"DELETE FROM 班级表"_s); !s)
        return Status::failure(u"班级表未能保存："_s + s.error());
    const QString insert = u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES (?, ?, ?)"_s;
    // The table is rebuilt from after, in order; a failed insert returns before commit.
    for (const QVariantList& row : after)
        if (Status s = execute(db, insert, row); !s)
            return Status::failure(u"班级表未能保存："_s + s.error());
    if (Status s = tx.commit(u"班级表未能保存：数据库未能提交。"_s); !s)
        return s;
    announce({Tables::ClassTable});
    return {};
}

void BasicDataStorage::announce(const QStringList& tables) const
{
    // With no notifier nothing is sent. The table names go as a set, so a name given twice is sent
    // once.
    if (m_notifier)
        m_notifier->announce(DataChange{QSet<QString>(tables.begin(), tables.end()), {}, {}, m_origin});
}

// --- for the division's writes and the plan's backup

namespace {

Result<QStringList> firstColumn(const QSqlDatabase& db, const QString& sql)
{
    const Result<RowSet> rows = selectRows(db, sql);
    if (!rows)
        return Result<QStringList>::failure(rows.error());
    QStringList names;
    // Each row's first value goes through valueText, giving one text per row in stored order.
    for (const QVariantList& row : rows->rows)
        names << Helpers::valueText(row.value(0));
    return names;
}

} // namespace

Result<QStringList> BasicDataStorage::storedTeacherNames() const
{
    return firstColumn(m_db.connection(), u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s);
}

Result<QStringList> BasicDataStorage::storedGradeNames() const
{
    return firstColumn(m_db.connection(), u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::teachersWithGrades() const
{
    return selectRows(m_db.connection(), u"SELECT 教师名, 年级 FROM 教师表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::teacherTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 教师表 ORDER BY rowid"_s);
}

Result<bool> BasicDataStorage::hasTeacher(const QString& name) const
{
    // Compares the stored name as it is, without the trimming that teachersNamed applies.
    const Result<RowSet> rows = selectRows(m_db.connection(), u"SELECT 1 FROM 教师表 WHERE 教师名 = ? LIMIT 1"_s, {name});
    if (!rows)
        return Result<bool>::failure(rows.error());
    return !rows->rows.isEmpty();
}

Status BasicDataStorage::addGrade(const QString& name) const
{
    return execute(m_db.connection(), u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, {name});
}

Status BasicDataStorage::addTeacher(const QVariant& name, const QVariant& grade) const
{
    return execute(m_db.connection(), u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, ?)"_s, {name, grade});
}

Status BasicDataStorage::addTeacherRows(const QVector<QVariantList>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    // Inserts stop at the first failure, leaving the earlier rows in the caller's transaction. A
    // shorter row gives null for its missing fields.
    for (const QVariantList& row : rows)
        if (Status s = execute(db, u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES (?, ?, ?, ?)"_s,
                               {row.value(0), row.value(1), row.value(2), row.value(3)});
            !s)
            return s;
    return {};
}

Status BasicDataStorage::removeTeacher(const QString& name) const
{
    // Only the lowest rowid with exactly that name is deleted; other rows of the same name stay.
    return execute(m_db.connection(),
                   u"DELETE FROM 教师表 WHERE rowid = (SELECT rowid FROM 教师表 WHERE 教师名 = ? ORDER BY rowid LIMIT 1)"_s,
                   {name});
}

Status BasicDataStorage::rewriteTeachers(const QStringList& names) const
{
    const QSqlDatabase db = m_db.connection();
    // Read before the table is emptied, since the kept fields come from it.
    const Result<RowSet> old = selectRows(db, u"SELECT 教师名, 年级, 手机号, 监考限数 FROM 教师表 ORDER BY rowid"_s);
    if (!old)
        return Status::failure(old.error());
    QHash<QString, QVariantList> details;
    // The first stored row of a name wins: a name stored twice, first with grade 初一 and then with
    // 初二, keeps 初一.
    for (const QVariantList& row : old->rows)
        if (!details.contains(Helpers::valueText(row[0])))
            details.insert(Helpers::valueText(row[0]), row);
    if (Status s = execute(db, u"DELETE FROM 教师表"_s); !s)
        return s;
    QVector<QVariantList> rows;
    for (const QString& name : names) {
        // A name not stored before gets null grade, phone and limit. A name listed twice gets the
        // same fields both times.
        const QVariantList kept = details.value(name, QVariantList{name, QVariant(), QVariant(), QVariant()});
        rows << QVariantList{name, kept[1], kept[2], kept[3]};
    }
    return addTeacherRows(rows);
}

QVariant BasicDataStorage::classCapacity() const
{
    const Result<RowSet> row = selectRows(m_db.connection(), u"SELECT 班容量 FROM 参数 ORDER BY rowid LIMIT 1"_s);
    // A failed read and a missing row both give a null value.
    return row && !row->rows.isEmpty() ? row->rows.first().value(0) : QVariant();
}

Status BasicDataStorage::keepClassCapacity(const QVariant& capacity) const
{
    // A null capacity writes no row, so an emptied plan stays without a 参数 row.
    if (capacity.isNull())
        return {};
    return execute(m_db.connection(), u"INSERT INTO 参数 (班容量) VALUES (?)"_s, {capacity});
}

Status BasicDataStorage::replaceWeek(int days, int periods, int morning, const QVector<QVariantList>& bellRows) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> first = selectRows(db, u"SELECT rowid FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (!first)
        return Status::failure(first.error());
    // A days value of 0 or less marks the week as not set. Example: with days 0 and an existing 参数
    // row, its three week fields become null; with no row, none is made, and the bell times are
    // still replaced.
    const bool set = days > 0;
    const auto value = [set](int n) { return set ? QVariant(n) : QVariant(); };
    // A default Status counts as success, as the {} returns elsewhere do. Each later step runs
    // only while every earlier one succeeded, and the first failure is returned.
    Status s;
    if (!first->rows.isEmpty())
        s = execute(db, u"UPDATE 参数 SET 每周天数 = ?, 每天节数 = ?, 上午节数 = ? WHERE rowid = ?"_s,
                    {value(days), value(periods), value(morning), first->rows.first().first()});
    else if (set)
        s = execute(db, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s, {days, periods, morning});
    if (s)
        s = execute(db, u"DELETE FROM 作息表"_s);
    for (const QVariantList& row : bellRows)
        if (s)
            s = execute(db, u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES (?, ?, ?, ?, ?)"_s, row);
    return s;
}

Result<RowSet> BasicDataStorage::parameterTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 参数 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::bellTimeTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 作息表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::gradeTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 年级表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::classTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 班级表 ORDER BY rowid"_s);
}

Status BasicDataStorage::addClassRow(const QString& grade, const QString& label) const
{
    return execute(m_db.connection(), u"INSERT INTO 班级表 (年级名, 班别) VALUES (?, ?)"_s, {grade, label});
}

Status BasicDataStorage::setWeekOfFirstRow(int days, int periods, int morning) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> first = selectRows(db, u"SELECT rowid FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (!first)
        return Status::failure(first.error());
    if (first->rows.isEmpty())
        return execute(db, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s, {days, periods, morning});
    // Only the three week columns are set, so 班容量 and the other fields of that row stay as they
    // were.
    return execute(db, u"UPDATE 参数 SET 每周天数 = ?, 每天节数 = ?, 上午节数 = ? WHERE rowid = ?"_s,
                   {days, periods, morning, first->rows.first().first()});
}
