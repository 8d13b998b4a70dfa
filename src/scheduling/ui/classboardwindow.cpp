#include "scheduling/ui/classboardwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/autoschedule.h"
#include "scheduling/batchplacement.h"
#include "scheduling/classboard.h"
#include "scheduling/classtimetablemodel.h"
#include "scheduling/ui/autoschedulewidget.h"
#include "scheduling/ui/classsidepanel.h"
#include "scheduling/ui/pairedclassespanel.h"
#include "widgets/busypointer.h"
#include "widgets/choicelistwidget.h"
#include "widgets/namedaction.h"
#include "widgets/weekgridwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLabelCount = 35;
constexpr int kLabelWidth = 177;

// The placement history lives as long as the program: reopening the board keeps it.
UndoHistory& programHistory()
{
    static UndoHistory history;
    return history;
}

QString colourStyle(quint32 bgr, bool marked)
{
    return u"QLabel { background: %1; border: %2; }"_s.arg(
        WeekGridWidget::colourOf(bgr).name(), marked ? u"3px solid #c00000"_s : u"1px solid black"_s);
}

QListWidget* columnList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    return list;
}

} // namespace

ClassBoardWindow::ClassBoardWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_board(ctx.db, ctx.state, &ctx.notifier), m_placement(m_board, programHistory())
{
    setObjectName(u"FrmPK"_s);
    setWindowTitle(u"班级模式排课"_s);
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &ClassBoardWindow::dataChanged);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    m_classList = new ChoiceListWidget(this);
    m_classList->setObjectName(u"LstBJ"_s);
    m_classList->setFlow(QListView::LeftToRight);
    m_classList->setWrapping(true);
    m_classList->setResizeMode(QListView::Adjust);
    m_classList->setMaximumHeight(50);
    m_classList->viewport()->setMouseTracking(true);
    m_classList->viewport()->installEventFilter(this);
    // The class shown is the selected one. A mouse press makes the row current before it selects
    // it, so the board follows the selection: mouse and keyboard alike end there.
    connect(m_classList, &QListWidget::itemSelectionChanged, this, &ClassBoardWindow::showSelectedClass);
    layout->addWidget(m_classList);
    layout->addWidget(buildCentre(), 1);
    buildPanels();
    buildPlacement(bar);
    loadBoard();
    // The drawn size; the main window fits it into its work area.
    resize(1594, 952);
}

void ClassBoardWindow::buildMenus(QMenuBar* bar)
{
    addNamedAction(bar, u"保存"_s, u"mnuSave"_s, this, &ClassBoardWindow::saveTimetables);
    m_menuBar = bar;
    QMenu* del = bar->addMenu(u"清除"_s);
    del->menuAction()->setObjectName(u"mnuDel"_s);
    m_clearMenu = del->menuAction();
    addNamedAction(del, u"当前班课表"_s, u"mnuThis"_s, this, &ClassBoardWindow::clearCurrentClass);
    addNamedAction(del, u"全校班级"_s, u"mnuAll"_s, this, &ClassBoardWindow::clearWholeSchool)->setVisible(false);
    QMenu* show = bar->addMenu(u"显示"_s);
    show->menuAction()->setObjectName(u"mnuZJS"_s);
    addNamedAction(show, u"刷新"_s, u"mnuBrush"_s, this, &ClassBoardWindow::refreshAndResave);
    // The frame that builds a plan from an outside timetable belongs to a later area: the board
    // only asks for it.
    addNamedAction(show, u"按外部文件抄排课表..."_s, u"mnuChaoPai"_s, this, &ClassBoardWindow::externalImportRequested);
    addNamedAction(bar, u"代课"_s, u"mnuhke"_s, this, &ClassBoardWindow::openSubstitution);
    addNamedAction(bar, u"换课"_s, u"mnuhk"_s, this, &ClassBoardWindow::openLessonSwap);
    m_exitAction = addNamedAction(bar, u"返回"_s, u"mnuExit"_s, this, &ClassBoardWindow::closeBoard);
    addPanelMenus(bar, show);
}

// Everything below the class list scrolls as one when the window is too small for it; at the
// size of a 1366 by 768 screen the week grid's rows shrink instead, so nothing needs scrolling.
QWidget* ClassBoardWindow::buildCentre()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"boardArea"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* centre = new QWidget(scroll);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);

    // The column keeps its width while a class shows no labels, so choosing one takes no room
    // from the class timetable table.
    auto* labelColumn = new QWidget(centre);
    labelColumn->setFixedWidth(kLabelWidth);
    auto* labels = new QVBoxLayout(labelColumn);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(0);
    for (int n = 1; n <= kLabelCount; ++n) {
        auto* l = new QLabel(labelColumn);
        l->setObjectName(u"LK"_s + QString::number(n));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(QFont(u"宋体"_s, 14));
        l->setFixedSize(kLabelWidth, 27);
        l->hide();
        labels->addWidget(l);
        m_labels << l;
    }
    labels->addStretch();
    row->addWidget(labelColumn);

    auto* middle = new QVBoxLayout;
    // Cells keep the board's 930 by 525 proportions and step by 1.3 cells; the teacher's cells
    // are wider, centred under the board's columns. The afternoon sits a little lower.
    m_grid = new WeekGridWidget({QSize(62, 35), 81, 28, 10, 20, 0.5}, centre);
    m_grid->setObjectName(u"PK"_s);
    m_teacherGrid = new WeekGridWidget({QSize(78, 16), 81, 20, 6, 9, 1}, centre);
    m_teacherGrid->setObjectName(u"jsK"_s);
    m_teacherGrid->setEnabled(false);
    middle->addWidget(m_grid);
    middle->addWidget(m_teacherGrid);
    auto* lists = new QHBoxLayout;
    m_setList = new QListWidget(centre);
    m_setList->setObjectName(u"lstShe"_s);
    m_lockButton = new QPushButton(u"锁定"_s, centre);
    m_lockButton->setObjectName(u"CmdLock"_s);
    connect(m_lockButton, &QPushButton::clicked, this, [this] {
        m_lockButton->setText(m_lockButton->text() == u"锁定"_s ? u"开锁"_s : u"锁定"_s);
    });
    m_placedList = new QListWidget(centre);
    m_placedList->setObjectName(u"lstPai"_s);
    for (QListWidget* l : {m_setList, m_placedList}) {
        l->setMinimumHeight(48);
        l->setMaximumHeight(90);
    }
    m_teacherMark = new QLabel(u"●"_s, centre);
    m_teacherMark->setObjectName(u"Shape2"_s);
    m_teacherMark->hide();
    for (QWidget* w : {static_cast<QWidget*>(m_setList), static_cast<QWidget*>(m_lockButton),
                       static_cast<QWidget*>(m_placedList), static_cast<QWidget*>(m_teacherMark)})
        lists->addWidget(w);
    middle->addLayout(lists);
    middle->addStretch();
    row->addLayout(middle);

    auto* right = new QVBoxLayout;
    m_classTable = new QTableView(centre);
    m_classTable->setObjectName(u"DataGrid1"_s);
    m_classTable->setToolTip(u"此表只供查阅，不得修改。"_s);
    m_classTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_classTableModel = new ClassTimetableModel(m_classTable);
    m_classTable->setModel(m_classTableModel);
    connect(m_classTable, &QTableView::clicked, this, &ClassBoardWindow::fitClassTableColumns);
    m_teacherList = columnList(u"List1"_s, centre);
    right->addWidget(m_classTable, 1);
    right->addWidget(m_teacherList, 1);
    row->addLayout(right, 1);
    scroll->setWidget(centre);
    return scroll;
}

void ClassBoardWindow::loadBoard()
{
    const QString failure = m_board.load();
    const BoardContents& c = m_board.contents();
    // The load shows no class; the list is refilled without loading one.
    m_placement.clearSelection();
    {
        const QSignalBlocker quiet(m_classList);
        m_classList->clear();
        m_classList->addItems(c.classEntries);
    }
    m_teacherList->clear();
    m_teacherList->addItems(c.teacherItems);
    m_listTip = c.syncGroupText;
    m_grid->setWeek(c.plan.week, m_ctx.state.ColorFree);
    m_teacherGrid->setWeek(c.plan.week, m_ctx.state.ColorFree);
    // No teacher is shown either: the lessons set and placed were counted in the plan as it was
    // (a plan cleared or restored whole has none of them), and a lock kept nothing now shown.
    m_lockButton->setText(u"锁定"_s);
    m_teacherMark->hide();
    for (QListWidget* l : {m_setList, m_placedList}) {
        l->clear();
        l->setToolTip(QString());
    }
    // Wide enough for the class, the period and every day at a readable width.
    m_classTable->setMinimumWidth((c.plan.week.days + 2) * 50 + 20);
    for (QLabel* l : m_labels)
        l->hide();
    refreshClassTable();
    loadPanels();
    if (!failure.isEmpty())
        m_ctx.dialogs.message(failure);
}

QString ClassBoardWindow::selectedEntry() const
{
    const QListWidgetItem* item = m_classList->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void ClassBoardWindow::showSelectedClass()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        m_placement.clearSelection();
    } else {
        const Result<ClassView> view = m_board.selectClass(entry);
        if (!view) {
            m_ctx.dialogs.message(view.error());
            followCurrentClass();   // the list goes back to the class still shown
            return;
        }
        m_placement.setClass(m_classList->currentRow(), *view);
        if (!view->teacherMissing.isEmpty())
            m_ctx.dialogs.message(view->teacherMissing);
    }
    showCurrentClass();
    m_listTip = m_board.contents().syncGroupText + u" 可用【显示】菜单进行走班同步条件查验！"_s;
}

void ClassBoardWindow::showCurrentClass()
{
    const SharedState& s = m_ctx.state;
    if (m_lockButton->text() == u"锁定"_s) {
        m_teacherGrid->clearTexts();
        m_teacherGrid->setAllColours(s.ColorFree);
        m_teacherMark->hide();
        m_setList->clear();
        m_placedList->clear();
    }
    followCurrentClass();
    paintPlacement();
}

// The class list and the panels follow the class shown, also when undo or redo switched it.
void ClassBoardWindow::followCurrentClass()
{
    const int row = m_placement.classIndex();
    if (m_classList->currentRow() != row) {
        const QSignalBlocker quiet(m_classList);
        m_classList->setCurrentRow(row);
    }
    if (m_pairsToggle && m_pairsToggle->isChecked())
        m_pairsPanel->refreshPairs();
    if (const QListWidgetItem* item = m_classList->item(row))
        m_sidePanel->followClass(ClassBoard::classNameOf(item->text()));
}

void ClassBoardWindow::saveTimetables()
{
    const Status s = BusyPointer::during([this] { return m_placement.save(); });
    if (!s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    refreshClassTable();
    fitClassTableColumns();
    // A cell closed by a condition keeps its colour, so the clerk still sees why it is shut.
    for (int i = 0; i < m_grid->week().slotCount(); ++i)
        if (!m_grid->isBlocked(i))
            m_grid->setCellColour(i, m_ctx.state.ColorFree);
    m_teacherGrid->setAllColours(m_ctx.state.ColorFree);
}

void ClassBoardWindow::clearCurrentClass()
{
    if (m_board.classCount() <= 0)
        return;
    if (!m_ctx.dialogs.askYesNo(u"确实要删除当前班级的排课吗？"_s))
        return;
    const Result<QString> done = m_placement.clear();
    if (!done) {
        m_ctx.dialogs.message(done.error());
        return;
    }
    m_teacherGrid->setAllColours(m_ctx.state.ColorFree);
    paintPlacement();
    refreshClassTable();
    m_ctx.dialogs.message(*done);
}

void ClassBoardWindow::clearWholeSchool()
{
    m_ctx.dialogs.askYesNo(u"确实要删除学校全部班级的排课吗？（请慎重）"_s);
}

void ClassBoardWindow::refreshAndResave()
{
    if (!m_ctx.dialogs.askYesNo(u"当排课数据出现显示异常时，才需要进行刷新操作。确实要刷新吗？"_s))
        return;
    loadBoard();
    for (int i = 0; i < m_classList->count(); ++i) {
        m_classList->setCurrentRow(i);   // loads the class, as a click would
        if (m_placement.classIndex() != i)
            return;                      // its load failed and said so: never save a class not loaded
        if (Status s = m_placement.save(); !s) {
            m_ctx.dialogs.message(s.error());
            return;
        }
    }
    refreshClassTable();
}

// Another window committed: the board's plan follows, and the class shown is shown as it now
// stands, so the next placement is checked against what is really saved.
void ClassBoardWindow::dataChanged(const DataChange& change)
{
    const ClassModeBoard::ChangeEffect effect = m_board.applyChange(change);
    if (effect == ClassModeBoard::ChangeEffect::None)
        return;
    if (effect == ClassModeBoard::ChangeEffect::LoadNeeded) {
        loadKeepingClass();
        return;
    }
    const int row = m_placement.classIndex();
    const QString entry = row >= 0 && row < m_classList->count() ? m_classList->item(row)->text() : QString();
    if (!entry.isEmpty()) {
        const Result<ClassView> view = m_board.selectClass(entry);
        if (view) {
            m_placement.setClass(row, *view);
            showCurrentClass();
        }
    }
    refreshClassTable();
}

void ClassBoardWindow::loadKeepingClass()
{
    const int row = m_placement.classIndex();
    const QString entry = row >= 0 && row < m_classList->count() ? m_classList->item(row)->text() : QString();
    loadBoard();
    const QList<QListWidgetItem*> again = m_classList->findItems(entry, Qt::MatchExactly);
    if (!entry.isEmpty() && !again.isEmpty())
        m_classList->setCurrentItem(again.first());   // loads the class, as a click would
    refreshClassTable();
}

void ClassBoardWindow::closeBoard()
{
    close();
}

void ClassBoardWindow::clearSwapMarks()
{
    m_placement.clearSwapMarks();
    for (int i = 0; i < m_grid->week().slotCount(); ++i)
        m_grid->setItalic(i, false);
}

void ClassBoardWindow::fitClassTableColumns()
{
    const int width = m_classTable->viewport()->width() / 11;
    for (int c = 0; c < m_classTableModel->columnCount(); ++c)
        m_classTable->setColumnWidth(c, width);
}

void ClassBoardWindow::refreshClassTable()
{
    const Result<RowSet> rows = m_board.classTimetableRows();
    if (rows)
        m_classTableModel->setRows(*rows);
    else
        m_ctx.dialogs.message(rows.error());
}

void ClassBoardWindow::closeEvent(QCloseEvent* event)
{
    if (Status s = m_board.close(); !s)
        m_ctx.dialogs.message(s.error());
    event->accept();
}

bool ClassBoardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_classList->viewport() && event->type() == QEvent::MouseMove)
        m_classList->setToolTip(m_listTip);
    return QWidget::eventFilter(watched, event);
}

// ---- Placement and automatic scheduling -------------------------------------------------

namespace {

// Forwards presses on a course label to the board.
class LabelPressFilter : public QObject {
public:
    LabelPressFilter(int index, ClassBoardWindow* board) : QObject(board), m_index(index), m_board(board) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_board->courseLabelPressed(m_index, static_cast<QMouseEvent*>(event)->button());
        return false;
    }

private:
    int m_index;
    ClassBoardWindow* m_board;
};

// What a pass reports goes to the frame; each placed lesson is painted on the board at once,
// and a yield lets the window show it.
class FrameObserver : public AutoScheduleObserver {
public:
    FrameObserver(AutoScheduleWidget* frame, QWidget* window, std::function<void()> repaint)
        : m_frame(frame), m_window(window), m_repaint(std::move(repaint))
    {
    }
    void status(const QString& text) override { m_frame->setStatus(text); }
    void progressMaximum(int maximum) override { m_frame->setProgressMaximum(maximum); }
    void progress(int value) override { m_frame->setProgress(value); }
    bool yield() override
    {
        QCoreApplication::processEvents();
        return m_window->isVisible();
    }
    void pause(int milliseconds) override
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void lessonPlaced() override { m_repaint(); }

private:
    AutoScheduleWidget* m_frame;
    QWidget* m_window;
    std::function<void()> m_repaint;
};

quint32 colourOfState(const SharedState& s, SlotState state)
{
    switch (state) {
    case SlotState::Related: return s.ColorRelated;
    case SlotState::TimeConflict: return s.ColorTimeConflict;
    case SlotState::Blocked: return s.ColorBlocked;
    case SlotState::Exclusive: return s.ColorExclusive;
    case SlotState::Apart: return s.ColorApart;
    case SlotState::Free: break;
    }
    return s.ColorFree;
}

} // namespace

void ClassBoardWindow::buildPlacement(QMenuBar* bar)
{
    connect(m_grid, &WeekGridWidget::cellPressed, this, &ClassBoardWindow::gridCellPressed);
    for (int n = 1; n <= m_labels.size(); ++n)
        m_labels[n - 1]->installEventFilter(new LabelPressFilter(n, this));
    // The bar reads 保存, 进退, 清除, 显示, 代课, 换课, 自动排, 排课条件, 操作指引, 单科操作, 返回: insert, not append.
    auto* steps = new QMenu(u"进退"_s, bar);
    steps->menuAction()->setObjectName(u"mnuBZ"_s);
    bar->insertMenu(m_clearMenu, steps);
    m_go = steps->addAction(u"前进一步"_s, this, &ClassBoardWindow::redoStep);
    m_go->setObjectName(u"mnuGo"_s);
    m_back = steps->addAction(u"后退一步"_s, this, &ClassBoardWindow::undoStep);
    m_back->setObjectName(u"mnuBack"_s);
    auto* autoPK = new QAction(u"自动排"_s, bar);
    autoPK->setObjectName(u"mnuAutoPK"_s);
    connect(autoPK, &QAction::triggered, this, &ClassBoardWindow::openAutoSchedule);
    bar->insertAction(m_conditionsAction, autoPK);
    m_singleCourseMenu = new QMenu(u"单科操作"_s, bar);
    m_singleCourseMenu->menuAction()->setObjectName(u"mnuPP"_s);
    bar->insertMenu(m_exitAction, m_singleCourseMenu);
    m_singleCourseMenu->menuAction()->setVisible(false);
    m_singleCourseMenu->addAction(u"本科目成批排课"_s, this, &ClassBoardWindow::placeCourseBatch)->setObjectName(u"mnuBKAuto"_s);
    m_singleCourseMenu->addAction(u"本科目成批撤消排课"_s, this, &ClassBoardWindow::withdrawCourseBatch)->setObjectName(u"mnuBKCancel"_s);
    m_auto = new AutoScheduleWidget(this);
    connect(m_auto, &AutoScheduleWidget::priorityRequested, this, &ClassBoardWindow::runPriorityPass);
    connect(m_auto, &AutoScheduleWidget::othersRequested, this, &ClassBoardWindow::runOtherPass);
    programHistory().disableMenus();
    updateHistoryMenus();
}

void ClassBoardWindow::paintPlacement()
{
    const SharedState& s = m_ctx.state;
    const ClassTimetable week = m_placement.week();
    const ClassAvailability& painting = m_placement.painting();
    for (int i = 0; i < painting.perSlot.size() && i < week.cells.size(); ++i) {
        const SlotAvailability& a = painting.perSlot[i];
        m_grid->setCellText(i, week.cells[i].course);
        m_grid->setCellColour(i, colourOfState(s, a.state));
        m_grid->setMarkers(i, {a.blocked, blockedTooltip(a.blockedTag, i), a.sync, a.syncTag, a.pairHint});
        m_grid->setCellTip(i, week.cells[i].isFree() ? freeCellTooltip(a) : week.cells[i].teacher);
        m_grid->setItalic(i, m_placement.swapMarks().contains(i));
    }
    const QVector<CourseLabel>& labels = m_placement.labels();
    for (int j = 0; j < m_labels.size(); ++j) {
        m_labels[j]->setVisible(j < labels.size());
        if (j >= labels.size())
            continue;
        const bool chosen = m_placement.selectedPainted() && m_placement.selectedLabel() == j + 1;
        m_labels[j]->setText(labels[j].caption());
        m_labels[j]->setStyleSheet(colourStyle(chosen ? s.ColorRelated : s.ColorFree, labels[j].marked));
    }
    // Choosing a course while the paired-class hints are on puts the settings frame away.
    if (m_placement.selectedPainted() && m_placement.pairsShown())
        m_pairsPanel->hide();
    if (m_lockButton->text() != u"锁定"_s || !m_placement.selectedPainted())
        return;
    const TeacherOverlay overlay = m_placement.overlay();
    for (int i = 0; i < overlay.texts.size(); ++i) {
        m_teacherGrid->setCellText(i, overlay.texts[i]);
        m_teacherGrid->setCellColour(i, overlay.related[i] ? s.ColorRelated : s.ColorFree);
    }
    const TeacherWorkload load = m_placement.workload();
    m_setList->clear();
    m_setList->addItems(load.set);
    m_setList->setCurrentRow(m_setList->count() - 1);
    m_setList->setToolTip(load.set.join(QString()));
    m_placedList->clear();
    m_placedList->addItems(load.placed);
    m_placedList->setCurrentRow(m_placedList->count() - 1);
    m_placedList->setToolTip(load.placed.join(QString()));
    m_teacherMark->hide();
}

void ClassBoardWindow::courseLabelPressed(int index, Qt::MouseButton button)
{
    if (m_passRunning)
        return;
    if (button == Qt::RightButton) {
        if (!m_placement.selectedPainted() || m_placement.selectedLabel() != index)
            return;
        m_popupLabel = index;
        m_singleCourseMenu->exec(QCursor::pos());
        m_singleCourseMenu->menuAction()->setVisible(true);
        return;
    }
    m_placement.selectLabel(index);
    paintPlacement();
}

void ClassBoardWindow::gridCellPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (m_passRunning)
        return;
    if (button == Qt::RightButton) {
        const Result<PlacementChange> done = m_placement.rightClick(index);
        afterPlacementChange(done ? Status() : Status::failure(done.error()));
        return;
    }
    m_placement.leftClick(index, button == Qt::LeftButton && modifiers == Qt::ShiftModifier);
    paintPlacement();
}

void ClassBoardWindow::afterPlacementChange(const Status& status)
{
    if (m_placement.classIndex() != m_classList->currentRow())
        followCurrentClass();
    refreshClassTable();
    paintPlacement();
    updateHistoryMenus();
    // A placement that saved shows nothing: the plan file's note, when its fold came short, is
    // shown on its own by the message layer, as after any action.
    if (!status)
        m_ctx.dialogs.message(status.error());
}

void ClassBoardWindow::updateHistoryMenus()
{
    m_back->setEnabled(programHistory().canUndo());
    m_go->setEnabled(programHistory().canRedo());
}

void ClassBoardWindow::undoStep()
{
    afterPlacementChange(m_placement.undo());
}

void ClassBoardWindow::redoStep()
{
    afterPlacementChange(m_placement.redo());
}

void ClassBoardWindow::placeCourseBatch()
{
    afterPlacementChange(BatchPlacement::place(m_placement, m_popupLabel, m_random));
}

void ClassBoardWindow::withdrawCourseBatch()
{
    afterPlacementChange(BatchPlacement::withdraw(m_placement, m_popupLabel));
}

void ClassBoardWindow::openAutoSchedule()
{
    if (m_board.classCount() <= 0)
        return;
    if (!m_autoConfirmed) {
        if (!m_ctx.dialogs.askYesNo(
                u"启动排课前，须完成全校学科定时教研活动、教师定时会议、兼任或外聘教师定时上课、课程场地受限、体育课可不可以"
                u"排第一节等等排课条件的设置！目前已完成全部条件设置并完成了【连堂课】和【统一课】（班会、早读等）的编排吗？"_s))
            return;
        m_autoConfirmed = true;
    }
    m_auto->adjustSize();
    m_auto->move(width() / 2 - m_auto->width() / 2, height() / 2 - m_auto->height() / 2);
    m_auto->prepare(AutoSchedule::rotatedNames(m_random));
    m_auto->show();
    m_auto->raise();
}

// While a pass runs the class, the labels, the grid and the menus stay untouchable, so the pass
// never writes into a class the user switched to.
void ClassBoardWindow::setPassRunning(bool running)
{
    m_passRunning = running;
    m_classList->setEnabled(!running);
    m_grid->setEnabled(!running);
    m_menuBar->setEnabled(!running);
    m_auto->setRunning(running);
}

void ClassBoardWindow::runPriorityPass()
{
    FrameObserver observer(m_auto, this, [this] { paintPlacement(); });
    setPassRunning(true);
    const AutoSchedule::PassQuestions questions{
        [this](const QString& question) { return m_ctx.dialogs.askYesNo(question); },
        [this](const QString& prompt) { return m_ctx.dialogs.input(prompt); }};
    const Result<QString> done = BusyPointer::during(
        [&] { return AutoSchedule::priorityPass(m_placement, questions, m_auto->options(), m_random, observer); });
    setPassRunning(false);
    afterPlacementChange({});
    const QString message = done ? *done : done.error();
    if (!message.isEmpty())
        m_ctx.dialogs.message(message);
}

void ClassBoardWindow::runOtherPass()
{
    FrameObserver observer(m_auto, this, [this] { paintPlacement(); });
    setPassRunning(true);
    const Result<QString> done = AutoSchedule::otherPass(m_placement, m_auto->priorityNames(), m_random, observer);
    setPassRunning(false);
    afterPlacementChange({});
    m_ctx.dialogs.message(done ? *done : done.error());
}
