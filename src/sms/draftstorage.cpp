/*
 * Reads and writes the draft table 草稿箱 through the Database helpers, turning each row into a Draft
 * in fieldNames order. Every write takes the store's connection and opens a Transaction; it
 * returns at the first failing statement without committing. After a commit it sends one change
 * notice naming 草稿箱 with this store as origin, which is how DraftModel and other windows learn to
 * read again.
 */
#include "sms/draftstorage.h"

#include "basicdata/basicdatastorage.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

namespace {

const QString& Table = Tables::Drafts;

QString text(const QVariant& v)
{
    // A Null column becomes a null QString, so a Null field can still be told apart from an empty
    // one.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

DraftStorage::DraftStorage(const Database& db, ChangeNotifier* notifier) : m_db(db), m_notifier(notifier)
{
}

const QStringList& DraftStorage::fieldNames()
{
    // The order must match DraftField: `apply` builds its column name by indexing this list with
    // the field.
    static const QStringList names{u"类型"_s, u"标题"_s, u"收信人"_s, u"手机号"_s, u"内容"_s, u"已转发送"_s};
    return names;
}

QString DraftStorage::value(const Draft& draft, DraftField field)
{
    switch (field) {
    case DraftField::Kind: return draft.kind;
    case DraftField::Title: return draft.title;
    case DraftField::Recipient: return draft.recipient;
    case DraftField::Phone: return draft.phone;
    case DraftField::Text: return draft.text;
    case DraftField::QueuedAt: return draft.queuedAt;
    }
    return {};
}

Result<QList<Draft>> DraftStorage::rowsWhere(const QString& field, const QString& value) const
{
    // The field is one of ours, never user text; the value is bound.
    const Result<RowSet> set = selectRows(
        m_db.connection(), u"SELECT rowid, 类型, 标题, 收信人, 手机号, 内容, 已转发送 FROM 草稿箱 WHERE "_s + field + u" = ? ORDER BY rowid"_s,
        {value});
    if (!set)
        return Result<QList<Draft>>::failure(set.error());
    QList<Draft> rows;
    for (const QVariantList& r : set->rows)
        rows.append({r.value(0).toLongLong(), text(r.value(1)), text(r.value(2)), text(r.value(3)), text(r.value(4)),
                     text(r.value(5)), text(r.value(6))});
    return rows;
}

Result<QList<Draft>> DraftStorage::rowsOfKind(const QString& kind) const
{
    return rowsWhere(u"类型"_s, kind);
}

Result<QList<Draft>> DraftStorage::rowsTitled(const QString& title) const
{
    return rowsWhere(u"标题"_s, title);
}

Result<QList<TeacherPhone>> DraftStorage::teacherPhones(const Database& db)
{
    const Result<QVector<StoredTeacher>> teachers = BasicDataStorage(db).teachers();
    if (!teachers)
        return Result<QList<TeacherPhone>>::failure(teachers.error());
    QList<TeacherPhone> out;
    for (const StoredTeacher& t : *teachers)
        out.append({text(t.name), text(t.phone)});
    return out;
}

namespace {

Status insert(const QSqlDatabase& db, const Draft& d)
{
    return execute(db, u"INSERT INTO 草稿箱 (类型, 标题, 收信人, 手机号, 内容, 已转发送) VALUES (?, ?, ?, ?, ?, ?)"_s,
                   {d.kind, d.title, d.recipient, d.phone, d.text, d.queuedAt});
}

} // namespace

Result<qint64> DraftStorage::add(const Draft& draft)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status s = insert(db, draft); !s)
        return Result<qint64>::failure(s.error());
    // The new rowid is read on the same connection inside the transaction, before anything else
    // can insert.
    const Result<RowSet> id = selectRows(db, u"SELECT last_insert_rowid()"_s);
    if (!id)
        return Result<qint64>::failure(id.error());
    // An empty answer for the rowid is treated as a failure, and the transaction is never
    // committed.
    if (id->rows.isEmpty())
        return Result<qint64>::failure(u"无法保存新短信。"_s);
    if (Status done = tx.commit(u"无法保存新短信。"_s); !done)
        return Result<qint64>::failure(done.error());
    announce();
    return id->rows.first().value(0).toLongLong();
}

Status DraftStorage::addMany(const QList<Draft>& drafts)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    for (const Draft& d : drafts)
        if (Status s = insert(db, d); !s)
            return s;
    if (Status done = tx.commit(u"无法把短信保存到草稿箱。"_s); !done)
        return done;
    // An empty list still commits, but sends no notice.
    if (!drafts.isEmpty())
        announce();
    return {};
}

Status DraftStorage::replaceTitled(const QString& kind, const QString& title, const QList<Draft>& drafts)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status s = execute(db, u"DELETE FROM 草稿箱 WHERE 类型 = ? AND 标题 = ?"_s, {kind, title}); !s)
        return s;
    for (const Draft& d : drafts)
        if (Status s = insert(db, d); !s)
            return s;
    if (Status done = tx.commit(u"无法把短信保存到草稿箱。"_s); !done)
        return done;
    // A notice goes out even when nothing was deleted or inserted.
    announce();
    return {};
}

Status DraftStorage::setField(qint64 rowId, DraftField field, const QString& value)
{
    return apply({{rowId, field, value}});
}

Status DraftStorage::apply(const QList<Edit>& edits)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    for (const Edit& e : edits) {
        // The column name comes from fieldNames; the value and the rowid are bound as parameters.
        const QString sql = u"UPDATE 草稿箱 SET "_s + fieldNames().at(static_cast<int>(e.field)) + u" = ? WHERE rowid = ?"_s;
        const Result<int> s = executeCounted(db, sql, {e.value, e.rowId});
        if (!s)
            return Status::failure(s.error());
        // A draft deleted under the window (another window, a clear): nothing of the edit is kept.
        if (*s == 0)
            return Status::failure(u"无法保存草稿的修改：草稿箱内已没有这一条草稿（已被删除或清空）。"_s);
    }
    if (Status done = tx.commit(u"无法保存草稿的修改。"_s); !done)
        return done;
    if (!edits.isEmpty())
        announce();
    return {};
}

Status DraftStorage::remove(const QList<qint64>& rowIds)
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    for (qint64 id : rowIds)
        if (Status s = execute(db, u"DELETE FROM 草稿箱 WHERE rowid = ?"_s, {id}); !s)
            return s;
    if (Status done = tx.commit(u"无法删除所选的短信。"_s); !done)
        return done;
    if (!rowIds.isEmpty())
        announce();
    return {};
}

Status DraftStorage::removeWhere(const QString& field, const QString& value)
{
    // The field is one of ours, never user text; the value is bound.
    if (Status s = execute(m_db.connection(), u"DELETE FROM 草稿箱 WHERE "_s + field + u" = ?"_s, {value}); !s)
        return s;
    announce();
    return {};
}

Status DraftStorage::removeKind(const QString& kind)
{
    return removeWhere(u"类型"_s, kind);
}

Status DraftStorage::removeTitled(const QString& title)
{
    return removeWhere(u"标题"_s, title);
}

Status DraftStorage::markQueued(const QList<qint64>& rowIds, const QString& when)
{
    QList<Edit> edits;
    for (qint64 id : rowIds)
        edits.append({id, DraftField::QueuedAt, when});
    // Marking goes through `apply`, so a draft deleted in the meantime makes the whole mark fail.
    return apply(edits);
}

void DraftStorage::announce() const
{
    if (m_notifier)
        m_notifier->announce(DataChange{{Table}, {}, {}, origin()});
}
