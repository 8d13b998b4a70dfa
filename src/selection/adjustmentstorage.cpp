/*
 * Holds the field list of a change request and every read and write of the 学生调整 table. Columns are
 * named from AdjustmentRow::fieldNames, so each SQL statement and each fields[] index depends on
 * that list staying in the enum's order. Rows are addressed by rowid, which is read into
 * AdjustmentRow::id. Each public write that succeeds ends with announce, except updateRow, which
 * writeRows calls inside its own transaction.
 */
#include "selection/adjustmentstorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

const QStringList& AdjustmentRow::fieldNames()
{
    // Index i names the column of Field i, from Number (学号) to HomeClass (导师班); reordering either
    // breaks reads, writes and the model's headers.
    static const QStringList names{u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s, u"互换"_s, u"导师班"_s};
    return names;
}

QString AdjustmentRow::placeholderChoice()
{
    return u"待编辑"_s;
}

namespace {

const QString& kTable = Tables::Adjustments;

QString columnList()
{
    return AdjustmentRow::fieldNames().join(u", "_s);
}

QVariantList values(const AdjustmentRow& row)
{
    QVariantList out;
    for (const QString& text : row.fields)
        out << text;
    return out;
}

} // namespace

Result<QVector<AdjustmentRow>> AdjustmentStorage::rows() const
{
    // rowid is selected first, so field f is read from column f + 1.
    const Result<RowSet> read =
        selectRows(m_db.connection(), u"SELECT rowid, "_s + columnList() + u" FROM 学生调整 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<AdjustmentRow>>::failure(u"读取学生选课志愿变更表失败："_s + read.error());
    QVector<AdjustmentRow> out;
    for (const QVariantList& r : read->rows) {
        AdjustmentRow row;
        row.id = r.value(0).toLongLong();
        // Helpers::valueText turns each stored value into text.
        for (int f = 0; f < AdjustmentRow::FieldCount; ++f)
            row.fields[f] = Helpers::valueText(r.value(f + 1));
        out << row;
    }
    return out;
}

QStringList AdjustmentStorage::columns() const
{
    return m_db.columns(kTable);
}

Result<AdjustmentRow> AdjustmentStorage::addRow() const
{
    AdjustmentRow row;
    row.set(AdjustmentRow::Choice, AdjustmentRow::placeholderChoice());
    QSqlDatabase db = m_db.connection();
    // The field is named like the reply table; it is this table's own column.
    const QString field = AdjustmentRow::fieldNames().at(AdjustmentRow::Choice);
    if (Status s = execute(db, u"INSERT INTO 学生调整 ("_s + field + u") VALUES (?)"_s, {row.choice()}); !s)
        return Result<AdjustmentRow>::failure(u"添加行失败："_s + s.error());
    // last_insert_rowid is asked on the same connection right after the insert, so it gives the
    // rowid of this row; every other field stays empty.
    const Result<RowSet> id = selectRows(db, u"SELECT last_insert_rowid()"_s);
    if (!id || id->rows.isEmpty())
        return Result<AdjustmentRow>::failure(u"添加行失败。"_s);
    row.id = id->rows.first().value(0).toLongLong();
    announce();
    return row;
}

Status AdjustmentStorage::deleteRows(const QVector<qint64>& ids) const
{
    Transaction t(m_db.connection());
    // An id no longer stored deletes nothing and is not an error; the first failing statement
    // returns before the commit.
    for (qint64 id : ids)
        if (Status s = execute(m_db.connection(), u"DELETE FROM 学生调整 WHERE rowid = ?"_s, {id}); !s)
            return Status::failure(u"删除行失败："_s + s.error());
    if (Status done = t.commit(u"删除行失败：无法保存。"_s); !done)
        return done;
    announce();
    return {};
}

Status AdjustmentStorage::clear() const
{
    // A single statement, so no transaction is opened.
    if (Status s = execute(m_db.connection(), u"DELETE FROM 学生调整"_s); !s)
        return Status::failure(u"清空失败："_s + s.error());
    announce();
    return {};
}

Status AdjustmentStorage::setField(qint64 id, AdjustmentRow::Field field, const QString& text) const
{
    // The column name comes from fieldNames and not from the caller, so only the seven known
    // columns can be set.
    const QString sql = u"UPDATE 学生调整 SET "_s + AdjustmentRow::fieldNames().at(field) + u" = ? WHERE rowid = ?"_s;
    const Result<int> s = executeCounted(m_db.connection(), sql, {text, id});
    if (!s)
        return Status::failure(u"保存失败："_s + s.error());
    // The row the clerk edited was deleted under the table (another window, a clear).
    if (*s == 0)
        return Status::failure(u"保存失败：学生调整表内已没有这一行（已被删除或清空）。"_s);
    announce();
    return {};
}

Status AdjustmentStorage::updateRow(const AdjustmentRow& row) const
{
    QStringList sets;
    for (const QString& f : AdjustmentRow::fieldNames())
        sets << f + u" = ?"_s;
    // Seven field binds then the rowid, matching the order of the SET list.
    QVariantList binds = values(row);
    binds << row.id;
    return execute(m_db.connection(), u"UPDATE 学生调整 SET "_s + sets.join(u", "_s) + u" WHERE rowid = ?"_s, binds);
}

Status AdjustmentStorage::writeRows(const QVector<AdjustmentRow>& rows) const
{
    Transaction t(m_db.connection());
    for (const AdjustmentRow& row : rows)
        if (Status s = updateRow(row); !s)
            return Status::failure(u"保存学生选课志愿变更表失败："_s + s.error());
    if (Status done = t.commit(u"保存学生选课志愿变更表失败：无法保存。"_s); !done)
        return done;
    announce();
    return {};
}

Status AdjustmentStorage::appendRows(const QVector<AdjustmentRow>& rows) const
{
    // Seven placeholders, one for each field up to FieldCount.
    const QString sql = u"INSERT INTO 学生调整 ("_s + columnList() + u") VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
    Transaction t(m_db.connection());
    for (const AdjustmentRow& row : rows) {
        // Empty texts are stored as NULL; rows() reads them back as empty texts, so both read
        // alike.
        QVariantList binds;
        for (const QString& text : row.fields)
            binds << (text.isEmpty() ? QVariant() : QVariant(text));
        if (Status s = execute(m_db.connection(), sql, binds); !s)
            return Status::failure(u"导入变更志愿学生出错："_s + s.error());
    }
    if (Status done = t.commit(u"导入变更志愿学生出错：无法保存。"_s); !done)
        return done;
    announce();
    return {};
}

void AdjustmentStorage::announce() const
{
    // Without a notifier nothing is announced; the change names only this table and carries
    // m_origin.
    if (m_notifier)
        m_notifier->announce(DataChange{{kTable}, {}, {}, m_origin});
}
