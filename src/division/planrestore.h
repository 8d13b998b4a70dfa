#pragma once

#include "division/backupreader.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <functional>

class ChangeNotifier;
class Database;
struct SharedState;

// The one-key restore: a plan read back from a one-key backup file into an emptied database.
// The whole file is read and checked before anything is written, and every table is written in
// one transaction, so a broken file or a failed write leaves the database as it was and the
// restore can be tried again. Afterwards the shared state is read again and every open window
// is told that the whole plan changed.
class PlanRestore {
public:
    // What a finished restore says: the closing advice over one line per part of the plan it
    // brought back, shown together in one list window.
    struct Report {
        QString text;
        QStringList lines;
    };

    PlanRestore(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    // The refusal while the plan holds classes or teachers; the window checks it before asking.
    Status checkCleared() const;
    // The file read, checked and restored (see restore). Where the file holds names the rules
    // of their kind refuse now, `acceptRenames` is first asked over the list of their mended
    // forms (BackupReader::Reading::renamed); on false nothing is written and the value is an
    // empty report. `withTeacherTimetables` is asked next, once the file and the emptied plan
    // are found fit, and before anything is written: no question waits on the clerk while the
    // restore's write is open. The value is the closing report; a failure carries the message
    // and leaves the database as it was.
    using AcceptRenames = std::function<bool(const QString& question, const QStringList& renames)>;
    Result<Report> restoreFile(const QString& path, const AcceptRenames& acceptRenames,
                               const std::function<bool()>& withTeacherTimetables);

    // The plan of a backup file, checked whole, with what it brings back otherwise than the file
    // has it.
    static Result<BackupReader::Reading> readFile(const QString& path);
    // Writes the plan into the database, which must hold no division rows. With
    // `withTeacherTimetables` 教师课表 is taken from the file and brought in line with the class
    // timetables; without, it is made from the class timetables alone.
    Status restore(const BackupPlan& plan, bool withTeacherTimetables);
    // The report of a restored plan, with or without its teacher timetables: each lesson a clash
    // left out first ("未恢复：…"), each name mended ("已改名：…"), what came back, then what wants
    // mending, and last `leftOut`, what no backup holds (leftOutLines).
    static Report report(const BackupReader::Reading& reading, bool teacherTimetables, const QStringList& leftOut);
    // What the plan now lacks of what no backup holds, and where it still is: each such kind with
    // its count in the newest copy a clear kept beside the plan that holds it (the copies read
    // newest first, read-only, one line per copy with its folder), however many clears came
    // between. Without a copy, or where a copy cannot be read, the names of every such kind no
    // copy read holds.
    QStringList leftOutLines() const;

private:
    // The refusal while 设课表 holds rows (a restore writes into an emptied plan only).
    Status divisionEmpty() const;
    Status writeWeek(const BackupPlan& plan) const;
    Status writeDivision(const BackupPlan& plan) const;
    Status writeTeachersAndGrades(const BackupPlan& plan) const;
    Status writeClassWeeks(const BackupPlan& plan) const;
    Status writeConditions(const BackupPlan& plan) const;
    Status writeTeacherWeeks(const BackupPlan& plan, bool fromFile) const;

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
};
