#pragma once

#include "export/storedtimetables.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The roll call of the moving classes: for one weekday and period, one row per home class of the
// teaching-unit plan and distinct lesson of its students, with the room, the teacher and the names
// of the students who must be there. Computed in memory from tables read once per run, so the
// whole week is D × P calls over one read.
namespace RollCall {

// One roll-call row: 导师班, 教室, 课程, 教师, 学生名单 (" 3人:甲/乙/丙/").
struct Row {
    QString homeClass;
    QString room;
    QString lesson;
    QString teacher;
    QString names;
    bool operator==(const Row&) const = default;
};

// 学生课表 grouped by home class and period, and the stored class timetables.
class Data {
public:
    static Result<Data> read(const Database& db);
    // studentRows: 学号, 姓名, 导师班, 节序, 周一…周日 as StudentTimetableStorage reads them.
    Data(const RowSet& studentRows, StoredClassTimetables timetables);

    bool hasStudents() const { return m_rowCount > 0; }
    qsizetype rowCount() const { return m_rowCount; }

    struct Student {
        QString name;
        QStringList lessons;   // 周一…周日, trimmed; a cell without a value is the empty text
    };
    const QVector<Student>* students(const QString& homeClass, int period) const;
    // The lessons (周一…周日, trimmed) of the first row of that 学号 (trimmed) and period; null
    // when there is none.
    const QStringList* lessonsOf(const QString& number, int period) const;
    const StoredClassTimetables& timetables() const { return m_timetables; }

private:
    QHash<QString, QHash<int, QVector<Student>>> m_byClass;
    QHash<QString, QHash<int, QStringList>> m_byNumber;
    StoredClassTimetables m_timetables;
    qsizetype m_rowCount = 0;
};

// The home classes of the plan (年级 followed by 班别, each trimmed), once each, in class order
// (ClassOrder). planTable: 分层计划 with its field names.
QStringList planClasses(const RowSet& planTable);

// What the window's load tells the clerk when there is nothing to call the roll of: empty
// when the class list could be loaded.
struct Classes {
    QStringList names;
    QString message;
};
Classes loadClasses(const Database& db);

// The names of the weekdays, 周一 to 周日, of which the first D make the window's list.
QStringList dayNames(int days);
QStringList periodNames(int periods);

// A student's name as a roll lists him when he is wanted in two places ("甲(冲突)"), and the name
// such an entry marks (any other entry is the name itself).
QString clashingName(const QString& name);
QString calledName(const QString& entry);

// Where a lesson of a home class's students is held in a slot, and by whom: the home class when
// its own timetable holds the lesson then, else the class after the lesson's "." (no room when it
// has none), and that class's teacher of the lesson.
struct Place {
    QString room;
    QString teacher;
};
Place placeOf(const StoredClassTimetables& timetables, const QString& homeClass, const QString& lesson, int day,
              int period);

// The roll call of a slot, or the refusal to show. dayText must be a whole weekday name and
// periodText a whole number from 1 to `periods`. A student wanted in two places (clashCell) is
// called in the row of each lesson, his name marked "(冲突)".
Result<QVector<Row>> call(const Data& data, const QStringList& classes, const QString& dayText,
                          const QString& periodText, int periods);

// The grid's headers, columns 1 to 5.
QStringList headers();

// The roll-call grid as the window shows it and its printing and exports read it: the rows
// made by the last roll call (in their moved order) and the grid's length, which counts the
// header row and the empty rows after the filled ones.
class Grid {
public:
    int rowCount() const { return m_rowCount; }
    const QVector<Row>& rows() const { return m_rows; }
    // The grid holds 2 × classCount + 2 rows under its header, growing two at a time. dayText and
    // periodText name the slot the rows were called for.
    void fill(QVector<Row> rows, int classCount, const QString& dayText = {}, const QString& periodText = {});
    // Whether the rows are the roll call of that slot, so nothing is printed or written under
    // the heading of a slot picked after the last roll call.
    bool holds(const QString& dayText, const QString& periodText) const
    {
        return !m_day.isEmpty() && m_day == dayText && m_period == periodText;
    }
    // The tables the rows were called from changed since: the rows are no roll call of them any
    // more, until the next fill.
    void markStale() { m_stale = true; }
    bool stale() const { return m_stale; }

    // A selection of grid rows (from 1) and columns (1 to 5), as its corners.
    struct Selection {
        int anchorRow, anchorColumn, endRow, endColumn;
    };
    // Moves the selected filled rows after the last filled row, keeping their order; the refusal
    // to show, or an empty text.
    QString moveToEnd(const Selection& selection);

private:
    QVector<Row> m_rows;
    QString m_day, m_period;
    int m_rowCount = 2;   // the header and one empty row until the first roll call
    bool m_stale = false;
};

} // namespace RollCall
