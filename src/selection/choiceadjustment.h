#pragma once

#include "selection/adjustmentcheck.h"
#include "selection/adjustmentstorage.h"
#include "selection/adjustmentsort.h"
#include "selection/adjustmenttablemodel.h"
#include "selection/adjustmenttables.h"
#include "selection/timetableadjustment.h"

#include <QSet>
#include <QString>
#include <functional>

class ChangeNotifier;

// The work of the choice-adjustment window: table one over 学生调整, the two tables built from
// it, and the updates of the student timetables. Every step returns what to tell the clerk;
// questions come in as answers or callbacks.
class ChoiceAdjustment {
public:
    ChoiceAdjustment(const Database& db, ChangeNotifier* notifier, int periodsPerDay, const void* origin = nullptr);

    AdjustmentTableModel& tableOne() { return m_model; }
    const AdjustmentStorage& storage() const { return m_storage; }
    QString tableOneCaption() const;
    Status reload(bool keepOrder);

    Status addRow();
    Status deleteRows(const QVector<qint64>& ids);
    Status clear();
    // Appends imported rows to an empty table one, all or none.
    Status importRows(const QVector<AdjustmentRow>& rows);
    QVector<AdjustmentSort::Order> sortOrders() const;

    // 检 查, 标记互换志愿, 验学号: the message to show (empty: none).
    Result<QString> check();
    Result<QString> markPairs();
    Result<QString> verifyNumbers(const std::function<bool(const QString&)>& ask);

    // 生成表二 and 生成表三: each built afresh from the stored table one and plan.
    Status buildSwapTable();
    Status buildFillInTable();
    const SwapTable& swapTable() const { return m_swaps; }
    FillInTable& fillInTable() { return m_fillIns; }
    QString swapCaption() const;
    QString fillInCaption() const;

    // The second question of the update from table three: what it is about to do; refused,
    // with the reason, while table three is not built.
    Result<QString> fillInQuestion() const;
    // The question before the update from table two: what it exchanges besides the timetables,
    // and that the whole plan is kept aside first.
    static QString swapQuestion();
    // The first question before the update from table three, saying the same of the copy.
    static QString fillInWarning();
    // The updates, each once the whole plan is kept aside ("dbLumo.db-调整前-N", KeptPlan): no
    // backup holds the student timetables, replies and unit lists they rewrite. The value says
    // where the copy is and how to take it back; a refusal writes nothing and says why.
    Result<QString> updateFromSwaps();
    Result<QString> updateFromFillIns();

    // The stored student timetables, every column, for looking a student up; and the first row
    // of that name (-1 when none).
    Result<RowSet> studentTimetables() const;
    static int rowOfStudent(const RowSet& rows, const QString& name);

    // What the last check, table or update looked up, for the working grid (DataGrid1): the
    // replies of table one's students, the units of the plan a table was built from, or the
    // timetables an update wrote. Empty until one ran.
    const RowSet& lookup() const { return m_lookup; }

    enum class Table { One, Two, Three };
    Status exportTable(Table table, const QString& path) const;

private:
    const Database& m_db;
    AdjustmentStorage m_storage;
    AdjustmentTableModel m_model;
    ChangeNotifier* m_notifier;
    const void* m_origin;
    int m_periods;
    SwapTable m_swaps;
    FillInTable m_fillIns;
    RowSet m_lookup;

    // The names of table one, each as NameRules::taken folds it.
    QSet<QString> tableOneNames() const;
    // The written students' rows of 学生课表 become the lookup.
    void lookUpTimetables(const TimetableChanges& changes);
    template <typename WorkOut>
    Result<QString> updateTimetables(WorkOut workOut, const QString& action);
};
