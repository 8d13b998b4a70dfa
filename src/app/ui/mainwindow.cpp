#include "app/ui/mainwindow.h"

#include "app/ui/windowcatalog.h"
#include "core/changenotifier.h"
#include "core/menuguards.h"
#include "core/plankinds.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/backupleftout.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/failuredetail.h"
#include "platform/foreigntables.h"
#include "platform/keptplan.h"
#include "platform/settings.h"
#include "platform/ui/skin.h"
#include "scheduling/periodmend.h"
#include "widgets/namedaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString kCaption = u"岚舟选课排课系统 Lumo.40RT"_s;
constexpr double kTwipsPerPixel = 15.0;
const QString kPlacementSection = u"主窗口"_s;
const QString kGeometryKey = u"位置"_s;
const QString kStateKey = u"状态"_s;
}

MainWindow::MainWindow(AppContext ctx, StateReloader& reloader, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_reloader(reloader)
    , m_catalog(std::make_unique<WindowCatalog>(*this))
    , m_quit([] { QCoreApplication::quit(); })
{
    setObjectName(u"MFrmMain"_s);
    setWindowTitle(kCaption);
    resize(static_cast<int>(16050 / kTwipsPerPixel), static_cast<int>(10650 / kTwipsPerPixel));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"MdiArea"_s);
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    // A window larger than the work area (the class-mode board on a 768-pixel screen) is reached
    // by scrolling rather than left cut off.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    buildMenus();
    updateEntries();
    followLostPlan();
    // A held plan is released once a write (the mend, a clear, a restore) leaves no period stored
    // twice, and once its file is replaced by one without what the checks cannot hold.
    connect(&m_ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (m_periodsTwice && !m_planRefused && m_ctx.db.isOpen() && change.touches(Tables::ClassTimetable))
            followPeriodsStoredTwice(false);
    });
    connect(&m_ctx.notifier, &ChangeNotifier::planReplaced, this, [this] {
        if (m_unguarded && !m_planRefused && m_ctx.db.isOpen())
            followUnguarded(false);
    });
}

MainWindow::~MainWindow()
{
    // A window standing outside the work area would otherwise outlive the host it asks to open others.
    for (const WindowSlotBase* slot : m_catalog->windows())
        if (!slot->inWorkArea())
            delete slot->widget();
}

QString MainWindow::caption()
{
    return kCaption;
}

void MainWindow::loadState()
{
    // What the opening itself did to the plan's file (a leftover journal folded in) comes first;
    // then what another tool made, asked before the plan is read or written.
    if (const QString& notice = m_ctx.db.openingNotice(); !notice.isEmpty())
        m_ctx.dialogs.message(notice);
    // An action that wrote but ended before its message (a power cut) is told now, with its copy.
    for (const QString& notice : KeptPlan::untoldNotices(m_ctx.db))
        m_ctx.dialogs.message(notice);
    followUnguarded(true);
    if (m_planRefused)
        return;
    for (const QString& notice : m_reloader.loadAll())
        m_ctx.dialogs.message(notice);
    followPeriodsStoredTwice(true);
}

void MainWindow::followUnguarded(bool atOpening)
{
    // At opening, what the open itself found: the file's schema is read once a start.
    std::optional<ForeignTables::Found> opened = atOpening ? ForeignTables::takeFoundAtOpening(m_ctx.db.connection()) : std::nullopt;
    Result<ForeignTables::Found> found = opened ? Result<ForeignTables::Found>(std::move(*opened)) : ForeignTables::find(m_ctx.db.connection());
    if (!found) {
        if (atOpening)
            refusePlan(found.error());
        return;
    }
    const QString file = QFileInfo(m_ctx.db.path()).fileName();
    // A way out the last start made but never told of (it ended first) is told now.
    if (atOpening)
        for (const QString& copy : ForeignTables::untoldCopies(m_ctx.db.path(), *found)) {
            m_ctx.dialogs.message(PlanKinds::takenOutNotice(copy, file, true));
            ForeignTables::told(copy);
        }
    bool told = false;
    // What can be taken out with every row kept is asked at opening, before any window writes.
    if (atOpening && !found->lines.isEmpty() && found->canTakeOut) {
        told = true;
        if (m_ctx.dialogs.askYesNoOverList(PlanKinds::takeOutQuestion(), found->lines)) {
            if (const Result<QString> copy = ForeignTables::takeOut(m_ctx.db, *found); !copy) {
                m_ctx.dialogs.message(copy.error());
            } else {
                m_ctx.dialogs.message(PlanKinds::takenOutNotice(*copy, file));
                ForeignTables::told(*copy);
                found = ForeignTables::find(m_ctx.db.connection());
                if (!found) {
                    refusePlan(found.error());
                    return;
                }
            }
        }
    }
    const bool before = m_unguarded;
    m_unguarded = !found->lines.isEmpty();
    m_unguardedCanTakeOut = found->canTakeOut;
    if (m_unguarded && !before && !told)
        m_ctx.dialogs.listMessage(PlanKinds::unguardedNotice(), found->lines);
    followHold();
}

void MainWindow::followPeriodsStoredTwice(bool atOpening)
{
    const Week week{m_ctx.state.DaysPerWeek, m_ctx.state.PeriodsPerDay, m_ctx.state.MorningPeriods};
    PeriodMend mend(m_ctx.db, week);
    if (const Status read = mend.read(); !read) {
        // What cannot be read at opening may hold anything: the plan is not used. Later the hold
        // stays as it is, the failure said by the window that wrote.
        if (atOpening)
            refusePlan(read.error());
        return;
    }
    const bool before = m_periodsTwice;
    m_periodsTwice = mend.needed();
    followHold();
    if (!m_periodsTwice || before)
        return;
    m_ctx.dialogs.listMessage(PeriodMend::notice(), mend.lines());
    m_catalog->periodMend.open();
}

void MainWindow::followHold()
{
    m_mendEntry->setVisible(m_periodsTwice);
    const bool held = m_periodsTwice || m_unguarded;
    if (held == m_held && !held)
        return;
    if (held)
        holdPlan(m_unguarded && m_unguardedCanTakeOut
                     ? u"计划文件中有别的工具加入的触发器或改过的表，排课方案暂停使用，数据没有改动："
                       "请重新启动本系统，在开头问是否去掉它们时选“是”（先复制一份留存，每张表的数据都保留）。"_s
                 : m_unguarded ? u"计划文件中有别的工具改过、本程序不能改回的表，排课方案暂停使用，数据没有改动："
                                 "请用改动它的那个工具把它改回，或把计划文件交给技术支持处理。"_s
                             : u"班级课表有存了两行的节次，排课方案暂停使用（“一键备份”“一键清空”“一键恢复”除外）："
                               "请在“输入”菜单的“班级课表重复节次”中为每一节选定保留的一行。"_s);
    else
        releasePlan();
}

void MainWindow::holdPlan(const QString& why)
{
    m_held = true;
    for (QAction* a : menuBar()->actions())
        if (QMenu* menu = a->menu()) {
            const QList<QAction*> entries = menu->actions();
            a->setEnabled(std::any_of(entries.cbegin(), entries.cend(),
                                      [this](QAction* e) { return m_usableWhileHeld.contains(e) && e->isVisible(); }));
        }
    updateEntries();
    if (!m_heldNotice) {
        m_heldNotice = new QLabel(this);
        m_heldNotice->setObjectName(u"lblPlanHeld"_s);
        statusBar()->addWidget(m_heldNotice, 1);
    }
    m_heldNotice->setText(why);
    m_heldNotice->setToolTip(why);
}

void MainWindow::releasePlan()
{
    m_held = false;
    for (QAction* a : menuBar()->actions())
        if (a->menu())
            a->setEnabled(true);
    updateEntries();
    delete m_heldNotice;
    m_heldNotice = nullptr;
}

void MainWindow::refusePlan(const QString& refusal)
{
    stopPlan();
    // The driver's text stays the detail of the whole message, not of its first sentence.
    const auto [said, detail] = FailureDetail::parts(refusal);
    m_ctx.dialogs.message(FailureDetail::attach(MenuGuards::noPlan(said), detail));
}

void MainWindow::followLostPlan()
{
    // The plan's file was replaced but could not be opened again: the program goes on as one
    // whose plan did not open. Queued, so the window that replaced it says what happened first.
    connect(&m_ctx.notifier, &ChangeNotifier::planReplaced, this, [this] {
        if (m_planRefused || m_ctx.db.isOpen())
            return;
        QMetaObject::invokeMethod(this, [this] {
            if (m_planRefused || m_ctx.db.isOpen())
                return;
            m_mdi->closeAllSubWindows();
            stopPlan();
        }, Qt::QueuedConnection);
    });
}

void MainWindow::stopPlan()
{
    m_planRefused = true;
    m_held = m_periodsTwice = m_unguarded = false;
    if (m_heldNotice) {
        delete m_heldNotice;
        m_heldNotice = nullptr;
    }
    // The menus of the plan grey out whole; the guide and the exit stay.
    for (QAction* a : menuBar()->actions())
        if (a->menu())
            a->setEnabled(false);
    updateEntries();
    auto* notice = new QLabel(MenuGuards::noPlanNotice(m_ctx.state.AppFolder), this);
    notice->setObjectName(u"lblNoPlan"_s);
    // One line: a wrapped label would claim its height for a narrow width and make the status
    // bar a band; what a narrow window cuts off stays in the tooltip.
    notice->setToolTip(notice->text());
    statusBar()->addWidget(notice, 1);
}

void MainWindow::showAtStart()
{
    const QByteArray geometry =
        QByteArray::fromBase64(m_ctx.settings.value(kPlacementSection, kGeometryKey).toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        showMaximized();
    } else {
        restoreState(QByteArray::fromBase64(m_ctx.settings.value(kPlacementSection, kStateKey).toLatin1()));
        show();
    }
    // Windows opened before the work area had its size stand whole in it now.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        keepInWorkArea(*sub);
}

void MainWindow::rememberPlacement()
{
    m_ctx.settings.save(kPlacementSection, kGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    m_ctx.settings.save(kPlacementSection, kStateKey, QString::fromLatin1(saveState().toBase64()));
    m_ctx.settings.sync();
}

void MainWindow::adopt(QWidget& w, bool inWorkArea)
{
    w.setAttribute(Qt::WA_DeleteOnClose);
    if (!inWorkArea)
        return;
    const bool sized = w.testAttribute(Qt::WA_Resized);
    const QSize designed = w.size();
    // A window that works on another one (the swap frame on the board) asks to stay above it.
    const bool onTop = w.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QMdiSubWindow* sub = m_mdi->addSubWindow(&w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (onTop)
        sub->setWindowFlag(Qt::WindowStaysOnTopHint);
    // A window drawn larger than the work area opens filling it rather than cut off.
    if (sized) {
        const QRect area = workArea();
        sub->resize(area.isEmpty() ? sub->sizeHint().expandedTo(designed)
                                   : sub->sizeHint().expandedTo(designed).boundedTo(area.size()));
    }
    // A window that closes itself ("返回") takes its frame with it.
    connect(&w, &QObject::destroyed, sub, &QObject::deleteLater);
}

QRect MainWindow::workArea() const
{
    // Before the main window is first shown the work area has a child's default size (a few
    // dozen pixels), no size of its own: a window opened then (the mend window of a plan that
    // opens held) keeps its designed size, and is kept inside the area when that is shown.
    return m_mdi->isVisible() ? m_mdi->viewport()->rect() : QRect();
}

void MainWindow::keepInWorkArea(QMdiSubWindow& sub) const
{
    const QRect area = workArea();
    if (area.isEmpty())
        return;
    // The work area's own placement puts a window where other windows leave room, which may be
    // half below the screen; it is moved up and left until its frame is whole.
    QRect frame = sub.geometry();
    frame.setSize(frame.size().boundedTo(area.size()).expandedTo(sub.minimumSizeHint()).expandedTo(sub.minimumSize()));
    frame.moveLeft(std::clamp(frame.left(), 0, std::max(0, area.width() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), 0, std::max(0, area.height() - frame.height())));
    if (frame != sub.geometry())
        sub.setGeometry(frame);
}

void MainWindow::placeBeside(QWidget& w, const QWidget& kept)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    const QRect area = workArea();
    if (!sub || area.isEmpty() || !kept.isVisible() || !m_mdi->viewport()->isAncestorOf(&kept))
        return;
    const QRect avoid(kept.mapTo(m_mdi->viewport(), QPoint(0, 0)), kept.size());
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    // The room right of the kept part first (the window stands at the work area's right edge),
    // then below it, left of it, above it: the first that holds the window whole.
    enum class Side { Right, Below, Left, Above };
    const std::pair<Side, QRect> rooms[] = {
        {Side::Right, QRect(QPoint(avoid.right() + 1, area.top()), area.bottomRight())},
        {Side::Below, QRect(QPoint(area.left(), avoid.bottom() + 1), area.bottomRight())},
        {Side::Left, QRect(area.topLeft(), QPoint(avoid.left() - 1, area.bottom()))},
        {Side::Above, QRect(area.topLeft(), QPoint(area.right(), avoid.top() - 1))},
    };
    for (const auto& [side, room] : rooms) {
        if (room.width() < least.width() || room.height() < least.height())
            continue;
        QRect frame(QPoint(0, 0), sub->size().boundedTo(room.size()).expandedTo(least));
        if (side == Side::Right)
            frame.moveTopRight(room.topRight());
        else if (side == Side::Below)
            frame.moveBottomLeft(room.bottomLeft());
        else
            frame.moveTopLeft(room.topLeft());
        sub->setGeometry(frame);
        return;
    }
    // No room holds it: at the right edge it covers the least of a board's week.
    QRect frame = sub->geometry();
    frame.moveTopRight(area.topRight());
    sub->setGeometry(frame);
    keepInWorkArea(*sub);
}

void MainWindow::present(QWidget& w, bool inWorkArea)
{
    w.show();
    if (inWorkArea) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) {
            // Minimised by the clerk, it comes back whole when its entry is chosen again, as
            // the frame's own restore button brings it back.
            if (sub->isMinimized())
                sub->showNormal();
            keepInWorkArea(*sub);
            m_mdi->setActiveSubWindow(sub);
        }
    } else {
        w.raise();
        w.activateWindow();
    }
}

QAction* MainWindow::addEntry(QMenu* menu, const QString& caption, const QString& name, std::function<void()> handler,
                            bool visible)
{
    QAction* action = addNamedAction(menu, caption, name, handler);
    action->setVisible(visible);
    return action;
}

template <class W>
QAction* MainWindow::addWindowEntry(QMenu* menu, const QString& caption, const QString& name, WindowSlot<W>& slot,
                                    bool visible)
{
    return waitFor(addEntry(menu, caption, name, [&slot] { slot.open(); }, visible), slot);
}

QAction* MainWindow::waitFor(QAction* action, const CatalogEntry& need)
{
    m_needs.insert(action, &need);
    action->setEnabled(need.available());
    return action;
}

void MainWindow::updateEntries()
{
    for (auto it = m_needs.constBegin(); it != m_needs.constEnd(); ++it)
        it.key()->setEnabled(!m_planRefused && it.value()->available()
                             && (!m_held || m_usableWhileHeld.contains(it.key())));
}

bool MainWindow::guard(const QString& refusal)
{
    if (refusal.isEmpty())
        return true;
    m_ctx.dialogs.message(refusal);
    return false;
}

void MainWindow::buildMenus()
{
    buildInputMenu();
    buildSchedulingMenus();
    buildOutputMenu();
    buildMessageAndPrintMenus();

    QAction* help = menuBar()->addAction(u"总指引"_s);
    help->setObjectName(u"mnuHelp"_s);
    connect(help, &QAction::triggered, this, [this] { m_ctx.dialogs.message(MenuGuards::guideText(BackupLeftOut::guideNote())); });
    menuBar()->addAction(QString())->setEnabled(false);
    QAction* exit = menuBar()->addAction(u"退出系统"_s);
    exit->setObjectName(u"mnuExit"_s);
    connect(exit, &QAction::triggered, this, &MainWindow::exitProgram);
}

QAction* MainWindow::addServiceEntry(QMenu* menu, const QString& caption, const QString& name, ServiceSlot& service,
                                     bool visible)
{
    return waitFor(addEntry(menu, caption, name, [&service] { service.run(); }, visible), service);
}

void MainWindow::buildInputMenu()
{
    QMenu* m = menuBar()->addMenu(u"输入(&I)"_s);
    m->setObjectName(u"mnuInput"_s);
    addWindowEntry(m, u"年级 教师 作息"_s, u"mnuNJ"_s, m_catalog->basicData);
    addWindowEntry(m, u"开班设课:分工表"_s, u"mnuKBan"_s, m_catalog->divisionEditor);
    m->addSeparator();
    addWindowEntry(m, u"语数英分层"_s, u"mnuYSYFCeng"_s, m_catalog->layering);
    m->addSeparator();
    addWindowEntry(m, u"选课统计处理[直接导入选课结果]"_s, u"mnuXKDaoRu"_s, m_catalog->choiceStatistics);
    const QString choiceNotice =
        u"提示：在一个系统里必须始终只使用【6选3】【7选3】两种方式中的一种。如果在【6选3】环境下误按【7选3】操作则会出现第7门课选课无效，若在【7选3】环境下误按【6选3】操作则会出现程序错误！"_s;
    for (const auto& [caption, name, window] :
         {std::tuple{u"【6选3】全面走班部署"_s, u"mnu63"_s, &m_catalog->sixChooseThree},
          std::tuple{u"【7选3】全面走班部署"_s, u"mnu73"_s, &m_catalog->sevenChooseThree}}) {
        // Shown and enabled, so a clerk can reach the window at all.
        waitFor(addEntry(m, caption, name, [this, choiceNotice, window = window] {
            m_ctx.dialogs.message(choiceNotice);
            window->open();
        }), *window);
    }
    m->addSeparator();
    addWindowEntry(m, u"排课条件"_s, u"mnuPKtj"_s, m_catalog->conditions);
    m->addSeparator();
    m_usableWhileHeld << addServiceEntry(m, u"一键清空"_s, u"mnuClear"_s, m_catalog->wipe);
    m->addSeparator();
    m_usableWhileHeld << addServiceEntry(m, u"一键恢复"_s, u"mnuHF"_s, m_catalog->restore);
    // Shown only while the plan is held for it.
    m_mendEntry = addWindowEntry(m, u"班级课表重复节次"_s, u"mnuMendPeriods"_s, m_catalog->periodMend, false);
    m_usableWhileHeld << m_mendEntry;
    m->addSeparator();
    addWindowEntry(m, u"【固二走一】教学单元计划表"_s, u"mnuPlan"_s, m_catalog->unitPlan);
    m->addSeparator();
    addWindowEntry(m, u"选课学生"_s, u"mnuStudent"_s, m_catalog->students);
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::buildSchedulingMenus()
{
    QMenu* pk = menuBar()->addMenu(u"排课(&P)"_s);
    pk->setObjectName(u"mnuPK"_s);
    connect(pk, &QMenu::aboutToShow, this, &MainWindow::refreshBeforeScheduling);
    addWindowEntry(pk, u"班级模式"_s, u"mnuBJMode"_s, m_catalog->classBoard);
    addWindowEntry(pk, u"教师模式"_s, u"mnuJSmode"_s, m_catalog->teacherBoard);
    QAction* whole = addEntry(pk, u"全校模式"_s, u"mnuQX"_s, [this] {
        if (m_ctx.dialogs.askYesNo(
                u"警示：Lumo.40版本下 全校模式不支持作为主场排课操作！但可提供查询浏览、走班验查以及统一课、必修课的操作。现在继续打开全校模式吗？"_s))
            m_catalog->wholeSchoolBoard.open();
    });
    waitFor(whole, m_catalog->wholeSchoolBoard);
    pk->addSeparator();
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* jk = menuBar()->addMenu(u"排监考(&J)"_s);
    jk->setObjectName(u"mnuJK"_s);
    QAction* jkb = addEntry(jk, u"监考表"_s, u"mnuJKB"_s, [this] {
        if (guard(MenuGuards::invigilation(m_ctx.state)))
            m_catalog->invigilation.open();
    });
    waitFor(jkb, m_catalog->invigilation);
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* query = menuBar()->addMenu(u"查询"_s);
    query->setObjectName(u"mnuQuery"_s);
    const auto section = [this](QuerySection s) { return [this, s] { m_catalog->query.open(s); }; };
    waitFor(addEntry(query, u"班级课表和教师课表"_s, u"mnuBjJs"_s, section(QuerySection::ClassesAndTeachers)),
            m_catalog->query);
    waitFor(addEntry(query, u"在堂名单和无课名单"_s, u"mnuMDan"_s, section(QuerySection::PresentAndFree)),
            m_catalog->query);
    query->addSeparator();
    waitFor(addEntry(query, u"学生课表"_s, u"mnuVstu"_s, section(QuerySection::Students)), m_catalog->query);
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* swap = menuBar()->addMenu(u"代课换课"_s);
    swap->setObjectName(u"mnuDHK"_s);
    // The substitution and swap frames are services of their own, registered once they exist.
    for (const auto& [caption, name, service] : {std::tuple{u"代课"_s, u"mnuDK"_s, &m_catalog->substitution},
                                                 std::tuple{u"换课"_s, u"mnuHK"_s, &m_catalog->swap}})
        waitFor(addEntry(swap, caption, name, [this, service = service] { runGuardedService(*service); }), *service);
    waitFor(addEntry(swap, u"历史记录统计"_s, u"mnuDHTJ"_s,
                     [this] {
                         if (guard(MenuGuards::classAndTeacher(m_ctx.state)))
                             m_catalog->substitutionRecords.open();
                     }),
            m_catalog->substitutionRecords);
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::buildOutputMenu()
{
    QMenu* m = menuBar()->addMenu(u"输出"_s);
    m->setObjectName(u"mnuOut"_s);
    addServiceEntry(m, u"班级课表"_s, u"mnubj"_s, m_catalog->classWorkbook);
    addServiceEntry(m, u"教师课表"_s, u"mnujs"_s, m_catalog->teacherWorkbook);
    QMenu* master = m->addMenu(u"总课表"_s);
    addServiceEntry(master, u"版本1"_s, u"mnuZKB1"_s, m_catalog->masterWorkbook);
    addServiceEntry(master, u"版本2"_s, u"mnuZKB2"_s, m_catalog->masterWorkbookChecked);
    addServiceEntry(m, u"单科课表"_s, u"mnuDKBiao"_s, m_catalog->singleSubjectWorkbook);
    addServiceEntry(m, u"教师工作量统计"_s, u"mnuTJ"_s, m_catalog->workloadWorkbook);
    m->addSeparator();
    QMenu* students = m->addMenu(u"学生课表"_s);
    // Kept out of use in this edition: hidden and disabled whatever registers later.
    for (QAction* a : {addServiceEntry(students, u"全面走班课表"_s, u"mnuQz"_s, m_catalog->fullChoiceTimetable, false),
                       addServiceEntry(students, u"全面走班短信"_s, u"mnuMsg1"_s, m_catalog->fullChoiceMessages, false)}) {
        m_needs.remove(a);
        a->setEnabled(false);
    }
    students->addSeparator()->setVisible(false);
    addServiceEntry(students, u"固二走一课表"_s, u"mnu21"_s, m_catalog->unitStudentTimetable);
    addServiceEntry(students, u"固二走一短信"_s, u"mnuMsg2"_s, m_catalog->unitStudentMessages);
    students->addSeparator();
    QMenu* micro = m->addMenu(u"微型课表文件"_s);
    addServiceEntry(micro, u"保存到本地硬盘"_s, u"mnuSave"_s, m_catalog->microTimetableFile);
    addWindowEntry(micro, u"远程传输到工作站供查询打印"_s, u"mnuSend"_s, m_catalog->microFileTransfer, false);
    QAction* adjust = addEntry(m, u"学生选课志愿调整"_s, u"mnuTiaoZhen"_s, [this] {
        if (m_ctx.dialogs.askYesNo(
                u"当系统课表完成编排并发放运行一段时间后，确有少量学生需要变更选课志愿，才需要进行本操作。现在继续吗？"_s))
            m_catalog->choiceAdjustment.open();
    });
    waitFor(adjust, m_catalog->choiceAdjustment);
    m->addSeparator();
    addWindowEntry(m, u"走班点名册考勤表"_s, u"mnuDM"_s, m_catalog->rollCall);
    addServiceEntry(m, u"非EXCEL课表"_s, u"mnuTXT"_s, m_catalog->plainTextTimetable);
    m->addSeparator();
    m_usableWhileHeld << addServiceEntry(m, u"一键备份"_s, u"mnuBF"_s, m_catalog->backup);
    m->addSeparator();
    QMenu* combined = m->addMenu(u"组合课表"_s);
    waitFor(addEntry(combined, u"教学单元课表"_s, u"mnuDYKB"_s, [this] { openCombinedTimetable(true); }),
            m_catalog->combinedTimetable);
    waitFor(addEntry(combined, u"自定义：调课代课换课等特殊课表"_s, u"mnuDY"_s, [this] { openCombinedTimetable(false); }),
            m_catalog->combinedTimetable);
    addServiceEntry(m, u"网页课表HTM文件"_s, u"mnuWeb"_s, m_catalog->htmlTimetablePage);
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::buildMessageAndPrintMenus()
{
    QMenu* sms = menuBar()->addMenu(u"短信(&M)"_s);
    sms->setObjectName(u"mnuSMS"_s);
    QAction* platform = addEntry(sms, u"平台设置和收发"_s, u"mnuCat"_s, [this] {
        m_ctx.dialogs.message(u"提示：需要电脑主机连接短信GSM模块并调整好天线后才能进行平台通讯。否则可能会提示主机串口错误。"_s);
        m_catalog->messaging.open();
    });
    waitFor(platform, m_catalog->messaging);
    sms->addSeparator();
    addWindowEntry(sms, u"选课通知"_s, u"mnuSEL"_s, m_catalog->choiceNotice);
    QMenu* notices = sms->addMenu(u"课表监考表通知"_s);
    addWindowEntry(notices, u"常规课表"_s, u"mnuCKB"_s, m_catalog->timetableNotice);
    addWindowEntry(notices, u"临时调课"_s, u"mnuTKB"_s, m_catalog->changeNotice);
    addWindowEntry(notices, u"监考表"_s, u"mnuJKBm"_s, m_catalog->changeNotice);
    addWindowEntry(sms, u"收件"_s, u"mnuHis"_s, m_catalog->messaging, false);
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* print = menuBar()->addMenu(u"打印"_s);
    print->setObjectName(u"mnuPrint"_s);
    addWindowEntry(print, u"教师课表"_s, u"mnuPJ"_s, m_catalog->teacherPrint);
    addWindowEntry(print, u"班级课表"_s, u"mnuPB"_s, m_catalog->classPrint);
    addWindowEntry(print, u"组合课表"_s, u"mnuPZ"_s, m_catalog->combinedPrint);
    addWindowEntry(print, u"固二走一学生课表"_s, u"mnuPrintStu"_s, m_catalog->studentPrint);
    print->addSeparator()->setVisible(false);
    QAction* full = addEntry(print, u"全面走班学生课表"_s, u"mnuPstu"_s, [this] { m_catalog->studentPrint.open(); }, false);
    full->setEnabled(false);   // kept out of use in this edition
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::openRequestedWindow(WindowKind kind)
{
    WindowCatalog& c = *m_catalog;
    switch (kind) {
    case WindowKind::BasicData: c.basicData.open(); break;
    case WindowKind::DivisionEditor: c.divisionEditor.open(); break;
    case WindowKind::Conditions: c.conditions.open(); break;
    case WindowKind::ClassBoard: c.classBoard.open(); break;
    case WindowKind::TeacherBoard: c.teacherBoard.open(); break;
    case WindowKind::WholeSchoolBoard: c.wholeSchoolBoard.open(); break;
    case WindowKind::Query: c.query.openAsIs(); break;
    case WindowKind::Substitution: c.substitutionFrame.open(); break;
    // Through the swap service, which places the frame beside the board's week.
    case WindowKind::LessonSwap: c.swap.available() ? c.swap.run() : void(c.lessonSwap.open()); break;
    case WindowKind::Messaging: c.messaging.open(); break;
    case WindowKind::InvigilationNotice: c.invigilationNotice.open(); break;
    case WindowKind::ChoiceStatistics: c.choiceStatistics.open(); break;
    }
}

void MainWindow::openCombinedTimetable(bool unitMode)
{
    if (!guard(MenuGuards::classAndTeacher(m_ctx.state)))
        return;
    if (QWidget* w = m_catalog->combinedTimetable.open(unitMode))
        w->setWindowTitle(unitMode ? u"组合课表-教学单元"_s : u"组合课表-自定义"_s);
}

void MainWindow::runGuardedService(const ServiceSlot& service)
{
    if (guard(MenuGuards::classAndTeacher(m_ctx.state)))
        service.run();
}

void MainWindow::refreshBeforeScheduling()
{
    const QString message = m_reloader.refreshBeforeScheduling();
    if (!message.isEmpty())
        m_ctx.dialogs.message(message);
}

bool MainWindow::closeAllWindows()
{
    m_mdi->closeAllSubWindows();
    bool allClosed = m_mdi->subWindowList().isEmpty();
    for (const WindowSlotBase* slot : m_catalog->windows())
        if (slot->widget() && !slot->inWorkArea() && !slot->widget()->close())
            allClosed = false;
    return allClosed;
}

void MainWindow::discardAllWindows()
{
    qDeleteAll(m_mdi->subWindowList());
    for (const WindowSlotBase* slot : m_catalog->windows())
        if (!slot->inWorkArea())
            delete slot->widget();
}

void MainWindow::exitProgram()
{
    if (!m_ctx.dialogs.askYesNo(u"确认要关闭当前排课系统吗？"_s))
        return;
    MenuGuards::saveOnExit(m_ctx.settings, m_catalog->headTeacherList, m_ctx.state.CrossPlanDbPath);
    // A window answered No (or Escape) at its own question keeps what the clerk typed in it: the
    // program goes on.
    if (!closeAllWindows())
        return;
    discardAllWindows();
    m_exiting = true;
    close();
    Skin::stop();
    m_quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_exiting) {
        rememberPlacement();
        event->accept();
        return;
    }
    // A child window that refused to close keeps the program running.
    if (!closeAllWindows()) {
        event->ignore();
        return;
    }
    discardAllWindows();
    Skin::stop();
    rememberPlacement();
    event->accept();
}
