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

constexpr int Twips = 15;

} // namespace

// ---- column values ----

ColumnValues::Selection DivisionEditorWindow::columnSelection() const
{
    ColumnValues::Selection s;
    for (const QModelIndex& i : DataGrid1->selectionModel()->selectedColumns()) {
        s.first = s.first < 0 ? i.column() : std::min(s.first, i.column());
        s.last = std::max(s.last, i.column());
    }
    return s;
}

void DivisionEditorWindow::showGridPopup(const QPoint& pos)
{
    const ColumnValues::Selection s = columnSelection();
    const QPoint at = DataGrid1->viewport()->mapToGlobal(pos);
    if (s.first >= 0) {
        if (s.first != s.last)
            return;
        mnuOP->menuAction()->setVisible(true);
        mnuOP->popup(at);
        return;
    }
    // The statistics panel follows the teacher under the pointer, so that opening it shows him.
    if (const Result<TeacherStats::Assignments> periods = TeacherStats::assignedPeriods(m_ctx.db, selectedText()))
        Frame2->setAssignments(periods.value());
    mnuBiaoJi->popup(at);
}

ColumnValues::TeacherWrite DivisionEditorWindow::teacherWrite()
{
    // The same clean-up as a change through the picker, asking before lessons leave the timetables.
    return [this](int column, const QVector<DivisionTable::CellText>& cells) {
        DivisionTable table(m_ctx.db, m_ctx.state);
        return table.setCells(column, cells, [this](const QString& q) { return m_ctx.dialogs.askYesNo(q); });
    };
}

void DivisionEditorWindow::afterColumnOperation(const Status& status)
{
    m_model->reload();
    applyWidths();
    if (!status)
        showRefusal(status.error());
}

void DivisionEditorWindow::mnuAllK_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier)
                             .emptyColumn(columnSelection(), isLocked(), teacherWrite()));
}

void DivisionEditorWindow::mnuALL0_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier).zeroColumn(columnSelection(), isLocked()));
}

void DivisionEditorWindow::mnuValue_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier)
                             .setRange(columnSelection(), isLocked(), teacherWrite()));
}

void DivisionEditorWindow::mnuCOPYL_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier).copyColumn(columnSelection()));
}

void DivisionEditorWindow::mnuShang_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier).copyRows(columnSelection()));
}

void DivisionEditorWindow::mnuAlllie_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier)
                             .pasteAll(columnSelection(), isLocked(), teacherWrite()));
}

void DivisionEditorWindow::mnuSomeHang_Click()
{
    afterColumnOperation(ColumnValues(m_ctx.db, m_ctx.state, m_ctx.dialogs, &m_ctx.notifier)
                             .pasteFromRow(columnSelection(), isLocked(), teacherWrite()));
}

// ---- marks, statistics, totals, guide ----

QString DivisionEditorWindow::selectedText() const
{
    const QModelIndex current = DataGrid1->currentIndex();
    return current.isValid() ? m_model->text(current.row(), current.column()) : QString();
}

void DivisionEditorWindow::mnuBji_Click()
{
    const Status marked = m_marks.mark(m_ctx.db, selectedText());
    DataGrid1->viewport()->update();
    if (!marked)
        showRefusal(marked.error());
}

void DivisionEditorWindow::mnuHidbj_Click()
{
    m_marks.clear();
    DataGrid1->viewport()->update();
}

void DivisionEditorWindow::mnuTjG_Click()
{
    const Result<TeacherStats::Assignments> stats = TeacherStats::assignments(m_ctx.db, selectedText());
    if (!stats) {
        showRefusal(stats.error());
        return;
    }
    Frame2->showAssignments(stats.value());
}

void DivisionEditorWindow::mnuHidetj_Click()
{
    Frame2->hide();
}

void DivisionEditorWindow::mnuZJS_Click()
{
    LstZJS->setVisible(!LstZJS->isVisible());
    LstZJS->clear();
    LstZJS->addItems(TeacherStats::weeklyTotals(m_ctx.state));
    LstZJS->setGeometry(DataGrid1->x(), 0, DataGrid1->width(), std::max(120, DataGrid1->y()));
    LstZJS->raise();
}

void DivisionEditorWindow::mnuTip_Click()
{
    for (const QString& box : TeacherStats::guide())
        m_ctx.dialogs.message(box);
}

// ---- display layout ----

void DivisionEditorWindow::mnuLieKuan1_Click()
{
    Combo3->hide();
    m_widths = DisplayLayout::changedWidths(m_widths, DisplayLayout::WidthStep);
    applyWidths();
}

void DivisionEditorWindow::mnuLieKuan2_Click()
{
    Combo3->hide();
    m_widths = DisplayLayout::changedWidths(m_widths, -DisplayLayout::WidthStep);
    applyWidths();
}

void DivisionEditorWindow::mnuLshow_Click()
{
    scrollGrid(-1, 0);
}

void DivisionEditorWindow::mnuRshow_Click()
{
    scrollGrid(1, 0);
}

void DivisionEditorWindow::mnuADDHg_Click()
{
    scrollGrid(0, -1);
}

void DivisionEditorWindow::mnuDelHg_Click()
{
    scrollGrid(0, 1);
}

// The scrolls work in both lock states; the lines move with a row scroll even at either end.
void DivisionEditorWindow::scrollGrid(int columns, int rows)
{
    Combo3->hide();
    const bool enabled = DataGrid1->isEnabled();
    DataGrid1->setEnabled(true);
    QScrollBar* bar = columns != 0 ? DataGrid1->horizontalScrollBar() : DataGrid1->verticalScrollBar();
    bar->setValue(bar->value() + columns + rows);
    if (rows != 0)
        m_lines->shiftAll(rows);
    DataGrid1->setEnabled(enabled);
}

void DivisionEditorWindow::mnuLYCang_Click()
{
    const Result<QPair<int, int>> range = DisplayLayout::hiddenRange(
        m_ctx.dialogs.input(u"输入要隐藏的起止列号：（1，2列不能隐藏，起止列号间用/符连接）"_s),
        static_cast<int>(m_widths.size()));
    if (!range) {
        showRefusal(range.error());
        return;
    }
    for (int c = range->first; c <= range->second; ++c)
        m_widths[c] = 0;
    applyWidths();
}

void DivisionEditorWindow::mnuShowAll_Click()
{
    m_widths = DisplayLayout::restoredWidths(m_widths);
    applyWidths();
}

void DivisionEditorWindow::mnuH_Click()
{
    const DisplayLayout::HeightFit fit =
        DisplayLayout::fitHeight(height() * Twips, Text1->height() * Twips, DataGrid1->y() * Twips);
    DataGrid1->setFixedHeight(fit.gridHeight / Twips);
    layout()->activate();
    returnToolbox(0);
}
