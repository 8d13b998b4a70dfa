#pragma once

#include "core/rowtablemodel.h"

class ChangeNotifier;
class Database;

// 分层计划 in the plan grid: every field by its position (PlanLayout), stored as edited through the
// plan's owner. Rows stand in stored order until a sort is set; a sort lasts until cleared, also
// across the re-reads that other windows' writes cause.
class PlanTableModel : public RowTableModel {
    Q_OBJECT
public:
    PlanTableModel(const Database& db, ChangeNotifier* notifier, QObject* parent = nullptr);

    // A checked order: field names of the plan, each optionally followed by " DESC" or " ASC",
    // joined with ",". The grid shows the new order at once, or keeps its rows when they cannot
    // be read again.
    Status sortBy(const QString& order);
    // Back to stored order (at the next reload).
    void clearOrder() { setOrderField(QString()); }
    const QString& order() const { return orderField(); }

    // The key 编号 is the database's: shown, never edited.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Each row is numbered by its place in stored order, whatever the sort: the number by which
    // every message names a unit without a 单元名称 (UnitNames) stays on its row.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A whole number typed into a count is kept as a number, as the table stores it. A list typed
    // or pasted into 学生名单 is read by NamePaste::cellList: stored as a list with 学生数 its count
    // of names, in one write, or refused naming why.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    // A count takes a whole number; 授课教师 a teacher as the division grid takes one (and the
    // room planning's host marks after it); 上课地点 and 业X地点 a class name (or its grade alone)
    // held to the division grid's rules for 年级 and 班别.
    QString cellRefusal(const QString& field, const QString& text) const override;

private:
    const Database& m_db;
    QVector<qint64> m_storedOrder;   // the rows' ids, ascending: stored order
};
