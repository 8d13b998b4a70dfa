/*
 * Maps 走班互斥 rows to ExclusionRow values and writes them back in batched multi-row INSERTs. rows
 * and count read on their own, and gridRows hands the table to a TableRows grid. replaceRows and
 * renameClasses only issue statements, so the caller opens the transaction, commits it and then
 * calls announceCommitted once.
 */
#include "choicetables/exclusionstorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/tablerows.h"
#include "platform/database.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

Result<QVector<ExclusionRow>> ExclusionStorage::rows() const
{
    const Result<RowSet> set = selectRows(m_db.connection(), u"SELECT 班级1, 课程1, 班级2, 课程2, 类型 FROM 走班互斥 ORDER BY rowid"_s);
    if (!set)
        return Result<QVector<ExclusionRow>>::failure(u"读取走班互斥失败："_s + set.error());
    QVector<ExclusionRow> out;
    // A row is apart only when its trimmed 类型 equals the mark; any other text, or a Null, leaves
    // it unmarked.
    for (const QVariantList& r : set->rows)
        out << ExclusionRow{valueText(r.value(0)), valueText(r.value(1)), valueText(r.value(2)), valueText(r.value(3)),
                            valueText(r.value(4)).trimmed() == ExclusionRow::apartMark()};
    return out;
}

Result<int> ExclusionStorage::count() const
{
    const Result<RowSet> set = selectRows(m_db.connection(), u"SELECT COUNT(*) FROM 走班互斥"_s);
    if (!set)
        return Result<int>::failure(u"读取走班互斥失败："_s + set.error());
    // An empty result reads as 0.
    return set->rows.value(0).value(0).toInt();
}

std::unique_ptr<RowSource> ExclusionStorage::gridRows(const Database& db, ChangeNotifier* notifier)
{
    return std::make_unique<TableRows>(db, Tables::Exclusions, notifier);
}

namespace {

// Rows go in several to a statement: a choose-three run writes thousands, and each statement
// costs its own pass through SQLite and the checks of kinds. Runs of a few fixed sizes keep the
// texts the statement cache holds to a handful.
constexpr qsizetype kRowsPerStatement = 64;

QString insertOf(qsizetype rows)
{
    QString sql = u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES "_s;
    // Each row adds one group of five placeholders, so insertOf(3) yields three groups and takes
    // fifteen binds.
    for (qsizetype i = 0; i < rows; ++i)
        sql += i == 0 ? u"(?, ?, ?, ?, ?)"_s : u", (?, ?, ?, ?, ?)"_s;
    return sql;
}

} // namespace

Status ExclusionStorage::replaceRows(const QVector<ExclusionRow>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    if (Status s = execute(db, u"DELETE FROM 走班互斥"_s); !s)
        return Status::failure(u"清除走班互斥失败："_s + s.error());
    // A row refused fails its whole statement, and the caller's transaction undoes the rest.
    for (qsizetype at = 0; at < rows.size();) {
        qsizetype run = kRowsPerStatement;
        // The run halves until it fits what is left: 100 rows go as 64, then 32, then 4. Only the
        // sizes 64, 32, 16, 8, 4, 2 and 1 are ever used.
        while (run > rows.size() - at)
            run /= 2;
        QVariantList binds;
        binds.reserve(run * 5);
        for (qsizetype i = at; i < at + run; ++i) {
            const ExclusionRow& r = rows[i];
            // An unmarked row writes Null into 类型.
            binds << r.class1 << r.course1 << r.class2 << r.course2 << (r.apart ? QVariant(ExclusionRow::apartMark()) : QVariant());
        }
        if (Status s = execute(db, insertOf(run), binds); !s)
            return Status::failure(u"写入走班互斥失败："_s + s.error());
        at += run;
    }
    return {};
}

Status ExclusionStorage::renameClasses(const QHash<QString, QString>& names) const
{
    const QSqlDatabase db = m_db.connection();
    // Names are matched on trimmed text but written exactly as given, on both sides of every row.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        for (const QString& sql : {u"UPDATE 走班互斥 SET 班级1 = ? WHERE trim(班级1) = ?"_s,
                                   u"UPDATE 走班互斥 SET 班级2 = ? WHERE trim(班级2) = ?"_s})
            if (Status s = execute(db, sql, {it.value(), it.key()}); !s)
                return s;
    return {};
}

void ExclusionStorage::announceCommitted(ChangeNotifier* notifier, const void* origin, const QSet<QString>& alsoWritten)
{
    // The notice names 走班互斥 together with every table in alsoWritten.
    if (notifier)
        notifier->announce(DataChange{QSet<QString>{Tables::Exclusions} + alsoWritten, {}, {}, origin});
}
