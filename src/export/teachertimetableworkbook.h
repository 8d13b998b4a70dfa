#pragma once

#include "export/exportschool.h"
#include "export/sheetgrid.h"

#include <array>

class StoredTeacherTimetables;

// Every teacher's week: the summary sheet "汇总" (in front) holds all teachers one below the
// other, each block followed by the teacher's name, and one sheet per teacher follows in the
// order of the teacher list. Names and lessons keep the fixed widths of the timetable record:
// a sheet is named by the first four characters of the name padded to sixteen, a lesson is cut
// to twenty characters. A list entry without a name is no teacher.
class TeacherTimetableWorkbook {
public:
    TeacherTimetableWorkbook(const ExportSchool& school, const StoredTeacherTimetables& stored);

    static QString refusal(const ExportSchool& school);
    QVector<SheetGrid> sheets() const;
    Status write(const QString& path) const;

    // One teacher's week as the sheets show it: the padded name and the lesson per period and
    // day (period p, day d at [p][d]); of several rows of a period, a later row's non-null
    // field replaces an earlier one.
    struct Record {
        QString name;
        std::array<std::array<QString, 8>, 13> cells;
    };
    const QVector<Record>& records() const { return m_records; }

private:
    void drawTeacher(SheetGrid& sheet, int offset, const Record& record) const;

    const ExportSchool& m_school;
    QVector<Record> m_records;
};
