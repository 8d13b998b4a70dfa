#pragma once

#include "division/backupplan.h"
#include "platform/result.h"

#include <QDate>
#include <QString>

class Database;

// The one-key backup: the whole plan (week, bell times, courses, teachers, division of labour,
// class and teacher timetables, conditions) written to one text file of the user's choice. The
// file is written whole or not at all; nothing in the database changes.
class PlanBackup {
public:
    explicit PlanBackup(const Database& db) : m_db(db) {}

    // The backup written to `path`, dated `today` (the window has chosen the file and asked). The
    // value is the closing message with the path; a failure carries the message.
    Result<QString> writeTo(const QString& path, const QDate& today) const;

    // The plan as the database holds it. A division table whose columns are not course pairs
    // is refused: its rows could not be read back course by course.
    static Result<BackupPlan> collect(const Database& db);
    // Writes the backup of the database's plan to `path`, replacing a file of that name only once
    // the new one is complete.
    static Status save(const Database& db, const QString& path, const QString& dateLine);

private:
    const Database& m_db;
};
