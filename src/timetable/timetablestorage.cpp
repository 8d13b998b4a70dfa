#include "timetable/timetablestorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/schema.h"
#include "platform/tables.h"
#include "timetable/lessontext.h"
#include "timetable/periodnumber.h"
#include "timetable/teacherbookings.h"
#include "timetable/teacherrows.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QStringList& days()
{
    return Schema::dayColumns();
}

const QStringList& teacherDays()
{
    return Schema::teacherDayColumns();
}

QString classColumns()
{
    return u"班级, 节序, "_s + days().join(u", "_s) + u", "_s + teacherDays().join(u", "_s);
}

QString teacherColumns()
{
    return u"教师, 节序, "_s + days().join(u", "_s);
}

// One row of every column classColumns() / teacherColumns() name.
QString classInsert()
{
    return u"INSERT INTO 班级课表 ("_s + classColumns() + u") VALUES (?, ?"_s + QString(u", ?"_s).repeated(14) + u')';
}

QString teacherInsert()
{
    return u"INSERT INTO 教师课表 ("_s + teacherColumns() + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
}

int dayCount(int days)
{
    return std::clamp(days, 0, 7);
}

using PeriodNumber::periodOf;

// Lays one stored 班级课表 row (columns as classColumns()) onto the class's week. A cell without
// a course is free, null or empty alike, whatever its teacher field holds.
void layClassRow(const QVariantList& row, const Week& week, ClassTimetable& into)
{
    const int p = periodOf(row[1]);
    if (p < 1 || p > week.periods)
        return;
    for (int d = 1; d <= dayCount(week.days); ++d) {
        Lesson lesson{valueText(row[1 + d]).trimmed(), QString()};
        if (!lesson.isFree())
            lesson.teacher = valueText(row[8 + d]).trimmed();
        into.cells[week.index(d, p)] = lesson;
    }
}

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

ClassTimetable emptyClass(const Week& week)
{
    return ClassTimetable{QVector<Lesson>(week.slotCount())};
}

// A cell's text as stored: an empty cell is the empty text, never null.
QString cellText(const QString& text)
{
    return text.isNull() ? u""_s : text;
}

// The SQL literals of a new row's day fields (emptyDays) after its owner and period.
QStringList emptyDayLiterals(const Week& week, int fields)
{
    QStringList out;
    for (int column = 0; column < fields; ++column)
        out << (column % 7 < week.days ? u"''"_s : u"NULL"_s);
    return out;
}

// A teacher's whole week about to be rewritten: every stored lesson of another class that the
// new week drops or replaces must be one the writer moves itself (a class cell it writes). A
// lesson another window saved meanwhile, still standing in its class's timetable, refuses the
// write; notes and entries no class timetable backs any more are the writer's to replace.
QString teacherWeekRefusal(const QSqlDatabase& db, const Week& week, const QString& teacher,
                           const TeacherTimetable& timetable, const QVector<TimetableStorage::ClassCellWrite>& writes)
{
    const Result<RowSet> stored = selectRows(
        db, u"SELECT 节序, "_s + days().join(u", "_s) + u" FROM 教师课表 WHERE 教师 = ? ORDER BY rowid"_s, {teacher});
    if (!stored)
        return stored.error();
    QSet<int> seen;
    for (const QVariantList& row : stored->rows) {
        const int p = periodOf(row[0]);
        if (p < 1 || p > week.periods || seen.contains(p))
            continue;
        seen.insert(p);
        for (int d = 1; d <= dayCount(week.days); ++d) {
            const int cell = week.index(d, p);
            const QString held = valueText(row[d]).trimmed();
            const QString next = timetable.cells.value(cell).trimmed();
            const auto entry = LessonText::parseTeacherEntry(held);
            if (held.isEmpty() || held == next || !entry)
                continue;
            const bool moved = std::any_of(writes.cbegin(), writes.cend(), [&](const TimetableStorage::ClassCellWrite& w) {
                return w.cell == cell && w.className.trimmed() == entry->className;
            });
            if (moved)
                continue;
            const Result<RowSet> backing = selectRows(
                db, u"SELECT "_s + days()[d - 1] + u", "_s + teacherDays()[d - 1]
                        + u" FROM 班级课表 WHERE trim(班级) = ? AND 节序 = ? ORDER BY rowid LIMIT 1"_s,
                {entry->className, p});
            if (!backing)
                return backing.error();
            const QVariantList classCell = backing->rows.value(0);
            if (valueText(classCell.value(0)).trimmed() != entry->course
                || valueText(classCell.value(1)).trimmed() != teacher)
                continue;
            if (const auto mine = LessonText::parseTeacherEntry(next))
                return TeacherBookings::refusal(teacher, Slot{d, p}, held, mine->className, mine->course);
            return teacher + u" 在"_s + LessonText::slotName(Slot{d, p}) + u"已有“"_s + held + u"”，该课由其他窗口保存，本窗口不能撤下。"_s;
        }
    }
    return {};
}

Result<QHash<QString, TeacherTimetable>> teacherWeeks(const Result<TeacherRows>& rows)
{
    if (!rows)
        return Result<QHash<QString, TeacherTimetable>>::failure(rows.error());
    return rows->timetables();
}

void announceTo(ChangeNotifier* notifier, const void* origin, const QSet<QString>& classes,
                const QSet<QString>& teachers, bool classTable, bool teacherTable)
{
    if (!notifier)
        return;
    DataChange change;
    if (classTable)
        change.tables.insert(Tables::ClassTimetable);
    if (teacherTable)
        change.tables.insert(Tables::TeacherTimetable);
    change.classes = classes;
    change.teachers = teachers;
    change.origin = origin;
    notifier->announce(change);
}

} // namespace

QVariantList TimetableStorage::emptyDays(const Week& week)
{
    QVariantList out;
    for (int d = 1; d <= 7; ++d)
        out << (d <= week.days ? QVariant(u""_s) : QVariant());
    return out;
}

// --- reading

Result<QHash<QString, ClassTimetable>> TimetableStorage::readClasses(const Week& week) const
{
    using Out = Result<QHash<QString, ClassTimetable>>;
    const Result<RowSet> set = classRows();
    if (!set)
        return Out::failure(set.error());
    QHash<QString, ClassTimetable> out;
    for (const QVariantList& row : set->rows) {
        ClassTimetable& t = out[valueText(row[0]).trimmed()];
        if (t.cells.isEmpty())
            t = emptyClass(week);
        layClassRow(row, week, t);
    }
    return out;
}

ClassTimetable TimetableStorage::classWeek(const RowSet& rows, const Week& week)
{
    ClassTimetable t = emptyClass(week);
    for (const QVariantList& row : rows.rows)
        layClassRow(row, week, t);
    return t;
}

Result<ClassTimetable> TimetableStorage::readClass(const Week& week, const QString& className) const
{
    const Result<RowSet> set = classRows(className);
    if (!set)
        return Result<ClassTimetable>::failure(set.error());
    return classWeek(*set, week);
}

Result<QHash<QString, TeacherTimetable>> TimetableStorage::readTeachers(const Week& week) const
{
    return teacherWeeks(TeacherRows::read(m_db.connection(), week));
}

Result<QHash<QString, TeacherTimetable>> TimetableStorage::readTeachers(const Week& week,
                                                                        const QSet<QString>& teachers) const
{
    return teacherWeeks(TeacherRows::readFor(m_db.connection(), week, teachers.values(), QString()));
}

Result<RowSet> TimetableStorage::classRows(const QString& className) const
{
    return ownerRows(Family::Class, classColumns(), className);
}

Result<RowSet> TimetableStorage::teacherRows(const QString& teacher) const
{
    return ownerRows(Family::Teacher, teacherColumns(), teacher);
}

// The rows of one owner (all owners for a null name) in stored order. Table and column names
// are the program's own, never user text.
Result<RowSet> TimetableStorage::ownerRows(Family family, const QString& columns, const QString& owner) const
{
    const bool ofClass = family == Family::Class;
    const QString& table = ofClass ? Tables::ClassTimetable : Tables::TeacherTimetable;
    const QString ownerColumn = ofClass ? u"班级"_s : u"教师"_s;
    const QString select = u"SELECT "_s + columns + u" FROM "_s + (ofClass ? Tables::ClassTimetable : Tables::TeacherTimetable);
    Result<RowSet> rows = owner.isNull()
        ? selectRows(m_db.connection(), select + u" ORDER BY rowid"_s)
        : selectRows(m_db.connection(), select + u" WHERE "_s + ownerColumn + u" = ? ORDER BY rowid"_s,
                     {owner.trimmed()});
    if (!rows)
        return Result<RowSet>::failure(u"读取"_s + table + u"失败："_s + rows.error());
    return rows;
}

Result<bool> TimetableStorage::hasPlacedCourses() const
{
    const Result<RowSet> rows =
        selectRows(m_db.connection(), u"SELECT "_s + days().join(u", "_s) + u" FROM 班级课表"_s);
    if (!rows)
        return Result<bool>::failure(u"读取班级课表失败："_s + rows.error());
    for (const QVariantList& row : rows->rows)
        for (const QVariant& cell : row)
            if (valueText(cell).size() > 1)
                return true;
    return false;
}

Result<int> TimetableStorage::countLessons(const QString& className, const QString& course, const QString& teacher,
                                           int days) const
{
    const Result<RowSet> inClass = classRows(className);
    const Result<RowSet> inTeacher = teacherRows(teacher);
    if (!inClass || !inTeacher)
        return Result<int>::failure(inClass ? inTeacher.error() : inClass.error());
    const QString lesson = LessonText::teacherEntry(className.trimmed(), course);
    int count = 0;
    for (int d = 1; d <= dayCount(days); ++d) {
        for (const QVariantList& row : inClass->rows)
            count += valueText(row[1 + d]) == course;
        for (const QVariantList& row : inTeacher->rows)
            count += valueText(row[1 + d]) == lesson;
    }
    return count;
}

// --- the boards' writes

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

Status TimetableStorage::updateClassCell(qint64 rowId, int day, const Lesson& lesson) const
{
    return execute(m_db.connection(),
                   u"UPDATE 班级课表 SET "_s + days()[day - 1] + u" = ?, "_s + teacherDays()[day - 1]
                       + u" = ? WHERE rowid = ?"_s,
                   {lesson.isFree() ? u""_s : lesson.course, lesson.isFree() ? u""_s : cellText(lesson.teacher), rowId});
}

Status TimetableStorage::updateTeacherCell(qint64 rowId, int day, const QString& text) const
{
    return execute(m_db.connection(), u"UPDATE 教师课表 SET "_s + days()[day - 1] + u" = ? WHERE rowid = ?"_s,
                   {cellText(text), rowId});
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
    if (!tx.started())
        return Status::failure(u"保存失败：无法开始写入数据库。"_s);

    auto fail = [](const QString& why) { return Status::failure(u"保存失败："_s + why); };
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
    if (!tx.commit())
        return Status::failure(u"保存失败：数据库未能提交。"_s);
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

Result<QHash<QString, TeacherTimetable>> TimetableStorage::writeClass(const Week& week, const QString& className,
                                                                      const ClassTimetable& t,
                                                                      const QSet<QString>& teachers,
                                                                      const KeepEntry& keep) const
{
    using Out = Result<QHash<QString, TeacherTimetable>>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (!tx.started())
        return Out::failure(u"保存失败：无法开始写入数据库。"_s);
    Result<TeacherRows> read = TeacherRows::readFor(db, week, teachers.values(), className);
    if (!read)
        return Out::failure(u"保存失败："_s + read.error());
    TeacherRows& rows = read.value();
    auto kept = [&](const TeacherRows::Row& row, int d) {
        const QString text = valueText(row.days[d - 1]);
        return keep && row.period >= 1 && keep(row.teacher, Slot{d, row.period}, text);
    };

    QSet<int> written;
    for (const QString& teacher : teachers)
        for (int p = 1; p <= week.periods; ++p) {
            const int r = rows.rowFor(teacher, p);
            written.insert(r);
            for (int d = 1; d <= dayCount(week.days); ++d) {
                const Lesson& l = t.cells[week.index(d, p)];
                if (!l.isFree() && l.teacher == teacher) {
                    const QString held = valueText(rows.rows()[r].days[d - 1]);
                    if (const QString refused = TeacherBookings::refusal(teacher, Slot{d, p}, held, className, l.course);
                        !refused.isEmpty())
                        return Out::failure(u"保存失败："_s + refused);
                    rows.setDay(r, d, LessonText::teacherEntry(className, l.course));
                } else if (LessonText::isEntryOf(valueText(rows.rows()[r].days[d - 1]), className)
                         && !kept(rows.rows()[r], d))
                    rows.setDay(r, d, QString());
            }
        }
    rows.clearEntriesOf(className, written, [&](int r, int d) { return kept(rows.rows()[r], d); });

    if (Status s = execute(db, u"DELETE FROM 班级课表 WHERE 班级 = ?"_s, {className}); !s)
        return Out::failure(u"保存失败："_s + s.error());
    const QString insert = classInsert();
    for (int p = 1; p <= week.periods; ++p) {
        QVariantList courses;
        QVariantList names;
        for (int d = 1; d <= 7; ++d) {
            if (d > week.days) {
                courses << QVariant();
                names << QVariant();
                continue;
            }
            const Lesson& l = t.cells[week.index(d, p)];
            courses << (l.isFree() ? u""_s : l.course);
            names << (l.isFree() ? u""_s : cellText(l.teacher));
        }
        if (Status s = execute(db, insert, QVariantList{className, p} + courses + names); !s)
            return Out::failure(u"保存失败："_s + s.error());
    }
    if (Status s = rows.write(db); !s)
        return Out::failure(u"保存失败："_s + s.error());
    if (!tx.commit())
        return Out::failure(u"保存失败：数据库未能提交。"_s);
    QHash<QString, TeacherTimetable> weeks = rows.timetables();
    announce({className}, QSet<QString>(weeks.keyBegin(), weeks.keyEnd()));
    return weeks;
}

Result<QHash<QString, TeacherTimetable>> TimetableStorage::clearClass(const Week& week, const QString& className) const
{
    using Out = Result<QHash<QString, TeacherTimetable>>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (!tx.started())
        return Out::failure(u"清除失败：无法开始写入数据库。"_s);
    Result<TeacherRows> read = TeacherRows::readFor(db, week, {}, className);
    if (!read)
        return Out::failure(u"清除失败："_s + read.error());
    read.value().clearEntriesOf(className);
    if (Status s = execute(db, u"DELETE FROM 班级课表 WHERE 班级 = ?"_s, {className}); !s)
        return Out::failure(u"清除失败："_s + s.error());
    if (Status s = read->write(db); !s)
        return Out::failure(u"清除失败："_s + s.error());
    if (!tx.commit())
        return Out::failure(u"清除失败：数据库未能提交。"_s);
    QHash<QString, TeacherTimetable> weeks = read->timetables();
    announce({className}, QSet<QString>(weeks.keyBegin(), weeks.keyEnd()));
    return weeks;
}

Status TimetableStorage::writeTeacher(const Week& week, const QString& teacher, const TeacherTimetable& timetable,
                                      const QVector<ClassCellWrite>& classCells) const
{
    const QString name = teacher.trimmed();
    if (name.isEmpty() || timetable.cells.size() != week.slotCount())
        return Status::failure(u"保存失败：教师课表与本周节次不符。"_s);
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (!tx.started())
        return Status::failure(u"保存失败：无法开始写入数据库。"_s);
    auto fail = [](const QString& why) { return Status::failure(u"保存失败："_s + why); };
    if (const QString refused = teacherWeekRefusal(db, week, name, timetable, classCells); !refused.isEmpty())
        return fail(refused);

    QSet<QString> classes;
    for (const ClassCellWrite& w : classCells) {
        const Slot slot = week.slotAt(w.cell);
        if (w.cell < 0 || w.cell >= week.slotCount() || slot.day > 7)
            return fail(u"节次超出本周范围。"_s);
        const Result<qint64> rowId = classRowOf(week, w.className, slot.period);
        if (!rowId)
            return fail(rowId.error());
        const Result<RowSet> held = selectRows(db, u"SELECT "_s + days()[slot.day - 1] + u", "_s
                                                       + teacherDays()[slot.day - 1] + u" FROM 班级课表 WHERE rowid = ?"_s,
                                               {*rowId});
        if (!held)
            return fail(held.error());
        const QVariantList row = held->rows.value(0);
        const Lesson stored{valueText(row.value(0)).trimmed(), valueText(row.value(1)).trimmed()};
        if (TeacherBookings::classTaken(stored, name)) {
            if (w.after.isFree())
                continue;
            return fail(TeacherBookings::classRefusal(w.className, slot, stored, name, w.after.course));
        }
        if (Status s = updateClassCell(*rowId, slot.day, w.after); !s)
            return fail(s.error());
        classes.insert(w.className);
    }

    if (Status s = execute(db, u"DELETE FROM 教师课表 WHERE 教师 = ?"_s, {name}); !s)
        return fail(s.error());
    const QString insert = teacherInsert();
    for (int p = 1; p <= week.periods; ++p) {
        QVariantList binds{name, p};
        for (int d = 1; d <= 7; ++d) {
            if (d > week.days) {
                binds << QVariant();
                continue;
            }
            const QString text = timetable.cells[week.index(d, p)];
            binds << (text.trimmed().isEmpty() ? u""_s : text);
        }
        if (Status s = execute(db, insert, binds); !s)
            return fail(s.error());
    }
    if (!tx.commit())
        return Status::failure(u"保存失败：数据库未能提交。"_s);
    announce(classes, {name}, !classes.isEmpty(), true);
    return {};
}

Result<QVector<TimetableStorage::CellCopy>> TimetableStorage::copyIntoTeacherCells(
    const Week& week, const QVector<CellCopy>& copies) const
{
    using Out = Result<QVector<CellCopy>>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (!tx.started())
        return Out::failure(u"无法开始写入数据库。"_s);
    QVector<CellCopy> refused;
    QSet<QString> teachers;
    for (const CellCopy& c : copies) {
        if (!week.contains(c.slot) || c.slot.day > 7 || c.teacher.isEmpty())
            continue;
        const Result<qint64> rowId = teacherRowOf(week, c.teacher, c.slot.period, true);
        if (!rowId)
            return Out::failure(rowId.error());
        const Result<RowSet> held = selectRows(
            db, u"SELECT "_s + days()[c.slot.day - 1] + u" FROM 教师课表 WHERE rowid = ?"_s, {*rowId});
        if (!held)
            return Out::failure(held.error());
        const QString text = held->rows.isEmpty() ? QString() : valueText(held->rows.first().first()).trimmed();
        if (text == c.text)
            continue;
        const std::optional<LessonText::Entry> copied = LessonText::parseTeacherEntry(c.text);
        if (TeacherBookings::teacherTaken(text, copied ? copied->className : QString())) {
            refused << CellCopy{c.teacher, c.slot, c.text, text};
            continue;
        }
        if (Status s = updateTeacherCell(*rowId, c.slot.day, c.text); !s)
            return Out::failure(s.error());
        teachers.insert(c.teacher);
    }
    if (!tx.commit())
        return Out::failure(u"数据库未能提交。"_s);
    if (!teachers.isEmpty())
        announce({}, teachers, false, true);
    return refused;
}

// --- steps inside the caller's transaction

Status TimetableStorage::emptyCourse(const QString& course, int days) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> classes =
        selectRows(db, u"SELECT rowid, "_s + ::days().join(u", "_s) + u" FROM 班级课表"_s);
    const Result<RowSet> teachers =
        selectRows(db, u"SELECT rowid, "_s + ::days().join(u", "_s) + u" FROM 教师课表"_s);
    if (!classes || !teachers)
        return Status::failure(classes ? teachers.error() : classes.error());
    for (int d = 1; d <= dayCount(days); ++d) {
        for (const QVariantList& row : classes->rows)
            if (valueText(row[d]).trimmed() == course)
                if (Status s = updateClassCell(row[0].toLongLong(), d, Lesson{}); !s)
                    return s;
        for (const QVariantList& row : teachers->rows) {
            const auto entry = LessonText::parseTeacherEntry(valueText(row[d]).trimmed());
            if (entry && entry->course == course)
                if (Status s = updateTeacherCell(row[0].toLongLong(), d, u""_s); !s)
                    return s;
        }
    }
    return {};
}

Status TimetableStorage::deleteClass(const QString& className, int days) const
{
    const QSqlDatabase db = m_db.connection();
    const QString name = className.trimmed();
    Status s = execute(db, u"DELETE FROM 班级课表 WHERE trim(班级) = ?"_s, {name});
    if (!s)
        return s;
    const Result<RowSet> teachers =
        selectRows(db, u"SELECT rowid, "_s + ::days().join(u", "_s) + u" FROM 教师课表"_s);
    if (!teachers)
        return Status::failure(teachers.error());
    QStringList allNull;
    for (int d = 1; d <= dayCount(days); ++d) {
        for (const QVariantList& row : teachers->rows)
            if (LessonText::isEntryOf(valueText(row[d]).trimmed(), name))
                if (s = updateTeacherCell(row[0].toLongLong(), d, u""_s); !s)
                    return s;
        allNull << ::days()[d - 1] + u" IS NULL"_s;
    }
    // With no week entered there is no day to test, and an empty test would match every row.
    if (allNull.isEmpty())
        return {};
    return execute(db, u"DELETE FROM 教师课表 WHERE "_s + allNull.join(u" AND "_s));
}

Status TimetableStorage::emptyClassCourse(const QString& className, const QString& course, int days) const
{
    const Result<RowSet> rows =
        selectRows(m_db.connection(), u"SELECT rowid, "_s + ::days().join(u", "_s) + u" FROM 班级课表 WHERE trim(班级) = ?"_s,
                   {className.trimmed()});
    if (!rows)
        return Status::failure(rows.error());
    for (const QVariantList& row : rows->rows)
        for (int d = 1; d <= dayCount(days); ++d)
            if (valueText(row[d]).trimmed() == course)
                if (Status s = updateClassCell(row[0].toLongLong(), d, Lesson{}); !s)
                    return s;
    return {};
}

Status TimetableStorage::emptyTeacherLesson(const QString& teacher, const QString& className, const QString& course,
                                            int days) const
{
    const QString lesson = LessonText::teacherEntry(className.trimmed(), course);
    for (int d = 1; d <= dayCount(days); ++d) {
        const QString day = ::days()[d - 1];
        if (Status s = execute(m_db.connection(),
                               u"UPDATE 教师课表 SET "_s + day + u" = '' WHERE 教师 = ? AND trim("_s + day + u") = ?"_s,
                               {teacher.trimmed(), lesson});
            !s)
            return s;
    }
    return {};
}

Status TimetableStorage::ensureTeacherRows(const QString& teacher, int periods) const
{
    if (teacher.trimmed().isEmpty())
        return {};
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> has = selectRows(db, u"SELECT 1 FROM 教师课表 WHERE 教师 = ? LIMIT 1"_s, {teacher.trimmed()});
    if (!has)
        return Status::failure(has.error());
    if (!has->rows.isEmpty())
        return {};
    for (int p = 1; p <= periods; ++p)
        if (Status s = execute(db,
                               u"INSERT INTO 教师课表 ("_s + teacherColumns()
                                   + u") VALUES (?, ?, '', '', '', '', '', '', '')"_s,
                               {teacher.trimmed(), p});
            !s)
            return s;
    return {};
}

Result<QStringList> TimetableStorage::handOverLessons(const QString& className, const QString& course,
                                                     const QString& teacher, int keep, int days) const
{
    using Out = Result<QStringList>;
    const QSqlDatabase db = m_db.connection();
    const QString name = className.trimmed();
    const QString lesson = LessonText::teacherEntry(name, course);
    const QString dayList = ::days().join(u", "_s);
    const Result<RowSet> classRows = selectRows(
        db, u"SELECT rowid, 节序, "_s + dayList + u" FROM 班级课表 WHERE 班级 = ? ORDER BY 节序, rowid"_s, {name});
    const Result<RowSet> teacherRows = selectRows(
        db, u"SELECT rowid, 节序, "_s + dayList + u" FROM 教师课表 WHERE 教师 = ? ORDER BY rowid"_s, {teacher.trimmed()});
    if (!classRows || !teacherRows)
        return Out::failure(classRows ? teacherRows.error() : classRows.error());
    QHash<int, QVariantList> teacherByPeriod;
    for (const QVariantList& row : teacherRows->rows)
        if (!teacherByPeriod.contains(periodOf(row[1])))
            teacherByPeriod.insert(periodOf(row[1]), row);

    QStringList clashes;
    int count = 0;
    for (const QVariantList& row : classRows->rows) {
        const int period = periodOf(row[1]);
        for (int d = 1; d <= dayCount(days); ++d) {
            if (valueText(row[1 + d]).trimmed() != course)
                continue;
            auto slot = teacherByPeriod.find(period);
            const QString busyWith = slot != teacherByPeriod.end() ? valueText(slot.value()[1 + d]) : QString();
            const bool clash = TeacherBookings::teacherTaken(busyWith, name);
            Status s;
            if (++count > keep || clash) {
                s = updateClassCell(row[0].toLongLong(), d, Lesson{});
                if (clash && count <= keep)
                    clashes << ::days()[d - 1] + u"第"_s + valueText(row[1]) + u"节"_s;
            } else {
                s = updateClassCell(row[0].toLongLong(), d, Lesson{course, teacher.trimmed()});
                if (s && slot != teacherByPeriod.end()) {
                    s = updateTeacherCell(slot.value()[0].toLongLong(), d, lesson);
                    slot.value()[1 + d] = lesson;
                }
            }
            if (!s)
                return Out::failure(s.error());
        }
    }
    return clashes;
}

Status TimetableStorage::emptyTeacherCellsContaining(const QString& teacher, const QString& text, int days) const
{
    const Result<RowSet> rows = selectRows(
        m_db.connection(), u"SELECT rowid, "_s + ::days().join(u", "_s) + u" FROM 教师课表 WHERE 教师 = ?"_s, {teacher});
    if (!rows)
        return Status::failure(rows.error());
    for (const QVariantList& row : rows->rows)
        for (int d = 1; d <= dayCount(days); ++d)
            if (valueText(row[d]).contains(text))
                if (Status s = updateTeacherCell(row[0].toLongLong(), d, u""_s); !s)
                    return s;
    return {};
}

Status TimetableStorage::deleteTeacher(const QString& teacher) const
{
    return execute(m_db.connection(), u"DELETE FROM 教师课表 WHERE 教师 = ?"_s, {teacher});
}

Status TimetableStorage::deleteAll() const
{
    if (Status s = execute(m_db.connection(), u"DELETE FROM 班级课表"_s); !s)
        return s;
    return execute(m_db.connection(), u"DELETE FROM 教师课表"_s);
}

// --- a whole plan put back

namespace {

Status replaceRows(const QSqlDatabase& db, TimetableStorage::Family family, const QString& insert,
                   const QVector<QVariantList>& rows)
{
    const bool ofClass = family == TimetableStorage::Family::Class;
    if (Status s = execute(db, u"DELETE FROM "_s + (ofClass ? Tables::ClassTimetable : Tables::TeacherTimetable)); !s)
        return s;
    for (const QVariantList& row : rows)
        if (Status s = execute(db, insert, row); !s)
            return s;
    return {};
}

} // namespace

Status TimetableStorage::replaceClassRows(const QVector<QVariantList>& rows) const
{
    return replaceRows(m_db.connection(), Family::Class, classInsert(), rows);
}

Status TimetableStorage::replaceTeacherRows(const QVector<QVariantList>& rows) const
{
    return replaceRows(m_db.connection(), Family::Teacher, teacherInsert(), rows);
}

Status TimetableStorage::alignTeachersWithClasses(const Week& week, const QVector<ClassTeachers>& classes) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<QHash<QString, ClassTimetable>> weeks = readClasses(week);
    if (!weeks)
        return Status::failure(weeks.error());
    Result<TeacherRows> read = TeacherRows::read(db, week);
    if (!read)
        return Status::failure(read.error());
    TeacherRows& rows = read.value();
    const int days = dayCount(week.days);
    // Where each class's entries stand before any is moved: one pass over every row.
    QHash<QString, QVector<QPair<int, int>>> held;
    for (int r = 0; r < rows.rows().size(); ++r)
        for (int d = 1; d <= days; ++d)
            if (const auto entry = LessonText::parseTeacherEntry(valueText(rows.rows()[r].days[d - 1]).trimmed()))
                held[entry->className].append({r, d});

    for (const ClassTeachers& c : classes) {
        const auto found = weeks->constFind(c.className);
        if (found == weeks->cend())
            continue;
        const ClassTimetable& t = *found;
        QSet<QString> teachers = c.teachers;
        for (const Lesson& l : t.cells)
            if (!l.isFree() && !l.teacher.isEmpty())
                teachers.insert(l.teacher);
        for (const QString& teacher : teachers)
            for (int p = 1; p <= week.periods; ++p) {
                const int r = rows.rowFor(teacher, p);
                for (int d = 1; d <= days; ++d) {
                    const Lesson& l = t.cells[week.index(d, p)];
                    if (!l.isFree() && l.teacher == teacher)
                        rows.setDay(r, d, LessonText::teacherEntry(c.className, l.course));
                }
            }
        for (const auto& [r, d] : held.value(c.className)) {
            const TeacherRows::Row& row = rows.rows()[r];
            const QString text = valueText(row.days[d - 1]).trimmed();
            if (!LessonText::isEntryOf(text, c.className))
                continue;   // another class's lesson took the cell meanwhile
            const bool inWeek = row.period >= 1 && row.period <= week.periods;
            const Lesson l = inWeek ? t.cells[week.index(d, row.period)] : Lesson{};
            if (l.isFree() || text != LessonText::teacherEntry(c.className, l.course))
                rows.setDay(r, d, QString());
        }
    }
    return rows.write(db);
}

void TimetableStorage::announce(const QSet<QString>& classes, const QSet<QString>& teachers, bool classTable,
                                bool teacherTable) const
{
    announceTo(m_notifier, m_origin, classes, teachers, classTable, teacherTable);
}
