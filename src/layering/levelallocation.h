#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The dealing of each level's students into its teaching classes ("2、落实上课名单"): the plan
// of every row (开课班及人数) is checked and brought into one form, then every row's 上课名单
// is built from 班名姓名串 and the plan alone. Nothing here touches the database: a run returns
// what to store, and nothing of 上课名单 is meant to be stored unless every row allocated.
namespace LevelAllocation {

// Own students first up to the seats, the rest through a common pool ("2、落实上课名单"), or
// every home class wholly to the first item that names it ("按人工指定班人数落实上课名单").
enum class Variant { SeatsFirst, WholeHomeClasses };

// The plan as stored back: Null is empty, "//" becomes "/" in one pass, "班*" becomes "*", a
// leading and a trailing "/" are added where missing (an empty text becomes "/").
QString normalisePlan(const QString& plan);
// The items of a normalised plan: the pieces between its first and last "/".
QStringList items(const QString& normalisedPlan);

struct PlanCheck {
    QString plan;              // normalised
    QStringList questions;     // one per item naming no class of the system, in order; No ends the run
    QString refusal;           // shown after the questions; empty when the row passes
};
// The check of one row: items without "班", items naming no class of `classList` ("/高二1/…/"),
// the head counts against 总人数.
PlanCheck checkPlan(const QString& levelName, const QString& total, const QString& plan, const QString& classList);

struct Allocation {
    QString lists;     // 上课名单
    QString refusal;   // empty when the row allocated
};
// One row's 上课名单 from its 班名姓名串 and checked plan. Refused, among the Part's stops, when
// the students of 班名姓名串 cannot each stand exactly once in the lists.
Allocation allocate(const QString& levelName, const QString& homeClasses, const QString& normalisedPlan,
                    Variant variant);

struct Row {
    QString levelName;     // 层名
    QString total;         // 总人数
    QString homeClasses;   // 班名姓名串
    QString plan;          // 开课班及人数 as stored (null for Null)
};

struct Run {
    QStringList plans;        // the normalised plan of each row checked, from the first
    bool allocated = false;   // every row allocated
    QStringList lists;        // 上课名单 of every row when allocated, else none
    QString refusal;          // the message of a stop; empty after a No or an allocated run
    int lastRowShown = -1;    // the last row the allocation reached (its 班名姓名串 goes to the detail box)
};
// The whole run over the rows in stored order: every plan is checked (asking `ask` about each item
// naming no class of the system; false ends the run), then every row is allocated in memory.
Run run(const QVector<Row>& rows, const QString& classList, Variant variant,
        const std::function<bool(const QString&)>& ask);

} // namespace LevelAllocation
