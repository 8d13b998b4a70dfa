#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QSqlDatabase>

#include <utility>

// The only code with SQL on 选课分班, the classes the choose-three division opens for each
// combination of choices.
class ChoiceDivisionStorage {
public:
    explicit ChoiceDivisionStorage(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every field of every row, in stored order, for views that show the division as it is.
    Result<RowSet> table() const;

private:
    QSqlDatabase m_db;
};
