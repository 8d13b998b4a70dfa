/*
 * Holds the plan window's four table models (plan, replies, process, exclusions), each built on
 * the shared database and change notifier and shown in a grid the layout creates. The constructor
 * runs in a fixed order: it builds the layout, sets the models, wires the menus, selection
 * tracking and shell handlers, creates the feature helpers, does the first read and only then
 * listens to the notifier. Grid selections are kept as row ids in the order the clerk picked them,
 * and are restored by id across every model reset. Changes reported by the notifier re-read the
 * affected grids unless that grid's own model made them. Save and close first commit any cell
 * still being typed.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "choicetables/exclusionstorage.h"
#include "choicetables/planlayout.h"
#include "choicetables/replystorage.h"
#include "choicetables/requirementstorage.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "selection/replytablemodel.h"
#include "unitplan/planediting.h"
#include "unitplan/plantablemodel.h"
#include "unitplan/ui/divisionimportactions.h"
#include "unitplan/ui/exclusionactions.h"
#include "unitplan/ui/choicetableactions.h"
#include "unitplan/ui/divisionframe.h"
#include "unitplan/ui/plangridactions.h"
#include "platform/pagesurface.h"
#include "unitplan/ui/planprinting.h"
#include "unitplan/ui/planwindowlayout.h"
#include "unitplan/ui/requirementactions.h"
#include "unitplan/ui/roomplanning.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// A grid's rows selected whole, as ids, kept in the order the clerk selected them: Qt keeps the
// selection itself but not its order, which the deletion and the prints follow.
void trackSelection(QTableView* grid, const std::function<qint64(int)>& idOf, QList<qint64>& order)
{
    // On each selection change, the ids of the whole rows now selected are gathered. Ids no longer
    // selected are dropped from the order, and new ones are appended. For example, with order [7,
    // 3], adding rows 5 and 2 in one change keeps 7 and 3 and then appends row 2's id followed by
    // row 5's id.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, grid, [grid, idOf, &order] {
        QItemSelectionModel* selection = grid->selectionModel();
        const int columns = grid->model()->columnCount();
        QList<qint64> now;
        for (const QModelIndex& index : selection->selectedRows())
            now << idOf(index.row());
        // A model without columns cannot hold a whole-row selection, so whatever was gathered is
        // dropped and the kept order empties.
        if (columns == 0)
            now.clear();
        order.erase(std::remove_if(order.begin(), order.end(), [&](qint64 id) { return !now.contains(id); }),
                    order.end());
        QList<int> added;
        for (const QModelIndex& index : selection->selectedRows())
            if (!order.contains(idOf(index.row())))
                added << index.row();
        // Rows that join in a single change, such as a shift-click range, have no order among
        // themselves, so they are appended top to bottom.
        std::sort(added.begin(), added.end());
        for (int row : added)
            order << idOf(row);
    });
}

// Maps ids back to current rows in the ids' own order, skipping any id whose row is gone (a
// negative row).
QList<int> rowsOf(const QList<qint64>& ids, const std::function<int(qint64)>& rowOf)
{
    QList<int> rows;
    for (qint64 id : ids)
        if (const int row = rowOf(id); row >= 0)
            rows << row;
    return rows;
}

// Adds each row, first to last column, to the existing selection without clearing it. The tracking
// handler then appends the rows to the kept order. With no columns there is no valid cell, so
// nothing is selected.
void selectRows(QTableView* grid, const QList<int>& rows)
{
    QItemSelectionModel* selection = grid->selectionModel();
    const int last = grid->model()->columnCount() - 1;
    if (last < 0)
        return;
    for (int row : rows)
        selection->select(QItemSelection(grid->model()->index(row, 0), grid->model()->index(row, last)),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The typed text of an open cell editor reaches the model before the grids are read again. The
// editor's delegate says so on the signals the grid itself listens to, as Return would.
void commitOpenEditor(QTableView* grid)
{
    // Only a cell under the cursor that has both an editor and a delegate has typed text to hand
    // over; otherwise there is nothing to do.
    const QModelIndex cell = grid->currentIndex();
    QWidget* editor = cell.isValid() ? grid->indexWidget(cell) : nullptr;
    QAbstractItemDelegate* delegate = cell.isValid() ? grid->itemDelegateForIndex(cell) : nullptr;
    if (!editor || !delegate)
        return;
    // Commit comes before close so the text is stored before the editor is released.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Seven paragraphs, two of them built from adjacent literals; guideText joins them.
const QStringList kGuide{
    u"      本表是特别针对除语文 数学 英语 公共课程外的选修课程的。分层设计模式为:[M选N]；M 和 N 值因课改政策不用而不同，"
    u"有些地区M=7,有些地区M=6,但基本上 N=3；"_s,
    u"     “单元描述”的编写是重点。双击单元格（或选中后直接键入）编辑单元描述内容，以/符将多个课程名串接起来，按回车键确认。/符个数=N；"_s,
    u"      单元描述最后一个/符后的课程名 必须将原课程名更改为走动（或称走班）上课的标识名 例如 “物理” 改为 “物走”，"
    u"“化学”改为“化走”；此标识名也必须和本排课系统内进行开班设课输入时的名称相符。"_s,
    u"     “行政班名”、“学生数”、“授课教室”等列内容同样在单元格内双击（或选中后直接键入）编辑，按回车键确认。"_s,
    u"     操作【添加行】菜单每次添加一行，对应于一个分层教学单元的教学安排。操作【删除行】菜单每次删除一行"_s,
    u"     操作【编辑】菜单的【单元计划表 行上移】每次将当前行向上移动一行，【单元计划表 行下移】每次将当前行向下移动一行。"_s,
    u"     完成任课设置后须用【保存】对全表内容进行核查和保存。"_s,
};

} // namespace

// Separates the paragraphs by a blank line (two CRLFs) after the "提示：" line and ends with one
// CRLF.
QString UnitPlanWindow::guideText()
{
    return u"提示：\r\n"_s + kGuide.join(u"\r\n\r\n"_s) + u"\r\n"_s;
}

UnitPlanWindow::UnitPlanWindow(AppContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_plan(std::make_unique<PlanTableModel>(ctx.db, &ctx.notifier))
    , m_replies(std::make_unique<ReplyTableModel>(ctx.db, &ctx.notifier))
    , m_process(std::make_unique<RowTableModel>(UnitPlanStorage::processRows(ctx.db, &ctx.notifier)))
    , m_exclusions(std::make_unique<RowTableModel>(ExclusionStorage::gridRows(ctx.db, &ctx.notifier)))
{
    setObjectName(u"FrmPLAN"_s);
    setWindowTitle(u"输入--走班单元教学计划"_s);
    // The layout creates the grids in m_controls, so it must be built before any model is set on
    // them.
    m_layout = std::make_unique<PlanWindowLayout>(*this, m_controls);
    m_layout->build();
    m_controls.planGrid->setModel(m_plan.get());
    m_controls.choiceGrid->setModel(m_replies.get());
    m_controls.processGrid->setModel(m_process.get());
    m_controls.exclusionGrid->setModel(m_exclusions.get());
    buildMenus();
    // A grid's selection model exists only after setModel, and the selection handlers connect to
    // it, so this call follows the models.
    keepSelections();
    connectShell();

    // Feature groups: each connects its own controls and enables them.
    new PlanGridActions(*this);
    new DivisionImportActions(*this);
    new ExclusionActions(*this);
    new ChoiceTableActions(*this);
    new RoomPlanning(*this);
    m_printing = new PlanPrinting(*this);
    new DivisionFrame(*this);
    new RequirementActions(*this);

    // The first read comes after every connection, so any reset it causes already passes through
    // the selection and width handlers.
    load();
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &UnitPlanWindow::dataChanged);
}

UnitPlanWindow::~UnitPlanWindow() = default;

void UnitPlanWindow::buildMenus()
{
    m_layout->buildMenus();
    connect(m_controls.guide, &QAction::triggered, this, &UnitPlanWindow::showGuide);
    connect(m_controls.close, &QAction::triggered, this, &QWidget::close);
}

void UnitPlanWindow::connectShell()
{
    PlanWindowControls& c = m_controls;
    // The shell enables only its own buttons and actions; each feature group enables its own.
    for (QPushButton* own : {c.save, c.widenPlan, c.lengthenPlan, c.lengthenLists})
        own->setEnabled(true);
    connect(c.save, &QPushButton::clicked, this, &UnitPlanWindow::save);
    connect(c.widenPlan, &QPushButton::clicked, this, [this] { m_layout->toggleWidePlan(); });
    connect(c.lengthenPlan, &QPushButton::clicked, this, [this] { m_layout->toggleLongPlan(); });
    connect(c.lengthenLists, &QPushButton::clicked, this, [this] { m_layout->toggleLongLists(); });
    for (QAction* own : {c.boundaryLeft, c.boundaryRight, c.divisionFrameLeft, c.divisionFrameRight, c.guide, c.close})
        own->setEnabled(true);
    connect(c.boundaryLeft, &QAction::triggered, this, [this] { m_layout->moveBoundary(-1); });
    connect(c.boundaryRight, &QAction::triggered, this, [this] { m_layout->moveBoundary(1); });
    connect(c.divisionFrameLeft, &QAction::triggered, this, [this] { m_layout->moveDivisionFrame(-1); });
    connect(c.divisionFrameRight, &QAction::triggered, this, [this] { m_layout->moveDivisionFrame(1); });
    // The plan grid's viewport is watched for resizes, which refit the name column, and for right
    // presses, which show the cell text.
    c.planGrid->viewport()->installEventFilter(this);
    // A press lands on the list's viewport, not on the list.
    c.nameList->viewport()->installEventFilter(this);
    // A model's failed write reaches the clerk as a message instead of being silently lost.
    connect(m_plan.get(), &RowTableModel::writeFailed, this, [this](const QString& m) { m_ctx.dialogs.message(m); });
    connect(m_replies.get(), &ReplyTableModel::writeFailed, this, [this](const QString& m) { m_ctx.dialogs.message(m); });
    connect(m_process.get(), &RowTableModel::writeFailed, this, [this](const QString& m) { m_ctx.dialogs.message(m); });
    connect(m_exclusions.get(), &RowTableModel::writeFailed, this, [this](const QString& m) { m_ctx.dialogs.message(m); });
}

void UnitPlanWindow::keepSelections()
{
    trackSelection(m_controls.planGrid, [this](int row) { return m_plan->rowId(row); }, m_planSelection);
    trackSelection(
        m_controls.choiceGrid, [this](int row) { return m_replies->rowId(row); }, m_choiceSelection);
    // A re-read (a sort, a write of this or another window) keeps the rows selected and the cursor's row.
    connect(m_plan.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Before a reset the rows are still there, so ids, the cursor's row id and its column are
        // saved now.
        m_keptPlanSelection = m_planSelection;
        m_keptPlanCurrent = m_plan->rowId(currentPlanRow());
        m_keptPlanColumn = currentPlanColumn();
    });
    connect(m_plan.get(), &QAbstractItemModel::modelReset, this, [this] {
        // Kept rows are selected one at a time in the kept order. Selecting them together would
        // let the handler reorder them by row: kept ids [9, 4] sitting at rows 2 and 0 would come
        // back as 4, 9. The explicit append skips ids already added.
        m_planSelection.clear();
        const QList<int> rows = rowsOf(m_keptPlanSelection, [this](qint64 id) { return m_plan->rowOfId(id); });
        // The cursor returns only if its row still exists; a missing column falls back to 0.
        // NoUpdate moves the cursor without touching the selection.
        if (const int current = m_plan->rowOfId(m_keptPlanCurrent); current >= 0)
            m_controls.planGrid->selectionModel()->setCurrentIndex(
                m_plan->index(current, std::max(0, m_keptPlanColumn)), QItemSelectionModel::NoUpdate);
        for (int row : rows) {
            selectRows(m_controls.planGrid, {row});
            if (!m_planSelection.contains(m_plan->rowId(row)))
                m_planSelection << m_plan->rowId(row);
        }
    });
    connect(m_replies.get(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_keptChoiceSelection = m_choiceSelection; });
    connect(m_replies.get(), &QAbstractItemModel::modelReset, this, [this] {
        // A student number is read whole or not at all.
        PlanWindowLayout::widenToTexts(m_controls.choiceGrid, static_cast<int>(m_replies->fields().indexOf(u"学号"_s)));
        m_choiceSelection.clear();
        for (qint64 id : m_keptChoiceSelection)
            if (const int row = m_replies->rowOfId(id); row >= 0) {
                selectRows(m_controls.choiceGrid, {row});
                if (!m_choiceSelection.contains(id))
                    m_choiceSelection << id;
            }
    });
}

void UnitPlanWindow::load()
{
    // The same capacity text fills both the capacity box and the division frame's box.
    const QString capacity = PlanEditing::numberText(m_ctx.state.ClassCapacity);
    m_controls.capacityBox->setText(capacity);
    m_controls.divisionCapacity->setText(capacity);

    // A table that cannot be read is shown empty and named, so an empty grid is never taken for
    // an empty table.
    QStringList unread;
    // Collects each failed read as "table：error" so a single message can name them all.
    const auto read = [&](const Status& s, const QString& table) {
        if (!s)
            unread << table + u"："_s + s.error();
    };
    read(m_plan->reload(), Tables::UnitPlan);
    read(m_replies->reload(), Tables::Replies);
    read(m_process->reload(), Tables::DivisionProcess);
    read(m_exclusions->reload(), Tables::Exclusions);
    const Result<QStringList> requirements = RequirementStorage(m_ctx.db).courses();
    if (requirements) {
        QStringList lines = requirements.value();
        // Empty requirement lines are dropped before the list is filled.
        lines.removeAll(QString());
        showRequirementLines(lines);
    } else {
        unread << Tables::Requirements + u"："_s + requirements.error();
    }
    m_layout->setPlanColumnWidths(true);
    showCounts();
    // One message lists every table that could not be read.
    if (!unread.isEmpty())
        m_ctx.dialogs.message(u"以下数据表无法读取，窗口内显示为空：\n"_s + unread.join(u'\n'));
}

void UnitPlanWindow::showCounts()
{
    // A count that cannot be read is shown as 0.
    const Result<int> replies = ReplyStorage(m_ctx.db).count();
    m_controls.replyCountLabel->setText(PlanEditing::studentsCaption(replies ? replies.value() : 0));
    const Result<qint64> total = UnitPlanStorage(m_ctx.db).studentTotal();
    m_controls.planTotalLabel->setText(PlanEditing::studentsCaption(total ? total.value() : 0));
}

void UnitPlanWindow::dataChanged(const DataChange& change)
{
    // A grid that cannot be read again keeps what it showed, and the clerk is told why.
    if (change.touches(Tables::UnitPlan) && change.origin != m_plan.get())
        m_ctx.dialogs.messageIfFailed(m_plan->reload());
    if (change.touches(Tables::Replies) && change.origin != m_replies.get())
        m_ctx.dialogs.messageIfFailed(m_replies->reload());
    if (change.touches(Tables::DivisionProcess) && change.origin != m_process.get())
        m_ctx.dialogs.messageIfFailed(m_process->reload());
    if (change.touches(Tables::Exclusions) && change.origin != m_exclusions.get())
        m_ctx.dialogs.messageIfFailed(m_exclusions->reload());
    // The counts beside the grids follow their tables, whoever wrote them.
    if (change.touches(Tables::UnitPlan) || change.touches(Tables::Replies))
        showCounts();
    // If the requirement lines cannot be read, the list keeps the lines it showed.
    if (change.touches(Tables::Requirements)) {
        const Result<QStringList> requirements = RequirementStorage(m_ctx.db).courses();
        if (requirements) {
            QStringList lines = requirements.value();
            lines.removeAll(QString());
            showRequirementLines(lines);
        }
    }
}

void UnitPlanWindow::save()
{
    // Open editors are committed first so the re-reads below see the typed text.
    for (QTableView* grid : {m_controls.exclusionGrid, m_controls.choiceGrid, m_controls.planGrid})
        commitOpenEditor(grid);
    QStringList unread;
    const auto read = [&](const Status& s, const QString& table) {
        if (!s)
            unread << table + u"："_s + s.error();
    };
    // Only exclusions, replies and the plan are read again here; the process grid is not. The
    // plan's order is cleared before its reload.
    read(m_exclusions->reload(), Tables::Exclusions);
    read(m_replies->reload(), Tables::Replies);
    m_plan->clearOrder();
    read(m_plan->reload(), Tables::UnitPlan);
    if (!unread.isEmpty())
        m_ctx.dialogs.message(u"以下数据表无法重新读取：\n"_s + unread.join(u'\n'));
}

// Every edit of the three grids is stored as it is made; only a cell still being typed is not, and
// closing writes it. A question saying that recent changes would be lost would not be true.
void UnitPlanWindow::closeEvent(QCloseEvent* event)
{
    for (QTableView* grid : {m_controls.exclusionGrid, m_controls.choiceGrid, m_controls.planGrid})
        commitOpenEditor(grid);
    event->accept();
}

bool UnitPlanWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's own size: the grid's resize reaches a filter before its viewport is resized.
    if (watched == m_controls.planGrid->viewport() && event->type() == QEvent::Resize)
        m_layout->fitNameColumn();
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (watched == m_controls.planGrid->viewport() && press->button() == Qt::RightButton) {
            // The filter runs before the grid handles the press, so the message shows the cell
            // that was current before the click. Returning false still lets the grid process the
            // press.
            showCellText();
            return false;
        }
        if (watched == m_controls.nameList->viewport() && press->button() == Qt::RightButton) {
            m_controls.nameList->hide();
            // Hiding the name list consumes the press, so the list does not act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UnitPlanWindow::showCellText()
{
    const QModelIndex current = m_controls.planGrid->currentIndex();
    // With no cell cursor there is no text to show.
    if (!current.isValid())
        return;
    m_ctx.dialogs.message(current.data().toString());
}

void UnitPlanWindow::showGuide()
{
    m_ctx.dialogs.message(guideText());
}

QList<int> UnitPlanWindow::selectedPlanRows() const
{
    // Rows whose ids no longer exist are skipped, so the result can be shorter than the kept
    // selection.
    return rowsOf(m_planSelection, [this](qint64 id) { return m_plan->rowOfId(id); });
}

void UnitPlanWindow::addToPlanSelection(const QList<int>& rows)
{
    selectRows(m_controls.planGrid, rows);
}

int UnitPlanWindow::currentPlanRow() const
{
    const QModelIndex current = m_controls.planGrid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int UnitPlanWindow::currentPlanColumn() const
{
    const QModelIndex current = m_controls.planGrid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void UnitPlanWindow::setCurrentPlanRow(int row)
{
    // The cursor keeps its column, or column 0 if there was none. A row outside the grid clears
    // the cursor instead.
    const int column = std::max(0, currentPlanColumn());
    if (row < 0 || row >= m_plan->rowCount()) {
        m_controls.planGrid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_plan->index(row, column);
    // NoUpdate leaves the selection as it is; the grid then scrolls the row into view.
    m_controls.planGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_controls.planGrid->scrollTo(index);
}

QList<int> UnitPlanWindow::selectedChoiceRows() const
{
    return rowsOf(m_choiceSelection, [this](qint64 id) { return m_replies->rowOfId(id); });
}

void UnitPlanWindow::addToChoiceSelection(const QList<int>& rows)
{
    selectRows(m_controls.choiceGrid, rows);
}

QStringList UnitPlanWindow::requirementLines() const
{
    QStringList lines;
    // Reads the texts back from the list widget, so they reflect what is shown rather than what
    // was stored.
    for (int i = 0; i < m_controls.requirementList->count(); ++i)
        lines << m_controls.requirementList->item(i)->text();
    return lines;
}

void UnitPlanWindow::showRequirementLines(const QStringList& lines)
{
    m_controls.requirementList->clear();
    m_controls.requirementList->addItems(lines);
}

PlanWindowLayout& UnitPlanWindow::layout()
{
    return *m_layout;
}

void UnitPlanWindow::setPrinter(std::unique_ptr<Printer> printer)
{
    // Forwards to the printing helper, which decides whether the print buttons are enabled.
    m_printing->setPrinter(std::move(printer));
}
