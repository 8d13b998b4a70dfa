/*
 * Reads and writes 选课分班 rows as ChoiceDivisionRow values, parsing the TEXT columns 人数 and 班号 once
 * on read and turning empty fields back into Nulls on write. insert and update bind the fields in
 * the order fields() lists. replaceAll and apply wrap these in one transaction and announce only
 * after the commit, while removeAll runs a single DELETE. Read failures carry the kReadFailed
 * prefix and write failures the kSaveFailed prefix.
 */
#include "choicetables/choicedivisionstorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/tablerows.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kReadFailed = u"读取选课分班表失败："_s;
const QString kSaveFailed = u"无法保存选课分班表："_s;

std::optional<int> wholeNumber(const QString& text)
{
    // QString::toInt fails on empty text, letters or a fraction, so "", "12a" and "1.5" all give
    // none.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QVariant orNull(const QString& text)
{
    // An empty text is written as Null rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariantList values(const ChoiceDivisionRow& r)
{
    // A parsed 人数 is written in its plain form (" 05", read as 5, is stored as "5"); otherwise the
    // text as read, or Null when empty. 备注 keeps an empty string apart from Null.
    return {orNull(r.composition),
            r.count ? QVariant(QString::number(*r.count)) : orNull(r.countText),
            orNull(r.offered),
            orNull(r.lacking),
            orNull(r.surplus),
            r.remark ? QVariant(*r.remark) : QVariant(),
            orNull(r.numberText),
            orNull(r.grade),
            orNull(r.label)};
}

} // namespace

std::optional<int> ChoiceDivisionRow::number() const
{
    return wholeNumber(numberText);
}

Result<RowSet> ChoiceDivisionStorage::table() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 选课分班 ORDER BY rowid"_s);
}

const QStringList& ChoiceDivisionStorage::fields()
{
    static const QStringList names{u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s,
                                   u"备注"_s,     u"班号"_s, u"年级"_s,     u"班别"_s};
    return names;
}

Result<QVector<ChoiceDivisionRow>> ChoiceDivisionStorage::rows() const
{
    // rowid is selected first, so each field sits one position after its place in fields().
    const Result<RowSet> read = selectRows(
        m_db.connection(), u"SELECT rowid, 选课组成, 人数, 开设课程, 学位缺少, 学位多出, 备注, 班号, 年级, 班别 FROM 选课分班 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<ChoiceDivisionRow>>::failure(kReadFailed + read.error());
    QVector<ChoiceDivisionRow> out;
    out.reserve(read->rows.size());
    for (const QVariantList& r : read->rows) {
        ChoiceDivisionRow row;
        row.id = r.value(0).toLongLong();
        row.composition = valueText(r.value(1));
        // The text is trimmed before parsing, so a count with surrounding spaces still reads as a
        // number.
        row.countText = valueText(r.value(2)).trimmed();
        row.count = wholeNumber(row.countText);
        row.offered = valueText(r.value(3));
        row.lacking = valueText(r.value(4));
        row.surplus = valueText(r.value(5));
        // 备注 is set only when it is not Null, which keeps Null apart from an empty remark.
        if (!r.value(6).isNull())
            row.remark = valueText(r.value(6));
        row.numberText = valueText(r.value(7)).trimmed();
        row.grade = valueText(r.value(8));
        row.label = valueText(r.value(9));
        out << row;
    }
    return out;
}

Result<int> ChoiceDivisionStorage::count() const
{
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 选课分班"_s);
    if (!read)
        return Result<int>::failure(kReadFailed + read.error());
    // An empty result reads as 0 through the defaulted value() calls.
    return read->rows.value(0).value(0).toInt();
}

Status ChoiceDivisionStorage::insert(const ChoiceDivisionRow& row) const
{
    return execute(m_db.connection(),
                   u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 备注, 班号, 年级, 班别) "
                   u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   values(row));
}

Status ChoiceDivisionStorage::update(const ChoiceDivisionRow& row) const
{
    QVariantList binds = values(row);
    // The rowid goes last, binding the WHERE placeholder after the nine fields.
    binds << row.id;
    return execute(m_db.connection(),
                   u"UPDATE 选课分班 SET 选课组成 = ?, 人数 = ?, 开设课程 = ?, 学位缺少 = ?, 学位多出 = ?, 备注 = ?, "
                   u"班号 = ?, 年级 = ?, 班别 = ? WHERE rowid = ?"_s,
                   binds);
}

Status ChoiceDivisionStorage::replaceAll(const QVector<ChoiceDivisionRow>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status done = tx.started(kSaveFailed + u"数据库不能写入。"_s); !done)
        return done;
    // The DELETE and every insert run inside the one transaction. Any failure returns before the
    // commit, and nothing is announced.
    if (const Status s = execute(db, u"DELETE FROM 选课分班"_s); !s)
        return Status::failure(kSaveFailed + s.error());
    for (const ChoiceDivisionRow& r : rows)
        if (const Status s = insert(r); !s)
            return Status::failure(kSaveFailed + s.error());
    if (Status done = tx.commit(kSaveFailed + u"提交失败。"_s); !done)
        return done;
    announce();
    return {};
}

Status ChoiceDivisionStorage::apply(const ChoiceDivisionEdit& edit) const
{
    const QSqlDatabase db = m_db.connection();
    // An empty edit succeeds at once, with no transaction and no notice.
    if (edit.isEmpty())
        return {};
    Transaction tx(db);
    if (Status done = tx.started(kSaveFailed + u"数据库不能写入。"_s); !done)
        return done;
    // Removals run first, then updates by id, then inserts in the edit's order.
    for (const qint64 id : edit.removals)
        if (const Status s = execute(db, u"DELETE FROM 选课分班 WHERE rowid = ?"_s, {id}); !s)
            return Status::failure(kSaveFailed + s.error());
    for (const ChoiceDivisionRow& r : edit.updates)
        if (const Status s = update(r); !s)
            return Status::failure(kSaveFailed + s.error());
    for (const ChoiceDivisionRow& r : edit.inserts)
        if (const Status s = insert(r); !s)
            return Status::failure(kSaveFailed + s.error());
    if (Status done = tx.commit(kSaveFailed + u"提交失败。"_s); !done)
        return done;
    announce();
    return {};
}

Status ChoiceDivisionStorage::removeAll() const
{
    // Unlike replaceAll and apply, this runs one statement with no Transaction of its own.
    if (const Status s = execute(m_db.connection(), u"DELETE FROM 选课分班"_s); !s)
        return Status::failure(kSaveFailed + s.error());
    announce();
    return {};
}

std::unique_ptr<RowSource> ChoiceDivisionStorage::gridRows(const Database& db, ChangeNotifier* notifier)
{
    return std::make_unique<TableRows>(db, Tables::ChoiceDivision, notifier);
}

void ChoiceDivisionStorage::announce() const
{
    // Without a notifier the write goes unannounced. The notice names only 选课分班 and the origin
    // given at construction.
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::ChoiceDivision}, {}, {}, m_origin});
}
