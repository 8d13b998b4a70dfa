// The division editor follows the writes other windows and tools announce: the grid is read
// again, and a cell the clerk is typing into stays open on the row of the same class.
#include "division/ui/divisioneditorwindow.h"

#include "core/changenotifier.h"
#include "division/divisiontablemodel.h"
#include "division/ui/divisioneditorhintpanels.h"
#include "platform/dialogs.h"
#include "platform/tables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

// A change written by the grid model's own writer is skipped. Each table test is separate, so one
// change touching several tables triggers several reloads.
void DivisionEditorWindow::followChange(const DataChange& change)
{
    // The grid's own cell writes are already in it.
    if (change.origin == m_model->writer())
        return;
    if (change.touches(Tables::Division))
        reloadKeepingTyping();
    if (change.touches(Tables::Grades) || change.touches(Tables::Teachers))
        reloadLists();
    if (change.touches(Tables::Requirements))
        m_hints->load();
}

std::optional<DivisionEditorWindow::Typing> DivisionEditorWindow::takeTyping()
{
    // A visible picker over a valid picker cell takes precedence over the grid's line editor. It
    // is hidden and its cell forgotten before the reload rebuilds the rows beneath it. Typing
    // keeps the class, the field, the cell's shown value, the typed text and whether it came from
    // a picker.
    for (QComboBox* picker : {m_gradePicker, m_hoursPicker, m_teacherPicker})
        if (picker->isVisible() && m_pickerCell.isValid()) {
            Typing typing{m_model->shownRow(m_pickerCell.row()).className, m_model->fields().value(m_pickerCell.column()),
                          m_model->text(m_pickerCell.row(), m_pickerCell.column()), picker->currentText(), true};
            picker->hide();
            m_pickerCell = QPersistentModelIndex();
            return typing;
        }
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // Only a QLineEdit sitting in the current cell counts as typing.
    const auto* editor = qobject_cast<QLineEdit*>(m_grid->indexWidget(current));
    if (!editor)
        return std::nullopt;
    return Typing{m_model->shownRow(current.row()).className, m_model->fields().value(current.column()),
                  m_model->text(current.row(), current.column()), editor->text(), false};
}

void DivisionEditorWindow::reloadKeepingTyping()
{
    // The typing and current cell are taken before the refresh and kept by class name and field,
    // not by row number, because rows can be added or removed.
    const std::optional<Typing> typing = takeTyping();
    const QModelIndex current = m_grid->currentIndex();
    const QString currentClass = current.isValid() ? m_model->shownRow(current.row()).className : QString();
    const QString currentField = current.isValid() ? m_model->fields().value(current.column()) : QString();
    refreshGrid();
    if (typing) {
        restoreTyping(*typing);
        return;
    }
    // With no typing, the current cell moves to the same class's row. A field that is gone gives
    // indexOf -1, which becomes column 0. If the class is gone, the current index is left as the
    // refresh set it.
    const auto rows = m_model->shownRows();
    for (int r = 0; r < rows.size(); ++r)
        if (!currentClass.isEmpty() && rows[r].className == currentClass) {
            m_grid->setCurrentIndex(m_model->index(r, std::max<int>(0, m_model->fields().indexOf(currentField))));
            break;
        }
}

// The typed text goes back into the cell of the same class and field; where that row or column
// is gone, or another window wrote a different value there meanwhile, the clerk is told or asked.
void DivisionEditorWindow::restoreTyping(const Typing& typing)
{
    const int column = static_cast<int>(m_model->fields().indexOf(typing.field));
    int row = -1;
    const auto rows = m_model->shownRows();
    for (int r = 0; r < rows.size() && row < 0; ++r)
        if (rows[r].className == typing.className)
            row = r;
    const QString where = (typing.className.isEmpty() ? u"（空白）"_s : typing.className) + u" 的 "_s + typing.field;
    // Column 0, like a missing field, counts as gone.
    if (row < 0 || column <= 0) {
        m_ctx.dialogs.message(u"分工表已被其他操作改动，"_s + where + u" 已不在表中，刚才输入的“"_s + typing.text
                              + u"”没有写入。"_s);
        return;
    }
    const QString stored = m_model->text(row, column);
    // The question is asked only when the stored value differs from both the shown and the typed
    // value. Shown "5", typed "6", stored "6" asks nothing; stored "4" asks, and No drops the
    // typing.
    if (stored != typing.shownValue && stored != typing.text
        && !m_ctx.dialogs.askYesNo(u"分工表已被其他操作改动，"_s + where + u" 已由“"_s + typing.shownValue + u"”改为“"_s + stored
                                   + u"”。保留刚才输入的“"_s + typing.text + u"”继续编辑吗？（选否则放弃输入）"_s))
        return;
    const QModelIndex index = m_model->index(row, column);
    m_grid->setCurrentIndex(index);
    // openPicker reopens the picker at the cell, and the typed text goes into whichever picker is
    // visible.
    if (typing.inPicker) {
        openPicker(index);
        for (QComboBox* picker : {m_gradePicker, m_hoursPicker, m_teacherPicker})
            if (picker->isVisible())
                picker->setEditText(typing.text);
        return;
    }
    // The editor is opened first, so that indexWidget has a line editor to take the text.
    m_grid->edit(index);
    if (auto* editor = qobject_cast<QLineEdit*>(m_grid->indexWidget(index)))
        editor->setText(typing.text);
}

void DivisionEditorWindow::returnPressedInCell()
{
    const QModelIndex current = m_grid->currentIndex();
    // Enter moves down one row in the same column; on the last row the current cell stays.
    if (current.isValid() && current.row() + 1 < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current.row() + 1, current.column()));
}
