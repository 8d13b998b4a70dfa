#pragma once

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QHash>

class ChangeNotifier;

// 搭班: the paired-class rows the board's settings frame adds and deletes. Rows are told apart
// by their rowid only; duplicates are allowed, a row pairing a class-course with itself is not.
namespace PairsStorage {

struct Row {
    qint64 rowId = 0;
    ClassCoursePair pair;
};

// The rows of 搭班, in stored order, fields as stored.
Result<QVector<Row>> rows(const Database& db);

// The names a pair may hold: the board's class and course lists.
struct Offered {
    QStringList classes;
    QStringList courses;
};

// Adds one row with the four texts as they stand; refuses an empty text, a class or course not
// offered (a course typed where a class belongs), or a row whose two sides are the same class
// and course. A stored row is announced, so every open board takes it in.
Status add(const Database& db, const ClassCoursePair& pair, const Offered& offered,
           ChangeNotifier* notifier = nullptr, const void* origin = nullptr);

// The question asked before deleting count rows.
QString deleteQuestion(int count);
// Deletes the rows all together or none, and announces the deletion.
Status remove(const Database& db, const QVector<qint64>& rowIds, ChangeNotifier* notifier = nullptr,
              const void* origin = nullptr);

// Inside the caller's transaction: each class named by a key of `names` takes the name it maps to,
// on either side of a pair.
Status renameClasses(const Database& db, const QHash<QString, QString>& names);

} // namespace PairsStorage
