/*
 * Stores the 搭班 rows. add checks the four texts against the offered lists and inserts one row;
 * remove deletes by rowid inside one transaction; renameClasses rewrites class names without a
 * transaction of its own. Only after add or remove succeeds is a DataChange naming PairedClasses
 * sent, with the caller's origin, and only when a notifier is given.
 */
#include "scheduling/pairsstorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace PairsStorage {

namespace {

void announce(ChangeNotifier* notifier, const void* origin)
{
    // Without a notifier the change is saved but not announced.
    if (notifier)
        notifier->announce(DataChange{{Tables::PairedClasses}, {}, {}, origin});
}

} // namespace

Status renameClasses(const Database& db, const QHash<QString, QString>& names)
{
    // Each key runs two updates, one for each side. It matches the trimmed stored name, and the
    // new name is written as given.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        for (const QString& sql : {u"UPDATE 搭班 SET 班级1 = ? WHERE trim(班级1) = ?"_s,
                                   u"UPDATE 搭班 SET 班级2 = ? WHERE trim(班级2) = ?"_s})
            if (Status s = execute(db.connection(), sql, {it.value(), it.key()}); !s)
                return s;
    return {};
}

Result<QVector<Row>> rows(const Database& db)
{
    const Result<RowSet> set =
        selectRows(db.connection(), u"SELECT rowid, 班级1, 课程1, 班级2, 课程2 FROM 搭班 ORDER BY rowid"_s);
    if (!set)
        return Result<QVector<Row>>::failure(u"读取搭班失败："_s + set.error());
    QVector<Row> out;
    for (const QVariantList& r : set->rows)
        out << Row{r[0].toLongLong(), {valueText(r[1]), valueText(r[2]), valueText(r[3]), valueText(r[4])}};
    return out;
}

Status add(const Database& db, const ClassCoursePair& p, const Offered& offered, ChangeNotifier* notifier,
           const void* origin)
{
    // Emptiness is checked on the untrimmed texts.
    if (p.class1.isEmpty() || p.class2.isEmpty() || p.course1.isEmpty() || p.course2.isEmpty())
        return Status::failure(u"4个项目栏均不能为空才能添加。"_s);
    // In the grid's order, so the first field named is the first wrong one the clerk reads.
    const struct { const char* field; const QString& text; bool isClass; } fields[] = {
        {"班级1", p.class1, true}, {"课程1", p.course1, false}, {"班级2", p.class2, true}, {"课程2", p.course2, false}};
    for (const auto& f : fields)
        if (!(f.isClass ? offered.classes : offered.courses).contains(f.text))
            return Status::failure(QString::fromUtf8(f.field) + u"栏的“"_s + f.text
                                   + (f.isClass ? u"”不是班级名"_s : u"”不是课程名"_s)
                                   + u"，请从下拉列表中选取后再添加。"_s);
    // The same class with another course, or the same course in another class, is accepted; only a
    // row whose two sides repeat each other is refused.
    if (p.class1 == p.class2 && p.course1 == p.course2)
        return Status::failure(u"课程或班级不能都同名。"_s);
    const Status s = execute(db.connection(), u"INSERT INTO 搭班 (班级1, 课程1, 班级2, 课程2) VALUES (?, ?, ?, ?)"_s,
                             {p.class1, p.course1, p.class2, p.course2});
    if (!s)
        return Status::failure(u"搭班未能添加："_s + s.error());
    announce(notifier, origin);
    return {};
}

QString deleteQuestion(int count)
{
    // The count keeps a blank before it, the sign's place, as every count the program writes.
    return u"确认要删除所选的  "_s + QString::number(count) + u" 行吗?"_s;
}

Status remove(const Database& db, const QVector<qint64>& rowIds, ChangeNotifier* notifier, const void* origin)
{
    Transaction tx(db.connection());
    if (Status s = tx.started(u"搭班未能删除：无法开始写入数据库。"_s); !s)
        return s;
    // An id that matches no row deletes nothing and is not an error. A failed delete returns
    // before the commit and before any announcement.
    for (qint64 id : rowIds)
        if (Status s = execute(db.connection(), u"DELETE FROM 搭班 WHERE rowid = ?"_s, {id}); !s)
            return Status::failure(u"搭班未能删除："_s + s.error());
    if (Status s = tx.commit(u"搭班未能删除：数据库未能提交。"_s); !s)
        return s;
    announce(notifier, origin);
    return {};
}

} // namespace PairsStorage
