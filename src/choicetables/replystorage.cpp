/*
 * Holds the SQL on 选课回信, the students' choice replies, in three groups: ReplyStorage for the reply
 * windows, ReplyLevels for the 语文, 数学 and 英语 levels, and ReplyPlacements for the choose-three
 * moving classes. Most reads return rows in rowid order. The batch writes (append, writeField,
 * remove, ReplyLevels::write, ReplyPlacements::write) each run in a Transaction and announce
 * Tables::Replies only after commit. The single-row rewrites, replaceAll and rewriteChoices open
 * no transaction and announce nothing; announceCommitted announces such work once the caller has
 * committed it. ReplyStorage's own announce runs the caller's Applied callback before notifying.
 */
#include "choicetables/replystorage.h"

#include "choicetables/homeclasses.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/tablerows.h"
#include "platform/failuredetail.h"
#include "platform/kindchecks.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kReadFailed = u"读取选课回信失败："_s;
const QString kSaveFailed = u"无法保存选课回信表。"_s;

// One row given as field name to value; a field the table does not name is refused, never built
// into the statement.
Status insertReply(const QSqlDatabase& db, const QVariantMap& row)
{
    // Columns come from row.keys() and values from row.values(); a QVariantMap gives both in the
    // same key order, so each ? pairs with its own field.
    QStringList columns;
    for (const QString& field : row.keys()) {
        const QString quoted = SqlIdentifier::quote(field);
        // One unknown field stops the whole row before any SQL runs, and the message names that
        // field.
        if (quoted.isEmpty())
            return Status::failure(u"写入数据失败：没有字段“"_s + field + u"”。"_s);
        columns << quoted;
    }
    // A map with no fields still inserts one row, filled with the columns' defaults.
    const QString sql = columns.isEmpty()
        ? u"INSERT INTO 选课回信 DEFAULT VALUES"_s
        : QString(u"INSERT INTO 选课回信 ("_s + columns.join(u", "_s) + u") VALUES ("_s
                  + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s);
    return execute(db, sql, row.values());
}

} // namespace

Result<int> ReplyStorage::count() const
{
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 选课回信"_s);
    if (!read)
        return Result<int>::failure(read.error());
    // Unlike the other reads, a failed count returns the database error without the read prefix.
    return read->rows.value(0).value(0).toInt();
}

Result<QVector<ReplyRecord>> ReplyStorage::records() const
{
    const Result<RowSet> read = selectRows(
        m_db.connection(), u"SELECT rowid, 学号, 姓名, 导师班, 选课回信, 固二, 走班, 标记, 班级 FROM 选课回信 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<ReplyRecord>>::failure(kReadFailed + read.error());
    QVector<ReplyRecord> out;
    out.reserve(read->rows.size());
    for (const QVariantList& r : read->rows) {
        // The first six ReplyRecord members take columns 1–6 (学号 to 走班) in aggregate order; id,
        // mark and rollClass are set by name afterwards.
        ReplyRecord record{valueText(r.value(1)), valueText(r.value(2)), valueText(r.value(3)),
                           valueText(r.value(4)), valueText(r.value(5)), valueText(r.value(6))};
        record.id = r.value(0).toLongLong();
        record.mark = valueText(r.value(7));
        record.rollClass = valueText(r.value(8));
        out << record;
    }
    return out;
}

Result<QVector<ReplyRecord>> ReplyStorage::numberedStudents() const
{
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT 学号, 姓名 FROM 选课回信 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<ReplyRecord>>::failure(kReadFailed + read.error());
    QVector<ReplyRecord> out;
    // A reply whose 学号 or 姓名 is NULL is left out, while one holding empty text is kept.
    for (const QVariantList& r : read->rows)
        if (!r.value(0).isNull() && !r.value(1).isNull())
            out << ReplyRecord{valueText(r.value(0)), valueText(r.value(1)), {}, {}};
    return out;
}

Result<RowSet> ReplyStorage::table() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 选课回信 ORDER BY rowid"_s);
}

Result<QVector<std::pair<qint64, QString>>> ReplyStorage::names() const
{
    using Out = Result<QVector<std::pair<qint64, QString>>>;
    // With no ORDER BY, the pairs come in whatever order the database returns; only here are names
    // trimmed.
    const Result<RowSet> read = selectRows(m_db.connection(), u"SELECT rowid, 姓名 FROM 选课回信"_s);
    if (!read)
        return Out::failure(read.error());
    QVector<std::pair<qint64, QString>> out;
    for (const QVariantList& r : read->rows)
        out.append({r.value(0).toLongLong(), r.value(1).toString().trimmed()});
    return out;
}

Result<RowSet> ReplyStorage::rowsWithIds() const
{
    return selectRows(m_db.connection(), u"SELECT rowid, * FROM 选课回信 ORDER BY rowid"_s);
}

Result<QVector<qint64>> ReplyStorage::append(const QVector<QVariantMap>& rows, const Applied& applied) const
{
    const QSqlDatabase db = m_db.connection();
    using Ids = Result<QVector<qint64>>;
    // Each rowid is fetched on the same connection straight after its insert, so ids line up
    // one-to-one with rows.
    Transaction tx(db);
    QVector<qint64> ids;
    for (const QVariantMap& row : rows) {
        if (const Status s = insertReply(db, row); !s)
            return Ids::failure(s.error());
        const Result<RowSet> id = selectRows(db, u"SELECT last_insert_rowid()"_s);
        // A missing rowid fails the whole append with the save message alone, and nothing is
        // committed.
        if (!id || id->rows.isEmpty())
            return Ids::failure(kSaveFailed);
        ids << id->rows.first().value(0).toLongLong();
    }
    if (Status done = tx.commit(kSaveFailed); !done)
        return Ids::failure(done.error());
    // Only a non-empty append runs applied and notifies.
    if (!rows.isEmpty())
        announce(applied);
    return ids;
}

Status ReplyStorage::writeField(const QString& field, const QVector<std::pair<qint64, QVariant>>& values,
                                const Applied& applied) const
{
    const QSqlDatabase db = m_db.connection();
    // A field the table does not have fails before any update runs.
    const QString column = SqlIdentifier::quote(field);
    if (column.isEmpty())
        return Status::failure(kSaveFailed);
    Transaction tx(db);
    for (const auto& [id, value] : values) {
        // executeCounted returns the number of rows the update changed; the check below needs that
        // count.
        const Result<int> s = executeCounted(db, u"UPDATE 选课回信 SET "_s + column + u" = ? WHERE rowid = ?"_s, {value, id});
        if (!s)
            return Status::failure(s.error());
        // A reply deleted under the grid (another window, a clear): nothing of the edit is kept.
        if (*s == 0)
            return Status::failure(kSaveFailed + u"选课回信内已没有所改的行（已被删除或清空）。"_s);
    }
    if (Status done = tx.commit(kSaveFailed); !done)
        return done;
    if (!values.isEmpty())
        announce(applied);
    return {};
}

Status ReplyStorage::remove(const QVector<qint64>& ids, const Applied& applied) const
{
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    // An id that matches no row deletes nothing and is not an error, unlike in writeField.
    for (const qint64 id : ids)
        if (const Status s = execute(db, u"DELETE FROM 选课回信 WHERE rowid = ?"_s, {id}); !s)
            return s;
    if (Status done = tx.commit(kSaveFailed); !done)
        return done;
    // Unlike append and writeField, remove announces even for an empty id list.
    announce(applied);
    return {};
}

Status ReplyStorage::removeAll(const Applied& applied) const
{
    // The DELETE runs outside any Transaction and is announced even on an empty table.
    if (const Status s = execute(m_db.connection(), u"DELETE FROM 选课回信"_s); !s)
        return s;
    announce(applied);
    return {};
}

Status ReplyStorage::rewriteChoice(qint64 id, const QString& choice, const QString& homeClass,
                                   const QString& fixedTwo, const QString& place) const
{
    // Only this rewrite checks its count: a deleted reply gives 0 changed rows and fails with
    // "该学生的行已不存在".
    const Result<int> changed = executeCounted(
        m_db.connection(), u"UPDATE 选课回信 SET 选课回信 = ?, 导师班 = ?, 固二 = ?, 走班 = ? WHERE rowid = ?"_s,
        {choice, homeClass, fixedTwo, place, id});
    if (!changed)
        return Status::failure(u"写入选课回信失败："_s + changed.error());
    if (changed.value() != 1)
        return Status::failure(u"写入选课回信失败：该学生的行已不存在。"_s);
    return {};
}

void ReplyStorage::announce(const Applied& applied) const
{
    // The callback runs first, then the notifier is told.
    if (applied)
        applied();
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::Replies}, {}, {}, m_origin});
}

Status ReplyStorage::writeMovingPlace(qint64 id, const QString& place, const QString& fixedTwo) const
{
    // No count is checked: an id with no row leaves the table unchanged and returns success.
    if (Status s = execute(m_db.connection(), u"UPDATE 选课回信 SET 走班 = ?, 固二 = ? WHERE rowid = ?"_s, {place, fixedTwo, id}); !s)
        return Status::failure(u"写入选课回信失败："_s + s.error());
    return {};
}

Status ReplyStorage::replaceAll(const QVector<QVariantMap>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    // Neither the DELETE nor the inserts are wrapped in a transaction here, and nothing is
    // announced; both are left to the caller.
    if (Status s = execute(db, u"DELETE FROM 选课回信"_s); !s)
        return Status::failure(u"清空选课回信失败："_s + s.error());
    for (const QVariantMap& row : rows) {
        if (Status s = insertReply(db, row); !s)
            return Status::failure(u"写入选课回信失败："_s + s.error());
    }
    return {};
}

Status ReplyStorage::rewriteChoices(const QVector<std::pair<qint64, QString>>& choices) const
{
    const QSqlDatabase db = m_db.connection();
    for (const auto& [id, choice] : choices)
        if (Status s = execute(db, u"UPDATE 选课回信 SET 选课回信 = ? WHERE rowid = ?"_s, {choice, id}); !s)
            return Status::failure(u"写入选课回信失败："_s + s.error());
    return {};
}

Status ReplyStorage::writeEnrolment(qint64 id, const QString& mark, const QString& homeClass,
                                    const QString& fixedTwo) const
{
    // A null fixedTwo is stored as empty text, not NULL; mark and homeClass are bound as given.
    if (Status s = execute(m_db.connection(), u"UPDATE 选课回信 SET 标记 = ?, 导师班 = ?, 固二 = ? WHERE rowid = ?"_s,
                           {mark, homeClass, fixedTwo.isNull() ? u""_s : fixedTwo, id});
        !s)
        return Status::failure(u"写入选课回信失败："_s + s.error());
    return {};
}

Status ReplyStorage::writeMark(qint64 id, const QString& mark) const
{
    if (Status s = execute(m_db.connection(), u"UPDATE 选课回信 SET 标记 = ? WHERE rowid = ?"_s, {mark, id}); !s)
        return Status::failure(u"写入选课回信失败："_s + s.error());
    return {};
}

// --- the levels of 语文, 数学 and 英语

namespace ReplyLevels {

const QStringList& fields()
{
    // The order 语文, 数学, 英语 is the order of LevelStudent levels, of LevelWrite levels and of the
    // rows and columns of counts().
    static const QStringList f{u"语文层"_s, u"数学层"_s, u"英语层"_s};
    return f;
}

Result<QVector<LevelStudent>> students(const Database& db)
{
    const Result<RowSet> read = selectRows(
        db.connection(), u"SELECT rowid, 姓名, 学号, 导师班, 语文层, 数学层, 英语层, 班级 FROM 选课回信 ORDER BY rowid"_s);
    if (!read)
        return Result<QVector<LevelStudent>>::failure(kReadFailed + read.error());
    QVector<LevelStudent> out;
    out.reserve(read->rows.size());
    for (const QVariantList& r : read->rows)
        out << LevelStudent{r.value(0).toLongLong(), valueText(r.value(1)), valueText(r.value(2)),
                            valueText(r.value(3)), {valueText(r.value(4)), valueText(r.value(5)), valueText(r.value(6))},
                            valueText(r.value(7))};
    // A failure to read the plan or 选课分班 fails the whole read. apply then rewrites each homeClass
    // in place, passing 班级 along when LevelStudent has a rollClass member.
    const Result<HomeClasses> classes = HomeClasses::read(db);
    if (!classes)
        return Result<QVector<LevelStudent>>::failure(classes.error());
    classes->apply(out);
    return out;
}

Result<std::array<std::array<int, 3>, 3>> counts(const QSqlDatabase& db)
{
    using Counts = std::array<std::array<int, 3>, 3>;
    // One pass over the table: each level field grouped by its letter in capitals.
    const Result<RowSet> read = selectRows(
        db, u"SELECT 0, UPPER(语文层), COUNT(*) FROM 选课回信 WHERE UPPER(语文层) IN ('A', 'B', 'C') GROUP BY 2 "
            u"UNION ALL SELECT 1, UPPER(数学层), COUNT(*) FROM 选课回信 WHERE UPPER(数学层) IN ('A', 'B', 'C') GROUP BY 2 "
            u"UNION ALL SELECT 2, UPPER(英语层), COUNT(*) FROM 选课回信 WHERE UPPER(英语层) IN ('A', 'B', 'C') GROUP BY 2"_s);
    if (!read)
        return Result<Counts>::failure(kReadFailed + read.error());
    // A subject and level with no row keeps its zero from the value initialisation.
    Counts out{};
    for (const QVariantList& r : read->rows) {
        const int subject = r.value(0).toInt();
        // For example, a row (1, "C", 40) gives level 'C' − 'A' = 2, so out[1][2] = 40.
        const int level = r.value(1).toString().at(0).unicode() - u'A';
        if (subject >= 0 && subject < 3 && level >= 0 && level < 3)
            out[subject][level] = r.value(2).toInt();
    }
    return out;
}

Status write(const QSqlDatabase& db, const QVector<LevelWrite>& rows, ChangeNotifier* notifier, const void* origin)
{
    Transaction tx(db);
    // Numbers given anew row by row may pass through a repeat (two students exchanging theirs);
    // only the table as this leaves it must list each number once.
    KindChecks::RepeatsDeferred renumbering(db);
    for (const LevelWrite& w : rows) {
        const QVariantList values{w.number, w.levels[0], w.levels[1], w.levels[2]};
        // An id above 0 updates that reply's number and levels; id 0 or below inserts a new reply
        // carrying w.name.
        const Status s = w.id > 0
            ? execute(db, u"UPDATE 选课回信 SET 学号 = ?, 语文层 = ?, 数学层 = ?, 英语层 = ? WHERE rowid = ?"_s,
                      values + QVariantList{w.id})
            : execute(db, u"INSERT INTO 选课回信 (学号, 语文层, 数学层, 英语层, 姓名) VALUES (?, ?, ?, ?, ?)"_s,
                      values + QVariantList{w.name});
        if (!s)
            return Status::failure(kSaveFailed + s.error());
    }
    // Numbers still repeated after every write fail the batch before commit, so such a table is
    // never committed.
    if (const QString left = renumbering.left(); !left.isEmpty())
        return Status::failure(FailureDetail::attach(kSaveFailed, left));
    if (Status done = tx.commit(kSaveFailed); !done)
        return done;
    if (notifier && !rows.isEmpty())
        notifier->announce(DataChange{{Tables::Replies}, {}, {}, origin});
    return {};
}

std::unique_ptr<RowSource> gridRows(const Database& db, ChangeNotifier* notifier)
{
    return std::make_unique<TableRows>(db, Tables::Replies, notifier);
}

} // namespace ReplyLevels

// --- the moving-class planning of the choose-three windows

namespace ReplyPlacements {

Result<QVector<ReplyPlacement>> read(const QSqlDatabase& db)
{
    const Result<RowSet> rows = selectRows(
        db, u"SELECT rowid, 姓名, 选课回信, 导师班, 物理班, 化学班, 生物班, 历史班, 地理班, 政治班, 信息班, 标记, "
            u"学号 FROM 选课回信 ORDER BY rowid"_s);
    if (!rows)
        return Result<QVector<ReplyPlacement>>::failure(kReadFailed + rows.error());
    QVector<ReplyPlacement> out;
    out.reserve(rows->rows.size());
    for (const QVariantList& r : rows->rows) {
        // Aggregate order is rowid, 姓名, 选课回信, 导师班, the classes (filled below) and 标记 from column
        // 11; 学号 from column 12 is set afterwards.
        ReplyPlacement p{r.value(0).toLongLong(), valueText(r.value(1)), valueText(r.value(2)),
                         valueText(r.value(3)), {}, valueText(r.value(11))};
        // Columns 4–10 are 物理班 to 信息班, in the same subject order as PlanLayout::initials(), so
        // classes[i] follows that order.
        for (int i = 0; i < 7; ++i)
            p.classes[i] = valueText(r.value(4 + i));
        p.number = valueText(r.value(12));
        out << p;
    }
    return out;
}

Status write(const QSqlDatabase& db, const QVector<ReplyPlacement>& rows, ChangeNotifier* notifier,
             const void* origin)
{
    Transaction tx(db);
    // The placeholders run 导师班, the seven classes, 标记, rowid, which is the order the values list
    // below is built in.
    const QString sql = u"UPDATE 选课回信 SET 导师班 = ?, 物理班 = ?, 化学班 = ?, 生物班 = ?, 历史班 = ?, 地理班 = ?, "
                        u"政治班 = ?, 信息班 = ?, 标记 = ? WHERE rowid = ?"_s;
    // An emptied field holds the empty text, never null: readers test 导师班 = ''.
    const auto text = [](const QString& value) { return value.isNull() ? QVariant(u""_s) : QVariant(value); };
    for (const ReplyPlacement& p : rows) {
        QVariantList values{text(p.homeClass)};
        for (const QString& c : p.classes)
            values << text(c);
        // The rowid is bound last to match WHERE rowid = ?; it is not passed through text().
        values << text(p.mark) << p.id;
        if (const Status s = execute(db, sql, values); !s)
            return Status::failure(kSaveFailed + s.error());
    }
    if (Status done = tx.commit(kSaveFailed); !done)
        return done;
    if (notifier && !rows.isEmpty())
        notifier->announce(DataChange{{Tables::Replies}, {}, {}, origin});
    return {};
}

} // namespace ReplyPlacements

void ReplyStorage::announceCommitted(ChangeNotifier* notifier, const void* origin, const QSet<QString>& alsoWritten)
{
    // Announces Tables::Replies together with every table in alsoWritten as one change, with no
    // Applied callback; it does nothing when the notifier is null.
    if (notifier)
        notifier->announce(DataChange{QSet<QString>{Tables::Replies} + alsoWritten, {}, {}, origin});
}
