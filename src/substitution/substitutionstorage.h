#pragma once

#include "core/rowsource.h"
#include "platform/database.h"
#include "platform/result.h"
#include "substitution/substitutionframe.h"

#include <memory>

class ChangeNotifier;

// The stored substitutions in 代课信息: saving the frame's hand-overs and the blank row the clerk
// fills in by hand. Writes are announced as changes of 代课信息.
class SubstitutionStorage {
public:
    // The substitute of a row the clerk still has to fill in.
    static constexpr auto Unfinished = "待编";

    explicit SubstitutionStorage(const Database& db, ChangeNotifier* notifier = nullptr)
        : m_db(db), m_notifier(notifier) {}

    // Stores the records in one transaction; a record already stored (same date, people and
    // lesson) is not stored again. The message saying how many were stored.
    Result<QString> save(const QVector<SubstitutionRecord>& records) const;
    // Adds a row with 代课人 "待编" unless one is waiting to be filled in.
    Status addBlank() const;
    // The rows of 代课信息 for the records grid; its writes are announced like the others.
    std::unique_ptr<RowSource> rows() const;
    // Who stood in for whom and when: 代课人, 被代人, 日期 of every record, in stored order.
    Result<RowSet> people() const;

private:
    void announce() const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
};
