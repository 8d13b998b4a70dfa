// TimetableStorage's part of a whole plan put back: both tables replaced row for row, then the
// teachers' rows brought in line with the classes.
#include "timetable/timetablestorage.h"

#include "core/helpers.h"
#include "platform/tables.h"
#include "timetable/lessontext.h"
#include "timetable/teacherrows.h"
#include "timetable/timetablestorageshared.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;
using namespace TimetableShared;

namespace {

// Empties the family's whole table, then inserts each given row with `insert`, in the given order.
// It stops at the first failing statement and returns its status; the rows done before it stay as
// they are. Each row must bind as many values as `insert` has placeholders. An empty `rows` leaves
// the table empty.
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

// Each row binds 班级, 节序, the seven day courses and then the seven teacher fields, which makes the
// 16 values classInsert() expects.
Status TimetableStorage::replaceClassRows(const QVector<QVariantList>& rows) const
{
    return replaceRows(m_db.connection(), Family::Class, classInsert(), rows);
}

// Each row binds 教师, 节序 and the seven day cells, which makes the 9 values teacherInsert() expects.
Status TimetableStorage::replaceTeacherRows(const QVector<QVariantList>& rows) const
{
    return replaceRows(m_db.connection(), Family::Teacher, teacherInsert(), rows);
}

// Reads every class week and every teacher row. It then writes each listed class's lessons into
// its teachers' cells and empties that class's older entries that its week no longer gives. Only
// the rows this changes are written back, by rows.write.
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
        // A class with no stored rows is skipped, so its old teacher entries stay untouched.
        if (found == weeks->cend())
            continue;
        const ClassTimetable& t = *found;
        // The listed teachers plus every teacher the class's week names. rowFor gives each of them
        // a row for every period, even one who teaches no lesson there.
        QSet<QString> teachers = c.teachers;
        for (const Lesson& l : t.cells)
            if (!l.isFree() && !l.teacher.isEmpty())
                teachers.insert(l.teacher);
        for (const QString& teacher : teachers)
            for (int p = 1; p <= week.periods; ++p) {
                const int r = rows.rowFor(teacher, p);
                for (int d = 1; d <= days; ++d) {
                    const Lesson& l = t.cells[week.index(d, p)];
                    // The entry overwrites whatever the cell holds, including another class's
                    // entry.
                    if (!l.isFree() && l.teacher == teacher)
                        rows.setDay(r, d, LessonText::teacherEntry(c.className, l.course));
                }
            }
        for (const auto& [r, d] : held.value(c.className)) {
            const TeacherRows::Row& row = rows.rows()[r];
            const QString text = valueText(row.days[d - 1]).trimmed();
            if (!LessonText::isEntryOf(text, c.className))
                continue;   // another class's lesson took the cell meanwhile
            // A cell is emptied if its period lies outside the week, if the class is free there,
            // or if its text differs from the entry built for the lesson there. A cell that holds
            // the same course as a lesson the week now gives another teacher still matches the
            // text, so it is kept.
            const bool inWeek = row.period >= 1 && row.period <= week.periods;
            const Lesson l = inWeek ? t.cells[week.index(d, row.period)] : Lesson{};
            if (l.isFree() || text != LessonText::teacherEntry(c.className, l.course))
                rows.setDay(r, d, QString());
        }
    }
    return rows.write(db);
}
