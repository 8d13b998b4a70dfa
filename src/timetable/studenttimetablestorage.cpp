/*
 * Runs the SQL on 学生课表. It has two reads that differ in their order and in whether 备注 is included,
 * per-period and whole-table steps that run inside the caller's transaction, and a full replace
 * that runs in a transaction of its own. Each write calls KindChecks::settle on the table before
 * it runs and takes any refusal afterwards. A refusal is reported ahead of the driver's own error.
 * announce folds 学生课表 and any other tables the caller wrote into one DataChange carrying the
 * origin.
 */
#include "timetable/studenttimetablestorage.h"

#include "core/changenotifier.h"
#include "platform/kindchecks.h"
#include "platform/schema.h"
#include "platform/tables.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString dayList()
{
    return Schema::dayColumns().join(u", "_s);
}

} // namespace

Result<RowSet> StudentTimetableStorage::studentRows() const
{
    // Ordering by 学号 and then rowid keeps each student's periods together and in their stored
    // order.
    Result<RowSet> rows = selectRows(m_db.connection(), u"SELECT 学号, 姓名, 导师班, 节序, "_s + dayList()
                                                            + u" FROM 学生课表 ORDER BY 学号, rowid"_s);
    if (!rows)
        return Result<RowSet>::failure(u"读取学生课表失败："_s + rows.error());
    return rows;
}

Result<RowSet> StudentTimetableStorage::studentTable(const QString& key) const
{
    const QString select = u"SELECT 学号, 姓名, 导师班, 节序, "_s + dayList() + u", 备注 FROM 学生课表"_s;
    // A null key reads every row. Otherwise the trimmed key is matched against both 姓名 and 学号, so
    // a name that equals another student's number returns both students.
    Result<RowSet> rows = key.isNull()
        ? selectRows(m_db.connection(), select + u" ORDER BY rowid"_s)
        : selectRows(m_db.connection(), select + u" WHERE 姓名 = ? OR 学号 = ? ORDER BY rowid"_s,
                     {key.trimmed(), key.trimmed()});
    if (!rows)
        return Result<RowSet>::failure(u"读取学生课表失败："_s + rows.error());
    return rows;
}

Status StudentTimetableStorage::rewriteStudentPeriod(const QString& number, int period, const QStringList& values) const
{
    // `values` maps index by index onto these nine columns. If `values` is shorter, the default
    // QString from value(i) is bound for each missing column.
    const QStringList columns = QStringList{u"导师班"_s} + Schema::dayColumns() + QStringList{u"备注"_s};
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < columns.size(); ++i) {
        sets << columns[i] + u" = ?"_s;
        binds << values.value(i);
    }
    // 学号 and the period go last, matching the two placeholders of the WHERE clause.
    binds << number << period;
    const QString update = u"UPDATE 学生课表 SET "_s;
    KindChecks::settle(m_db.connection(), u"学生课表"_s);
    QSqlQuery q(m_db.connection());
    q.prepare(update + sets.join(u", "_s) + u" WHERE 学号 = ? AND 节序 = ?"_s);
    for (const QVariant& v : std::as_const(binds))
        q.addBindValue(v);
    const bool ran = q.exec();
    // A refusal is checked before the exec result, so it takes precedence even when exec also
    // failed.
    if (const QString refused = KindChecks::takeRefusal(m_db.connection()); !refused.isEmpty())
        return Status::failure(u"写入学生课表失败："_s + KindChecks::refusalIn(refused));
    if (!ran)
        return Status::failure(u"写入学生课表失败："_s + q.lastError().text());
    // When several rows match, the update has already changed all of them. They stay changed until
    // the caller rolls back its transaction.
    if (q.numRowsAffected() != 1)
        return Status::failure(u"学生课表内学号 "_s + number + u" 第"_s + QString::number(period) + u"节的行不是唯一的一行。"_s);
    return {};
}

Status StudentTimetableStorage::deleteAll() const
{
    return execute(m_db.connection(), u"DELETE FROM 学生课表"_s);
}

void StudentTimetableStorage::announce(const QSet<QString>& alsoWritten) const
{
    // Without a notifier the commit goes unannounced.
    if (!m_notifier)
        return;
    DataChange change;
    change.tables = alsoWritten;
    // 学生课表 is always added, even when alsoWritten is empty.
    change.tables.insert(Tables::StudentTimetable);
    change.origin = m_origin;
    m_notifier->announce(change);
}

Status StudentTimetableStorage::replaceStudentTable(const QVector<QVariantList>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    // Every failure below returns before tx.commit is reached.
    Transaction tx(db);
    if (Status s = tx.started(u"写入学生课表失败：不能开始事务。"_s); !s)
        return s;
    if (const Status s = execute(db, u"DELETE FROM 学生课表"_s); !s)
        return s;
    const QStringList columns = QStringList{u"学号"_s, u"姓名"_s, u"导师班"_s, u"节序"_s} + Schema::dayColumns();
    KindChecks::settle(db, u"学生课表"_s);
    QSqlQuery q(db);
    if (!q.prepare(u"INSERT INTO 学生课表 ("_s + columns.join(u", "_s) + u") VALUES ("_s
                   + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s))
        return Status::failure(u"写入学生课表失败："_s + q.lastError().text());
    // row.value(i) past the end of a short row gives a null QVariant, so the missing days are
    // stored as null.
    for (const QVariantList& row : rows) {
        for (int i = 0; i < columns.size(); ++i)
            q.bindValue(i, row.value(i));
        const bool ran = q.exec();
        if (const QString refused = KindChecks::takeRefusal(db); !refused.isEmpty())
            return Status::failure(u"写入学生课表失败："_s + KindChecks::refusalIn(refused));
        if (!ran)
            return Status::failure(u"写入学生课表失败："_s + q.lastError().text());
    }
    if (Status s = tx.commit(u"写入学生课表失败：不能提交。"_s); !s)
        return s;
    // The announcement comes only after a successful commit and names 学生课表 alone.
    announce();
    return {};
}
