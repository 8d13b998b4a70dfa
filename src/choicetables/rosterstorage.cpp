/*
 * Keeps the 学生 roster. RosterStudent maps positions 1 to 6 onto its text fields in the order of
 * fields(), so load and update can address columns by position. remove, insert and setRemarks run
 * inside one Transaction each, and add, update and clear run one statement each. Each write that
 * succeeds ends in announce, which names Tables::Students and the given origin, or else the
 * storage itself.
 */
#include "choicetables/rosterstorage.h"

#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

// Position 0, or any position outside 1..6, gives 编号 as text, so field(0) of id 42 is "42".
QString RosterStudent::field(int position) const
{
    switch (position) {
    case 1: return grade;
    case 2: return className;
    case 3: return name;
    case 4: return gender;
    case 5: return phone;
    case 6: return remark;
    default: return QString::number(id);
    }
}

// Position 0 and out-of-range positions change nothing, so 编号 is set only through the id member
// itself.
void RosterStudent::setField(int position, const QString& value)
{
    switch (position) {
    case 1: grade = value; break;
    case 2: className = value; break;
    case 3: name = value; break;
    case 4: gender = value; break;
    case 5: phone = value; break;
    case 6: remark = value; break;
    default: break;
    }
}

const QStringList& RosterStorage::fields()
{
    static const QStringList names{u"编号"_s, u"年级"_s, u"行政班号"_s, u"姓名"_s, u"性别"_s, u"手机号"_s, u"备注"_s};
    return names;
}

// Columns are selected in the order of fields(), so column p of a row is field position p. 编号
// comes first and is read as a number.
Result<QVector<RosterStudent>> RosterStorage::load() const
{
    const Result<RowSet> set = selectRows(
        m_db.connection(), u"SELECT 编号, 年级, 行政班号, 姓名, 性别, 手机号, 备注 FROM 学生 ORDER BY 编号"_s);
    if (!set)
        return Result<QVector<RosterStudent>>::failure(u"读取学生表失败："_s + set.error());
    QVector<RosterStudent> out;
    for (const QVariantList& row : set->rows) {
        RosterStudent s;
        s.id = row.value(0).toLongLong();
        for (int p = 1; p < fields().size(); ++p)
            s.setField(p, row.value(p).toString());
        out << s;
    }
    return out;
}

// Inserts a placeholder row so the grid has a row to edit, then reads its 编号 back through
// last_insert_rowid on the same connection. Either failure gives the same fixed message.
Result<RosterStudent> RosterStorage::add()
{
    const QSqlDatabase db = m_db.connection();
    RosterStudent s;
    s.name = u"新名"_s;
    if (!execute(db, u"INSERT INTO 学生 (姓名) VALUES (?)"_s, {s.name}))
        return Result<RosterStudent>::failure(u"无法添加学生。"_s);
    const Result<RowSet> set = selectRows(db, u"SELECT last_insert_rowid()"_s);
    if (!set || set->rows.isEmpty())
        return Result<RosterStudent>::failure(u"无法添加学生。"_s);
    s.id = set->rows.first().value(0).toLongLong();
    announce();
    return s;
}

// Only positions 1..6 are accepted: 0 would rewrite the key, and anything past the list names no
// column. The counted result tells an edit of a vanished row apart from a failed statement.
Status RosterStorage::update(qint64 id, int position, const QString& value)
{
    if (position < 1 || position >= fields().size())
        return Status::failure(u"学生表没有这一列。"_s);
    // The field name comes from our own list, never from the clerk.
    const Result<int> s = executeCounted(m_db.connection(),
                                         u"UPDATE 学生 SET "_s + SqlIdentifier::quote(fields()[position]) + u" = ? WHERE 编号 = ?"_s,
                                         {value, id});
    if (!s)
        return Status::failure(u"无法保存学生表的修改："_s + s.error());
    // The row the clerk edited was deleted under the grid (another window, a clear).
    if (*s == 0)
        return Status::failure(u"学生表内已没有这一行（已被删除或清空），修改没有保存。"_s);
    announce();
    return {};
}

// Any failed delete returns before the commit, so the deletes of the batch that already ran are
// not committed.
Status RosterStorage::remove(const QVector<qint64>& ids)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    for (qint64 id : ids)
        if (const Status s = execute(db, u"DELETE FROM 学生 WHERE 编号 = ?"_s, {id}); !s)
            return Status::failure(u"无法删除所选的学生，学生表未改动："_s + s.error());
    if (Status done = tx.commit(u"无法删除所选的学生，学生表未改动。"_s); !done)
        return done;
    announce();
    return {};
}

Status RosterStorage::clear()
{
    if (const Status s = execute(m_db.connection(), u"DELETE FROM 学生"_s); !s)
        return Status::failure(u"无法清空学生表："_s + s.error());
    announce();
    return {};
}

// 编号 is left to the database, so each imported student gets a fresh one. An empty list still
// commits and announces.
Status RosterStorage::insert(const QVector<RosterStudent>& students)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    for (const RosterStudent& st : students) {
        const Status s = execute(db,
                                 u"INSERT INTO 学生 (年级, 行政班号, 姓名, 性别, 手机号, 备注) VALUES (?, ?, ?, ?, ?, ?)"_s,
                                 {st.grade, st.className, st.name, st.gender, st.phone, st.remark});
        if (!s)
            return Status::failure(u"导入失败，学生表未改动："_s + s.error());
    }
    if (Status done = tx.commit(u"导入失败，学生表未改动。"_s); !done)
        return done;
    announce();
    return {};
}

// A query that returns no row is reported as a failure, not as an empty table.
Result<bool> RosterStorage::isEmpty() const
{
    const Result<RowSet> set = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 学生"_s);
    if (!set || set->rows.isEmpty())
        return Result<bool>::failure(u"读取学生表失败。"_s);
    return set->rows.first().value(0).toLongLong() == 0;
}

// Unlike update, this does not check that each 编号 still has a row.
Status RosterStorage::setRemarks(const QVector<std::pair<qint64, QString>>& remarks)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    for (const auto& [id, remark] : remarks)
        if (const Status s = execute(db, u"UPDATE 学生 SET 备注 = ? WHERE 编号 = ?"_s, {remark, id}); !s)
            return s;
    if (Status done = tx.commit(u"无法保存学生表的备注。"_s); !done)
        return done;
    announce();
    return {};
}

// With no notifier nothing is sent.
void RosterStorage::announce()
{
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::Students}, {}, {}, m_origin ? m_origin : this});
}
