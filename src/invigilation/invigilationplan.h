#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// One grade's invigilation table, laid out as the clerk sees it: row 0 the subjects, rows 1 to 3
// the date, start and end of each exam, then one row per room; column 0 the labels, 1 the room's
// address, 2 its class, then one column per exam. Cells are texts; a room cell holds the
// invigilators' whole names separated by single blanks.
class GradeTable {
public:
    static constexpr int SubjectRow = 0;
    static constexpr int DateRow = 1;
    static constexpr int StartRow = 2;
    static constexpr int EndRow = 3;
    static constexpr int FirstRoomRow = 4;
    static constexpr int LabelColumn = 0;
    static constexpr int AddressColumn = 1;
    static constexpr int ClassColumn = 2;
    static constexpr int FirstExamColumn = 3;

    GradeTable() = default;
    // The initial table: a room per class, an exam column per course, a blank row and two blank
    // columns at the end.
    GradeTable(const QString& grade, const QStringList& classes, const QStringList& courses);

    QString grade() const { return m_grade; }
    int rowCount() const { return int(m_cells.size()); }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);

    // Rooms are rows FirstRoomRow to FirstRoomRow + roomCount() - 1.
    int roomCount() const { return m_roomCount; }
    bool isRoomRow(int row) const { return row >= FirstRoomRow && row < FirstRoomRow + m_roomCount; }
    // Exams are the columns from FirstExamColumn up to the first one without a subject.
    int examCount() const;
    bool isExamColumn(int column) const { return column >= FirstExamColumn && column < FirstExamColumn + examCount(); }
    // A room's cell of an exam: the only cells whose names invigilate. The blank last row and
    // the columns without a subject take text but hold no invigilator.
    bool isInvigilationCell(int row, int column) const { return isRoomRow(row) && isExamColumn(column); }

    void appendRow() { m_cells.append(QStringList(m_columns)); }
    // Adds a room: its label goes into the first row without one (a blank row is kept at the end).
    void addRoom(const QString& label);
    // Removes rows first..last (room rows only); returns how many went.
    int removeRoomRows(int first, int last);
    void appendColumn();
    // Removes the exam columns between first and last (columns 1 and 2 are never removed).
    int removeColumns(int first, int last);

    bool hasAssignments() const;

private:
    QString m_grade;
    QVector<QStringList> m_cells;
    int m_columns = 0;
    int m_roomCount = 0;
};

// The invigilators of a cell: its whole names, in order, each once.
QStringList invigilatorsIn(const QString& cell);
// Whether the name stands in the cell as a whole name (王一 is not in "王一凡").
bool cellHolds(const QString& cell, const QString& name);
// The cell text of those names: single blanks between them.
QString cellOf(const QStringList& names);

// Every grade's table, in grade order; the work of the invigilation window.
class InvigilationPlan {
public:
    QVector<GradeTable> grades;

    // True once anything was changed since the plan was built or last handed on.
    bool modified = false;
};

// "####/##/##", "####/#/##" or "####/##/#".
bool isExamDate(const QString& text);
// "##:##", "##:#" or "#:##"; minutes since midnight, or -1.
int examMinutes(const QString& text);

// When an exam is held: its date and its start and end in minutes.
struct ExamTime {
    QString date;
    int start = 0;
    int end = 0;
    // Two exams of one date meet unless one ends before the other starts; touching times meet.
    bool overlaps(const ExamTime& other) const
    {
        return date == other.date && !(end < other.start || other.end < start);
    }
};
// The time of an exam column, or none while its date and times are not all well formed.
std::optional<ExamTime> examTime(const GradeTable& table, int column);

// The date, start and end of one exam column as the clipboard carries them: "*date*start*end*".
QString examTimesText(const GradeTable& table, int column);
// Writes the parts of such a text into rows 1 to 3 of a column, as far as they go; a text
// without "*" changes nothing. False when nothing was written.
bool pasteExamTimes(GradeTable& table, int column, const QString& text);
