#include "division/propagation.h"

#include "core/helpers.h"
#include "core/sharedstate.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QStringList& dayFields()
{
    static const QStringList names{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    return names;
}

const QStringList& teacherFields()
{
    static const QStringList names{u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s, u"师六"_s, u"师日"_s};
    return names;
}

Result<bool> anyRow(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    Result<RowSet> rows = selectRows(db, sql, binds);
    if (!rows)
        return Result<bool>::failure(rows.error());
    return !rows->rows.isEmpty();
}

} // namespace

Propagation::Propagation(Database& db, SharedState& state)
    : m_db(db)
    , m_state(state)
{
}

int Propagation::days() const
{
    return std::clamp(m_state.DaysPerWeek, 0, 7);
}

Result<PropagationReport> Propagation::PropagateCellUpdate(const CellChange& change)
{
    using R = Result<PropagationReport>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (!tx.started())
        return R::failure(u"更新失败：无法开始事务。"_s);

    Result<OldCell> old = updateDivision(change);
    if (!old)
        return R::failure(old.error());
    if (Status s = updateAssignments(change, *old); !s)
        return R::failure(s.error());
    Result<bool> still = stillTeaching(old->teacher);
    if (!still)
        return R::failure(still.error());
    if (Status s = updateTeachers(change, *old, *still); !s)
        return R::failure(s.error());

    PropagationReport report;
    if (change.keepLessons) {
        Status s = ensureTeacherRows(change.teacher);
        if (s)
            s = clearTeacherCells(old->teacher, change.className + u'.' + change.course);
        if (s)
            s = keepLessons(change, report);
        if (!s)
            return R::failure(s.error());
    } else {
        Status s = removeLessons(change);
        if (s)
            s = ensureTeacherRows(change.teacher);
        if (s && !*still)
            s = execute(db, u"DELETE FROM 教师课表 WHERE 教师 = ?"_s, {old->teacher});
        if (s)
            s = clearTeacherCells(old->teacher, change.className + u'.' + change.course);
        if (!s)
            return R::failure(s.error());
    }
    if (!tx.commit())
        return R::failure(u"更新失败：无法提交更改。"_s);

    QVector<int>& totals = m_state.ClassWeeklyPeriods;
    if (old->rowsChanged > 0 && change.classPosition > 0 && change.classPosition < totals.size())
        totals[change.classPosition] += old->rowsChanged * change.periods - old->periods;
    return report;
}

// old.periods holds the sum over every matching row, so the weekly total moves by exactly
// new minus old for each of them.
Result<Propagation::OldCell> Propagation::updateDivision(const CellChange& change) const
{
    const QString teacherColumn = SqlIdentifier::quote(change.course);
    const QString hoursColumn = SqlIdentifier::quote(change.course + u"数"_s);
    const QStringList columns = m_db.columns(u"设课表"_s);
    if (teacherColumn.isEmpty() || hoursColumn.isEmpty() || !columns.contains(change.course)
        || !columns.contains(change.course + u"数"_s))
        return Result<OldCell>::failure(u"分工表中没有“"_s + change.course + u"”课程列。"_s);

    const QSqlDatabase db = m_db.connection();
    Result<RowSet> rows = selectRows(db, u"SELECT rowid, "_s + teacherColumn + u", "_s + hoursColumn
                                             + u" FROM 设课表 WHERE trim(年级) || trim(班别) = trim(?) ORDER BY rowid"_s,
                                     {change.className});
    if (!rows)
        return Result<OldCell>::failure(rows.error());
    OldCell old;
    for (const QVariantList& row : rows->rows) {
        old.teacher = valueText(row[1]);
        old.periods += static_cast<int>(std::nearbyint(Helpers::leadingNumber(valueText(row[2]))));
        ++old.rowsChanged;
        const Status s = execute(db, u"UPDATE 设课表 SET "_s + teacherColumn + u" = ?, "_s + hoursColumn
                                         + u" = ? WHERE rowid = ?"_s,
                                 {change.teacher, change.periods, row[0]});
        if (!s)
            return Result<OldCell>::failure(s.error());
    }
    // Nothing matched: saying "done" here would hide that the table was left as it was.
    if (old.rowsChanged == 0)
        return Result<OldCell>::failure(u"分工表中找不到班级"_s + change.className + u"，没有更新任何内容。"_s);
    return old;
}

Status Propagation::updateAssignments(const CellChange& change, const OldCell& old) const
{
    const QSqlDatabase db = m_db.connection();
    Status s = execute(db, u"DELETE FROM 任课表 WHERE 教师 = ? AND 班级名 = ? AND 课程 = ?"_s,
                       {old.teacher, change.className, change.course});
    if (s && !change.teacher.isEmpty())
        s = execute(db, u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES (?, ?, ?, ?, ?)"_s,
                    {change.teacher, change.className, change.course, change.periods, change.className.left(2)});
    return s;
}

Result<bool> Propagation::stillTeaching(const QString& teacher) const
{
    return anyRow(m_db.connection(), u"SELECT 1 FROM 任课表 WHERE 教师 = ? LIMIT 1"_s, {teacher});
}

Status Propagation::updateTeachers(const CellChange& change, const OldCell& old, bool oldStillTeaching) const
{
    const QSqlDatabase db = m_db.connection();
    if (!change.teacher.isEmpty()) {
        Result<bool> known = anyRow(db, u"SELECT 1 FROM 教师表 WHERE 教师名 = ? LIMIT 1"_s, {change.teacher});
        if (!known)
            return Status::failure(known.error());
        if (!*known) {
            Status s = execute(db, u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, ?)"_s,
                               {change.teacher, change.className.left(2)});
            if (!s)
                return s;
        }
    }
    if (oldStillTeaching)
        return {};
    return execute(db,
                   u"DELETE FROM 教师表 WHERE rowid = (SELECT rowid FROM 教师表 WHERE 教师名 = ? ORDER BY rowid LIMIT 1)"_s,
                   {old.teacher});
}

Status Propagation::ensureTeacherRows(const QString& teacher) const
{
    if (teacher.isEmpty())
        return {};
    const QSqlDatabase db = m_db.connection();
    Result<bool> has = anyRow(db, u"SELECT 1 FROM 教师课表 WHERE 教师 = ? LIMIT 1"_s, {teacher});
    if (!has)
        return Status::failure(has.error());
    if (*has)
        return {};
    for (int p = 1; p <= m_state.PeriodsPerDay; ++p) {
        Status s = execute(db,
                           u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
                           "VALUES (?, ?, '', '', '', '', '', '', '')"_s,
                           {teacher, QString::number(p)});
        if (!s)
            return s;
    }
    return {};
}

Status Propagation::clearTeacherCells(const QString& teacher, const QString& lesson) const
{
    for (int d = 0; d < days(); ++d) {
        const QString day = dayFields()[d];
        Status s = execute(m_db.connection(),
                           u"UPDATE 教师课表 SET "_s + day + u" = '' WHERE 教师 = ? AND "_s + day + u" = ?"_s,
                           {teacher, lesson});
        if (!s)
            return s;
    }
    return {};
}

Status Propagation::removeLessons(const CellChange& change) const
{
    for (int d = 0; d < days(); ++d) {
        const QString day = dayFields()[d];
        Status s = execute(m_db.connection(),
                           u"UPDATE 班级课表 SET "_s + day + u" = '', "_s + teacherFields()[d]
                               + u" = '' WHERE 班级 = ? AND "_s + day + u" = ?"_s,
                           {change.className, change.course});
        if (!s)
            return s;
    }
    return {};
}

// Walks the class's lessons of the course in period-then-day order: the first ones up to the new
// periods stay and pass to the new teacher, unless he teaches another class then; the rest go.
Status Propagation::keepLessons(const CellChange& change, PropagationReport& report) const
{
    const QSqlDatabase db = m_db.connection();
    const QString lesson = change.className + u'.' + change.course;
    Result<RowSet> classRows = selectRows(
        db, u"SELECT rowid, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日 FROM 班级课表 WHERE 班级 = ? ORDER BY 节序, rowid"_s,
        {change.className});
    Result<RowSet> teacherRows = selectRows(
        db, u"SELECT rowid, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日 FROM 教师课表 WHERE 教师 = ? ORDER BY rowid"_s,
        {change.teacher});
    if (!classRows || !teacherRows)
        return Status::failure(classRows ? teacherRows.error() : classRows.error());
    QHash<QString, QVariantList> teacherByPeriod;
    for (const QVariantList& row : teacherRows->rows)
        if (!teacherByPeriod.contains(valueText(row[1])))
            teacherByPeriod.insert(valueText(row[1]), row);

    int count = 0;
    for (const QVariantList& row : classRows->rows) {
        const QString period = valueText(row[1]);
        for (int d = 0; d < days(); ++d) {
            if (valueText(row[2 + d]) != change.course)
                continue;
            const QString day = dayFields()[d];
            const QString classCell = u"UPDATE 班级课表 SET "_s + day + u" = ?, "_s + teacherFields()[d]
                                      + u" = ? WHERE rowid = ?"_s;
            auto slot = teacherByPeriod.find(period);
            const QString busyWith = slot != teacherByPeriod.end() ? valueText(slot.value()[2 + d]) : QString();
            const bool clash = !busyWith.isEmpty() && busyWith != lesson;
            Status s;
            if (++count > change.periods || clash) {
                s = execute(db, classCell, {QString(u""_s), QString(u""_s), row[0]});
                if (clash && count <= change.periods)
                    report.clashes << day + u"第"_s + period + u"节"_s;
            } else {
                s = execute(db, classCell, {change.course, change.teacher, row[0]});
                if (s && slot != teacherByPeriod.end()) {
                    s = execute(db, u"UPDATE 教师课表 SET "_s + day + u" = ? WHERE rowid = ?"_s,
                                {lesson, slot.value()[0]});
                    slot.value()[2 + d] = lesson;
                }
            }
            if (!s)
                return s;
        }
    }
    return {};
}
