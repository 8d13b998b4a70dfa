#pragma once

#include "division/backupplan.h"
#include "platform/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

// The one-key backup: the whole plan (week, bell times, courses, teachers, division of labour,
// class and teacher timetables, conditions) written to one text file of the user's choice. The
// file is written whole or not at all, and only once the restore's own reading takes its lines
// back; nothing in the database changes.
class PlanBackup {
public:
    explicit PlanBackup(const Database& db) : m_db(db) {}

    // The closing message with the path, over what the restore would bring back otherwise than
    // the plan holds it (none when the file comes back whole).
    struct Outcome {
        QString text;
        QStringList notes;
    };
    // The question before a backup to `path`: what the file holds and leaves out, naming each
    // kind of data the plan holds that it leaves out (BackupLeftOut).
    Result<QString> question(const QString& path) const;
    // The backup written to `path`, dated `today` (the window has chosen the file and asked); a
    // failure carries the message. The closing message names, as the question did, what of the
    // plan the file leaves out.
    Result<Outcome> writeTo(const QString& path, const QDate& today) const;

    // The plan as the database holds it. A division table whose columns are not course pairs
    // is refused: its rows could not be read back course by course.
    static Result<BackupPlan> collect(const Database& db);
    // Writes the backup of the database's plan to `path`, replacing a file of that name only once
    // the new one is complete. A plan the restore would refuse is refused here, naming what in it
    // is at fault, and nothing is written. The value lists, for the clerk, what the restore would
    // bring back otherwise than the plan holds it: a lesson a clash leaves out, a grade to rename.
    static Result<QStringList> save(const Database& db, const QString& path, const QString& dateLine);

private:
    const Database& m_db;
};
