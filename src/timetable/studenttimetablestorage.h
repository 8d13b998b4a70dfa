#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QSet>

class ChangeNotifier;

// The positions of the fields in a row of studentRows() and studentTable(); 备注 only in the latter.
namespace StudentTimetableColumns {
constexpr int Number = 0;
constexpr int Name = 1;
constexpr int HomeClass = 2;
constexpr int Period = 3;
constexpr int FirstDay = 4;   // 周一, followed by the other six days
constexpr int Days = 7;
constexpr int Remark = FirstDay + Days;
} // namespace StudentTimetableColumns

// The only code that runs SQL on 学生课表: one row per student and period (学号, 姓名, 导师班, 节序,
// 周一…周日, 备注).
//
// Its steps run inside the caller's transaction (the choice adjustment writes 学生课表 together
// with the replies and the unit plan): they open no transaction and announce nothing; the caller
// commits and then calls announce(), naming the other tables it wrote in the same transaction.
class StudentTimetableStorage {
public:
    // origin: the object announced as the writer, so it can skip its own notices.
    explicit StudentTimetableStorage(const Database& db, ChangeNotifier* notifier = nullptr,
                                     const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // --- reading
    // Every row (学号, 姓名, 导师班, 节序, 周一…周日), by student number and then in stored order.
    Result<RowSet> studentRows() const;
    // Every column in stored order, of every student or of those whose 姓名 or 学号 is `key`.
    Result<RowSet> studentTable(const QString& key = QString()) const;

    // --- steps inside the caller's transaction
    // Rewrites 导师班, 周一…周日 and 备注 of the row of that period of the student with this 学号
    // (as stored; `values` in that order); fails unless exactly one such row exists.
    Status rewriteStudentPeriod(const QString& number, int period, const QStringList& values) const;
    Status deleteAll() const;

    // Announces a write of 学生课表 the caller committed, together with the other tables that
    // transaction wrote: one notice for the one commit.
    void announce(const QSet<QString>& alsoWritten = {}) const;

    // --- a write of its own
    // Replaces the whole table by these rows (学号, 姓名, 导师班, 节序, 周一…周日; 备注 left empty)
    // in one transaction, announced once it committed; on any failure the old rows stay.
    Status replaceStudentTable(const QVector<QVariantList>& rows) const;

private:
    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
