#pragma once

#include "core/sharedstate.h"
#include "export/combinerules.h"
#include "platform/database.h"
#include "platform/result.h"
#include "timetable/week.h"

#include <QStringList>
#include <QVector>

class ChangeNotifier;

// What the combined-timetable window holds of the saved combined timetables: the teaching units
// of 分层计划 (stored order, equal names kept apart) and the custom names of 自定课表, each list
// with its array of records, record k for entry k plus one empty spare. Every read places a row
// by its 节序. A timetable with a row whose 节序 is no period of the week (past its periods, or
// no period at all) is a faulty source: it is never shown, combined or exported in part, and its
// rows are named instead. The lists and arrays are rebuilt together after each deletion or new
// name, so entry k and record k always name the same timetable. All SQL goes through the
// combined timetables' storage.
class CombinedTimetableBook {
public:
    static constexpr int NameWidth = 16;
    static constexpr int CellWidth = 20;

    // A source's texts by cell of the week; or, for a faulty source, its rows that are no period
    // of the week ("高一1 第13节"), and no texts at all.
    struct Source {
        QStringList texts;
        QStringList faults;
    };
    // The heading over the faulty rows of sources that cannot be shown.
    QString faultHeading() const;

    CombinedTimetableBook(const Database& db, const Week& week, ChangeNotifier* notifier = nullptr,
                          const void* origin = nullptr);

    // Reads both lists and both arrays; gives the faulty rows of every timetable.
    Result<QStringList> load();
    // The units' records read afresh from 单元课表 (the export's first step); gives their faulty rows.
    Result<QStringList> reloadUnits();
    // The faulty rows of the records of one kind, as the last read found them.
    QStringList recordFaults(CombinedKind kind) const;

    const Week& week() const { return m_week; }
    // 课程表's course names, read by load(), for the course to replace.
    const QStringList& courseNames() const { return m_courses; }
    const QStringList& names(CombinedKind kind) const { return kind == CombinedKind::Unit ? m_unitNames : m_customNames; }
    const QVector<TimetableRecord>& records(CombinedKind kind) const
    {
        return kind == CombinedKind::Unit ? m_units : m_customs;
    }
    // A record's texts by cell, trimmed; all empty for a position without a record.
    QStringList recordTexts(CombinedKind kind, int position) const;
    // A record as a source: its texts, or its faulty rows.
    Source recordSource(CombinedKind kind, int position) const;

    Source emptySource() const { return {QStringList(m_week.slotCount()), {}}; }
    Result<Source> classSource(const QString& className) const;
    Result<Source> teacherSource(const QString& teacher) const;
    // The saved timetable at a list position, texts as stored.
    Result<Source> savedSource(CombinedKind kind, int position) const;

    // Writes the result grid's texts (by cell) under the entry at `position`, replacing its rows
    // in one transaction, and the record with them. Unit timetables store every day of the week,
    // custom ones leave an empty cell null.
    // The entry is named by what the list shows: a unit the plan no longer has, or a custom
    // timetable deleted elsewhere, is refused and nothing is written.
    static QString saveRefusal(CombinedKind kind, int position);
    Status save(CombinedKind kind, int position, const QStringList& texts);
    // The refusal of a save for `name`, which is no longer stored.
    static QString goneRefusal(CombinedKind kind, const QString& name);
    // What the window says when the entry it showed went away under it (no save was tried):
    // the entry is gone and the lists were read again.
    static QString goneNotice(CombinedKind kind, const QString& name);

    // A new custom timetable: its empty rows, one per period; then both custom lists and the
    // records are read again. The name is taken trimmed.
    QString addRefusal(const QString& name) const;
    Status addCustom(const QString& name);

    static QString removeRefusal(int position);
    static QString removeQuestion(const QString& name);
    // Deletes the custom timetable at `position` and reads the names and records again.
    Status removeCustom(int position);

private:
    Result<QStringList> readCustoms();
    // The names as stored now: the units of 分层计划, or the custom names of 自定课表.
    Result<QStringList> storedNames(CombinedKind kind) const;
    // The records of the names, and each one's faulty rows at its position.
    Result<QVector<TimetableRecord>> readRecords(CombinedKind kind, const QStringList& names,
                                                 QVector<QStringList>& faults) const;

    const Database& m_db;
    Week m_week;
    ChangeNotifier* m_notifier;
    const void* m_origin;
    QStringList m_courses;
    QStringList m_unitNames;
    QStringList m_customNames;
    QVector<TimetableRecord> m_units;
    QVector<TimetableRecord> m_customs;
    QVector<QStringList> m_unitFaults;
    QVector<QStringList> m_customFaults;
};
