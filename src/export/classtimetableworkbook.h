#pragma once

#include "export/exportschool.h"
#include "export/sheetgrid.h"

class StoredClassTimetables;

// Every class's week, courses only: the summary sheet "汇总" (in front) holds all classes one
// below the other, each block followed by the class's name, and one sheet per class, named
// after it, follows in class order.
class ClassTimetableWorkbook {
public:
    ClassTimetableWorkbook(const ExportSchool& school, const StoredClassTimetables& stored)
        : m_school(school), m_stored(stored) {}

    static QString refusal(const ExportSchool& school);
    QVector<SheetGrid> sheets() const;
    Status write(const QString& path) const;

private:
    void drawClass(SheetGrid& sheet, int offset, const QString& name) const;

    const ExportSchool& m_school;
    const StoredClassTimetables& m_stored;
};
