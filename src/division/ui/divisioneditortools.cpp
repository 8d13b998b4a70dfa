// The division editor's tools: the column value pop-up 值操作, the view menu's marks,
// statistics, weekly totals and guide, and the display commands (widths, scrolls, hidden
// columns, the grid's height). Marks and layout are display state of this window only.
#include "division/ui/divisioneditorwindow.h"

#include "division/displaylayout.h"
#include "division/divisiontablemodel.h"
#include "division/ui/divisioneditorlines.h"
#include "division/ui/divisioneditorstatspanel.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Pixel heights are multiplied by this to get the twips DisplayLayout::fitHeight works in, and its
// result is divided by it to get pixels back.
constexpr int Twips = 15;

} // namespace

// ---- column values ----

ColumnValues::Selection DivisionEditorWindow::columnSelection() const
{
    ColumnValues::Selection s;
    s.shown = m_model->shownRows();
    // The selected whole columns shrink to their lowest and highest index, so columns 5, 3 and 7
    // give first 3 and last 7, and any gap between them is lost; with none selected, first stays
    // below zero.
    for (const QModelIndex& i : m_grid->selectionModel()->selectedColumns()) {
        s.first = s.first < 0 ? i.column() : std::min(s.first, i.column());
        s.last = std::max(s.last, i.column());
    }
    return s;
}

void DivisionEditorWindow::showGridPopup(const QPoint& pos)
{
    const ColumnValues::Selection s = columnSelection();
    const QPoint at = m_grid->viewport()->mapToGlobal(pos);
    // A single selected column gets the value menu; with no column selected, the mark menu opens
    // instead.
    if (s.first >= 0) {
        // A selection spanning more than one column gets no menu at all.
        if (s.first != s.last)
            return;
        m_columnMenu->menuAction()->setVisible(true);
        m_columnMenu->popup(at);
        return;
    }
    // The statistics panel follows the teacher under the pointer, so that opening it shows him.
    if (const Result<TeacherStats::Assignments> periods = TeacherStats::assignedPeriods(m_ctx.db, selectedText()))
        m_statsPanel->setAssignments(periods.value());
    m_markMenu->popup(at);
}

ColumnValues::TeacherWrite DivisionEditorWindow::teacherWrite()
{
    // The same clean-up as a change through the picker, asking before lessons leave the timetables.
    return [this](int column, const QVector<DivisionTable::CellText>& cells) {
        // A fresh DivisionTable is built on each call of the returned function, so every write
        // reads the database and state as they stand at that moment.
        DivisionTable table(m_ctx.db, m_ctx.state);
        return table.setCells(column, cells, [this](const QString& q) { return m_ctx.dialogs.askYesNo(q); });
    };
}

void DivisionEditorWindow::afterColumnOperation(const Status& status)
{
    // The grid reloads and the widths are reapplied even after a refusal, so any cells written
    // before it are shown.
    m_model->reload();
    applyWidths();
    if (!status)
        showRefusal(status.error());
}

void DivisionEditorWindow::emptyColumn()
{
    // Each operation builds a new ColumnValues; copied values live on in m_copied, which is shared
    // by all of them, not in the object.
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier)
                             .emptyColumn(columnSelection(), isLocked(), teacherWrite()));
}

void DivisionEditorWindow::zeroColumn()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier).zeroColumn(columnSelection(), isLocked()));
}

void DivisionEditorWindow::setColumnValue()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier)
                             .setRange(columnSelection(), isLocked(), teacherWrite()));
}

void DivisionEditorWindow::copyColumn()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier).copyColumn(columnSelection()));
}

void DivisionEditorWindow::copyFromRow()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier).copyRows(columnSelection()));
}

void DivisionEditorWindow::pasteToColumn()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier)
                             .pasteAll(columnSelection(), isLocked(), teacherWrite()));
}

void DivisionEditorWindow::pasteFromRow()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_copied, m_questions, &m_ctx.notifier)
                             .pasteFromRow(columnSelection(), isLocked(), teacherWrite()));
}

// ---- marks, statistics, totals, guide ----

QString DivisionEditorWindow::selectedText() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Without a current cell the text is empty, and that empty text is what marking and the
    // statistics then look up.
    return current.isValid() ? m_model->text(current.row(), current.column()) : QString();
}

void DivisionEditorWindow::markTeacher()
{
    const Status marked = m_marks.mark(m_ctx.db, selectedText());
    // The repaint runs even when marking is refused, so the delegate redraws from whatever m_marks
    // now holds.
    m_grid->viewport()->update();
    if (!marked)
        showRefusal(marked.error());
}

void DivisionEditorWindow::clearMarks()
{
    m_marks.clear();
    m_grid->viewport()->update();
}

void DivisionEditorWindow::showTeacherStats()
{
    const Result<TeacherStats::Assignments> stats = TeacherStats::assignments(m_ctx.db, selectedText());
    if (!stats) {
        // On failure the panel keeps its old contents and visibility.
        showRefusal(stats.error());
        return;
    }
    m_statsPanel->showAssignments(stats.value());
}

void DivisionEditorWindow::hideTeacherStats()
{
    m_statsPanel->hide();
}

void DivisionEditorWindow::toggleWeeklyTotals()
{
    m_weeklyTotals->setVisible(!m_weeklyTotals->isVisible());
    // The list is refilled on every toggle, including one that hides it.
    m_weeklyTotals->clear();
    m_weeklyTotals->addItems(TeacherStats::weeklyTotals(m_ctx.state));
    // The list spans the grid's width from the window's top. Its height is the larger of 120 px
    // and the grid's top, so a grid at y 60 gives 120 and a grid at y 200 gives 200.
    m_weeklyTotals->setGeometry(m_grid->x(), 0, m_grid->width(), std::max(120, m_grid->y()));
    m_weeklyTotals->raise();
}

void DivisionEditorWindow::showGuide()
{
    // Each guide text opens its own message box, one after another in order.
    for (const QString& box : TeacherStats::guide())
        m_ctx.dialogs.message(box);
}

// ---- display layout ----

void DivisionEditorWindow::widenColumns()
{
    // The picker is hidden because its geometry was set from the old cell widths.
    m_teacherPicker->hide();
    m_widths = DisplayLayout::changedWidths(m_widths, DisplayLayout::WidthStep);
    applyWidths();
}

void DivisionEditorWindow::narrowColumns()
{
    m_teacherPicker->hide();
    m_widths = DisplayLayout::changedWidths(m_widths, -DisplayLayout::WidthStep);
    applyWidths();
}

void DivisionEditorWindow::scrollLeft()
{
    scrollGrid(-1, 0);
}

void DivisionEditorWindow::scrollRight()
{
    scrollGrid(1, 0);
}

void DivisionEditorWindow::scrollUp()
{
    scrollGrid(0, -1);
}

void DivisionEditorWindow::scrollDown()
{
    scrollGrid(0, 1);
}

// The scrolls work in both lock states; the lines move with a row scroll even at either end.
void DivisionEditorWindow::scrollGrid(int columns, int rows)
{
    m_teacherPicker->hide();
    const bool enabled = m_grid->isEnabled();
    // The grid is enabled only for the move and its earlier state restored afterwards, so the same
    // steps run whether it is locked or not.
    m_grid->setEnabled(true);
    QScrollBar* bar = columns != 0 ? m_grid->horizontalScrollBar() : m_grid->verticalScrollBar();
    // Only one of the two steps is non-zero, so their sum moves the chosen bar by that one step.
    bar->setValue(bar->value() + columns + rows);
    if (rows != 0)
        m_lines->shiftAll(rows);
    m_grid->setEnabled(enabled);
}

void DivisionEditorWindow::hideColumn()
{
    // The typed text is parsed against the number of columns; bad input or a cancelled dialog
    // comes back as an error and is shown.
    const Result<QPair<int, int>> range = DisplayLayout::hiddenRange(
        m_ctx.dialogs.input(u"输入要隐藏的起止列号：（1，2列不能隐藏，起止列号间用/符连接）"_s),
        static_cast<int>(m_widths.size()));
    if (!range) {
        showRefusal(range.error());
        return;
    }
    // The range is inclusive and indexes m_widths directly, so a range of 3 to 5 zeroes three
    // widths, and applyWidths then hides those columns.
    for (int c = range->first; c <= range->second; ++c)
        m_widths[c] = 0;
    applyWidths();
}

void DivisionEditorWindow::showAllColumns()
{
    m_widths = DisplayLayout::restoredWidths(m_widths);
    applyWidths();
}

void DivisionEditorWindow::fitHeight()
{
    const DisplayLayout::HeightFit fit =
        DisplayLayout::fitHeight(height() * Twips, m_toolboxClass->height() * Twips, m_grid->y() * Twips);
    m_grid->setFixedHeight(fit.gridHeight / Twips);
    // Activating the layout gives the grid its new geometry before returnToolbox places the
    // toolbox beneath it.
    layout()->activate();
    returnToolbox(0);
}
