/*
 * Carries out three of the choose-three window's actions: counting the choice combinations, saving
 * or loading the division, and clearing it. Each works through the window's context and session.
 * The count stores its total and its statistics in the session, then redraws the combination grid
 * from them. saveOrLoad asks the division table how many rows it holds and saves when there are
 * any, loads when there are none. Any failure ends the action with one message over the window's
 * dialogs.
 */
#include "choosethree/ui/choosethreeactions.h"

#include "choicetables/choicedivisionstorage.h"
#include "choosethree/choicedivisionworkbook.h"
#include "choosethree/combinationstatistics.h"
#include "choosethree/ui/choosethreewindow.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/workbook.h"
#include "widgets/busypointer.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Loading accepts both workbook extensions, while saving offers only .xlsx.
const QString kWorkbookFilter = u"Excel 工作簿 (*.xlsx *.xls)"_s;

} // namespace

void ChooseThreeActions::countCombinations()
{
    const AppContext& ctx = m_window.context();
    ChooseThreeSession& session = m_window.session();
    // The lambda limits the busy pointer to the statistics run, so it is gone before any message
    // box shows.
    Result<CombinationCounts> counts = [&] {
        BusyPointer busy;
        return CombinationStatistics::run(ctx.db, session.subjects(), !session.sevenSubjects(),
                                          &ctx.notifier, this);
    }();
    // On failure the session keeps its earlier total and statistics, and the grid is not redrawn.
    if (!counts) {
        ctx.dialogs.message(counts.error());
        return;
    }
    // The total is read out before the counts are moved into the session.
    session.choiceTotal = counts->total;
    session.statistics = std::move(*counts);
    showStatistics();
}

// Dereferences session.statistics without a check; in the code shown it is called only after a
// successful count has set it.
void ChooseThreeActions::showStatistics()
{
    const ChooseThreeSession& session = m_window.session();
    QTableWidget* grid = m_window.controls().combinationGrid;
    const QVector<QStringList> cells = CombinationStatistics::gridCells(*session.statistics, session.subjects());
    // Emptied first, so no mark or row of an earlier run stays behind.
    grid->clearContents();
    grid->setColumnCount(cells.value(0).size());
    // Three empty rows are left below the cells.
    grid->setRowCount(int(cells.size()) + 3);
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].isEmpty())
                grid->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    grid->setColumnWidth(0, 50);
    // Column 1 is twice column 0, which is 50, so 100 pixels.
    grid->setColumnWidth(1, 2 * grid->columnWidth(0));
    grid->setColumnWidth(2, 60);
    // The subject columns as wide as their names, and the grid as wide as its columns: at a
    // share of the page it cut the last subject off while the reply grid beside had room.
    int needed = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (c > 2)
            grid->setColumnWidth(c, std::max(grid->columnWidth(c), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c)));
        needed += grid->columnWidth(c);
    }
    grid->setMinimumWidth(needed);
    // The current cell is the first row after the cells, in column 2.
    grid->setCurrentCell(int(cells.size()), 2);
}

void ChooseThreeActions::saveOrLoad()
{
    // If the count cannot be read, the clerk is told, and nothing is saved or loaded.
    const Result<int> count = ChoiceDivisionStorage(m_window.context().db).count();
    if (!count) {
        m_window.context().dialogs.message(count.error());
        return;
    }
    if (*count > 0)
        save();
    else
        load();
}

void ChooseThreeActions::save()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(u"保存当前表内的分班方案吗？"_s))
        return;
    const QString path = ctx.dialogs.saveFileName(u"保存分班方案"_s, u"Excel 工作簿 (*.xlsx)"_s,
                                                  QDir(ctx.state.AppFolder).filePath(u"选课分班.xlsx"_s));
    if (path.isEmpty())
        return;
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(ctx.db).rows();
    // A failed read of the rows becomes a failed Status, so one message covers both the read and
    // the write.
    const Status written = rows ? ChoiceDivisionWorkbook::write(path, *rows) : Status::failure(rows.error());
    if (!written) {
        ctx.dialogs.message(u"分班方案没有保存："_s + written.error());
        return;
    }
    // The workbook is opened only once it has been written.
    ctx.opener.open(path);
}

void ChooseThreeActions::load()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(u"调用已备份分班方案到当前表内吗？"_s))
        return;
    const QString path = ctx.dialogs.openFileName(u"调入分班方案"_s, kWorkbookFilter, ctx.state.AppFolder);
    if (path.isEmpty())
        return;
    // The pointer is held in an optional so it can be reset before each message box.
    std::optional<BusyPointer> busy(std::in_place);
    const Result<WorkbookData> book = WorkbookReader::read(path);
    // A workbook with no sheets is refused with its own reason, just like one that cannot be read.
    if (!book || book->sheets.isEmpty()) {
        busy.reset();
        ctx.dialogs.message(u"无法读取指定的分班方案文件："_s + (book ? u"文件内没有工作表。"_s : book.error()));
        return;
    }
    const Result<ChoiceDivisionWorkbook::Loaded> loaded =
        ChoiceDivisionWorkbook::read(book->active(), m_window.session().subjects());
    if (!loaded) {
        busy.reset();
        ctx.dialogs.message(loaded.error());
        return;
    }
    const Status stored = ChoiceDivisionStorage(ctx.db, &ctx.notifier, this).replaceAll(loaded->rows);
    // The busy pointer goes before the final message, which is either the loader's own message or
    // the reason the rows were not stored.
    busy.reset();
    ctx.dialogs.message(stored ? loaded->message : u"分班方案没有调入："_s + stored.error());
}

void ChooseThreeActions::clearDivision()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(u"确实要清空当前表内的分班结果吗？"_s))
        return;
    if (const Status s = ChoiceDivisionStorage(ctx.db, &ctx.notifier, this).removeAll(); !s)
        ctx.dialogs.message(u"分班结果没有清空："_s + s.error());
}
