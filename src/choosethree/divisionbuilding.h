#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "choosethree/combinationstatistics.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The operations that build a choose-three division in 选课分班: the first fill from the
// combination counts, the cut into whole classes, the merges by hand and their undo, and the
// automatic pair and triple merges. Each is pure: it takes the rows as stored (in table order)
// and gives the edit to write in one transaction, or a refusal for the clerk.
namespace DivisionBuilding {

// A class must hold at least this many students before the division starts.
constexpr int SmallestCapacity = 5;

// What the first fill writes and shows: the pending rows and the counts for the boxes.
struct InitialFill {
    QVector<ChoiceDivisionRow> rows;   // one "0" row per combination, largest first, 班号 1, 2, …
    QVector<int> subjectChoiceCounts;  // per subject of the form: students who chose it
    int tableTotal = 0;                // 表内总人数
    int choiceTotal = 0;               // 选课总人次
};

// Refuses a capacity below SmallestCapacity with the message that sends the clerk to the
// parameters; empty when the capacity is usable.
QString capacityRefusal(int capacity);

// "1.初始化": the fill from the statistics of the window, or "请先完成【本窗选课统计项目】内的统计
// 操作" when none were taken (or they counted nothing).
Result<InitialFill> initialFill(const std::optional<CombinationCounts>& statistics, const QStringList& subjects);

// "2.取整班": every row above the capacity gives way to whole "OK" classes and one "0" remainder,
// appended in the order the rows are met; then every row is numbered 1, 2, … in table order.
Result<ChoiceDivisionEdit> wholeClasses(const QVector<ChoiceDivisionRow>& rows, int capacity);

// The three most chosen of the seven subjects among the parts: an exchange sort over the tally
// in subject order, which never exchanges equal counts, so the ranking is not stable.
QString offeredSubjects(const QVector<ChoiceDivisionRow>& parts);

// "指定行配班": merges the rows at `selected` (indices into `rows`, in the order highlighted).
Result<ChoiceDivisionEdit> mergeRows(const QVector<ChoiceDivisionRow>& rows, const QList<int>& selected,
                                     int capacity);

// "撤消配班": sets the merged row's consumed parts back to "0" and deletes it. A part is a consumed
// row (empty or Null 备注) with the part's composition and count; when one part has none,
// nothing changes and the refusal names it.
Result<ChoiceDivisionEdit> undoMerge(const QVector<ChoiceDivisionRow>& rows, const QList<int>& selected);
extern const QString UndoDone;   // "已完成一次撤销。"

// The automatic merges. Each reads the pending rows once, largest first (equal counts in table
// order), and leaves at most `allowance` free seats in a class: a pair may fill it exactly, a
// triple leaves at least one seat. The merged rows take the numbers after the largest one, in
// the order found. Refused while two rows share a 班号, which names them.
Result<ChoiceDivisionEdit> pairMerges(const QVector<ChoiceDivisionRow>& rows, int capacity, int allowance);
Result<ChoiceDivisionEdit> tripleMerges(const QVector<ChoiceDivisionRow>& rows, int capacity, int allowance);

// The one-key run: pair and triple merges with a rising allowance, then passes while more than
// a class is pending and the allowance is below 20. `between` runs after every merge.
struct OneKeyRun {
    ChoiceDivisionEdit edit;   // every merge of the run, to be written at once
    int allowance = 0;         // the allowance the run leaves
    QString message;           // how the run ended
};
Result<OneKeyRun> oneKeyRun(const QVector<ChoiceDivisionRow>& rows, int capacity, int allowance,
                            const std::function<void()>& between = {});
extern const QString NothingPending;   // "须重新初始化！"

// The rows after an edit, as the storage would hold them (new rows without an id, at the end).
QVector<ChoiceDivisionRow> applied(QVector<ChoiceDivisionRow> rows, const ChoiceDivisionEdit& edit);

} // namespace DivisionBuilding
