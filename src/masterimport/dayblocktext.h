#pragma once

#include "platform/result.h"
#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A whole plan read from a day-block timetable text: tab-separated, one block per teaching day
// (a header line "班级", "星期一第1节", … and one row per class), the end marked by a line holding
// "[结束]". Everything the import writes is taken from here, so nothing is written before the
// whole file has been read and checked.
struct DayBlockPlan {
    // A course of a class met with another teacher than in an earlier cell of the week.
    struct TeacherClash {
        QString teacher;     // the teacher of the later cell
        QString course;
        QString className;
        QString line;        // the whole line of that cell, as read
    };
    // What one class is taught of one course over the week.
    struct Taught {
        QString teacher;     // the last teacher met, in day then period order
        int periods = 0;     // the cells holding the course
    };

    Week week;                          // morning 0 until the clerk has named it
    QStringList classes;                // day 1's classes in file order: the grade followed by the label
    QStringList grades;                 // in order of first appearance
    QStringList courses;                // in order of first appearance
    QStringList teachers;               // in order of first appearance
    QVector<QVector<Lesson>> lessons;   // per class, per slot in Week::index order
    QVector<TeacherClash> clashes;      // class by class, then day and period

    // The class's courses with their teacher and weekly periods.
    QHash<QString, Taught> taught(int classIndex) const;
    int lessonCount() const;
};

namespace DayBlockText {

inline constexpr int MaxClasses = 150;
inline constexpr int MaxGrades = 15;
// The longest file of the largest week: seven blocks of a header, 150 classes and a separator,
// then the end line. A line this far down ends the reading even without "[结束]".
inline constexpr int MaxLines = 7 * (MaxClasses + 2) + 1;
inline constexpr int MaxCourses = 30;
inline constexpr int MaxTeachers = 300;

// What every refusal ends with: nothing has been written.
QString notImported();

// The lines before the end line: the first holding "[结束]", or line MaxLines. A file that ends
// before either is refused. Line breaks left inside a line are removed, and names are read in
// their ordinary form (NameRules::ordinary).
Result<QStringList> contentLines(const QStringList& fileLines);
// The same read from a file in GB18030 (GBK) or UTF-8.
Result<QStringList> read(const QString& path);

// One lesson cell, the same in every table the import writes: the course is the text before the
// first blank, the teacher the trimmed rest. An empty cell is a free period. The refusal says
// what is wrong with the cell (without naming its line).
Result<Lesson> parseLesson(const QString& cell);

// The whole plan out of the content lines (line 1 first). fallbackPeriods: the periods per day
// when line 2 does not begin with "班级" (the week already set). Every refusal names its line or
// its limit, and the exact refusal of an inconsistent day-1 header is kept.
Result<DayBlockPlan> parse(const QStringList& lines, int fallbackPeriods);

// The morning periods the clerk typed: a number greater than 0 and less than 10, rounded to the
// nearest whole number (a half to the even one), and not more than the day or the boards hold.
std::optional<int> morningPeriods(const QString& answer, int periodsPerDay);

} // namespace DayBlockText
