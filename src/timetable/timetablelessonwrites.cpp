// TimetableStorage's single placement (writeLesson) and the row cache it writes through: where a
// class's and its teachers' rows lie, learned once and checked in every UPDATE.
#include "timetable/timetablestorage.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"
#include "timetable/timetablestorageshared.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;
using namespace TimetableShared;

namespace {

using PeriodNumber::periodOf;

// Row cache entries from rows read as (rowid, owner, 节序) in stored order: the first row of each
// period, as the look-ups' "ORDER BY rowid LIMIT 1" finds it.
void rememberRows(const RowSet& rows, QHash<std::pair<QString, int>, qint64>& cache)
{
    QSet<std::pair<QString, int>> seen;
    for (const QVariantList& row : rows.rows) {
        const std::pair<QString, int> key{valueText(row[1]), periodOf(row[2])};
        if (key.second == 0 || seen.contains(key))
            continue;
        seen.insert(key);
        cache.insert(key, row[0].toLongLong());
    }
}

// The periods of the week no row read as (rowid, owner, 节序) stands for.
QVector<int> missingPeriods(const RowSet& rows, const Week& week)
{
    QSet<int> present;
    for (const QVariantList& row : rows.rows)
        present.insert(periodOf(row[2]));
    QVector<int> missing;
    for (int p = 1; p <= week.periods; ++p)
        if (!present.contains(p))
            missing << p;
    return missing;
}

// "(?, ?, '', NULL, …), …": `rows` rows of an owner and a period bound, then the blank row's
// values written out (the program's own constants, never user text): a bound value costs more
// than the statement's own work.
QString valueRows(int rows, const QStringList& blankRow)
{
    const QString row = u"(?, ?, "_s + blankRow.join(u", "_s) + u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << row;
    return all.join(u", "_s);
}

// The SQL literals of a new row's day fields (emptyDays) after its owner and period.
QStringList emptyDayLiterals(const Week& week, int fields)
{
    QStringList out;
    for (int column = 0; column < fields; ++column)
        out << (column % 7 < week.days ? u"''"_s : u"NULL"_s);
    return out;
}

} // namespace

Result<qint64> TimetableStorage::classRowOf(const Week& week, const QString& className, int period) const
{
    using Out = Result<qint64>;
    const QSqlDatabase db = m_db.connection();
    Result<RowSet> row =
        selectRows(db, u"SELECT rowid FROM 班级课表 WHERE 班级 = ? AND 节序 = ? ORDER BY rowid LIMIT 1"_s,
                   {className, period});
    if (!row)
        return Out::failure(row.error());
    if (!row->rows.isEmpty())
        return row->rows.first().first().toLongLong();
    // A class without rows gets one per period, as a whole save would write them.
    const QString insert = classInsert();
    for (int p = 1; p <= week.periods; ++p) {
        const Result<RowSet> has =
            selectRows(db, u"SELECT 1 FROM 班级课表 WHERE 班级 = ? AND 节序 = ? LIMIT 1"_s, {className, p});
        if (!has)
            return Out::failure(has.error());
        if (!has->rows.isEmpty())
            continue;
        const QVariantList binds = QVariantList{className, p} + emptyDays(week) + emptyDays(week);
        if (Status s = execute(db, insert, binds); !s)
            return Out::failure(s.error());
    }
    row = selectRows(db, u"SELECT rowid FROM 班级课表 WHERE 班级 = ? AND 节序 = ? ORDER BY rowid LIMIT 1"_s,
                     {className, period});
    if (!row || row->rows.isEmpty())
        return Out::failure(row ? u"写入班级课表失败。"_s : row.error());
    return row->rows.first().first().toLongLong();
}

Result<qint64> TimetableStorage::teacherRowOf(const Week& week, const QString& teacher, int period, bool create) const
{
    using Out = Result<qint64>;
    const QSqlDatabase db = m_db.connection();
    const QString find = u"SELECT rowid FROM 教师课表 WHERE 教师 = ? AND 节序 = ? ORDER BY rowid LIMIT 1"_s;
    Result<RowSet> row = selectRows(db, find, {teacher, period});
    if (!row)
        return Out::failure(row.error());
    if (!row->rows.isEmpty())
        return row->rows.first().first().toLongLong();
    if (!create)
        return qint64(0);
    // A teacher's week always has a row for every period, as a whole save leaves it.
    const QString insert = teacherInsert();
    for (int p = 1; p <= week.periods; ++p) {
        const Result<RowSet> has = selectRows(db, find, {teacher, p});
        if (!has)
            return Out::failure(has.error());
        if (has->rows.isEmpty())
            if (Status s = execute(db, insert, QVariantList{teacher, p} + emptyDays(week)); !s)
                return Out::failure(s.error());
    }
    row = selectRows(db, find, {teacher, period});
    if (!row || row->rows.isEmpty())
        return Out::failure(row ? u"写入教师课表失败。"_s : row.error());
    return row->rows.first().first().toLongLong();
}

void TimetableStorage::learnRows(const QString& className, const QSet<QString>& teachers) const
{
    // A read that fails teaches nothing: the placements then look their rows up one by one.
    // Owners met before are known already: a row of theirs that changed since is read again by
    // the first placement it refuses.
    const QSqlDatabase db = m_db.connection();
    if (!m_classRowIds.contains({className, 1}))
        if (const Result<RowSet> rows =
                selectRows(db, u"SELECT rowid, 班级, 节序 FROM 班级课表 WHERE 班级 = ? ORDER BY rowid"_s, {className});
            rows)
            rememberRows(*rows, m_classRowIds);
    QVariantList names;
    for (const QString& t : teachers)
        if (!t.isEmpty() && !m_teacherRowIds.contains({t, 1}))
            names << t;
    if (names.isEmpty())
        return;
    const QString marks = QString(u"?, "_s).repeated(names.size()).chopped(2);
    if (const Result<RowSet> rows = selectRows(
            db, u"SELECT rowid, 教师, 节序 FROM 教师课表 WHERE 教师 IN ("_s + marks + u") ORDER BY rowid"_s, names);
        rows)
        rememberRows(*rows, m_teacherRowIds);
}

namespace {

// Every row of one owner read in one statement into the row cache; the periods it lacks made in
// one more (`blankRow`: a new row's values after owner and period, as SQL literals) and read again.
Status learnOwnerRows(const QSqlDatabase& db, TimetableStorage::Family family, const QString& columns, const Week& week,
                      const QString& owner, const QStringList& blankRow, QHash<std::pair<QString, int>, qint64>& cache)
{
    const bool ofClass = family == TimetableStorage::Family::Class;
    const QString ownerColumn = ofClass ? u"班级"_s : u"教师"_s;
    const QString read = u"SELECT rowid, "_s + ownerColumn + u", 节序 FROM "_s
        + (ofClass ? Tables::ClassTimetable : Tables::TeacherTimetable) + u" WHERE "_s + ownerColumn + u" = ? ORDER BY rowid"_s;
    Result<RowSet> rows = selectRows(db, read, {owner});
    if (!rows)
        return Status::failure(rows.error());
    if (const QVector<int> missing = missingPeriods(*rows, week); !missing.isEmpty()) {
        QVariantList binds;
        for (int p : missing)
            binds << owner << p;
        const QString insert = u"INSERT INTO "_s + (ofClass ? Tables::ClassTimetable : Tables::TeacherTimetable) + u" ("_s
            + columns + u") VALUES "_s + valueRows(int(missing.size()), blankRow);
        if (Status s = execute(db, insert, binds); !s)
            return s;
        if (rows = selectRows(db, read, {owner}); !rows)
            return Status::failure(rows.error());
    }
    rememberRows(*rows, cache);
    return {};
}

} // namespace

Status TimetableStorage::learnClassRows(const Week& week, const QString& className) const
{
    // A class without rows gets one per period, as a whole save would write them.
    return learnOwnerRows(m_db.connection(), Family::Class, classColumns(), week, className, emptyDayLiterals(week, 14),
                          m_classRowIds);
}

Status TimetableStorage::learnTeacherRows(const Week& week, const QString& teacher) const
{
    // A teacher's week always has a row for every period, as a whole save leaves it.
    return learnOwnerRows(m_db.connection(), Family::Teacher, teacherColumns(), week, teacher, emptyDayLiterals(week, 7),
                          m_teacherRowIds);
}

bool TimetableStorage::writeCachedTeacherCell(const RowKey& key, int day, const QString& entry, Status& failure) const
{
    const auto it = m_teacherRowIds.constFind(key);
    if (it == m_teacherRowIds.cend())
        return false;
    const QString column = days()[day - 1];
    const Result<int> changed =
        executeCounted(m_db.connection(),
                       u"UPDATE 教师课表 SET "_s + column + u" = ? WHERE rowid = ? AND 教师 = ? AND 节序 = ? AND ("_s + column
                           + u" IS NULL OR "_s + column + u" = '' OR "_s + column + u" = ?)"_s,
                       {entry, *it, key.first, key.second, entry});
    if (!changed)
        failure = Status::failure(changed.error());
    return changed && *changed == 1;
}

bool TimetableStorage::writeCachedClassCell(const RowKey& key, int day, const Lesson& lesson, Status& failure) const
{
    const auto it = m_classRowIds.constFind(key);
    if (it == m_classRowIds.cend())
        return false;
    const Result<int> changed = executeCounted(
        m_db.connection(),
        u"UPDATE 班级课表 SET "_s + days()[day - 1] + u" = ?, "_s + teacherDays()[day - 1]
            + u" = ? WHERE rowid = ? AND 班级 = ? AND 节序 = ?"_s,
        {lesson.isFree() ? u""_s : lesson.course, lesson.isFree() ? u""_s : cellText(lesson.teacher), *it, key.first,
         key.second});
    if (!changed)
        failure = Status::failure(changed.error());
    return changed && *changed == 1;
}

Status TimetableStorage::writeLesson(const Week& week, const QString& className, int cell, const Lesson& before,
                                     const Lesson& after) const
{
    const Slot slot = week.slotAt(cell);
    if (cell < 0 || cell >= week.slotCount() || slot.day > 7)
        return Status::failure(u"保存失败：节次超出本周范围。"_s);
    const QString day = days()[slot.day - 1];
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db, m_joinBatch ? Transaction::Join::Batch : Transaction::Join::Own);
    if (Status s = tx.started(u"保存失败：无法开始写入数据库。"_s); !s)
        return s;

    auto fail = [](const QString& why) { return Status::failure(u"保存失败："_s + why); };
    // Read before this write changes anything, so that it is the reading kept from the last write.
    const Result<std::shared_ptr<ClassBookings>> booked = bookings(db);
    if (!booked)
        return fail(booked.error());
    const QString cellQuery = u"SELECT rowid, "_s + day
                              + u" FROM 教师课表 WHERE 教师 = ? AND 节序 = ? ORDER BY rowid"_s;
    if (!before.isFree() && !before.teacher.isEmpty()) {
        const Result<RowSet> rows = selectRows(db, cellQuery, {before.teacher, slot.period});
        if (!rows)
            return fail(rows.error());
        for (const QVariantList& r : rows->rows)
            if (LessonText::isEntryOf(valueText(r[1]).trimmed(), className))
                if (Status s = updateTeacherCell(r[0].toLongLong(), slot.day, u""_s); !s)
                    return fail(s.error());
    }
    Status failure;
    if (!after.isFree() && !after.teacher.isEmpty()) {
        // Another class's week may name him here while his own does not hold it.
        if (const QString refused = TeacherBookings::refusal(
                after.teacher, slot, TeacherBookings::slotHeld(QString(), (*booked)->lessonsOf(after.teacher, slot), className),
                className, after.course);
            !refused.isEmpty())
            return fail(refused);
        const RowKey key{after.teacher, slot.period};
        const QString entry = LessonText::teacherEntry(className, after.course);
        bool written = writeCachedTeacherCell(key, slot.day, entry, failure);
        // A teacher met for the first time, or whose rows changed since: all his rows read (and
        // made) at once, not period by period.
        if (!written && failure) {
            if (Status s = learnTeacherRows(week, after.teacher); !s)
                return fail(s.error());
            written = writeCachedTeacherCell(key, slot.day, entry, failure);
        }
        if (!written) {
            if (!failure)
                return fail(failure.error());
            // The teacher's row of the period and what it holds that day, in one look-up.
            Result<RowSet> held = selectRows(db, cellQuery + u" LIMIT 1"_s, {after.teacher, slot.period});
            if (!held)
                return fail(held.error());
            if (held->rows.isEmpty()) {
                if (const Result<qint64> made = teacherRowOf(week, after.teacher, slot.period, true); !made)
                    return fail(made.error());
                held = selectRows(db, cellQuery + u" LIMIT 1"_s, {after.teacher, slot.period});
                if (!held || held->rows.isEmpty())
                    return fail(held ? u"写入教师课表失败。"_s : held.error());
            }
            const qint64 rowId = held->rows.first().first().toLongLong();
            const QString text = valueText(held->rows.first().value(1));
            if (const QString refused = TeacherBookings::refusal(after.teacher, slot, text, className, after.course);
                !refused.isEmpty())
                return fail(refused);
            if (Status s = updateTeacherCell(rowId, slot.day, entry); !s)
                return fail(s.error());
            m_teacherRowIds.insert(key, rowId);
        }
    }
    const RowKey classKey{className, slot.period};
    bool written = writeCachedClassCell(classKey, slot.day, after, failure);
    if (!written && failure) {
        if (Status s = learnClassRows(week, className); !s)
            return fail(s.error());
        written = writeCachedClassCell(classKey, slot.day, after, failure);
    }
    if (!written) {
        if (!failure)
            return fail(failure.error());
        const Result<qint64> classRow = classRowOf(week, className, slot.period);
        if (!classRow)
            return fail(classRow.error());
        if (Status s = updateClassCell(*classRow, slot.day, after); !s)
            return fail(s.error());
        m_classRowIds.insert(classKey, *classRow);
    }
    // The class's row of the period now holds the lesson: the bookings follow it.
    if ((*booked)->tidy() && className == className.trimmed()) {
        (*booked)->setCell(className, slot, after);
        bookingsKept(db);
    }
    if (Status s = tx.commit(u"保存失败：数据库未能提交。"_s); !s)
        return s;
    QSet<QString> teachers;
    for (const Lesson* l : {&before, &after})
        if (!l->isFree() && !l->teacher.isEmpty())
            teachers.insert(l->teacher);
    // Announced once the write is durable: at once, or when the batch it joined commits.
    tx.afterCommit([notifier = m_notifier, origin = m_origin, className, teachers] {
        announceTo(notifier, origin, {className}, teachers, true, true);
    });
    return {};
}
