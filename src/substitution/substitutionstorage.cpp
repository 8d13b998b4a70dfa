/*
 * Reads and writes the 代课信息 table over the Database connection and announces every write to the
 * optional ChangeNotifier. save tests each record against the stored rows before inserting it, all
 * in one transaction. addBlank keeps at most one unfinished row. rows and people only read the
 * table.
 */
#include "substitution/substitutionstorage.h"

#include "core/changenotifier.h"
#include "core/tablerows.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

Result<QString> SubstitutionStorage::save(const QVector<SubstitutionRecord>& records) const
{
    QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    int stored = 0;
    for (const SubstitutionRecord& r : records) {
        const QVariantList values{r.date, r.substitute, r.absent, r.lesson};
        const Result<RowSet> same = selectRows(
            db, u"SELECT 1 FROM 代课信息 WHERE 日期 = ? AND 代课人 = ? AND 被代人 = ? AND 代课信息 = ? LIMIT 1"_s, values);
        if (!same)
            return Result<QString>::failure(same.error());
        // An identical stored row skips the record. Because the select runs on the same
        // connection, a second copy within this batch matches the first copy just inserted and is
        // also counted as repeated.
        if (!same->rows.isEmpty())
            continue;
        if (Status s = execute(db, u"INSERT INTO 代课信息 (日期, 代课人, 被代人, 代课信息) VALUES (?, ?, ?, ?)"_s, values); !s)
            return Result<QString>::failure(u"代课记录没有保存："_s + s.error());
        ++stored;
    }
    if (Status s = tx.commit(u"代课记录没有保存。"_s); !s)
        return Result<QString>::failure(s.error());
    // Listeners are told only when something was inserted, and only after the commit succeeded.
    if (stored > 0)
        announce();
    QString message = u"已保存 "_s + QString::number(stored) + u" 条代课记录。"_s;
    // For example, five records of which two were already stored give "已保存 3 条…" followed by "另有 2
    // 条…".
    if (const auto repeated = records.size() - stored; repeated > 0)
        message += u"另有 "_s + QString::number(repeated) + u" 条与已存记录相同，未重复保存。"_s;
    return message;
}

Status SubstitutionStorage::addBlank() const
{
    QSqlDatabase db = m_db.connection();
    const Result<RowSet> waiting =
        selectRows(db, u"SELECT 1 FROM 代课信息 WHERE 代课人 = ? LIMIT 1"_s, {QString::fromUtf8(Unfinished)});
    if (!waiting)
        return Status::failure(waiting.error());
    // A row whose 代课人 is still "待编" blocks adding another.
    if (!waiting->rows.isEmpty())
        return Status::failure(u"请先完成待编 行内容的输入 后，再行添加。"_s);
    if (Status s = execute(db, u"INSERT INTO 代课信息 (代课人) VALUES (?)"_s, {QString::fromUtf8(Unfinished)}); !s)
        return s;
    announce();
    return {};
}

Result<RowSet> SubstitutionStorage::people() const
{
    // Ordering by rowid gives the rows in the order they were inserted.
    return selectRows(m_db.connection(), u"SELECT 代课人, 被代人, 日期 FROM 代课信息 ORDER BY rowid"_s);
}

void SubstitutionStorage::announce() const
{
    if (m_notifier)
        m_notifier->announce(DataChange{{Tables::Substitutions}, {}, {}, this});
}

std::unique_ptr<RowSource> SubstitutionStorage::rows() const
{
    return std::make_unique<TableRows>(m_db, Tables::Substitutions, m_notifier);
}
