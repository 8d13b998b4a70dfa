#pragma once

#include "layering/levelnotices.h"
#include "platform/result.h"
#include "platform/workbook.h"
#include "studenttimetables/studenttimetablesheet.h"

#include <QHash>
#include <functional>

// The level notes of the student timetable workbook: a copy of its sheet "固二走一学生课表"
// in which every student's block tells, three rows under its timetable grid, where the student
// goes for 语文, 数学 and 英语 ("分层：语A高二3数B高二5英C高二1"). The workbook the clerk
// chose is only read; the copy is written whole by the block writer of the student timetables.
class LevelNotes {
public:
    // The timetable sheet of a workbook: the one named "固二走一学生课表", else the active one.
    static const SheetData& timetableSheet(const WorkbookData& book);

    // `notice` is the notice sheet of the layered notices; `periods` and `morning` those of the
    // week (P decides the note's row: P + 3 under the name row); `days` is used when the sheet's
    // first block shows no day names.
    LevelNotes(const SheetData& timetable, const LevelNotices::Rows& notice, int days, int periods, int morning);

    // The rows the scan runs over: every row of the sheet.
    int rows() const { return int(m_timetable.rows.size()); }

    // Writes a note into every block whose student is on the notice, matched by 学号 where the
    // block and the notice both have one, else by name. For a name the notice lacks, `ask` gets the
    // question; false ends the scan. `progress` hears the row reached now and then. Returns the
    // number of notes written.
    int annotate(const std::function<bool(const QString&)>& ask, const std::function<void(int)>& progress);

    // The question for a name of the timetable that the notice lacks.
    static QString unknownNameQuestion(const QString& name);

    const SheetGrid& copy() const { return m_copy.grid(); }
    Status save(const QString& path) const;

private:
    // The notice row of a block's student, or -1.
    int noticeRow(const QString& name, const QString& number) const;

    const SheetData& m_timetable;
    const LevelNotices::Rows& m_notice;
    int m_periods;
    StudentTimetableSheet m_copy;
    QHash<QString, int> m_byNumber;
    QHash<QString, QVector<int>> m_byName;
};
