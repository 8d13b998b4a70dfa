/*
 * Carries out the planning grid's sort, find and export for one click. Each first commits an open
 * cell editor through the grid's delegate. Sort and export report failures in a message box. Find
 * only moves the current cell or clears the selection.
 */
#include "choosethree/ui/plantabletoolsactions.h"

#include "choosethree/plantabletools.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "selection/replytablemodel.h"

#include <QAbstractItemDelegate>
#include <QItemSelectionModel>
#include <QTableView>

using namespace Qt::StringLiterals;

// Nothing happens when there is no current cell or no widget on it. Otherwise the commit comes
// before the close, so the typed text reaches the model before the editor goes away.
void PlanTableToolsActions::storeOpenEdit()
{
    const QModelIndex current = m_grid.currentIndex();
    QWidget* editor = current.isValid() ? m_grid.indexWidget(current) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = m_grid.itemDelegateForIndex(current);
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void PlanTableToolsActions::sort()
{
    storeOpenEdit();
    // A cancelled input counts as an empty answer; sortKey decides whether the answer names a
    // field, and no key means nothing is sorted.
    const QString answer = m_ctx.dialogs.input(PlanTableTools::sortPrompt(m_replies.fields())).value_or(QString());
    const std::optional<QString> key = PlanTableTools::sortKey(answer, m_replies.fields());
    if (!key)
        return;
    const QModelIndex current = m_grid.currentIndex();
    // The current row's id is taken before sorting so that the same student can be found again
    // afterwards; with no current cell the id is -1.
    const qint64 id = current.isValid() ? m_replies.rowId(current.row()) : -1;
    if (const Status s = m_replies.sortBy(*key); !s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    if (const int row = m_replies.rowOfId(id); row >= 0)
        m_grid.setCurrentIndex(m_replies.index(row, current.column()));
}

void PlanTableToolsActions::find()
{
    storeOpenEdit();
    const QString name = m_ctx.dialogs.input(u"要找的姓名："_s).value_or(QString());
    // The name is asked for even when the table is empty, and then the function returns.
    if (m_replies.rowCount() == 0)
        return;
    const int row = PlanTableTools::findName(m_replies, name);
    if (row < 0) {
        m_grid.selectionModel()->clear();
        return;
    }
    // The current column is kept, and column 0 is used when no cell is current.
    const QModelIndex at = m_replies.index(row, std::max(m_grid.currentIndex().column(), 0));
    m_grid.setCurrentIndex(at);
    m_grid.scrollTo(at);
}

void PlanTableToolsActions::exportTable()
{
    storeOpenEdit();
    // The suggested file sits in the application folder; an empty path means the clerk cancelled,
    // and nothing is written.
    const QString path =
        m_ctx.dialogs.workbookFileName(u"导出保存"_s, m_ctx.state.AppFolder + u"学生走班规划.xlsx"_s);
    if (path.isEmpty())
        return;
    if (const Status s = PlanTableTools::exportWorkbook(m_replies, path); !s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    m_ctx.opener.open(path);
}
