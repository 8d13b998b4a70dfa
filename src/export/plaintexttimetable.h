#pragma once

#include "export/exportschool.h"
#include "platform/result.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class StoredClassTimetables;
class StoredTeacherTimetables;

// The whole school's timetables as column-aligned plain text, for hosts without a spreadsheet:
// "[班级课表]" with every class's week, "[教师课表]" with every teacher's week, then the master
// timetable of each day. Every timetable item begins with a TAB, so a paste into a spreadsheet
// splits the lines into cells; blanks before the items line them up in a text viewer. Written
// in GB18030 with CRLF line ends.
class PlainTextTimetable {
public:
    PlainTextTimetable(const ExportSchool& school, const StoredClassTimetables& classes,
                       const StoredTeacherTimetables& teachers)
        : m_school(school), m_classes(classes), m_teachers(teachers) {}

    QStringList lines() const;
    Status write(const QString& path) const;

    // A class's course, the text as stored: an empty cell, null or empty text alike, writes
    // nothing after its TAB.
    static QString classCell(const QVariant& field);
    // A teacher's lesson up to the dot and two characters of the course; "0" when it holds no dot.
    static QString teacherCell(const QVariant& field);

private:
    class Columns;
    // A section of weeks: its tag line, then per name a name line, the day heading and a row
    // per period that has cells.
    struct Weeks {
        QString tag;
        const QStringList& names;
        QString nameSuffix;
        int headingStep;
        int cellStep;
        std::function<std::optional<QStringList>(const QString& name, int period)> cells;
    };
    void writeWeeks(Columns& out, const Weeks& weeks) const;
    void writeDays(Columns& out) const;
    std::optional<QStringList> classCells(const QString& name, int period) const;
    std::optional<QStringList> teacherCells(const QString& name, int period) const;

    const ExportSchool& m_school;
    const StoredClassTimetables& m_classes;
    const StoredTeacherTimetables& m_teachers;
};
