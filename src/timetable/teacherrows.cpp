/*
 * Loads 教师课表 rows into memory, indexes them by teacher and period, and lets callers clear and set
 * day cells. It writes back only the rows marked changed and builds each teacher's timetable. read
 * loads every row. readFor loads only the teachers asked for plus those holding an entry of one
 * class, merged back into rowid order. The intended order is to read, edit through rowFor, setDay
 * and clearEntriesOf, then write: rows with rowId 0 are inserted, and the others are updated by
 * rowid.
 */
#include "timetable/teacherrows.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/schema.h"
#include "timetable/lessontext.h"

#include <algorithm>

#include <QSet>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QStringList& kDays = Schema::dayColumns();

// For teacher 张三 and period 3, the key is "张三\n3".
QString key(const QString& teacher, int period)
{
    return teacher + u'\n' + QString::number(period);
}

using PeriodNumber::periodOf;

} // namespace

Result<TeacherRows> TeacherRows::read(const QSqlDatabase& db, const Week& week)
{
    // rowid comes first because fromRows reads r[0] as the row id.
    return fromRows(selectRows(db, u"SELECT rowid, * FROM 教师课表 ORDER BY rowid"_s), week);
}

Result<TeacherRows> TeacherRows::readFor(const QSqlDatabase& db, const Week& week, const QStringList& teachers,
                                         const QString& className)
{
    // The teachers holding an entry of the class: a scan, but of one narrow prefix test. An entry
    // starts with "class." exactly when it sorts from "class." up to, not including, "class/"
    // ('/' follows '.'): two byte comparisons a cell instead of a search through it.
    QSet<QString> wanted;
    for (const QString& t : teachers)
        wanted.insert(t.isNull() ? u""_s : t);   // a course without a teacher is stored as an empty text
    bool unnamedHolder = false;
    if (!className.isEmpty()) {
        QStringList tests;
        QVariantList binds;
        for (const QString& d : Schema::dayColumns()) {
            tests << u"("_s + d + u" >= ? AND "_s + d + u" < ?)"_s;
            // For class "1" the range is from "1." up to "1/". This also catches "1.1.语文", which
            // only loads an extra teacher; isEntryOf later rejects that cell.
            binds << QString(className + u'.') << QString(className + u'/');
        }
        const Result<RowSet> holders =
            selectRows(db, u"SELECT DISTINCT 教师 FROM 教师课表 WHERE "_s + tests.join(u" OR "_s), binds);
        if (!holders)
            return Result<TeacherRows>::failure(u"读取教师课表失败："_s + holders.error());
        for (const QVariantList& r : holders->rows) {
            // A null 教师 never matches "教师 = ?", so such rows are fetched by IS NULL below.
            if (r[0].isNull())
                unnamedHolder = true;
            else
                wanted.insert(valueText(r[0]));
        }
    }
    // Each teacher's rows through the index, merged back into stored order.
    RowSet merged;
    // QSet order is arbitrary; the sort below restores stored order.
    for (const QString& t : wanted) {
        const Result<RowSet> part = selectRows(db, u"SELECT rowid, * FROM 教师课表 WHERE 教师 = ?"_s, {t});
        if (!part)
            return fromRows(part, week);
        merged.fields = part->fields;
        merged.rows += part->rows;
    }
    if (unnamedHolder) {
        const Result<RowSet> part = selectRows(db, u"SELECT rowid, * FROM 教师课表 WHERE 教师 IS NULL"_s);
        if (!part)
            return fromRows(part, week);
        merged.fields = part->fields;
        merged.rows += part->rows;
    }
    // When no teacher matched, LIMIT 0 still supplies the column names that fromRows looks up.
    if (merged.fields.isEmpty()) {
        const Result<RowSet> shape = selectRows(db, u"SELECT rowid, * FROM 教师课表 LIMIT 0"_s);
        if (!shape)
            return fromRows(shape, week);
        merged.fields = shape->fields;
    }
    // Column 0 holds the rowid selected first in every query above.
    std::sort(merged.rows.begin(), merged.rows.end(),
              [](const QVariantList& a, const QVariantList& b) { return a[0].toLongLong() < b[0].toLongLong(); });
    return fromRows(merged, week);
}

Result<TeacherRows> TeacherRows::fromRows(const Result<RowSet>& set, const Week& week)
{
    if (!set)
        return Result<TeacherRows>::failure(u"读取教师课表失败："_s + set.error());
    TeacherRows out;
    out.m_week = week;
    const int fTeacher = set->fieldIndex(u"教师"_s);
    const int fPeriod = set->fieldIndex(u"节序"_s);
    QVector<int> fDays;
    for (const QString& d : kDays)
        fDays << set->fieldIndex(d);
    for (const QVariantList& r : set->rows) {
        Row row;
        row.rowId = r[0].toLongLong();
        // A missing 教师, 节序 or day column reads as a null teacher, period 0 or a null day.
        row.teacherNull = fTeacher < 0 || r[fTeacher].isNull();
        row.teacher = row.teacherNull ? QString() : valueText(r[fTeacher]);
        row.period = fPeriod < 0 ? 0 : periodOf(r[fPeriod]);
        for (int d = 0; d < 7; ++d)
            row.days[d] = fDays[d] < 0 ? QVariant() : r[fDays[d]];
        // The first row for a teacher and period wins the index. Later duplicates stay in m_rows
        // but rowFor never returns them.
        if (!row.teacherNull && row.period > 0 && !out.m_primary.contains(key(row.teacher, row.period)))
            out.m_primary.insert(key(row.teacher, row.period), static_cast<int>(out.m_rows.size()));
        out.m_rows << row;
    }
    return out;
}

void TeacherRows::clearEntriesOf(const QString& className, const QSet<int>& keep,
                                 const std::function<bool(int row, int day)>& keepCell)
{
    // An empty class name clears nothing.
    if (className.isEmpty())
        return;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (keep.contains(i))
            continue;
        // Only days inside the week, and never past 周日, are examined. A cell spared by keepCell
        // keeps its entry.
        for (int d = 1; d <= m_week.days && d <= 7; ++d)
            if (LessonText::isEntryOf(valueText(m_rows[i].days[d - 1]).trimmed(), className)
                && !(keepCell && keepCell(i, d)))
                setDay(i, d, QString());
    }
}

int TeacherRows::rowFor(const QString& teacher, int period)
{
    const QString k = key(teacher, period);
    if (const auto it = m_primary.constFind(k); it != m_primary.cend())
        return *it;
    Row row;
    row.teacher = teacher;
    row.period = period;
    row.changed = true;
    // The new row is marked changed, so write inserts it with rowId 0.
    for (int d = 0; d < 7 && d < m_week.days; ++d)
        row.days[d] = u""_s;   // an empty cell is the empty text; days past the week stay null
    m_rows << row;
    const int index = static_cast<int>(m_rows.size()) - 1;
    m_primary.insert(k, index);
    return index;
}

void TeacherRows::setDay(int row, int day, const QString& text)
{
    QVariant& cell = m_rows[row].days[day - 1];
    // An unchanged, non-null text leaves the row unmarked. A null cell set to "" still counts as a
    // change.
    if (!cell.isNull() && valueText(cell) == text)
        return;
    // A cleared day holds the empty text, not null, as the other writers leave it.
    cell = text.isNull() ? u""_s : text;
    m_rows[row].changed = true;
}

Status TeacherRows::write(const QSqlDatabase& db) const
{
    // A week longer than seven days is capped at the seven stored columns.
    const int days = qMin(m_week.days, 7);
    QString update = u"UPDATE 教师课表 SET "_s;
    for (int d = 0; d < days; ++d)
        update += (d ? u", "_s : QString()) + kDays[d] + u" = ?"_s;
    update += u" WHERE rowid = ?"_s;
    // The nine placeholders are the teacher, the period and all seven days. Days past the week
    // bind as null.
    const QString insert = u"INSERT INTO 教师课表 (教师, 节序, "_s + kDays.join(u", "_s)
                           + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    for (const Row& row : m_rows) {
        if (!row.changed)
            continue;
        QVariantList binds;
        if (row.rowId == 0) {
            // A null teacher is inserted as the empty text, the form readFor looks up for a course
            // without a teacher.
            binds << (row.teacher.isNull() ? u""_s : row.teacher) << row.period;
            for (const QVariant& v : row.days)
                binds << v;
            if (Status s = execute(db, insert, binds); !s)
                return s;
            continue;
        }
        // With no days in the week, an existing row has no column to update.
        if (days == 0)
            continue;
        for (int d = 0; d < days; ++d)
            binds << row.days[d];
        binds << row.rowId;
        if (Status s = execute(db, update, binds); !s)
            return s;
    }
    return {};
}

QHash<QString, TeacherTimetable> TeacherRows::timetables() const
{
    QHash<QString, TeacherTimetable> out;
    const int slotCount = m_week.slotCount();
    for (const Row& row : m_rows) {
        // Rows with a null teacher or a period outside 1 to the week's periods are left out.
        if (row.teacherNull || row.period < 1 || row.period > m_week.periods)
            continue;
        TeacherTimetable& t = out[row.teacher];
        if (t.cells.size() != slotCount)
            t.cells = QVector<QString>(slotCount);
        for (int d = 1; d <= m_week.days && d <= 7; ++d) {
            QString& cell = t.cells[m_week.index(d, row.period)];
            // The first non-empty text for a cell wins, so a duplicate row fills only cells that
            // are still empty.
            if (cell.isEmpty())
                cell = valueText(row.days[d - 1]);
        }
    }
    return out;
}
