#pragma once

class ChangeNotifier;

#include "platform/database.h"
#include "platform/result.h"
#include "division/divisionstorage.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// Check and save of the division of labour: checks 设课表 and derives 年级表, 教师表, 课程表 and
// 任课表 from it, then announces the division checked and saved, so the shared class and course
// state is read again. Everything is checked before anything is written, and all tables are
// written in one transaction, so a refused or failed save leaves the database as it was and
// announces nothing.
class Consolidation {
public:
    explicit Consolidation(Database& db, ChangeNotifier* notifier = nullptr);

    // locked: the editor's grid is read-only, which refuses. The value is the closing message to
    // show; a failure carries the refusal or the write error. The window has asked before.
    Result<QString> checkAndSave(bool locked);
    // What the last run found on its way, to be shown before its closing message: new grades and
    // teachers, then the progress notes.
    const QStringList& notes() const { return m_notes; }
    // The cell a refused save named, an hours cell or the empty teacher cell beside hours (row
    // from 0 in record order, field position), so the window can leave it selected; nullopt when
    // the refusal was not about one cell.
    std::optional<QPair<int, int>> refusedCell() const { return m_refusedCell; }

    // Whether a check and save now would change anything: the table is refused by its checks,
    // names a grade or teacher 年级表 or 教师表 lacks, or 课程表 and 任课表 are not what it gives
    // (a 任课表 row naming no teacher, which no board reads, counts for nothing). A grade 年级表 holds is no edit waiting for a save even where the save refuses its name
    // (one character, stored by an older build): it is mended by renaming the grade.
    // Writes nothing; the notes and the refused cell are left empty.
    Result<bool> unsaved();
    // What the editor asks before it closes: empty when nothing waits for a check and save; with
    // the grid locked the question says that the save needs 解锁 first.
    QString closingQuestion(bool locked);

private:
    struct Findings;

    // A grade 年级表 already holds whose name the grade rule refuses: the save refuses it, pointing
    // to its rename; the question before closing lets it be.
    enum class StoredGrade { Refused, Accepted };
    // Every check of the save, in its order; the null hours cells of `division` become 0.
    Status check(RowSet& division, Findings& found, StoredGrade stored);
    Status checkColumnPairs(const QStringList& fields) const;
    Status checkNames(const RowSet& division, StoredGrade stored) const;
    void collectGrades(const RowSet& division, Findings& found);
    Status scanTeachers(const RowSet& division, Findings& found);
    Status checkClasses(const RowSet& division) const;
    Status checkHours(const RowSet& division, Findings& found);
    // The refusal of one cell, "…（第 n 行 高一1）", kept as the refused cell.
    Status refuseCell(const RowSet& division, qsizetype row, qsizetype field, const QString& what);
    Status write(const RowSet& division, const Findings& found) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
    QStringList m_notes;
    std::optional<QPair<int, int>> m_refusedCell;
};
