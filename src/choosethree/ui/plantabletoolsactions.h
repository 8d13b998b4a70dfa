#pragma once

#include "core/appcontext.h"

class QTableView;
class ReplyTableModel;

// "排 序", "查找" and "导出保存" of the planning tab, from the clerk's answer to what the grid
// shows. Each first stores what the clerk left typed in an open cell, as moving to another row
// would; none changes anything else.
class PlanTableToolsActions {
public:
    PlanTableToolsActions(const AppContext& ctx, ReplyTableModel& replies, QTableView& grid)
        : m_ctx(ctx), m_replies(replies), m_grid(grid) {}

    // Asks for a field by its number and orders the grid by it; the current student stays current.
    void sort();
    // Asks for a name and makes its first student the current row, or leaves none current.
    void find();
    // Asks where to save, writes the table as the grid orders it and opens the workbook.
    void exportTable();

private:
    void storeOpenEdit();

    AppContext m_ctx;
    ReplyTableModel& m_replies;
    QTableView& m_grid;
};
