#pragma once

#include "platform/result.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <memory>

#include <utility>

class ChangeNotifier;
class Database;
class RowSource;

// A row of 走班互斥: the class and course on each side, as stored, and its 类型. The table
// holds two kinds: a row marked apart (类型 "互斥", what the choose-three runs write: some student
// attends both lessons, so they never share a slot) and an unmarked row, which keeps the meaning
// rows had before the mark (the unit plan's moving-class sync row, or its "非走课互斥" row).
struct ExclusionRow {
    QString class1;
    QString course1;
    QString class2;
    QString course2;
    bool apart = false;

    // The 类型 of a row marked apart; any other value, empty included, leaves a row unmarked.
    static QString apartMark() { return QStringLiteral("互斥"); }
};

// The only code with SQL on 走班互斥, the moving-class rows the boards keep in step.
class ExclusionStorage {
public:
    explicit ExclusionStorage(const Database& db) : m_db(db) {}

    // Every row, in stored order (nulls as empty texts).
    Result<QVector<ExclusionRow>> rows() const;
    Result<int> count() const;
    // The rows as a grid edits them, each write committed and announced.
    static std::unique_ptr<RowSource> gridRows(const Database& db, ChangeNotifier* notifier);

    // --- inside the caller's transaction: opens none and announces nothing; the caller commits
    // and announces the commit through announceCommitted, with whatever else it wrote.
    // Every row replaced by these, in this order.
    Status replaceRows(const QVector<ExclusionRow>& rows) const;
    // Each class named by a key of `names` takes the name it maps to, on either side of a row.
    Status renameClasses(const QHash<QString, QString>& names) const;

    // After the caller committed a transaction that wrote 走班互斥 (and the tables `alsoWritten`),
    // tells the windows: one notice for the one commit, naming `origin` as the writer.
    static void announceCommitted(ChangeNotifier* notifier, const void* origin, const QSet<QString>& alsoWritten = {});

private:
    const Database& m_db;
};
