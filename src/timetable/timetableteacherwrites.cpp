// TimetableStorage's writes of a teacher's week: the whole week with the class cells it moves,
// and the joint teachers' copied lessons.
#include "timetable/timetablestorage.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/failuredetail.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"
#include "timetable/timetablestorageshared.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;
using namespace TimetableShared;

namespace {

using PeriodNumber::periodOf;

// A teacher's whole week about to be rewritten: every stored lesson of another class that the
// new week drops or replaces must be one the writer moves itself (a class cell it writes). A
// lesson another window saved meanwhile, still standing in its class's timetable, refuses the
// write; notes and entries no class timetable backs any more are the writer's to replace.
QString teacherWeekRefusal(const QSqlDatabase& db, const Week& week, const QString& teacher,
                           const TeacherTimetable& timetable, const QVector<TimetableStorage::ClassCellWrite>& writes)
{
    // Only the 节序 field and the 周一…周日 fields are read, so row[d] holds day d's text. Rows come in
    // insertion order.
    const Result<RowSet> stored = selectRows(
        db, u"SELECT 节序, "_s + days().join(u", "_s) + u" FROM 教师课表 WHERE 教师 = ? ORDER BY rowid"_s, {teacher});
    if (!stored)
        return stored.error();
    QSet<int> seen;
    for (const QVariantList& row : stored->rows) {
        const int p = periodOf(row[0]);
        // The first stored row of each period wins. A later duplicate row, or a period outside
        // 1..week.periods, is ignored.
        if (p < 1 || p > week.periods || seen.contains(p))
            continue;
        seen.insert(p);
        // dayCount limits the check to the day fields this week fills.
        for (int d = 1; d <= dayCount(week.days); ++d) {
            const int cell = week.index(d, p);
            const QString held = valueText(row[d]).trimmed();
            const QString next = timetable.cells.value(cell).trimmed();
            const auto entry = LessonText::parseTeacherEntry(held);
            // A cell that is empty, unchanged, or not a teacher entry cannot drop another class's
            // lesson, so it needs no check.
            if (held.isEmpty() || held == next || !entry)
                continue;
            // The lesson is moved by this same write when a class-cell write targets the same cell
            // index and its trimmed class name matches the entry's class.
            const bool moved = std::any_of(writes.cbegin(), writes.cend(), [&](const TimetableStorage::ClassCellWrite& w) {
                return w.cell == cell && w.className.trimmed() == entry->className;
            });
            if (moved)
                continue;
            // Reads the class's own cell for this slot, both the course field and the teacher
            // field, from the first row by rowid.
            const Result<RowSet> backing = selectRows(
                db, u"SELECT "_s + days()[d - 1] + u", "_s + teacherDays()[d - 1]
                        + u" FROM 班级课表 WHERE trim(班级) = ? AND 节序 = ? ORDER BY rowid LIMIT 1"_s,
                {entry->className, p});
            if (!backing)
                return backing.error();
            // When no class row matches, value() gives nulls, the comparison below fails, and the
            // entry counts as a stale note.
            const QVariantList classCell = backing->rows.value(0);
            // Only an entry whose class cell still names this course and this teacher is a
            // standing lesson that TeacherBookings must approve.
            if (valueText(classCell.value(0)).trimmed() != entry->course
                || valueText(classCell.value(1)).trimmed() != teacher)
                continue;
            if (QString refused = TeacherBookings::rewriteRefusal(teacher, Slot{d, p}, held, next); !refused.isEmpty())
                return refused;
        }
    }
    // An empty text means no refusal.
    return {};
}

} // namespace

Status TimetableStorage::writeTeacher(const Week& week, const QString& teacher, const TeacherTimetable& timetable,
                                      const QVector<ClassCellWrite>& classCells) const
{
    const QString name = teacher.trimmed();
    // For example, a 5-day, 8-period week needs exactly 40 cells.
    if (name.isEmpty() || timetable.cells.size() != week.slotCount())
        return Status::failure(u"保存失败：教师课表与本周节次不符。"_s);
    const QSqlDatabase db = m_db.connection();
    // Every early return below happens before tx.commit, so nothing is committed on failure.
    Transaction tx(db);
    if (Status s = tx.started(u"保存失败：无法开始写入数据库。"_s); !s)
        return s;
    auto fail = [](const QString& why) { return Status::failure(u"保存失败："_s + why); };
    // The refusal is checked against stored data before anything is written.
    if (const QString refused = teacherWeekRefusal(db, week, name, timetable, classCells); !refused.isEmpty())
        return fail(refused);

    // The shared ClassBookings object is the kept copy, so setCell below updates it in place.
    const Result<std::shared_ptr<ClassBookings>> booked = bookings(db);
    if (!booked)
        return fail(booked.error());
    // Bookings can be kept current by hand only while they are tidy(). Otherwise they are read
    // afresh after the class writes.
    bool keepBookings = (*booked)->tidy();
    QSet<QString> classes;
    for (const ClassCellWrite& w : classCells) {
        const Slot slot = week.slotAt(w.cell);
        // slotAt is taken before the range check, but it is used only after the check passes. Days
        // past 7 have no stored field.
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
        // When classTaken reports the stored lesson for this teacher, a write that frees the cell
        // is skipped quietly and any other write is refused. Either way the cell stays as stored.
        if (TeacherBookings::classTaken(stored, name)) {
            if (w.after.isFree())
                continue;
            return fail(TeacherBookings::classRefusal(w.className, slot, stored, name, w.after.course));
        }
        if (Status s = updateClassCell(*rowId, slot.day, w.after); !s)
            return fail(s.error());
        classes.insert(w.className);
        // A class name with outer blanks stops the hand-kept bookings from being marked current,
        // so they are read afresh after the loop.
        if (w.className != w.className.trimmed())
            keepBookings = false;
        (*booked)->setCell(w.className, slot, w.after);
    }
    std::shared_ptr<ClassBookings> afterWrites = *booked;
    if (keepBookings) {
        bookingsKept(db);
    } else {
        // The fresh read is made on the same connection inside the transaction, so it sees the
        // class cells just written.
        const Result<std::shared_ptr<ClassBookings>> reread = bookings(db);
        if (!reread)
            return fail(reread.error());
        afterWrites = *reread;
    }

    // With the class cells written, each lesson of his new week must be the only one the classes'
    // weeks give him in its slot: another class may name him where his own week did not hold it.
    for (int cell = 0; cell < week.slotCount(); ++cell) {
        // Each new lesson is checked against what the classes' weeks book for him after the
        // writes, ignoring the lesson's own class.
        const QString next = timetable.cells.value(cell).trimmed();
        if (const auto lesson = LessonText::parseTeacherEntry(next))
            if (const QString refused = TeacherBookings::refusal(
                    name, week.slotAt(cell),
                    TeacherBookings::slotHeld(QString(), afterWrites->lessonsOf(name, week.slotAt(cell)), lesson->className),
                    lesson->className, lesson->course);
                !refused.isEmpty())
                return fail(refused);
    }

    // His rows are deleted and rewritten, one row for each period from 1 to week.periods.
    if (Status s = execute(db, u"DELETE FROM 教师课表 WHERE 教师 = ?"_s, {name}); !s)
        return fail(s.error());
    const QString insert = teacherInsert();
    for (int p = 1; p <= week.periods; ++p) {
        QVariantList binds{name, p};
        for (int d = 1; d <= 7; ++d) {
            // Days past week.days are stored as null. For example, in a 5-day week, 周六 and 周日 hold
            // null.
            if (d > week.days) {
                binds << QVariant();
                continue;
            }
            const QString text = timetable.cells[week.index(d, p)];
            // A blank cell is stored as empty text. Any other cell keeps its text untrimmed.
            binds << (text.trimmed().isEmpty() ? u""_s : text);
        }
        if (Status s = execute(db, insert, binds); !s)
            return fail(s.error());
    }
    // His own week's rows book no class's cells: the bookings kept above still hold.
    if (keepBookings)
        bookingsKept(db);
    if (Status s = tx.commit(u"保存失败：数据库未能提交。"_s); !s)
        return s;
    // The class table is announced only when some class cell was written. The teacher's own table
    // is always announced.
    announce(classes, {name}, !classes.isEmpty(), true);
    return {};
}

Result<QVector<TimetableStorage::CellCopy>> TimetableStorage::copyIntoTeacherCells(
    const Week& week, const QVector<CellCopy>& copies) const
{
    using Out = Result<QVector<CellCopy>>;
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status s = tx.started(u"无法开始写入数据库。"_s); !s)
        return Out::failure(s.error());
    // Only teachers' cells are written here: the classes' bookings read once stay as they are.
    const Result<std::shared_ptr<ClassBookings>> booked = bookings(db);
    if (!booked)
        return Out::failure(booked.error());
    QVector<CellCopy> refused;
    QSet<QString> teachers;
    for (const CellCopy& c : copies) {
        // A copy outside the week, beyond day 7, or without a teacher is skipped silently and is
        // not reported as refused.
        if (!week.contains(c.slot) || c.slot.day > 7 || c.teacher.isEmpty())
            continue;
        const Result<qint64> rowId = teacherRowOf(week, c.teacher, c.slot.period, true);
        if (!rowId)
            return Out::failure(rowId.error());
        const Result<RowSet> held = selectRows(
            db, u"SELECT "_s + days()[c.slot.day - 1] + u" FROM 教师课表 WHERE rowid = ?"_s, {*rowId});
        if (!held)
            return Out::failure(held.error());
        // A missing row reads as null text.
        const QString text = held->rows.isEmpty() ? QString() : valueText(held->rows.first().first()).trimmed();
        // A cell that already holds the copied text is not rewritten and is not announced.
        if (text == c.text)
            continue;
        const std::optional<LessonText::Entry> copied = LessonText::parseTeacherEntry(c.text);
        const QString copiedClass = copied ? copied->className : QString();
        // copiedClass is empty when the copied text is not a teacher entry. slotHeld combines the
        // stored cell with what the classes' weeks book for him in this slot.
        const QString taken = TeacherBookings::slotHeld(text, (*booked)->lessonsOf(c.teacher, c.slot), copiedClass);
        if (TeacherBookings::teacherTaken(taken, copiedClass)) {
            // A refused copy is returned carrying what holds the slot, and the loop goes on with
            // the next copy.
            refused << CellCopy{c.teacher, c.slot, c.text, taken};
            continue;
        }
        if (Status s = updateTeacherCell(*rowId, c.slot.day, c.text); !s)
            return Out::failure(s.error());
        teachers.insert(c.teacher);
    }
    // Only teacher cells were written, so the bookings read at the start are marked current
    // unconditionally.
    bookingsKept(db);
    if (Status s = tx.commit(); !s)
        return Out::failure(s.error());
    // Nothing is announced when every copy was skipped or refused. The refused list is empty when
    // all copies went through.
    if (!teachers.isEmpty())
        announce({}, teachers, false, true);
    return refused;
}
