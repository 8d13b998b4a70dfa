#include "scheduling/classtable.h"

#include "core/helpers.h"

#include <QSet>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace ClassTable {

Status setHeadTeacher(const Database& db, const QString& className, const QString& headTeacher)
{
    Transaction tx(db.connection());
    if (!tx.started())
        return Status::failure(u"班主任未能保存：无法开始写入数据库。"_s);
    const Result<RowSet> rows = selectRows(db.connection(),
                                           u"SELECT rowid FROM 班级表 WHERE ifnull(年级名, '') || ifnull(班别, '') = ?"_s, {className});
    if (!rows)
        return Status::failure(u"班主任未能保存："_s + rows.error());
    // An emptied name is stored as an empty text, as the rewrite stores it.
    const QString stored = headTeacher.isNull() ? u""_s : headTeacher;
    const Status written = rows->rows.isEmpty()
        ? execute(db.connection(), u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES (?, ?, ?)"_s,
                  {className.left(2), className.mid(2), stored})
        : execute(db.connection(), u"UPDATE 班级表 SET 班主任 = ? WHERE ifnull(年级名, '') || ifnull(班别, '') = ?"_s, {stored, className});
    if (!written)
        return Status::failure(u"班主任未能保存："_s + written.error());
    if (!tx.commit())
        return Status::failure(u"班主任未能保存：数据库未能提交。"_s);
    return {};
}

Status rewrite(const Database& db, const QStringList& classNames, const QStringList& headTeachers, int classCount)
{
    Transaction tx(db.connection());
    if (!tx.started())
        return Status::failure(u"班级表未能保存：无法开始写入数据库。"_s);
    // Rows of classes the lists do not reach (past the 150th, or no longer listed) are written back
    // as they were: the table never comes out shorter than it went in.
    const Result<RowSet> before = selectRows(db.connection(), u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s);
    if (!before)
        return Status::failure(u"班级表未能保存："_s + before.error());
    if (Status s = execute(db.connection(), u"DELETE FROM 班级表"_s); !s)
        return Status::failure(u"班级表未能保存："_s + s.error());
    const QString insert = u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES (?, ?, ?)"_s;
    QSet<QString> written;
    for (int i = 1; i <= classCount && i < classNames.size(); ++i) {
        const QString& name = classNames[i];
        // A class added after the head teachers were read has none: its 班主任 stays null.
        const QVariant head = i < headTeachers.size() ? QVariant(headTeachers[i].isNull() ? u""_s : headTeachers[i])
                                                      : QVariant();
        if (Status s = execute(db.connection(), insert, {name.left(2), name.mid(2), head}); !s)
            return Status::failure(u"班级表未能保存："_s + s.error());
        written.insert(name);
    }
    for (const QVariantList& row : before->rows) {
        if (written.contains(valueText(row[0]) + valueText(row[1])))
            continue;
        if (Status s = execute(db.connection(), insert, row); !s)
            return Status::failure(u"班级表未能保存："_s + s.error());
    }
    if (!tx.commit())
        return Status::failure(u"班级表未能保存：数据库未能提交。"_s);
    return {};
}

} // namespace ClassTable
