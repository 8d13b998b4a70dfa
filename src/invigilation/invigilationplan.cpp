/*
 * GradeTable holds one grade's grid as rows of strings. Header rows above FirstRoomRow hold
 * subject, date, start and end, then come one row per room and one blank row where the next room's
 * label goes. The leading columns hold label, address and class, with the exams from
 * FirstExamColumn on. m_roomCount tracks room rows apart from rowCount, and addRoom and
 * removeRoomRows keep the closing blank row. The free functions split cells into names, parse exam
 * dates and times, and copy a column's times as "*date*start*end*" text.
 */
#include "invigilation/invigilationplan.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Columns are the fixed ones, one per course and two spare; rows are the header rows, one per
// class and the closing blank row. For example, 3 courses and 10 classes give FirstExamColumn + 5
// columns and FirstRoomRow + 11 rows.
GradeTable::GradeTable(const QString& grade, const QStringList& classes, const QStringList& courses)
    : m_grade(grade), m_columns(FirstExamColumn + int(courses.size()) + 2), m_roomCount(int(classes.size()))
{
    m_cells = QVector<QStringList>(FirstRoomRow + m_roomCount + 1, QStringList(m_columns));
    m_cells[SubjectRow][AddressColumn] = u"试室地址"_s;
    m_cells[SubjectRow][ClassColumn] = u"班级名"_s;
    m_cells[DateRow][LabelColumn] = u"考试日期"_s;
    m_cells[StartRow][LabelColumn] = u"开考时间"_s;
    m_cells[EndRow][LabelColumn] = u"终考时间"_s;
    for (int k = 0; k < courses.size(); ++k)
        m_cells[SubjectRow][FirstExamColumn + k] = courses[k];
    for (int n = 0; n < m_roomCount; ++n) {
        m_cells[FirstRoomRow + n][LabelColumn] = u"第"_s + QString::number(n + 1) + u"试室"_s;
        m_cells[FirstRoomRow + n][ClassColumn] = classes[n];
    }
}

QString GradeTable::text(int row, int column) const
{
    // Out-of-range reads give an empty string; setText likewise ignores out-of-range writes.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    return m_cells[row][column];
}

void GradeTable::setText(int row, int column, const QString& text)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < m_columns)
        m_cells[row][column] = text;
}

int GradeTable::examCount() const
{
    int count = 0;
    // Counts only the leading non-blank subject cells, so a subject after a blank column is not
    // counted.
    while (FirstExamColumn + count < m_columns && !text(SubjectRow, FirstExamColumn + count).trimmed().isEmpty())
        ++count;
    return count;
}

void GradeTable::addRoom(const QString& label)
{
    // The label goes into the first room row with an empty label, normally the closing blank row.
    // A fresh row is then appended so the table still ends with a blank row.
    int row = FirstRoomRow;
    while (row < rowCount() && !text(row, LabelColumn).isEmpty())
        ++row;
    if (row == rowCount())
        appendRow();
    m_cells[row][LabelColumn] = label;
    appendRow();
    ++m_roomCount;
}

int GradeTable::removeRoomRows(int first, int last)
{
    first = std::max(first, int(FirstRoomRow));
    last = std::min(last, rowCount() - 1);
    if (first > last)
        return 0;
    // rooms counts only removed rows that lie within the room rows. For example, with 3 rooms,
    // removing FirstRoomRow+2 through FirstRoomRow+3 drops 2 rows but only 1 room; the table then
    // ends at the last room, so a blank row is appended again.
    const int rooms = std::max(0, std::min(last, FirstRoomRow + m_roomCount - 1) - first + 1);
    m_cells.remove(first, last - first + 1);
    m_roomCount -= rooms;
    if (m_cells.size() == FirstRoomRow + m_roomCount)
        appendRow();   // the blank row that ends the table, where the next room's label goes
    return last - first + 1;
}

void GradeTable::appendColumn()
{
    ++m_columns;
    for (QStringList& row : m_cells)
        row.append(QString());
}

int GradeTable::removeColumns(int first, int last)
{
    // The fixed columns before FirstExamColumn can never be removed.
    first = std::max(first, int(FirstExamColumn));
    last = std::min(last, m_columns - 1);
    if (first > last)
        return 0;
    for (QStringList& row : m_cells)
        row.remove(first, last - first + 1);
    m_columns -= last - first + 1;
    return last - first + 1;
}

bool GradeTable::hasAssignments() const
{
    // Only room rows and the leading exam columns that examCount counts are looked at, so the
    // closing blank row and spare columns never count.
    for (int r = FirstRoomRow; r < FirstRoomRow + m_roomCount; ++r)
        for (int c = FirstExamColumn; c < FirstExamColumn + examCount(); ++c)
            if (!text(r, c).trimmed().isEmpty())
                return true;
    return false;
}

QStringList invigilatorsIn(const QString& cell)
{
    // Splits on any run of whitespace, drops repeats and keeps first-seen order: "王一  李二 王一" gives
    // 王一, 李二.
    static const QRegularExpression blanks(u"\\s+"_s);
    QStringList names;
    for (const QString& name : cell.split(blanks, Qt::SkipEmptyParts))
        if (!names.contains(name))
            names << name;
    return names;
}

bool cellHolds(const QString& cell, const QString& name)
{
    const QString wanted = name.trimmed();
    // A blank name never matches any cell.
    return !wanted.isEmpty() && invigilatorsIn(cell).contains(wanted);
}

QString cellOf(const QStringList& names)
{
    return names.join(u' ');
}

bool isExamDate(const QString& text)
{
    // Accepts only slash forms with a four-digit year; only the shape is checked.
    static const QRegularExpression pattern(u"^\\d{4}/(\\d{2}/\\d{2}|\\d/\\d{2}|\\d{2}/\\d)$"_s);
    return pattern.match(text).hasMatch();
}

int examMinutes(const QString& text)
{
    static const QRegularExpression pattern(u"^(\\d{2}:\\d{2}|\\d{2}:\\d|\\d:\\d{2})$"_s);
    if (!pattern.match(text).hasMatch())
        return -1;
    // For example, "8:05" and "08:5" both give 8 × 60 + 5 = 485.
    return text.section(u':', 0, 0).toInt() * 60 + text.section(u':', 1, 1).toInt();
}

std::optional<ExamTime> examTime(const GradeTable& table, int column)
{
    const QString date = table.text(GradeTable::DateRow, column).trimmed();
    const int start = examMinutes(table.text(GradeTable::StartRow, column).trimmed());
    const int end = examMinutes(table.text(GradeTable::EndRow, column).trimmed());
    // Applies the same rules as collectExams, but gives nullopt instead of a message.
    if (!isExamDate(date) || start < 0 || end < 0 || start > end)
        return std::nullopt;
    return ExamTime{date, start, end};
}

QString examTimesText(const GradeTable& table, int column)
{
    return u"*"_s + table.text(GradeTable::DateRow, column) + u'*' + table.text(GradeTable::StartRow, column) + u'*'
         + table.text(GradeTable::EndRow, column) + u'*';
}

bool pasteExamTimes(GradeTable& table, int column, const QString& text)
{
    // Text without "*" or a column outside 1..columnCount-1 is refused. Each row from DateRow to
    // EndRow takes the part at its own row index, and rows past the last part keep their text.
    if (!text.contains(u'*') || column < 1 || column >= table.columnCount())
        return false;
    const QStringList parts = text.split(u'*');
    for (int row = GradeTable::DateRow; row <= GradeTable::EndRow && row < parts.size(); ++row)
        table.setText(row, column, parts[row]);
    return true;
}
