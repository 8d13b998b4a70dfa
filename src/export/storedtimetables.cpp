/*
 * Reads the class and teacher timetable rows once through TimetableStorage and builds hash indexes
 * over them, so exports look rows up by exact name and period without scanning. Each object keeps
 * the RowSet it was built from and indexes it by position, so the row pointers it hands out live
 * only as long as the object. The class index keeps the first stored row per class and period. The
 * teacher index keeps every row of a period, in stored order.
 */
#include "export/storedtimetables.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "timetable/timetablestorage.h"

using Helpers::valueText;

namespace {

template <typename Stored>
Result<Stored> indexed(Result<RowSet> rows)
{
    // A failed read passes its error on unchanged. On success the rows move into the indexing
    // constructor.
    if (!rows)
        return Result<Stored>::failure(rows.error());
    return Stored(std::move(rows.value()));
}

} // namespace

Result<StoredClassTimetables> StoredClassTimetables::read(const Database& db)
{
    return indexed<StoredClassTimetables>(TimetableStorage(db).classRows());
}

StoredClassTimetables::StoredClassTimetables(RowSet rows) : m_rows(std::move(rows))
{
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        const QVariantList& row = m_rows.rows[i];
        // operator[] creates the class entry even when the row's period turns out invalid, so
        // hasRows and classNames also count a class that has no usable period.
        QHash<int, int>& periods = m_index[valueText(row[0])];
        const int period = PeriodNumber::periodOf(row[1]);
        // A period of zero or less is not indexed. A later row of the same class and period is
        // ignored, so the first stored row wins.
        if (period > 0 && !periods.contains(period))
            periods.insert(period, i);
    }
}

const QVariantList* StoredClassTimetables::row(const QString& className, int period) const
{
    const auto cls = m_index.constFind(className);
    if (cls == m_index.constEnd())
        return nullptr;
    const auto found = cls->constFind(period);
    return found == cls->constEnd() ? nullptr : &m_rows.rows[*found];
}

QString StoredClassTimetables::course(const QVariantList& row, int day)
{
    // Column 0 is the class and column 1 the period, so day d's course is at 1 + d (Monday at 2,
    // Sunday at 8).
    return valueText(row[1 + day]).trimmed();
}

QString StoredClassTimetables::teacher(const QVariantList& row, int day)
{
    // Teachers follow the seven course columns: day d's teacher is at 8 + d (Monday at 9, Sunday
    // at 15).
    return valueText(row[8 + day]).trimmed();
}

Result<StoredTeacherTimetables> StoredTeacherTimetables::read(const Database& db)
{
    return indexed<StoredTeacherTimetables>(TimetableStorage(db).teacherRows());
}

StoredTeacherTimetables::StoredTeacherTimetables(RowSet rows) : m_rows(std::move(rows))
{
    for (int i = 0; i < m_rows.rows.size(); ++i) {
        const QVariantList& row = m_rows.rows[i];
        const int period = PeriodNumber::periodOf(row[1]);
        // Every row with a valid period is appended, duplicates included.
        if (period > 0)
            m_index[valueText(row[0])][period] << i;
    }
}

QVector<const QVariantList*> StoredTeacherTimetables::rows(const QString& teacher, int period) const
{
    QVector<const QVariantList*> out;
    const auto found = m_index.constFind(teacher);
    if (found == m_index.constEnd())
        return out;
    // value() gives an empty list for a period with no row, and then the result stays empty.
    for (int i : found->value(period))
        out << &m_rows.rows[i];
    return out;
}
