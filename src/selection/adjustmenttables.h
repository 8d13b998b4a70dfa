#pragma once

#include "selection/adjustmentstorage.h"
#include "selection/adjustmentsources.h"
#include "selection/adjustmentstudents.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Table two: the students of table one paired by their swap-pair number, pair after pair, so a
// pair's two students are always next to each other and nothing unpaired sits between them.
struct SwapTable {
    struct Row {
        QString pair;        // 互换标记
        QString name;        // 姓名
        QString number;      // 学号
        QString choice;      // 新选课
        QString former;      // 原选课
        QString formerUnit;  // 原单元: the description of the unit whose list names the student
    };
    QVector<Row> rows;
    bool built = false;

    static QStringList headers();
    // Rows as the grid shows them, with the grid's empty first and last columns.
    QVector<QStringList> cells() const;
};

// Table three: every unpaired student with the moving unit and the non-moving class that offer
// the new choice, the head counts that help the clerk decide, the unit the student is in now,
// and the fill-in the clerk marks (at most one per row).
struct FillInTable {
    enum class FillIn { None, Moving, Staying };
    struct Target {
        qint64 unit = 0;          // the plan row; 0 when none offers the choice
        QString description;      // 单元描述
        QString className;        // 年级 + 班别
        int count = 0;            // 学生数
        int classTotal = 0;       // 学生数 of every unit of that class
    };
    struct Row {
        QString choice;           // 新选课志愿
        QString name;
        QString number;
        Target moving;            // 目标走班单元
        Target staying;           // 无走班级
        FillIn fillIn = FillIn::None;
        QString formerUnit;       // 原单元描述
        QString formerClass;      // 原单元班级
    };
    QVector<Row> rows;            // listed students only
    int padding = 0;              // empty grid rows after them, as many as table one leaves
    bool built = false;

    static QStringList headers();
    QVector<QStringList> cells() const;

    // The fill-in entries; each keeps the row to one fill-in and refuses a row without target.
    bool fillMoving(int row);
    bool fillStaying(int row);
    // Takes back the row's fill-in, whichever it is.
    bool undo(int row);
    int filledCount() const;
};

namespace AdjustmentTables {

// Rows whose 互换 names a pair held by exactly two rows; pairs in ascending text order of their
// numbers, each pair's rows in stored order. Built afresh each time. A row's unit now is the one
// `students` gives his 学号 (none for a student it cannot adjust); `students` is over `plan`.
SwapTable swapTable(const QVector<AdjustmentRow>& rows, const QVector<PlanUnit>& plan,
                    const AdjustmentStudents& students);
// Rows whose 互换 is "0", grouped by ascending new choice, each group in stored order. Built
// afresh each time: no target or mark of an earlier build survives.
FillInTable fillInTable(const QVector<AdjustmentRow>& rows, const QVector<PlanUnit>& plan,
                        const AdjustmentStudents& students);

// The caption numbers are written with a blank in the sign's place, as every count of the window.
QString signed_(int n);

} // namespace AdjustmentTables
