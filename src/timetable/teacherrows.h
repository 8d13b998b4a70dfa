#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>

#include <array>

// The rows of 教师课表 as read in one pass, edited in memory and written back row by row:
// only rows that changed are updated, new rows are inserted. A teacher's row of a period is
// the first row (in stored order) with that teacher and period; later duplicates are kept.
class TeacherRows {
public:
    struct Row {
        qint64 rowId = 0;           // 0 for a row not stored yet
        QString teacher;
        bool teacherNull = false;
        int period = 0;             // 0 when the stored period is no number from 1 up
        std::array<QVariant, 7> days;
        bool changed = false;
    };

    static Result<TeacherRows> read(const QSqlDatabase& db, const Week& week);
    // Only the rows a save of one class can touch: every row of the given teachers and of any
    // teacher (or unnamed row) holding an entry of the class. Saving after every placement must
    // not read the whole school's timetables.
    static Result<TeacherRows> readFor(const QSqlDatabase& db, const Week& week, const QStringList& teachers,
                                       const QString& className);

    // Empties the entries of the class in days 1 to D of every row except the given rows and
    // the cells keepCell(row, day) keeps.
    void clearEntriesOf(const QString& className, const QSet<int>& keep = {},
                        const std::function<bool(int row, int day)>& keepCell = {});
    // The index of the teacher's row of the period, adding one (empty days, TimetableStorage::emptyDays)
    // when there is none.
    int rowFor(const QString& teacher, int period);
    void setDay(int row, int day, const QString& text);

    Status write(const QSqlDatabase& db) const;
    // The week of every teacher: the first non-empty text of the period's rows, day by day.
    QHash<QString, TeacherTimetable> timetables() const;

    const QVector<Row>& rows() const { return m_rows; }

private:
    static Result<TeacherRows> fromRows(const Result<RowSet>& set, const Week& week);

    Week m_week;
    QVector<Row> m_rows;
    QHash<QString, int> m_primary;  // teacher + '\n' + period → row index
};
