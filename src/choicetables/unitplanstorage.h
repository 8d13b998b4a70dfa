#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <utility>

class ChangeNotifier;
class RowSource;

// A teaching unit of 分层计划.
struct PlanUnit {
    qint64 id = 0;        // the stored row
    QString grade;        // 年级
    QString section;      // 班别
    QString name;         // 单元名称
    QString description;  // 单元描述: "/" before each subject; a moving subject as its initial and "走"
    QString place;        // 上课地点
    QString fixedTwo;     // 固二
    QString list;         // 学生名单 as stored: "/" then each name followed by "/"; UnitMembership reads it
    int count = 0;        // 学生数

    // The class the unit is taught in: 年级 followed by 班别 (UnitNames::homeClass).
    QString className() const;
    // A unit whose students do not move says so in its description.
    bool moving() const;
};

// The only code with SQL on the teaching-unit plan 分层计划 and the division process 走班过程.
// The layout of their rows stays here: readers get units or the rows a view shows. The step
// marked "inside the caller's transaction" opens no transaction and announces nothing: the caller
// commits the larger write and announces Tables::UnitPlan with it.
class UnitPlanStorage {
public:
    explicit UnitPlanStorage(const Database& db) : m_db(db) {}

    // --- reading
    // Every unit, in stored order.
    Result<QVector<PlanUnit>> units() const;
    // Every field of every row, in stored order, for views that show the plan as it is.
    Result<RowSet> table() const;
    // The plan as the choice notice sums it up: 班别, 单元名称, 单元描述, 学生名单, 授课教师 and
    // 自习配置 of every unit, in stored order.
    Result<RowSet> summary() const;
    // The sum of 学生数 over the plan, 0 for an empty plan or one without counts.
    Result<qint64> studentTotal() const;
    Result<int> unitCount() const;

    // The rows of 分层计划 and of 走班过程 as a grid edits them, each write committed and announced.
    static std::unique_ptr<RowSource> planRows(const Database& db, ChangeNotifier* notifier);
    static std::unique_ptr<RowSource> processRows(const Database& db, ChangeNotifier* notifier);
    // What a door says of a unit row that is no longer in the plan (another window deleted it).
    static QString staleRowRefusal();

    // --- inside the caller's transaction
    // Rewrites the unit's 学生名单 and 学生数.
    Status rewriteList(qint64 unitId, const QString& list, int count) const;
    // Deletes these units; gives the 单元名称 of each deleted row, trimmed (empty when it had none).
    Result<QStringList> removeUnits(const QVector<qint64>& unitIds) const;
    // The trimmed 单元名称 of every row, once each.
    Result<QStringList> unitNames() const;
    // One cell of one row, the field named by the plan's own layout (any other name is
    // refused); an invalid value stores Null.
    Status writeCell(qint64 unitId, const QString& field, const QVariant& value) const;
    // Empties one field of the plan (a field of its layout, never the key) in every row.
    Status clearField(const QString& field) const;
    // Appends units, each a map of field name to value (never the key), in the order given.
    Status appendUnits(const QVector<QVariantMap>& rows) const;
    // Deletes every unit, then appends these.
    Status replaceUnits(const QVector<QVariantMap>& rows) const;

    // --- the division process 走班过程
    // Every field of every row with its id first (field "rowid"), in stored order.
    Result<RowSet> processTable() const;
    // Inside the caller's transaction: rows given as field name to value (a null value stores
    // no value). A name that is not a field of 走班过程 is refused before anything is written.
    Result<qint64> appendProcessRow(const QVariantMap& fields) const;
    Status updateProcessRow(qint64 id, const QVariantMap& fields) const;
    Status removeProcessRows(const QVector<qint64>& ids) const;
    Status clearProcess() const;
    // Inside the caller's transaction: a new unit of 分层计划, field name to value; gives its id.
    Result<qint64> appendUnit(const QVariantMap& fields) const;
    // After the caller committed a write that included these tables, tells the plan's windows.
    static void announce(ChangeNotifier* notifier, const QSet<QString>& tables, const void* origin);

private:
    // "a = ?, b = ?" for the fields, each checked against the table's columns; empty when one
    // is not a field of it.
    QStringList quotedFields(const QString& table, const QStringList& fields) const;

    const Database& m_db;
};
