#pragma once

#include "division/divisionfile.h"
#include "division/divisionimportcheck.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <functional>

class ChangeNotifier;
class Database;
struct SharedState;

// Brings a checked division file into the plan. Everything the import writes (the course
// columns of 设课表, new grades and teachers, the class rows) goes in one transaction, so a
// refused or failed import leaves the plan as it was. 课程表 and 任课表 are left to the editor's
// check and save, as the closing messages ask.
class DivisionImport {
public:
    DivisionImport(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    // Why this entry cannot run on the table as it stands, or an empty text.
    QString refusal(DivisionEntry entry) const;
    // Reads the file and runs the entry's checks. On failure the messages to show, in order.
    struct Checked {
        std::optional<DivisionFile> file;
        QStringList messages;
    };
    Checked readChecked(DivisionEntry entry, const QString& path) const;
    Checked check(DivisionEntry entry, DivisionFile file) const;

    // Writes a file that passed check(). The full imports replace every course column with the
    // file's; the supplement adds the courses the table lacks and appends its classes.
    Status write(DivisionEntry entry, const DivisionFile& file);

private:
    QVariantList rowValues(DivisionEntry entry, const DivisionFile& file, int classIndex) const;
    Status writeColumns(DivisionEntry entry, const QStringList& courses) const;
    // Adds, one by one, the names the stored list lacks.
    static Status addMissing(const Result<QStringList>& stored, const QStringList& names,
                             const std::function<Status(const QString&)>& add);

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
};
