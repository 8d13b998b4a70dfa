#pragma once

#include "platform/database.h"
#include "printing/printoptions.h"
#include "timetable/week.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Printer;
struct PrintTimetable;

// A student as the student print window lists him: from 选课回信, shown as "姓名/学号".
struct ListedStudent {
    QString number;
    QString name;

    QString item() const { return name + u'/' + number; }
    bool operator==(const ListedStudent&) const = default;
};

namespace StudentList {

// Every student of 选课回信 with both a number and a name, in the table's order.
Result<QVector<ListedStudent>> read(const Database& db);
// The first item holding the typed text (blanks at its ends removed); -1 for none or nothing typed.
int find(const QStringList& items, const QString& typed);

} // namespace StudentList

// What the student print window hands over when the user presses "打 印".
struct StudentPrintPress {
    PrintOptions options;
    QString copiesText;
    QVector<ListedStudent> selected;   // in list order
    bool earlyReading = false;
};

// One press of the student print button: reads 学生课表 as it stands now and prints each selected
// student's timetable, found by the student's number, under the heading of name, number and home
// class; every copy is a document of its own. No date is printed on student timetables. A student
// without rows in 学生课表 (his number changed since the export) is never printed as an empty week.
class StudentTimetablePrint {
public:
    using Tell = std::function<void(const QString& message)>;
    // A question over a list of lines; true goes on.
    using AskOverList = std::function<bool(const QString& question, const QStringList& lines)>;

    explicit StudentTimetablePrint(const Database& db) : m_db(db) {}

    // Refuses, printing nothing, when a selected student no longer stands in 选课回信 as listed,
    // or when no selected student has rows in 学生课表. When some have none, asks with their
    // names whether to print the others; the closing message says how many were left out.
    void run(const StudentPrintPress& press, const Week& week, Printer& printer, const Tell& tell,
             const AskOverList& askLeavingOut) const;

    // What the window tells when it opens: that 学生课表 is still empty, and where it is made.
    QStringList openingNotices() const;

    // The student's timetable from rows of 学生课表 (学号, 姓名, 导师班, 节序, 周一…周日): each period
    // from the student's first row of that 节序; the home class from the student's first row.
    static PrintTimetable sheetOf(const RowSet& rows, const ListedStudent& student, const Week& week);

private:
    // The refusal naming the selected students 选课回信 no longer holds as listed; empty when all are.
    QString staleStudents(const QVector<ListedStudent>& selected) const;

    const Database& m_db;
};
