// TimetableStorage: its reading, the class-wide writes and the steps inside a caller's
// transaction. A single placement is in timetablelessonwrites.cpp, a teacher's week in
// timetableteacherwrites.cpp, a whole plan put back in timetablerestore.cpp, the mends of a
// flawed plan in timetablemend.cpp.
#include "timetable/timetablestorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"
#include "platform/tables.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"
#include "timetable/teacherrows.h"
#include "timetable/timetablestorageshared.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;
using namespace TimetableShared;

namespace TimetableShared {

const QStringList& days()
{
    return Schema::dayColumns();
}

const QStringList& teacherDays()
{
    return Schema::teacherDayColumns();
}

// The column order fixes the indices that readers use. In a row read with these columns, row[0] is
// the class, row[1] the period, row[1 + d] day d's course and row[8 + d] day d's teacher.
QString classColumns()
{
    return u"班级, 节序, "_s + days().join(u", "_s) + u", "_s + teacherDays().join(u", "_s);
}

QString teacherColumns()
{
    return u"教师, 节序, "_s + days().join(u", "_s);
}

// Two owner and period placeholders, then 14 more: seven day courses and seven teacher fields.
QString classInsert()
{
    return u"INSERT INTO 班级课表 ("_s + classColumns() + u") VALUES (?, ?"_s + QString(u", ?"_s).repeated(14) + u')';
}

// Nine placeholders: teacher, period and seven days. This expects days() to name seven columns.
QString teacherInsert()
{
    return u"INSERT INTO 教师课表 ("_s + teacherColumns() + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
}

// Keeps day loops inside the seven day columns. For example, 9 gives 7 and -1 gives 0, so a loop
// over -1 days runs no times.
int dayCount(int days)
{
    return std::clamp(days, 0, 7);
}

// A null text becomes an empty string, so the bound value is stored as '' rather than SQL NULL.
QString cellText(const QString& text)
{
    return text.isNull() ? u""_s : text;
}

namespace {
const QString kBookings = u"班级课表.任课"_s;
}

// The whole class table is read once per connection and kept in ConnectionMemo under kBookings.
// Later calls return that same shared object for as long as the memo holds it. Writers that edit
// it in place call bookingsKept afterwards.
Result<std::shared_ptr<ClassBookings>> bookings(const QSqlDatabase& db)
{
    using Out = Result<std::shared_ptr<ClassBookings>>;
    if (std::shared_ptr<void> kept = ConnectionMemo::find(db, kBookings))
        return std::static_pointer_cast<ClassBookings>(kept);
    const Result<RowSet> rows =
        selectRows(db, u"SELECT "_s + classColumns() + u" FROM 班级课表 ORDER BY rowid"_s);
    if (!rows)
        return Out::failure(u"读取班级课表失败："_s + rows.error());
    auto read = std::make_shared<ClassBookings>(ClassBookings::fromRows(*rows));
    ConnectionMemo::keep(db, kBookings, read);
    return read;
}

// Tells the memo that the kept reading still matches the table after a write that updated it in
// place.
void bookingsKept(const QSqlDatabase& db)
{
    ConnectionMemo::renew(db, kBookings);
}

// Does nothing without a notifier. Each flag adds its table to the change, next to the class and
// teacher names.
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

} // namespace TimetableShared

namespace {

using PeriodNumber::periodOf;

// Lays one stored 班级课表 row (columns as classColumns()) onto the class's week. A cell without
// a course is free, null or empty alike, whatever its teacher field holds.
void layClassRow(const QVariantList& row, const Week& week, ClassTimetable& into)
{
    // A row whose period lies outside 1 to week.periods adds nothing. Days past
    // dayCount(week.days) are never read.
    const int p = periodOf(row[1]);
    if (p < 1 || p > week.periods)
        return;
    for (int d = 1; d <= dayCount(week.days); ++d) {
        // The teacher field is read only when the course is non-empty. When a class has two stored
        // rows for one period, the row stored later overwrites the earlier one, because rows are
        // laid in rowid order.
        Lesson lesson{valueText(row[1 + d]).trimmed(), QString()};
        if (!lesson.isFree())
            lesson.teacher = valueText(row[8 + d]).trimmed();
        into.cells[week.index(d, p)] = lesson;
    }
}

// One default Lesson per slot, so every slot starts free.
ClassTimetable emptyClass(const Week& week)
{
    return ClassTimetable{QVector<Lesson>(week.slotCount())};
}

Result<QHash<QString, TeacherTimetable>> teacherWeeks(const Result<TeacherRows>& rows)
{
    if (!rows)
        return Result<QHash<QString, TeacherTimetable>>::failure(rows.error());
    return rows->timetables();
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
    // With no name, every row is read. Rows are grouped by trimmed class name, so " 1班" and "1班"
    // share one week.
    const Result<RowSet> set = classRows();
    if (!set)
        return Out::failure(set.error());
    QHash<QString, ClassTimetable> out;
    for (const QVariantList& row : set->rows) {
        ClassTimetable& t = out[valueText(row[0]).trimmed()];
        // The first row of a class creates its empty week. Later rows are laid onto that week.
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
    // ownerRows trims the name and compares it with =, so a stored name with surrounding spaces is
    // not found.
    const Result<RowSet> set = classRows(className);
    if (!set)
        return Result<ClassTimetable>::failure(set.error());
    return classWeek(*set, week);
}

Result<QHash<QString, TeacherTimetable>> TimetableStorage::readTeachers(const Week& week) const
{
    // Stored teacher cells, with every booked teacher's empty cells filled from the class weeks.
    return withClassLessons(week, teacherWeeks(TeacherRows::read(m_db.connection(), week)), nullptr);
}

Result<QHash<QString, TeacherTimetable>> TimetableStorage::readTeachers(const Week& week,
                                                                        const QSet<QString>& teachers) const
{
    // Only the given teachers' rows are read, and only their cells are filled from the bookings.
    return withClassLessons(week, teacherWeeks(TeacherRows::readFor(m_db.connection(), week, teachers.values(), QString())),
                            &teachers);
}

Result<QHash<QString, TeacherTimetable>> TimetableStorage::withClassLessons(
    const Week& week, Result<QHash<QString, TeacherTimetable>> read, const QSet<QString>* only) const
{
    if (!read)
        return read;
    // The lessons the classes' weeks give each teacher from the one reading the writes' rule asks
    // too, so a board shows him busy with the very class a write would be refused for.
    const Result<std::shared_ptr<ClassBookings>> booked = bookings(m_db.connection());
    if (!booked)
        return Result<QHash<QString, TeacherTimetable>>::failure(booked.error());
    QHash<QString, TeacherTimetable>& weeks = read.value();
    // With `only`, just those teachers are filled; otherwise every teacher the bookings know is
    // filled. firstLessons maps slot index to lesson text. A stored cell that holds any non-blank
    // text wins over that text. A teacher with bookings but no stored rows gets a week sized to
    // slotCount().
    for (const QString& teacher : only ? only->values() : (*booked)->teachers()) {
        const QHash<int, QString> first = (*booked)->firstLessons(teacher, week);
        if (first.isEmpty())
            continue;
        TeacherTimetable& t = weeks[teacher];
        if (t.cells.size() != week.slotCount())
            t.cells.resize(week.slotCount());
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            if (t.cells[it.key()].trimmed().isEmpty())
                t.cells[it.key()] = it.value();
    }
    return read;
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
    // A null owner reads the whole table. Otherwise the trimmed owner is matched exactly.
    Result<RowSet> rows = owner.isNull()
        ? selectRows(m_db.connection(), select + u" ORDER BY rowid"_s)
        : selectRows(m_db.connection(), select + u" WHERE "_s + ownerColumn + u" = ? ORDER BY rowid"_s,
                     {owner.trimmed()});
    if (!rows)
        return Result<RowSet>::failure(u"读取"_s + table + u"失败："_s + rows.error());
    return rows;
}

// True when any day cell holds text longer than one character. An empty cell, a NULL cell and a
// one-character cell do not count.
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

// Counts class cells that equal `course` exactly, untrimmed, and the teacher's cells that equal
// the class's entry for it, over the first `days` days. A lesson stored in both tables counts
// twice. For example, one Monday lesson gives 2.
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

Status TimetableStorage::updateClassCell(qint64 rowId, int day, const Lesson& lesson) const
{
    // A free lesson writes '' to both the course and the teacher field of the day.
    return execute(m_db.connection(),
                   u"UPDATE 班级课表 SET "_s + days()[day - 1] + u" = ?, "_s + teacherDays()[day - 1]
                       + u" = ? WHERE rowid = ?"_s,
                   {lesson.isFree() ? u""_s : lesson.course, lesson.isFree() ? u""_s : cellText(lesson.teacher), rowId});
}

Status TimetableStorage::updateTeacherCell(qint64 rowId, int day, const QString& text) const
{
    // Writes only the day's cell of the given row. A null text is stored as ''.
    return execute(m_db.connection(), u"UPDATE 教师课表 SET "_s + days()[day - 1] + u" = ? WHERE rowid = ?"_s,
                   {cellText(text), rowId});
}

// All of the following happens in one transaction, which joins the current batch when m_joinBatch
// is set. Only the teacher rows this save can touch are read. For each given teacher and period,
// the class's lessons are placed, each checked first for a refusal. His other cells holding this
// class are emptied unless keep spares them. The class's rows are then replaced by one per period,
// the teacher rows are written, and the bookings are updated. The change is announced after
// commit.
Result<QHash<QString, TeacherTimetable>> TimetableStorage::writeClass(const Week& week, const QString& className,
                                                                      const ClassTimetable& t,
                                                                      const QSet<QString>& teachers,
                                                                      const KeepEntry& keep) const
{
    using Out = Result<QHash<QString, TeacherTimetable>>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db, m_joinBatch ? Transaction::Join::Batch : Transaction::Join::Own);
    if (Status s = tx.started(u"保存失败：无法开始写入数据库。"_s); !s)
        return Out::failure(s.error());
    Result<TeacherRows> read = TeacherRows::readFor(db, week, teachers.values(), className);
    if (!read)
        return Out::failure(u"保存失败："_s + read.error());
    TeacherRows& rows = read.value();
    // With no keep callback nothing is spared. A row whose period is not a number from 1 up is
    // never spared either.
    auto kept = [&](const TeacherRows::Row& row, int d) {
        const QString text = valueText(row.days[d - 1]);
        return keep && row.period >= 1 && keep(row.teacher, Slot{d, row.period}, text);
    };

    // Read before the class rows are deleted and inserted, so the refusals test the bookings as
    // they stood before this save.
    const Result<std::shared_ptr<ClassBookings>> booked = bookings(db);
    if (!booked)
        return Out::failure(u"保存失败："_s + booked.error());
    // Indices of the rows the loop handled. clearEntriesOf leaves these rows alone, since the loop
    // already settled them.
    QSet<int> written;
    for (const QString& teacher : teachers) {
        for (int p = 1; p <= week.periods; ++p) {
            const int r = rows.rowFor(teacher, p);
            written.insert(r);
            for (int d = 1; d <= dayCount(week.days); ++d) {
                const Lesson& l = t.cells[week.index(d, p)];
                if (!l.isFree() && l.teacher == teacher) {
                    // The teacher's holding at the slot comes from slotHeld, which combines the
                    // stored cell with the lessons the bookings give him there for this class.
                    const QString held = TeacherBookings::slotHeld(valueText(rows.rows()[r].days[d - 1]),
                                                                   (*booked)->lessonsOf(teacher, Slot{d, p}), className);
                    // One refusal fails the whole save, and the transaction is never committed.
                    if (const QString refused = TeacherBookings::refusal(teacher, Slot{d, p}, held, className, l.course);
                        !refused.isEmpty())
                        return Out::failure(u"保存失败："_s + refused);
                    rows.setDay(r, d, LessonText::teacherEntry(className, l.course));
                } else if (LessonText::isEntryOf(valueText(rows.rows()[r].days[d - 1]), className)
                         && !kept(rows.rows()[r], d))
                    rows.setDay(r, d, QString());
            }
        }
    }
    rows.clearEntriesOf(className, written, [&](int r, int d) { return kept(rows.rows()[r], d); });

    // The class's rows are deleted by exact name, and one row per period is inserted after.
    // Duplicate rows of a period therefore end as a single row.
    if (Status s = execute(db, u"DELETE FROM 班级课表 WHERE 班级 = ?"_s, {className}); !s)
        return Out::failure(u"保存失败："_s + s.error());
    const QString insert = classInsert();
    for (int p = 1; p <= week.periods; ++p) {
        QVariantList courses;
        QVariantList names;
        // Days past week.days are stored as NULL in both the course and the teacher column.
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
    // The class's rows are now one per period holding its week: the bookings follow them.
    if ((*booked)->tidy() && className == className.trimmed()) {
        (*booked)->setWeek(className, week, t);
        // Done only when the bookings were tidy and the name is already trimmed. Otherwise the
        // kept reading is not renewed.
        bookingsKept(db);
    }
    if (Status s = tx.commit(u"保存失败：数据库未能提交。"_s); !s)
        return Out::failure(s.error());
    // Weeks of every teacher readFor returned, not just the given ones. Their names are what the
    // announcement lists.
    QHash<QString, TeacherTimetable> weeks = rows.timetables();
    // Announced once the write is durable: at once, or when the batch it joined commits.
    tx.afterCommit([notifier = m_notifier, origin = m_origin, className, teachers = QSet<QString>(weeks.keyBegin(), weeks.keyEnd())] {
        announceTo(notifier, origin, {className}, teachers, true, true);
    });
    return weeks;
}

// Runs in its own transaction and never joins a batch. It reads the rows holding this class's
// entries, empties all of those entries, and deletes the class's rows by exact name. It announces
// right after the commit.
Result<QHash<QString, TeacherTimetable>> TimetableStorage::clearClass(const Week& week, const QString& className) const
{
    using Out = Result<QHash<QString, TeacherTimetable>>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status s = tx.started(u"清除失败：无法开始写入数据库。"_s); !s)
        return Out::failure(s.error());
    Result<TeacherRows> read = TeacherRows::readFor(db, week, {}, className);
    if (!read)
        return Out::failure(u"清除失败："_s + read.error());
    read.value().clearEntriesOf(className);
    if (Status s = execute(db, u"DELETE FROM 班级课表 WHERE 班级 = ?"_s, {className}); !s)
        return Out::failure(u"清除失败："_s + s.error());
    if (Status s = read->write(db); !s)
        return Out::failure(u"清除失败："_s + s.error());
    if (Status s = tx.commit(u"清除失败：数据库未能提交。"_s); !s)
        return Out::failure(s.error());
    QHash<QString, TeacherTimetable> weeks = read->timetables();
    announce({className}, QSet<QString>(weeks.keyBegin(), weeks.keyEnd()));
    return weeks;
}

// --- steps inside the caller's transaction

Status TimetableStorage::emptyCourse(const QString& course, int days) const
{
    // Both tables are read with rowid first, so row[d] is day d here. Class cells whose trimmed
    // course matches are emptied in both the course and the teacher field. Teacher cells are
    // emptied when their parsed entry names the course, whatever class they belong to.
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
    // Matches on the trimmed name, so stored names with spaces around them are deleted too.
    Status s = execute(db, u"DELETE FROM 班级课表 WHERE trim(班级) = ?"_s, {name});
    if (!s)
        return s;
    const Result<RowSet> teachers =
        selectRows(db, u"SELECT rowid, "_s + ::days().join(u", "_s) + u" FROM 教师课表"_s);
    if (!teachers)
        return Status::failure(teachers.error());
    QStringList allNull;
    // Entries of the class are emptied to '', which is not NULL. A row this step empties therefore
    // still fails the NULL test below.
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
    // Deletes the teacher rows whose every day up to dayCount(days) is NULL. For example, days = 5
    // tests five columns joined by AND.
    return execute(db, u"DELETE FROM 教师课表 WHERE "_s + allNull.join(u" AND "_s));
}

// Rows of the class are matched by trimmed name. Each day cell whose trimmed course equals
// `course` is emptied, together with its teacher field.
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
        // One UPDATE per day. It matches the trimmed teacher name exactly and the trimmed cell
        // text against the class's entry, and sets those cells to ''.
        if (Status s = execute(m_db.connection(),
                               u"UPDATE 教师课表 SET "_s + day + u" = '' WHERE 教师 = ? AND trim("_s + day + u") = ?"_s,
                               {teacher.trimmed(), lesson});
            !s)
            return s;
    }
    return {};
}

// Acts only when the trimmed teacher has no row at all. It then inserts one row per period with
// all seven day cells set to '', whatever the week's length. A blank name does nothing.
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

// Class rows are walked in period order, then by rowid. Each cell holding `course` raises count,
// clashing or not. A cell past `keep`, or one the teacher is busy in, is emptied. The rest are
// given the teacher and written into his row of the period. Only clashes within the first `keep`
// are reported. For example, with keep = 2 and three matches where the second clashes: the first
// is kept, the second is emptied and reported, and the third is emptied silently.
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
    // The teacher's first row of each period, in rowid order.
    QHash<int, QVariantList> teacherByPeriod;
    for (const QVariantList& row : teacherRows->rows)
        if (!teacherByPeriod.contains(periodOf(row[1])))
            teacherByPeriod.insert(periodOf(row[1]), row);

    // The lessons other classes give him.
    const Result<std::shared_ptr<ClassBookings>> booked = bookings(db);
    if (!booked)
        return Out::failure(booked.error());

    QStringList clashes;
    int count = 0;
    for (const QVariantList& row : classRows->rows) {
        const int period = periodOf(row[1]);
        for (int d = 1; d <= dayCount(days); ++d) {
            if (valueText(row[1 + d]).trimmed() != course)
                continue;
            // When the teacher has no row for the period, the lesson is set in the class row only.
            auto slot = teacherByPeriod.find(period);
            const QString busyWith = TeacherBookings::slotHeld(
                slot != teacherByPeriod.end() ? valueText(slot.value()[1 + d]) : QString(),
                period >= 1 ? (*booked)->lessonsOf(teacher, Slot{d, period}) : QStringList(), name);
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
                    // The kept copy is updated so that a later class row of the same period sees
                    // the entry just written.
                    slot.value()[1 + d] = lesson;
                }
            }
            if (!s)
                return Out::failure(s.error());
        }
    }
    return clashes;
}

// Empties every cell of the teacher's rows whose text contains `text` anywhere, not just cells
// equal to it. The name is matched as given, untrimmed.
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

// Empties both tables, the class table first. It stops if that delete fails.
Status TimetableStorage::deleteAll() const
{
    if (Status s = execute(m_db.connection(), u"DELETE FROM 班级课表"_s); !s)
        return s;
    return execute(m_db.connection(), u"DELETE FROM 教师课表"_s);
}

// Announces through this storage's notifier and origin.
void TimetableStorage::announce(const QSet<QString>& classes, const QSet<QString>& teachers, bool classTable,
                                bool teacherTable) const
{
    announceTo(m_notifier, m_origin, classes, teachers, classTable, teacherTable);
}
