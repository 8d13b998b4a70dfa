#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>

// The state every window sees: the week, the basic lists, bell times, colours and the values of
// this run shared between windows. One object for the whole run, handed to every window read-only;
// the database is the truth, and only the state reloader writes this copy of it, from the
// announced writes. Counts of 0 mean "not entered yet" (an unset value counts as 0). Name arrays
// keep entry 0 unused.
struct SharedState {
    // Paths: the data folder always ends with "/". It is also where file dialogs start.
    QString AppFolder;
    QString DatabasePath;
    QString CrossPlanDbPath;

    // Week parameters from 参数.
    int DaysPerWeek = 0;
    int PeriodsPerDay = 0;
    int MorningPeriods = 0;
    int ClassCapacity = 0;

    // Classes, courses, teachers, grades.
    static constexpr int MaxNamedClasses = 150;
    int ClassCount = 0;
    QStringList ClassNames;          // 0 unused, at most 150 named
    QString ClassList;
    QVector<int> ClassWeeklyPeriods; // 0 unused
    QStringList ClassGrades;         // the 年级 of each named class, trimmed, 0 unused
    QStringList HeadTeachers;        // by class position as in ClassNames, 0 unused
    int CourseCount = 0;
    QStringList CourseNames;         // 0 unused
    QString CourseList;
    int TeacherCount = 0;
    QStringList TeacherNames;        // 0 unused
    QString TeacherList;
    int GradeCount = 0;
    QStringList GradeNames;          // 0 unused
    QString GradeList;

    // Bell times per period as two-digit texts, 0 unused.
    QStringList PeriodStartHour;
    QStringList PeriodEndHour;
    QStringList PeriodStartMinute;
    QStringList PeriodEndMinute;

    // Board colours as 0xBBGGRR (red in the low byte).
    quint32 ColorFree = 0;
    quint32 ColorRelated = 0;
    quint32 ColorTimeConflict = 0;
    quint32 ColorBlocked = 0;
    quint32 ColorHint = 0;
    quint32 ColorExclusive = 0;
    quint32 ColorApart = 0;   // a partner kept apart has its lesson in the slot

    // Values of this run only, kept in no table: the moving courses the teaching-unit plan did not
    // open, which its hand-over to the division sets (empty until then). Like the other plan's
    // path, such a value reaches the state through an announcement on the notifier.
    QString UnopenedMovingCourses;

    // Sets the paths from the data folder.
    void startUp(const QString& dataFolder);
};

// A text held at a fixed length: padded with blanks, or cut.
QString fixedText(const QString& text, int length);

// One timetable of a class or teacher: a name of 16 characters and a 13 by 9 grid of texts
// of 20 characters, used from period 1 and day 1.
struct TimetableRecord {
    QString name;
    std::array<std::array<QString, 9>, 13> cells;
};

// One printed timetable: a title of 46 characters and a 12 by 7 grid of 32-character texts.
struct PrintTimetable {
    QString title;
    std::array<std::array<QString, 7>, 12> cells;
};
