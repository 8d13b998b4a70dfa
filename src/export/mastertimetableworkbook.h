#pragma once

#include "export/exportschool.h"
#include "export/sheetgrid.h"

class Database;
class StoredClassTimetables;

// The whole school's timetable in one workbook, tabs from the left "纵式总任课表" (in front),
// "纵式总表", "总任课表" and "总课程表". "总课程表" and "纵式总表" hold the course of each slot,
// "总任课表" and "纵式总任课表" the course, two blanks and the teacher; "总任课表" is the layout
// the reverse import of a master timetable reads.
class MasterTimetableWorkbook {
public:
    MasterTimetableWorkbook(const ExportSchool& school, const StoredClassTimetables& stored)
        : m_school(school), m_stored(stored) {}

    QVector<SheetGrid> sheets() const;
    Status write(const QString& path) const;

    // 版本2 first checks that teachers and classes were entered: the message that stops it (a
    // failed read of 教师表 included), or an empty text when the workbook may be written.
    static QString enteredListsRefusal(const Database& db, int classCount);

private:
    const ExportSchool& m_school;
    const StoredClassTimetables& m_stored;
};
