#include "division/assignmentrefresh.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "division/consolidation.h"
#include "platform/database.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Distinct trimmed teacher names in the order first met, row by row, left to right.
QStringList teacherNames(const QVector<AssignmentRow>& assignments)
{
    QStringList names;
    for (const AssignmentRow& a : assignments) {
        const QString name = a.teacher.trimmed();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

Status rewriteTeachers(const QSqlDatabase& db, const QStringList& names)
{
    Result<RowSet> old = selectRows(db, u"SELECT 教师名, 年级, 手机号, 监考限数 FROM 教师表 ORDER BY rowid"_s);
    if (!old)
        return Status::failure(old.error());
    QHash<QString, QVariantList> details;
    for (const QVariantList& row : old->rows)
        if (!details.contains(Helpers::valueText(row[0])))
            details.insert(Helpers::valueText(row[0]), row);

    if (Status s = execute(db, u"DELETE FROM 教师表"_s); !s)
        return s;
    for (const QString& name : names) {
        const QVariantList kept = details.value(name, QVariantList{name, QVariant(), QVariant(), QVariant()});
        Status s = execute(db, u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES (?, ?, ?, ?)"_s,
                           {name, kept[1], kept[2], kept[3]});
        if (!s)
            return s;
    }
    return {};
}

} // namespace

AssignmentRefresh::AssignmentRefresh(Database& db, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
{
}

Result<QString> AssignmentRefresh::refresh()
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> division = Consolidation::readDivision(db);
    if (!division)
        return Result<QString>::failure(u"刷新任教失败："_s + division.error());
    const QVector<AssignmentRow> assignments = Consolidation::assignmentsOf(*division);

    Transaction tx(db);
    Status s = tx.started() ? execute(db, u"DELETE FROM 任课表"_s) : Status::failure(u"无法开始事务。"_s);
    if (s)
        s = Consolidation::writeAssignments(db, assignments);
    if (s)
        s = rewriteTeachers(db, teacherNames(assignments));
    if (s && !tx.commit())
        s = Status::failure(u"无法提交更改。"_s);
    if (!s)
        return Result<QString>::failure(u"刷新任教失败，任课表和教师表保持原样："_s + s.error());
    announceDivisionChange(m_notifier);
    return u"已刷新任教。"_s;
}
