#pragma once

#include "platform/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What stops a roll, sheet, file, print or message made from student weeks: a text over the
// lines it names (no lines: the text alone, when the tables could not be read).
struct StudentWeekRefusal {
    QString text;
    QStringList lines;
};

// The one check of student weeks against the week the units and class timetables give now, as
// the program hands it to windows that cannot reach it themselves. `notDone` says what is
// therefore not done. A member left unset refuses, saying the check is missing: nothing made
// from student weeks goes out unchecked because a window was built without it.
struct StudentWeekGuard {
    // 学生课表 as stored.
    std::function<std::optional<StudentWeekRefusal>(const QString& notDone)> stored;
    // Rows of 学生课表's shape (学号, 姓名, 导师班, 节序, 周一…) read back from the micro timetable file.
    std::function<std::optional<StudentWeekRefusal>(const RowSet& rows, const QString& notDone)> copy;

    std::optional<StudentWeekRefusal> checkStored(const QString& notDone) const;
    std::optional<StudentWeekRefusal> checkCopy(const RowSet& rows, const QString& notDone) const;
    // What an unset check says.
    static StudentWeekRefusal missing(const QString& notDone);
};
