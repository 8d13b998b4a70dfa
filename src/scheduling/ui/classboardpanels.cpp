// The class-mode board's panels, side lists, menus of the view menu and side windows.
#include "scheduling/ui/classboardwindow.h"

#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/boardloader.h"
#include "scheduling/boardmenus.h"
#include "scheduling/classtotals.h"
#include "scheduling/planstorage.h"
#include "scheduling/snapshots.h"
#include "scheduling/teacherweek.h"
#include "scheduling/ui/classsidepanel.h"
#include "scheduling/ui/pairedclassespanel.h"
#include "scheduling/ui/jointteachingwindow.h"
#include "scheduling/ui/rollinglayerwidget.h"
#include "scheduling/ui/snapshotwidget.h"
#include "widgets/namedaction.h"
#include "widgets/weekgridwidget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Ten class snapshot boxes, laid out five to a row by snapshotClass, so they fill two rows; when
// Snapshots::firstFree returns a negative index, a further class snapshot shows nothing.
constexpr int kClassShots = 10;
// Six teacher snapshot boxes, three to a row around the teacher grid's left edge, in two rows.
constexpr int kTeacherShots = 6;

} // namespace

// Inserts two bar actions before m_exitAction, so it must run after buildMenus has set that
// action. It stores m_conditionsAction, which buildPlacement later uses as the spot to insert 自动排,
// so it must also run before buildPlacement.
void ClassBoardWindow::addPanelMenus(QMenuBar* bar, QMenu* show)
{
    addNamedAction(show, u"班主任"_s, u"mnuBZR"_s, this, &ClassBoardWindow::showHeadTeachers);
    addNamedAction(show, u"节数"_s, u"mnuJShu"_s, this, &ClassBoardWindow::showTotals);
    // Checkable but hidden; loadPanels still unchecks it on every load.
    m_hoverToggle = show->addAction(u"鼠标悬停显示跨班课"_s);
    m_hoverToggle->setObjectName(u"mnuXuanTing"_s);
    m_hoverToggle->setCheckable(true);
    m_hoverToggle->setVisible(false);
    // Its slot reads the checked state Qt has already flipped, and puts it back when there is no
    // class.
    m_rollingToggle = addNamedAction(show, u"滚动立体课表（须配选节数列表）"_s, u"mnuLTKB"_s, this,
                                     &ClassBoardWindow::toggleRollingLayer);
    m_rollingToggle->setCheckable(true);
    m_pairsToggle = addNamedAction(show, u"搭班课开启"_s, u"mnuDBK"_s, this, &ClassBoardWindow::togglePairHints);
    m_pairsToggle->setCheckable(true);
    addNamedAction(show, u"设定分层搭班或查看走班条件..."_s, u"mnuSD"_s, this, &ClassBoardWindow::togglePairsPanel);
    show->addSeparator();
    addNamedAction(show, u"教师名按年级排序"_s, u"mnuNJxu"_s, this, &ClassBoardWindow::sortTeachersByGrade);
    addNamedAction(show, u"教师名按汉拼排序"_s, u"mnuHPxu"_s, this, &ClassBoardWindow::sortTeachersByPinyin);
    addNamedAction(show, u"教师名放大"_s, u"mnuDA"_s, this, &ClassBoardWindow::enlargeTeacherNames);
    addNamedAction(show, u"教师名缩小"_s, u"mnuSxiao"_s, this, &ClassBoardWindow::shrinkTeacherNames);
    show->addSeparator();
    // Read through numbersEarlyReading; loadPanels unchecks it on each load.
    m_earlyReadingToggle = show->addAction(u"早读节号为空"_s);
    m_earlyReadingToggle->setObjectName(u"mnuZaodu1"_s);
    m_earlyReadingToggle->setCheckable(true);
    // Kept hidden with its shortcut so Ctrl+Z on the board does nothing.
    QAction* moving = show->addAction(u"走班相关"_s);
    moving->setObjectName(u"mnuHCTJ"_s);
    moving->setShortcut(QKeySequence(u"Ctrl+Z"_s));
    moving->setVisible(false);
    show->addSeparator();
    // These two submenus also serve as the context menus of the class table and the teacher list,
    // opened through popUpMenu.
    m_classTableMenu = show->addMenu(u"班级表"_s);
    m_classTableMenu->menuAction()->setObjectName(u"mnuBjbPoP"_s);
    addNamedAction(m_classTableMenu, u"班级课表快照"_s, u"mnuBJP"_s, this, &ClassBoardWindow::snapshotClass);
    m_teacherMenu = show->addMenu(u"教师表"_s);
    m_teacherMenu->menuAction()->setObjectName(u"mnuJsbPoP"_s);
    addNamedAction(m_teacherMenu, u"教师课表快照"_s, u"mnujsP"_s, this, &ClassBoardWindow::snapshotTeacher);
    show->addSeparator();
    addNamedAction(show, u"设定联合任教内容"_s, u"mnuLJ"_s, this, &ClassBoardWindow::openJointTeaching);
    show->addSeparator();
    addNamedAction(show, u"查询对照"_s, u"mnuQurry"_s, this, &ClassBoardWindow::openQuery);

    // Each pair becomes a bar action placed just before 返回. The pointer comparison picks out the
    // 排课条件 action to keep as the anchor for 自动排.
    for (const auto& [text, name, slot] : {std::tuple{u"排课条件"_s, u"mnutj"_s, &ClassBoardWindow::openConditions},
                                           std::tuple{u"操作指引"_s, u"mnuHelp"_s, &ClassBoardWindow::showGuide}}) {
        auto* a = new QAction(text, bar);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        bar->insertAction(m_exitAction, a);
        if (slot == &ClassBoardWindow::openConditions)
            m_conditionsAction = a;
    }
}

void ClassBoardWindow::buildPanels()
{
    // The grid's parent holds the row of label column, middle column and right column; index 1
    // puts the side panel between the labels and the week grid. When that layout is not a box
    // layout, the panel joins no layout.
    m_sidePanel = new ClassSidePanel(m_ctx, m_board, this);
    if (auto* row = qobject_cast<QBoxLayout*>(m_grid->parentWidget()->layout()))
        row->insertWidget(1, m_sidePanel);
    connect(m_sidePanel, &ClassSidePanel::headTeacherListClosed, this, &ClassBoardWindow::headTeacherListClosed);
    // A class picked in the totals list only changes the rolling layer while that layer is
    // switched on. When ClassTotals::layer yields nothing, the old captions stay.
    connect(m_sidePanel, &ClassSidePanel::totalsClassPicked, this, [this](const QString& cls) {
        if (!m_rollingToggle->isChecked())
            return;
        if (const auto captions = ClassTotals::layer(m_ctx.db, m_board.plan().week, cls); captions)
            m_rolling->setCaptions(*captions);
    });
    // A child of the grid, so it is drawn over the cells; loadPanels hides it on each load.
    m_rolling = new RollingLayerWidget(m_grid);

    m_pairsPanel = new PairedClassesPanel(m_ctx, m_board.plan(), this);
    m_pairsPanel->setBoard(&m_board);
    // The drawn place; togglePairsPanel pulls it back inside a smaller window when it opens.
    m_pairsPanel->move(288, 592);
    // A failed read could leave a pair looking apart: the board is loaded afresh instead.
    connect(m_pairsPanel, &PairedClassesPanel::pairsChanged, this, [this] {
        if (!PlanStorage::readPairs(m_ctx.db, m_board.editablePlan()))
            loadKeepingClass();
    });

    // The boxes are made once and reused; each load hides them all, and showInFreeBox picks the
    // first hidden one.
    for (int i = 0; i < kClassShots; ++i)
        m_classShots << new SnapshotWidget(SnapshotWidget::Kind::Class, {}, this);
    for (int i = 0; i < kTeacherShots; ++i)
        m_teacherShots << new SnapshotWidget(SnapshotWidget::Kind::Teacher, {}, this);

    connect(m_teacherList, &QListWidget::itemClicked, this, &ClassBoardWindow::showSelectedTeacher);
    m_teacherList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_teacherList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popUpMenu(m_teacherMenu, m_teacherList->mapToGlobal(p)); });
    m_classTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_classTable, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popUpMenu(m_classTableMenu, m_classTable->viewport()->mapToGlobal(p)); });
    // The list's own starting size, from which the enlarge and shrink steps count.
    m_teacherFontPoints = m_teacherList->font().pointSize();
}

void ClassBoardWindow::loadPanels()
{
    // Each load starts with every toggle off, and the placement's pair hints off to match
    // m_pairsToggle.
    for (QAction* a : {m_rollingToggle, m_hoverToggle, m_pairsToggle, m_earlyReadingToggle})
        a->setChecked(false);
    m_placement.setPairsShown(false);
    m_rolling->hide();
    m_pairsPanel->setPickers(m_board.contents().classPickers, m_board.contents().coursePickers);
    m_pairsPanel->refreshPairs();
    m_pairsPanel->refreshExclusions();
    for (SnapshotWidget* box : m_classShots + m_teacherShots)
        box->hide();
    // The totals come from the shared state, which a load follows (a restore, a division saved).
    m_sidePanel->refreshTotals();
}

void ClassBoardWindow::popUpMenu(QMenu* menu, const QPoint& global)
{
    // exec blocks until the menu closes, so the line below runs only afterwards.
    menu->exec(global);
    // The single-course menu of the placement tools shows after any popup of the board.
    m_singleCourseMenu->menuAction()->setVisible(true);
}

void ClassBoardWindow::showSelectedTeacher()
{
    // While the button reads 开锁, the teacher grid keeps what it shows, and clicking another
    // teacher changes nothing.
    if (m_lockButton->text() != u"锁定"_s)
        return;
    const QListWidgetItem* item = m_teacherList->currentItem();
    if (!item)
        return;
    const Result<TeacherWeekView> view = TeacherWeek::show(m_ctx.db, m_board.plan(), item->text());
    if (!view) {
        m_ctx.dialogs.message(view.error());
        return;
    }
    // The whole grid goes back to the free colour first, so no colour from the last teacher stays
    // behind under the new texts.
    m_teacherGrid->setAllColours(m_ctx.state.ColorFree);
    m_teacherMark->show();
    m_setList->clear();
    m_setList->addItems(view->setLines);
    m_placedList->clear();
    m_placedList->addItems(view->placedLines);
    // The last row is made current so the newest line is scrolled into view.
    m_placedList->setCurrentRow(m_placedList->count() - 1);
    m_setList->setCurrentRow(m_setList->count() - 1);
    for (int i = 0; i < view->cells.size(); ++i)
        m_teacherGrid->setCellText(i, view->cells[i]);
}

void ClassBoardWindow::showHeadTeachers()
{
    m_sidePanel->toggleHeadTeachers();
}

void ClassBoardWindow::showTotals()
{
    m_sidePanel->toggleTotals();
}

void ClassBoardWindow::toggleRollingLayer()
{
    // With no class loaded, the click's own flip is undone, so the entry never shows checked over
    // a hidden layer.
    if (m_board.classCount() <= 0) {
        m_rollingToggle->setChecked(!m_rollingToggle->isChecked());   // the entry stays as it was
        return;
    }
    m_rolling->setVisible(m_rollingToggle->isChecked());
    // Raised so it stays above the grid cells painted after it.
    m_rolling->raise();
}

void ClassBoardWindow::togglePairHints()
{
    const bool on = m_pairsToggle->isChecked();
    m_placement.setPairsShown(on);
    // Pairs are refreshed only when the hints come on; turning them off is left to the placement.
    if (on)
        m_pairsPanel->refreshPairs();
}

void ClassBoardWindow::togglePairsPanel()
{
    m_pairsPanel->toggle();
    // Its drawn place lies below a short window's edge: it opens where all of it shows.
    if (m_pairsPanel->isVisible()) {
        // Each coordinate is clamped into the window. Example: window 1000 by 700, panel 400 by
        // 200 at 288,592 gives x 288 (limit 600) and y 500. When the panel is larger than the
        // window, qMax pins it at 0.
        const QPoint inside(qBound(0, m_pairsPanel->x(), qMax(0, width() - m_pairsPanel->width())),
                            qBound(0, m_pairsPanel->y(), qMax(0, height() - m_pairsPanel->height())));
        m_pairsPanel->move(inside);
    }
}

void ClassBoardWindow::refillTeacherList(bool byGrade)
{
    // The list is cleared first; a failed read leaves it empty and shows no message.
    m_teacherList->clear();
    if (const Result<QStringList> items = BoardLoader::teacherItems(m_ctx.db, byGrade); items)
        m_teacherList->addItems(*items);
}

void ClassBoardWindow::sortTeachersByGrade()
{
    refillTeacherList(true);
}

void ClassBoardWindow::sortTeachersByPinyin()
{
    refillTeacherList(false);
}

void ClassBoardWindow::enlargeTeacherNames()
{
    // BoardMenus works out the new point size and column count from the current pair;
    // applyTeacherListFont stores both for the next step.
    applyTeacherListFont(BoardMenus::enlarge({m_teacherFontPoints, m_teacherColumns}));
}

void ClassBoardWindow::shrinkTeacherNames()
{
    applyTeacherListFont(BoardMenus::shrink({m_teacherFontPoints, m_teacherColumns}));
}

void ClassBoardWindow::applyTeacherListFont(const BoardMenus::ListFont& f)
{
    m_teacherFontPoints = f.points;
    m_teacherColumns = f.columns;
    QFont font = m_teacherList->font();
    font.setPointSize(f.points);
    m_teacherList->setFont(font);
    // Each cell is the viewport width split over the columns, and one line plus 4 px tall.
    // Example: a 600 px viewport with 4 columns gives 150 px cells.
    m_teacherList->setGridSize(QSize(m_teacherList->viewport()->width() / f.columns, QFontMetrics(font).height() + 4));
}

bool ClassBoardWindow::numbersEarlyReading() const
{
    return m_earlyReadingToggle->isChecked();
}

void ClassBoardWindow::snapshotClass()
{
    // The class name is taken from column 0 of the first selected row. With no selection the
    // optional stays empty, and Snapshots::ofClass is asked with no class.
    const QModelIndexList rows = m_classTable->selectionModel()->selectedRows();
    std::optional<QString> cls;
    if (!rows.isEmpty())
        cls = m_classTable->model()->index(rows.first().row(), 0).data().toString();
    // Moved into this window's coordinates, because the boxes are children of the window and not
    // of the table's parent.
    const QRect grid = m_classTable->geometry().translated(m_classTable->parentWidget()->mapTo(this, QPoint()));
    showInFreeBox(m_classShots, Snapshots::ofClass(m_ctx.db, m_board.plan().week, cls),
                  [grid](const SnapshotWidget* box, int free) {
                      // Example: free 0 sits three box widths left of the table, free 4 one width
                      // right of it, and free 5 to 9 one box height lower.
                      return QPoint(qMax(0, grid.left() - box->width() * (3 - free % 5)),
                                    grid.top() + box->height() * (free / 5));
                  });
}

void ClassBoardWindow::snapshotTeacher()
{
    const QListWidgetItem* item = m_teacherList->currentItem();
    std::optional<QString> teacher;
    // A current item that is not selected counts as no teacher.
    if (item && item->isSelected())
        teacher = item->text();
    const QRect anchor = m_teacherGrid->geometry().translated(m_teacherGrid->parentWidget()->mapTo(this, QPoint()));
    showInFreeBox(m_teacherShots, Snapshots::ofTeacher(m_ctx.db, m_board.plan().week, teacher),
                  [anchor](const SnapshotWidget* box, int free) {
                      // free % 3 - 1 gives -1, 0 or 1 widths from the anchor; free / 3 picks the
                      // row.
                      return QPoint(qMax(0, anchor.left() + box->width() * (free % 3 - 1)),
                                    anchor.top() + box->height() * (free / 3));
                  });
}

// Shows the snapshot in the first hidden box; a box takes its starting place only once, so one
// the clerk dragged away stays where it was put.
void ClassBoardWindow::showInFreeBox(const QVector<SnapshotWidget*>& boxes, const Result<std::optional<Snapshot>>& snap,
                          const std::function<QPoint(const SnapshotWidget*, int)>& startAt)
{
    if (!snap) {
        m_ctx.dialogs.message(snap.error());
        return;
    }
    // A box is free when it is hidden, so closing a box frees it for the next snapshot.
    QVector<bool> inUse;
    for (const SnapshotWidget* box : boxes)
        inUse << box->isVisible();
    const int free = Snapshots::firstFree(inUse);
    // An empty snapshot or no free box ends the call quietly; only a failed read shows a message.
    if (!snap->has_value() || free < 0)
        return;
    SnapshotWidget* box = boxes[free];
    // The dynamic property "placed" marks a box that already has its starting place.
    if (!box->property("placed").toBool()) {
        box->move(startAt(box, free));
        box->setProperty("placed", true);
    }
    // The box is given the plan's current week before the snapshot is drawn in it.
    box->setWeek(m_board.plan().week);
    box->showSnapshot(**snap);
}

void ClassBoardWindow::openJointTeaching()
{
    // The window is made once, on first use, so its change handler is connected only once.
    if (!m_jointTeaching) {
        m_jointTeaching = new JointTeachingWindow(m_ctx, m_board.plan().week, this);
        m_jointTeaching->setBoard(&m_board);
        connect(m_jointTeaching, &JointTeachingWindow::jointTeachingChanged, this, [this] {
            // The availability rules read joint teachers and teacher weeks from the plan.
            // A failed read could leave a busy teacher looking free: the board is loaded afresh.
            SchoolPlan& plan = m_board.editablePlan();
            // The teacher timetables are read only when the joint teaching read worked; either
            // failure reloads the board and keeps the class shown.
            if (!PlanStorage::readJointTeaching(m_ctx.db, plan)
                || !PlanStorage::readTeacherTimetables(m_ctx.db, plan.week, plan.teacherTimetables))
                loadKeepingClass();
        });
    }
    m_jointTeaching->show();
    m_jointTeaching->raise();
}

void ClassBoardWindow::openQuery()
{
    // The board only emits the request; whoever listens to windowRequested opens the window.
    emit windowRequested(WindowKind::Query);
}

void ClassBoardWindow::openConditions()
{
    emit windowRequested(WindowKind::Conditions);
}

void ClassBoardWindow::showGuide()
{
    m_ctx.dialogs.message(BoardMenus::guideText());
}
