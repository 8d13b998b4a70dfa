#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class ChangeNotifier;
class RowSource;

// A student's row of 选课回信 as its readers use it (nulls read as empty texts).
struct ReplyRecord {
    QString number;      // 学号
    QString name;        // 姓名
    QString homeClass;   // 导师班
    QString choice;      // 选课回信, as stored
    // Given a default so rows written without them stay valid.
    QString fixedTwo = {};   // 固二
    QString place = {};      // 走班
    qint64 id = 0;           // the stored row
    QString mark = {};       // 标记: "Y" enrolled by an acceptance, "N" not
    QString rollClass = {};  // 班级: the class the row names besides 导师班 (of an older plan, his class before the division)
};

// The only code with SQL on 选课回信, the students' choice replies. Its own writes run in one
// transaction each and are announced after they commit, naming `origin` as the writer. The step
// marked "inside the caller's transaction" opens no transaction and announces nothing: the caller
// commits the larger write and announces it.
class ReplyStorage {
public:
    explicit ReplyStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // --- reading
    Result<int> count() const;
    // Every row as a ReplyRecord, with its id, in stored order.
    Result<QVector<ReplyRecord>> records() const;
    // 学号 and 姓名 of the rows that hold both, in stored order.
    Result<QVector<ReplyRecord>> numberedStudents() const;
    // Every field of every row, in stored order, for views that show the replies as they are.
    Result<RowSet> table() const;
    // The row id and 姓名 (trimmed) of every row.
    Result<QVector<std::pair<qint64, QString>>> names() const;
    // Every row with its id first (field "rowid"), in stored order: the grid's rows.
    Result<RowSet> rowsWithIds() const;

    // --- writes: one transaction each, all rows or none, announced when a row was written.
    // `applied` runs once the write committed and before the notice goes out, so a holder of the
    // rows (the statistics grid) is up to date when its listeners hear of the write.
    using Applied = std::function<void()>;
    // Appends rows, each a map of field name to value, and gives their row ids.
    Result<QVector<qint64>> append(const QVector<QVariantMap>& rows, const Applied& applied = {}) const;
    // Sets one field of the given rows (by row id).
    Status writeField(const QString& field, const QVector<std::pair<qint64, QVariant>>& values,
                      const Applied& applied = {}) const;
    // Deletes the given rows (by row id), or every row.
    Status remove(const QVector<qint64>& ids, const Applied& applied = {}) const;
    Status removeAll(const Applied& applied = {}) const;

    // --- inside the caller's transaction
    // Rewrites 选课回信, 导师班, 固二 and 走班 of one row (by row id); fails when no row has that id.
    Status rewriteChoice(qint64 id, const QString& choice, const QString& homeClass, const QString& fixedTwo,
                         const QString& place) const;
    // Sets 走班 and 固二 of one row (by row id).
    Status writeMovingPlace(qint64 id, const QString& place, const QString& fixedTwo) const;
    // Deletes every row, then stores these rows (field name to value; a field not given stays
    // without a value) in the order given.
    Status replaceAll(const QVector<QVariantMap>& rows) const;

    // --- for the class division
    // Inside the caller's transaction: rewrites the choice of each row (by row id).
    Status rewriteChoices(const QVector<std::pair<qint64, QString>>& choices) const;
    // Inside the caller's transaction: sets 标记, 导师班 and 固二 of one row.
    Status writeEnrolment(qint64 id, const QString& mark, const QString& homeClass, const QString& fixedTwo) const;
    // Inside the caller's transaction: sets 标记 alone.
    Status writeMark(qint64 id, const QString& mark) const;

    // After the caller committed a transaction that wrote 选课回信 (and the tables `alsoWritten`),
    // tells the windows: one notice for the one commit, naming `origin` as the writer.
    static void announceCommitted(ChangeNotifier* notifier, const void* origin, const QSet<QString>& alsoWritten = {});

private:
    void announce(const Applied& applied) const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};

// --- the levels of 语文, 数学 and 英语 (the layering window)

// A student's row as the level import and the level statistics read it (nulls as empty texts).
struct LevelStudent {
    qint64 id = 0;        // rowid
    QString name;         // 姓名
    QString number;       // 学号
    QString homeClass;    // 导师班
    std::array<QString, 3> levels;   // 语文层, 数学层, 英语层
    QString rollClass = {};          // 班级, which gives a bare 班别 of 导师班 its grade
};

// One row the level import writes: an update when id > 0, else a new student with these fields.
struct LevelWrite {
    qint64 id = 0;
    QString name;
    QString number;
    std::array<QString, 3> levels;
};

namespace ReplyLevels {
// 语文层, 数学层, 英语层.
const QStringList& fields();
// The students with their levels, in stored order, 导师班 read by HomeClasses.
Result<QVector<LevelStudent>> students(const Database& db);
// How many rows hold A, B and C in each level field, capital and small letters alike: [subject][level].
Result<std::array<std::array<int, 3>, 3>> counts(const QSqlDatabase& db);
// Every update and new row in one transaction, announced once; none written when one fails.
Status write(const QSqlDatabase& db, const QVector<LevelWrite>& rows, ChangeNotifier* notifier, const void* origin);
// The rows of 选课回信 for a grid (every field; the grid shows the ones it wants).
std::unique_ptr<RowSource> gridRows(const Database& db, ChangeNotifier* notifier);
}

// --- the moving-class planning of the choose-three windows

// A student's placement fields of 选课回信 (nulls read as empty texts).
struct ReplyPlacement {
    qint64 id = 0;                     // rowid
    QString name;                      // 姓名
    QString choice;                    // 选课回信
    QString homeClass;                 // 导师班
    std::array<QString, 7> classes;    // 物理班, 化学班, 生物班, 历史班, 地理班, 政治班, 信息班
    QString mark;                      // 标记
    QString number = {};               // 学号, read only (the older planning logs it)
};

namespace ReplyPlacements {
// Every student with the fields above, in stored order.
Result<QVector<ReplyPlacement>> read(const QSqlDatabase& db);
// Stores 导师班, the seven subject class fields and 标记 of the given rows (by row id) in one
// transaction, announced once; none is stored when one fails.
Status write(const QSqlDatabase& db, const QVector<ReplyPlacement>& rows, ChangeNotifier* notifier,
             const void* origin);
}
