/*
 * Reads and writes the rows of 分层班级名单 through the shared selectRows and execute helpers, and after
 * a successful write announces Tables::LevelRosters through the ChangeNotifier when one was given.
 * LevelRosterStorage serves the layering window: it counts, reads in rowid order, appends, clears,
 * and hands the grid its row source. LevelRosterAllocation works on a bare connection instead. It
 * reads rows together with their rowids and writes the allocation's 开课班及人数 and optional 上课名单 back
 * by rowid, so the ids given to write() are the ones rows() returned. A failure message is the
 * read or save prefix followed by the database error.
 */
#include "choicetables/levelrosterstorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/tablerows.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kReadFailed = u"读取分层班级名单失败："_s;
const QString kSaveFailed = u"无法保存分层班级名单表："_s;

} // namespace

Result<int> LevelRosterStorage::count() const
{
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 分层班级名单"_s);
    if (!read)
        return Result<int>::failure(kReadFailed + read.error());
    // An empty result yields 0: value(0) of a missing row or column is an invalid QVariant, whose
    // toInt() is 0.
    return read->rows.value(0).value(0).toInt();
}

Result<QVector<LevelRosterRow>> LevelRosterStorage::rows() const
{
    const Result<RowSet> read = selectRows(
        m_db.connection(), u"SELECT 层名, 总人数, 班名姓名串, 开课班及人数, 上课名单 FROM 分层班级名单 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<LevelRosterRow>>::failure(kReadFailed + read.error());
    QVector<LevelRosterRow> out;
    // Positions 0–4 follow the SELECT list, so the column order there and the LevelRosterRow
    // member order must change together.
    for (const QVariantList& r : read->rows)
        out << LevelRosterRow{valueText(r.value(0)), valueText(r.value(1)), valueText(r.value(2)),
                              valueText(r.value(3)), valueText(r.value(4))};
    return out;
}

Status LevelRosterStorage::append(const QVector<LevelRosterRow>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    // A failed insert returns before commit, so none of the batch is kept, which is the
    // all-or-none the header promises.
    Transaction tx(db);
    for (const LevelRosterRow& r : rows) {
        // An empty 开课班及人数 or 上课名单 is stored as NULL rather than empty text, and
        // LevelRosterAllocation::rows reports such a NULL 开课班及人数 as planIsNull. 层名, 总人数 and 班名姓名串
        // are bound as given.
        const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        if (const Status s = execute(db,
                                     u"INSERT INTO 分层班级名单 (层名, 总人数, 班名姓名串, 开课班及人数, 上课名单) "
                                     u"VALUES (?, ?, ?, ?, ?)"_s,
                                     {r.levelName, r.total, r.homeClasses, orNull(r.teachingPlan), orNull(r.classLists)});
            !s)
            return Status::failure(kSaveFailed + s.error());
    }
    if (Status done = tx.commit(kSaveFailed); !done)
        return done;
    // An empty append commits an empty transaction and stays silent, so listeners are not woken
    // when nothing changed.
    if (!rows.isEmpty())
        announce();
    return {};
}

Status LevelRosterStorage::removeAll() const
{
    // A single DELETE runs outside any Transaction, and the change is announced even when the
    // table was already empty.
    if (const Status s = execute(m_db.connection(), u"DELETE FROM 分层班级名单"_s); !s)
        return Status::failure(kSaveFailed + s.error());
    announce();
    return {};
}

std::unique_ptr<RowSource> LevelRosterStorage::gridRows(const Database& db, ChangeNotifier* notifier)
{
    // The grid's rows come from the generic TableRows over Tables::LevelRosters, not from rows()
    // above; the notifier is handed on with them.
    return std::make_unique<TableRows>(db, Tables::LevelRosters, notifier);
}

void LevelRosterStorage::announce() const
{
    // The change names only Tables::LevelRosters and this storage's origin; with no notifier the
    // write goes unannounced.
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::LevelRosters}, {}, {}, m_origin});
}

namespace LevelRosterAllocation {

Result<QVector<StoredLevelRoster>> rows(const QSqlDatabase& db)
{
    const Result<RowSet> read = selectRows(
        db, u"SELECT rowid, 层名, 总人数, 班名姓名串, 开课班及人数, 上课名单 FROM 分层班级名单 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<StoredLevelRoster>>::failure(kReadFailed + read.error());
    QVector<StoredLevelRoster> out;
    // planIsNull tests raw column 4 (开课班及人数, shifted one place by rowid) before that column
    // becomes text, so a NULL stays distinguishable from an empty text.
    for (const QVariantList& r : read->rows)
        out << StoredLevelRoster{r.value(0).toLongLong(),
                                 {valueText(r.value(1)), valueText(r.value(2)), valueText(r.value(3)),
                                  valueText(r.value(4)), valueText(r.value(5))},
                                 r.value(4).isNull()};
    return out;
}

Status write(const QSqlDatabase& db, const QVector<LevelRosterUpdate>& updates, ChangeNotifier* notifier,
             const void* origin)
{
    // With nothing to store, no transaction is opened and nothing is announced.
    if (updates.isEmpty())
        return {};
    Transaction tx(db);
    for (const LevelRosterUpdate& u : updates) {
        // With classLists unset, only 开课班及人数 is overwritten and 上课名单 keeps its stored value. When
        // it is set, even to an empty text, both columns are written. Unlike append, an empty text
        // here is stored as it is, not as NULL.
        const Status s = u.classLists
                             ? execute(db, u"UPDATE 分层班级名单 SET 开课班及人数 = ?, 上课名单 = ? WHERE rowid = ?"_s,
                                       {u.teachingPlan, *u.classLists, u.id})
                             : execute(db, u"UPDATE 分层班级名单 SET 开课班及人数 = ? WHERE rowid = ?"_s,
                                       {u.teachingPlan, u.id});
        if (!s)
            return Status::failure(kSaveFailed + s.error());
    }
    if (Status done = tx.commit(kSaveFailed); !done)
        return done;
    // One announcement covers the whole batch; it is sent after commit and names the caller's
    // origin.
    if (notifier)
        notifier->announce(DataChange{{Tables::LevelRosters}, {}, {}, origin});
    return {};
}

} // namespace LevelRosterAllocation
