/*
 * Builds the whole-school scheduling window around a WholeSchoolBoard: a menu bar, a strip of
 * clickable unit labels for the current row, the WholeSchoolGridWidget grid, and a hidden pair of
 * reference tables under a vertical splitter. Grid signals, label presses (caught by eventFilter),
 * keys and menu actions each call into the board. The window then redraws through refreshView,
 * which rebuilds the labels and repaints the grid viewport. Saves and clears also reload the
 * reference tables through refreshReference. Change notices go to dataChanged, which either
 * repaints or reloads. A row with unsaved placements gates row switching, plan replacement and
 * closing.
 */
#include "scheduling/ui/wholeschoolboardwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/classtimetablemodel.h"
#include "scheduling/divisionfit.h"
#include "scheduling/ui/conflictnotes.h"
#include "scheduling/ui/wholeschoolgridwidget.h"
#include "widgets/namedaction.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Least width in pixels of a unit label; layOutUnits widens each label to the widest caption plus
// 14, but never below this.
constexpr int kUnitMinimumWidth = 100;

// Text of the 操作指引 message, its paragraphs joined by CR-LF pairs so that a blank line separates
// each tip.
QString helpText()
{
    const QString br = u"\r\n"_s;
    return u"提示："_s + br
        + u"     点击班级名则排课区所在行显示红色水平线标示当前班级，点击排课单元则显示垂直辅助线提示当前节次，当前班级的待排课程单元显示在窗口上部。"_s
        + br + br + u"     鼠标停放在班级名上，则显示该班总节数。"_s + br + br
        + u"     击选上方待排单元（或点击当前班内的任一节已排课），则可排课单元区内列示该教师能排课不能排课的不同颜色的单元："_s
        + br
        + u"     淡红色表示----该节在有关班级已排 故不能排课，绿色表示----此门课本班（红线行）已排的节次，紫红色表示----待排课受条件限制不能排的节次。不变色则表示可排。 "_s
        + br + br
        + u"排课方法：选定当前班级后，点击待排课标后（变绿），在可排课单元内（班级所在的红线行内没有变色的 单元）鼠标右击可获得排课。撤销排课：鼠标右键点击已排课标即可撤消此节课。"_s
        + br + br + u"点击参考课表，可在排课需要时隐藏或者显示全校班级和教师课表参考。"_s + br + br
        + u"点击“保存”，则保存当前全校排课操作方案到记录中。一旦对当前班级进行了排课操作，则须保存后才能切换到其他班级。点击“清除”则清除当前班级的已排课表。"_s
        + br + br + u"点击“刷新显示”，则将当前保存的全校排课方案显示到排课表。"_s + br + br
        + u"点击“左移”“右移”“上移”“下移”等菜单，可移动整体移动排课单元区 以方便观察和排课。"_s;
}

// Turns a colour packed with red in the low byte, green in the next and blue in bits 16 to 23 into
// a label style sheet; for example 0x0000FF gives rgb(255, 0, 0).
QString colourSheet(quint32 bgr)
{
    return u"QLabel { border: 1px solid gray; background-color: rgb(%1, %2, %3); }"_s.arg(bgr & 0xFF)
        .arg((bgr >> 8) & 0xFF)
        .arg((bgr >> 16) & 0xFF);
}

} // namespace

// m_board takes the context's database, shared state and notifier; the window only shows the board
// and forwards user actions to it.
WholeSchoolBoardWindow::WholeSchoolBoardWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_board(ctx.db, ctx.state, &ctx.notifier)
{
    setObjectName(u"FrmAllPK"_s);
    setWindowTitle(u"全校模式排课-----全校模式最方便于用来排连堂课、统一课及多班均匀性或关联性强的课程。自动排课则建议到【班级模式】下进行可获更高品质的自动课表。"_s);
    // Strong focus lets keyPressEvent receive the C, S, E, D and F commands; the grid below takes
    // no focus, so those keys reach this window.
    setFocusPolicy(Qt::StrongFocus);
    resize(1300, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    m_unitArea = new QWidget(this);
    m_unitLayout = new QGridLayout(m_unitArea);
    m_unitLayout->setContentsMargins(0, 0, 0, 0);
    m_unitLayout->setSpacing(2);
    // The labels' lines follow the window's width (layOutUnits), never the other way round: an
    // explicit minimum keeps the labels laid out for a wider window from holding it wide.
    m_unitArea->setMinimumWidth(1);
    layout->addWidget(m_unitArea);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_grid = new WholeSchoolGridWidget(m_board, ctx.state, split);
    m_grid->setFocusPolicy(Qt::NoFocus);
    auto* reference = new QWidget(split);
    auto* refLayout = new QHBoxLayout(reference);
    refLayout->setContentsMargins(0, 0, 0, 0);
    m_classTable = new QTableView(reference);
    m_classTable->setObjectName(u"DataGrid1"_s);
    // Both models are parented to the window rather than to the tables, and only refreshReference
    // fills them.
    m_classModel = new ClassTimetableModel(this);
    m_classTable->setModel(m_classModel);
    m_teacherTable = new QTableView(reference);
    m_teacherTable->setObjectName(u"DataGrid2"_s);
    m_teacherModel = new ClassTimetableModel(this);
    m_teacherTable->setModel(m_teacherModel);
    refLayout->addWidget(m_classTable);
    refLayout->addWidget(m_teacherTable);
    // The reference pair starts hidden; showReferenceGrids toggles this container, reaching it
    // through m_classTable's parent.
    reference->hide();
    split->addWidget(m_grid);
    split->addWidget(reference);
    // Stretch 1 gives the splitter all spare height, so the unit strip keeps only the height its
    // lines need.
    layout->addWidget(split, 1);

    connect(m_grid, &WholeSchoolGridWidget::cellPressed, this, &WholeSchoolBoardWindow::cellPressed);
    connect(m_grid, &WholeSchoolGridWidget::rowHeaderClicked, this, &WholeSchoolBoardWindow::selectRow);
    connect(m_grid, &WholeSchoolGridWidget::columnHeaderPressed, this, &WholeSchoolBoardWindow::slotHeaderPressed);
    // Data changes from elsewhere arrive here; dataChanged returns early for those whose origin is
    // this window's board.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &WholeSchoolBoardWindow::dataChanged);
    // A row not saved belongs to a plan that is gone once a one-key tool replaced it; the change
    // notice that follows loads the new plan.
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, [this] {
        if (!m_board.hasUnsaved())
            return;
        m_ctx.dialogs.message(u"排课方案已整体替换（一键清空或一键恢复），"_s + m_board.rowName(m_board.currentRow())
                              + u" 未保存的排课已放弃。"_s);
        // Discarding first means that a reloading change notice finds nothing unsaved and calls
        // loadBoard rather than followDivision.
        m_board.discardRow();
    });
    // The first load runs only after the grid, tables and menu actions exist, since showLoaded
    // touches all of them.
    loadBoard();
}

// m_tip and m_firstNull are kept as members because showLoaded unchecks them on every load and the
// toggle slots read their check state.
void WholeSchoolBoardWindow::buildMenus(QMenuBar* bar)
{
    // Vertical moves scroll by two row pitches per click and sideways moves by one step; the sign
    // picks the direction.
    addNamedAction(bar, u"  上移"_s, u"mnuUP"_s, [this] { m_grid->moveRows(2); });
    addNamedAction(bar, u"  下移"_s, u"mnuDOWN"_s, [this] { m_grid->moveRows(-2); });
    addNamedAction(bar, u"  左移"_s, u"mnuL"_s, [this] { m_grid->moveSideways(1); });
    addNamedAction(bar, u"  右移"_s, u"mnuR"_s, [this] { m_grid->moveSideways(-1); });

    QMenu* reference = bar->addMenu(u"参考"_s);
    reference->menuAction()->setObjectName(u"mnukao"_s);
    addNamedAction(reference, u"  排课条件"_s, u"mnuTJ"_s, [this] { emit windowRequested(WindowKind::Conditions); })
        ->setShortcut(QKeySequence(u"Ctrl+T"_s));
    QMenu* tables = reference->addMenu(u"  课表"_s);
    tables->menuAction()->setObjectName(u"mnuCK"_s);
    addNamedAction(tables, u"显示"_s, u"mnuShow"_s, [this] { showReferenceGrids(true); })
        ->setShortcut(QKeySequence(u"Ctrl+Q"_s));
    addNamedAction(tables, u"隐藏"_s, u"mnuHide"_s, [this] { showReferenceGrids(false); })
        ->setShortcut(QKeySequence(u"Ctrl+W"_s));

    addNamedAction(bar, u"  保存(&S)"_s, u"mnuSave"_s, this, &WholeSchoolBoardWindow::saveCurrentRow);

    QMenu* show = bar->addMenu(u"  显示"_s);
    show->menuAction()->setObjectName(u"mnuXain"_s);
    addNamedAction(show, u"同步上课组"_s, u"mnuSameTime"_s, this, &WholeSchoolBoardWindow::showSyncGroups);
    show->addSeparator();
    addNamedAction(show, u"刷新"_s, u"mnuResh"_s, this, &WholeSchoolBoardWindow::refreshBoard);
    m_tip = addNamedAction(show, u"保存后提示"_s, u"mnuTip"_s, this, &WholeSchoolBoardWindow::toggleSaveNotice);
    m_tip->setCheckable(true);
    m_firstNull = addNamedAction(show, u"首节号为空"_s, u"mnuFNull"_s, this, &WholeSchoolBoardWindow::toggleFirstPeriodBlank);
    m_firstNull->setCheckable(true);
    QMenu* legend = show->addMenu(u"色块提示"_s);
    legend->menuAction()->setObjectName(u"mnuColorTs"_s);
    // These legend entries have no handlers; they only list what each cell colour means.
    for (const QString& line : {u"大红：受设定排课条件所限不能排当前课的节次"_s, u"浅红：当前教师跨班跨级已排课的节次"_s,
                                u"绿色：当前焦点拟排课程"_s, u"黄色：全校关联课程均衡性提示"_s})
        legend->addAction(line);
    // Menu twins of the key commands: each captures its Qt key and calls keyCommand, the same path
    // keyPressEvent takes.
    const struct {
        const char16_t* caption;
        const char16_t* name;
        int key;
    } keys[] = {{u"快捷键：Ctrl+E 黄色显示当前课程的全校均衡性", u"mnuKJ1", Qt::Key_E},
                {u"快捷键：Ctrl+S 保存", u"mnukj2", Qt::Key_S},
                {u"快捷键：Ctrl+D 上一个班级", u"mnukj3", Qt::Key_D},
                {u"快捷键：Ctrl+F 下一个班级", u"mnukj4", Qt::Key_F}};
    for (const auto& k : keys) {
        const int key = k.key;
        addNamedAction(show, QString::fromUtf16(k.caption), QString::fromUtf16(k.name), [this, key] { keyCommand(key); });
    }
    addNamedAction(show, u"全校分色(C)"_s, u"mnuAllco"_s, this, &WholeSchoolBoardWindow::toggleSchoolColours);

    QMenu* clear = bar->addMenu(u"  清除"_s);
    clear->menuAction()->setObjectName(u"mnuDel"_s);
    addNamedAction(clear, u"全校各班"_s, u"mnuDelAll"_s, this, &WholeSchoolBoardWindow::clearWholeSchool);
    addNamedAction(clear, u"当前班级"_s, u"mnuDelBj"_s, this, &WholeSchoolBoardWindow::clearCurrentRow);
    addNamedAction(clear, u"指定节"_s, u"mnuJie"_s, this, &WholeSchoolBoardWindow::clearMarkedSlot);

    addBatchMenus(bar);
    addNamedAction(bar, u"  操作指引"_s, u"mnuHelp"_s, this, &WholeSchoolBoardWindow::showGuide);
    addNamedAction(bar, u"返回"_s, u"mnuexit"_s, this, &WholeSchoolBoardWindow::closeBoard);
}

// Loads the board from its store and shows the outcome with its messages.
void WholeSchoolBoardWindow::loadBoard()
{
    showLoaded(m_board.load());
}

// Every load starts with both menu checks off and the grid numbering its first slot, whatever they
// were before.
void WholeSchoolBoardWindow::showLoaded(const WholeSchoolBoard::LoadOutcome& outcome)
{
    m_tip->setChecked(false);
    m_firstNull->setChecked(false);
    m_grid->setFirstUnnumbered(false);
    m_grid->relayout();
    // m_mostUnits must be set before showUnits, which creates that many labels so the strip keeps
    // one height across rows.
    m_mostUnits = m_board.mostUnits();
    showUnits();
    refreshReference();
    // The stop message, if any, is shown before the notes, and each note gets its own message.
    if (!outcome.stop.isEmpty())
        m_ctx.dialogs.message(outcome.stop);
    for (const QString& note : outcome.notes)
        m_ctx.dialogs.message(note);
}

// Common redraw after any board change: the labels are rebuilt and the whole grid viewport is
// scheduled for repaint.
void WholeSchoolBoardWindow::refreshView()
{
    showUnits();
    m_grid->viewport()->update();
}

// A failed query leaves that table showing its previous rows; no error is shown.
void WholeSchoolBoardWindow::refreshReference()
{
    if (const Result<RowSet> rows = m_board.classRows(); rows)
        m_classModel->setRows(*rows);
    if (const Result<RowSet> rows = m_board.teacherRows(); rows)
        m_teacherModel->setRows(*rows);
}

void WholeSchoolBoardWindow::showUnits()
{
    const QVector<CourseLabel>& units = m_board.units();
    // Labels for the most units of any row, each keeping its room while hidden: the grid below
    // stays where it is whichever row is chosen, or none.
    while (m_unitLabels.size() < std::max<qsizetype>(units.size(), m_mostUnits)) {
        const int n = int(m_unitLabels.size());
        auto* label = new QLabel(m_unitArea);
        label->setObjectName(u"LK"_s + QString::number(n + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(colourSheet(m_ctx.state.ColorFree));
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        // The window filters each label's events; eventFilter maps a pressed label back to its
        // index.
        label->installEventFilter(this);
        m_unitLabels << label;
    }
    // With no current row (-1), every label is hidden but still holds its place.
    const bool rowShown = m_board.currentRow() >= 0;
    for (int n = 0; n < m_unitLabels.size(); ++n) {
        QLabel* label = m_unitLabels[n];
        label->setVisible(rowShown && n < units.size());
        if (n >= units.size()) {
            label->setText(u"　"_s);   // a hidden label's room is a line of text, none wider
            continue;
        }
        label->setText(units[n].caption());
        // The board's selected unit takes the related colour, and every other label the free
        // colour.
        const bool chosen = n == m_board.selectedUnit();
        label->setStyleSheet(colourSheet(chosen ? m_ctx.state.ColorRelated : m_ctx.state.ColorFree));
    }
    // Captions may have changed width, so the lines are always redone here.
    layOutUnits(true);
}

void WholeSchoolBoardWindow::layOutUnits(bool captionsChanged)
{
    // Every caption whole, and as many units to a line as the window is wide: a class of 11
    // units at 12 fixed places a line had its last label cut at the window's edge.
    int widest = kUnitMinimumWidth;
    // Only labels that show a unit count toward the width; the rest hold a single full-width
    // space.
    for (int n = 0; n < m_board.units().size() && n < m_unitLabels.size(); ++n)
        widest = std::max(widest, m_unitLabels[n]->fontMetrics().horizontalAdvance(m_unitLabels[n]->text()) + 14);
    const int spacing = m_unitLayout->spacing();
    const int room = width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    // Example: at width 1300 with margins of 4, room is 1292; with spacing 2 and widest 100, (1292
    // + 2) / 102 gives 12 labels a line, and never fewer than 1.
    const int perLine = std::max(1, (room + spacing) / (widest + spacing));
    // A resize that changes neither the count per line nor the width re-adds nothing, so dragging
    // the window edge stays cheap.
    if (!captionsChanged && perLine == m_unitsPerLine && widest == m_unitWidth)
        return;
    m_unitsPerLine = perLine;
    m_unitWidth = widest;
    // Every label is taken out before re-adding, so no grid cell keeps a label from the old
    // arrangement.
    for (QLabel* label : m_unitLabels)
        m_unitLayout->removeWidget(label);
    for (int n = 0; n < m_unitLabels.size(); ++n) {
        m_unitLabels[n]->setMinimumWidth(widest);
        // Placement is row-major: label n goes to line n / perLine, place n % perLine; with 12 a
        // line, label 12 opens the second line.
        m_unitLayout->addWidget(m_unitLabels[n], n / perLine, n % perLine);
    }
}

// The check covers resize events that arrive before the constructor has created the label layout.
void WholeSchoolBoardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_unitLayout)
        layOutUnits(false);
}

// Only mouse presses on unit labels are consumed; all other events and watched objects pass to
// QWidget.
bool WholeSchoolBoardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        if (const qsizetype n = m_unitLabels.indexOf(qobject_cast<QLabel*>(watched)); n >= 0) {
            unitPressed(int(n), static_cast<QMouseEvent*>(event)->button());
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void WholeSchoolBoardWindow::selectRow(int row)
{
    // A row with unsaved placements keeps the user: its headers stay disabled until it is saved.
    if (m_board.headersLocked() && row != m_board.currentRow())
        return;
    // The previous row tells whether the selection really changed, so the missing-teacher warning
    // appears once per switch and not on re-clicking the same row.
    const int before = m_board.currentRow();
    // A false return from the board means nothing changed, so nothing is redrawn.
    if (!m_board.selectRow(row))
        return;
    refreshView();
    if (m_board.currentRow() != before)
        if (const QString missing = m_board.teacherMissing(); !missing.isEmpty())
            m_ctx.dialogs.message(missing);
}

// A right press passes false to chooseUnit and any other button passes true; the whole view is
// redrawn after.
void WholeSchoolBoardWindow::unitPressed(int unit, Qt::MouseButton button)
{
    m_board.chooseUnit(unit, button != Qt::RightButton);
    refreshView();
}

// The left button and every other button go to separate board handlers; the view is redrawn either
// way.
void WholeSchoolBoardWindow::cellPressed(int row, int column, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        m_board.leftClickCell(row, column);
    else
        m_board.rightClickCell(row, column);
    refreshView();
}

// A right press marks the column for clearMarkedSlot, and any other button clears the mark (-1);
// only the grid repaints, since the unit strip is unaffected.
void WholeSchoolBoardWindow::slotHeaderPressed(int column, Qt::MouseButton button)
{
    m_board.setMarkedColumn(button == Qt::RightButton ? column : -1);
    m_grid->viewport()->update();
}

// Modifiers are not checked, so both C and Ctrl+C reach keyCommand; other keys go to QWidget.
void WholeSchoolBoardWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_C:
    case Qt::Key_S:
    case Qt::Key_E:
    case Qt::Key_D:
    case Qt::Key_F:
        keyCommand(event->key());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// E only repaints the grid, by falling through to the update after the switch; every other case
// returns after its own redraw, or after none.
void WholeSchoolBoardWindow::keyCommand(int key)
{
    const int current = m_board.currentRow();
    const int last = m_board.rowCount() - 1;
    switch (key) {
    case Qt::Key_C:
        toggleSchoolColours();
        return;
    case Qt::Key_S:
        saveCurrentRow();
        return;
    case Qt::Key_E:
        m_board.highlightFocus();
        break;
    // D steps to the previous row and F to the next. With no row chosen, D picks row 0 and F the
    // last row: with 30 rows, F picks row 29. At either end, or while headers are locked, the step
    // does nothing.
    case Qt::Key_D:
        if (current < 0)
            selectRow(0);
        else if (current > 0 && !m_board.headersLocked())
            selectRow(current - 1);
        return;
    case Qt::Key_F:
        if (current < 0)
            selectRow(last);
        else if (current < last && !m_board.headersLocked())
            selectRow(current + 1);
        return;
    default:
        return;
    }
    m_grid->viewport()->update();
}

bool WholeSchoolBoardWindow::saveRow()
{
    // The row is read before the save so the notice names the row that was saved.
    const int row = m_board.currentRow();
    if (Status s = m_board.saveRow(); !s) {
        m_ctx.dialogs.message(s.error());
        return false;
    }
    // Only a successful save refreshes the reference tables.
    refreshReference();
    if (m_board.promptAfterSave())
        m_ctx.dialogs.message(u"已保存 "_s + m_board.rowName(row) + u" 班。"_s);
    return true;
}

void WholeSchoolBoardWindow::saveCurrentRow()
{
    // The result is not used here because saveRow has already shown any failure.
    saveRow();
    refreshView();
}

void WholeSchoolBoardWindow::clearWholeSchool()
{
    // An empty board asks nothing; otherwise two separate confirmations guard the whole-school
    // clear.
    if (m_board.rowCount() == 0)
        return;
    if (!m_ctx.dialogs.askYesNo(u"确定要清除 全校 的全部排课吗？请慎重！"_s))
        return;
    if (!m_ctx.dialogs.askYesNo(u"再确认一遍：确定要清除 全校 的全部排课吗？请慎重！"_s))
        return;
    // Any failure is shown, but the tables and view are refreshed either way.
    m_ctx.dialogs.messageIfFailed(m_board.clearAll());
    refreshReference();
    refreshView();
}

void WholeSchoolBoardWindow::clearCurrentRow()
{
    const int row = m_board.currentRow();
    if (row < 0) {
        m_ctx.dialogs.message(u"请先点击班级名，选定要清除排课的班级。"_s);
        return;
    }
    // Both questions come before anything is emptied, so No leaves the row as it was.
    if (!m_ctx.dialogs.askYesNo(u"确定要清除 "_s + m_board.rowName(row) + u" 的全部排课吗？"_s))
        return;
    if (!m_ctx.dialogs.askYesNo(
            u"将清除当前班的排课并删除数据库记录，确定吗？"_s))
        return;
    // The tables and view are refreshed even after a failed clear.
    if (Status s = m_board.clearRow(); !s)
        m_ctx.dialogs.message(s.error());
    refreshReference();
    refreshView();
}

void WholeSchoolBoardWindow::clearMarkedSlot()
{
    // The marked column comes from a right press on a slot header, and -1 means none is marked.
    const int column = m_board.markedColumn();
    if (column < 0) {
        m_ctx.dialogs.message(u"没有指定节次！指定方法：鼠标右击节首标签。"_s);
        return;
    }
    if (!m_ctx.dialogs.askYesNo(u"确任要清除"_s + m_board.columnCaption(column, m_grid->firstUnnumbered())
                                + u" 节 的各班已排课吗？"_s))
        return;
    // On success the board returns the names of the rows it saved; each name is announced only
    // while the save notice is on.
    const Result<QStringList> saved = m_board.clearColumn(column);
    if (!saved)
        m_ctx.dialogs.message(saved.error());
    else if (m_board.promptAfterSave())
        for (const QString& name : *saved)
            m_ctx.dialogs.message(u"已保存 "_s + name + u" 班。"_s);
    refreshReference();
    refreshView();
}

void WholeSchoolBoardWindow::refreshBoard()
{
    // On success each returned note is shown in turn; on failure only the error is shown.
    const Result<QStringList> notes = m_board.reloadTimetables();
    if (!notes)
        m_ctx.dialogs.message(notes.error());
    else
        for (const QString& note : *notes)
            m_ctx.dialogs.message(note);
    refreshView();
}

void WholeSchoolBoardWindow::toggleSchoolColours()
{
    m_board.toggleColouring();
    m_grid->viewport()->update();
}

void WholeSchoolBoardWindow::toggleSaveNotice()
{
    // Reads the checkable action after Qt has toggled it, so the board follows the menu's check.
    m_board.setPromptAfterSave(m_tip->isChecked());
}

void WholeSchoolBoardWindow::toggleFirstPeriodBlank()
{
    m_grid->setFirstUnnumbered(m_firstNull->isChecked());
}

void WholeSchoolBoardWindow::showReferenceGrids(bool shown)
{
    // Tables are refreshed before being shown; hiding them leaves their contents as they are.
    if (shown)
        refreshReference();
    m_classTable->parentWidget()->setVisible(shown);
}

void WholeSchoolBoardWindow::showGuide()
{
    m_ctx.dialogs.message(helpText());
    refreshReference();
}

void WholeSchoolBoardWindow::closeBoard()
{
    // Goes through close(), so closeEvent still asks about an unsaved row.
    close();
}

// What one change did to the unsaved row goes in one window, however many slots it touched.
void WholeSchoolBoardWindow::showConflictNotes()
{
    tellConflicts(m_ctx.dialogs, m_board.takeConflictNotes());
}

void WholeSchoolBoardWindow::dataChanged(const DataChange& change)
{
    // The board's own saves: whoever saved shows the outcome (a batch run draws its rows as it
    // goes and the whole window once at its end), so the grid is not drawn again per saved row.
    if (change.origin == &m_board)
        return;
    // applyChange returns true when the rows must be reloaded; conflict notes raised by applying
    // the change are shown either way.
    const bool reload = m_board.applyChange(change);
    showConflictNotes();
    if (!reload) {
        refreshView();
        return;
    }
    // The division changed: the rows themselves may differ. An unsaved row stays current, but
    // what it holds that the new division no longer gives is put to the clerk before any save.
    if (!m_board.hasUnsaved()) {
        loadBoard();
        return;
    }
    // followDivision reloads around the unsaved row; its outcome is shown like a normal load, then
    // any notes it raised.
    showLoaded(m_board.followDivision());
    showConflictNotes();
    if (const QStringList misfits = m_board.misfits(); !misfits.isEmpty()) {
        // Yes drops only the placements that the new division no longer fits; No discards the
        // whole unsaved row.
        if (m_ctx.dialogs.askYesNoOverList(DivisionFit::question(m_board.rowName(m_board.currentRow())), misfits))
            m_board.dropMisfits();
        else
            m_board.discardRow();
    }
    refreshView();
}

void WholeSchoolBoardWindow::closeEvent(QCloseEvent* event)
{
    // Yes closes only if the save succeeds, No discards the row and closes, and Cancel keeps the
    // window open.
    if (m_board.hasUnsaved()) {
        const QString name = m_board.rowName(m_board.currentRow());
        switch (m_ctx.dialogs.askYesNoCancel(u"当前班级 "_s + name + u" 的排课尚未保存，关闭前要保存吗？"_s)) {
        case Dialogs::Answer::Yes:
            if (!saveRow()) {
                // A failed save keeps the window open so the unsaved row is not lost.
                event->ignore();
                return;
            }
            break;
        case Dialogs::Answer::No:
            m_board.discardRow();
            break;
        case Dialogs::Answer::Cancel:
            event->ignore();
            return;
        }
    }
    event->accept();
}
