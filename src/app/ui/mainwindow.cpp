#include "app/ui/mainwindow.h"

#include "core/menuguards.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/ui/skin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {
const QString kCaption = u"岚舟选课排课系统 Lumo.40RT"_s;
constexpr double kTwipsPerPixel = 15.0;
const QString kPlacementSection = u"主窗口"_s;
const QString kGeometryKey = u"位置"_s;
const QString kStateKey = u"状态"_s;
}

MainWindow::MainWindow(AppContext ctx, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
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
}

MainWindow::~MainWindow() = default;

QString MainWindow::caption()
{
    return kCaption;
}

void MainWindow::loadState()
{
    for (const QString& notice : StateLoader::load(m_ctx.db, m_ctx.state))
        m_ctx.dialogs.message(notice);
}

void MainWindow::showAtStart()
{
    const QByteArray geometry =
        QByteArray::fromBase64(m_ctx.settings.value(kPlacementSection, kGeometryKey).toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        showMaximized();
        return;
    }
    restoreState(QByteArray::fromBase64(m_ctx.settings.value(kPlacementSection, kStateKey).toLatin1()));
    show();
}

void MainWindow::rememberPlacement()
{
    m_ctx.settings.save(kPlacementSection, kGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    m_ctx.settings.save(kPlacementSection, kStateKey, QString::fromLatin1(saveState().toBase64()));
    m_ctx.settings.sync();
}

void MainWindow::registerWindow(const QString& name, WindowFactory factory, bool child)
{
    m_windows.insert(name, WindowEntry{std::move(factory), child, {}});
    updateEntries();
}

void MainWindow::registerAction(const QString& entryName, std::function<void()> handler)
{
    m_services.insert(entryName, std::move(handler));
    updateEntries();
}

QWidget* MainWindow::findWindow(const QString& name) const
{
    const auto it = m_windows.constFind(name);
    return it == m_windows.constEnd() ? nullptr : it->widget.data();
}

QWidget* MainWindow::openWindow(const QString& name, const std::function<void(QWidget*)>& beforeShow)
{
    auto it = m_windows.find(name);
    if (it == m_windows.end() || !it->factory)
        return nullptr;
    QWidget* w = it->widget.data();
    if (!w) {
        w = it->factory(*this);
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        it->widget = w;
        const int request = w->metaObject()->indexOfSignal("windowRequested(WindowKind)");
        if (request >= 0)
            connect(w, w->metaObject()->method(request), this,
                    metaObject()->method(metaObject()->indexOfSlot("openRequestedWindow(WindowKind)")));
        if (it->child) {
            const bool sized = w->testAttribute(Qt::WA_Resized);
            const QSize designed = w->size();
            QMdiSubWindow* sub = m_mdi->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // A window drawn larger than the work area opens filling it rather than cut off.
            if (sized && !m_mdi->viewport()->size().isEmpty())
                sub->resize(sub->sizeHint().expandedTo(designed).boundedTo(m_mdi->viewport()->size()));
            // A window that closes itself ("返回") takes its frame with it.
            connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
        }
    }
    if (beforeShow)
        beforeShow(w);
    w->show();
    if (it->child) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            m_mdi->setActiveSubWindow(sub);
    } else {
        w->raise();
        w->activateWindow();
    }
    return w;
}

QAction* MainWindow::addEntry(QMenu* menu, const QString& caption, const QString& name, std::function<void()> handler,
                            bool visible)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setVisible(visible);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] {
        if (handler)
            handler();
    });
    return action;
}

QAction* MainWindow::addWindowEntry(QMenu* menu, const QString& caption, const QString& name, const QString& window,
                                  bool visible)
{
    QAction* action = addEntry(menu, caption, name, [this, window] { openWindow(window); }, visible);
    m_needs.insert(action, window);
    return action;
}

void MainWindow::updateEntries()
{
    for (auto it = m_needs.constBegin(); it != m_needs.constEnd(); ++it) {
        QAction* action = it.key();
        const QString& need = it.value();
        action->setEnabled(m_windows.contains(need) || m_services.contains(need));
    }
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
    connect(help, &QAction::triggered, this, [this] { m_ctx.dialogs.message(MenuGuards::guideText()); });
    menuBar()->addAction(QString())->setEnabled(false);
    QAction* exit = menuBar()->addAction(u"退出系统"_s);
    exit->setObjectName(u"mnuExit"_s);
    connect(exit, &QAction::triggered, this, &MainWindow::mnuExit_Click);
}

QAction* MainWindow::addServiceEntry(QMenu* menu, const QString& caption, const QString& name, bool visible)
{
    QAction* action = addEntry(menu, caption, name, [this, name] {
        if (auto handler = m_services.value(name))
            handler();
    }, visible);
    m_needs.insert(action, name);
    return action;
}

void MainWindow::buildInputMenu()
{
    QMenu* m = menuBar()->addMenu(u"输入(&I)"_s);
    m->setObjectName(u"mnuInput"_s);
    addWindowEntry(m, u"年级 教师 作息"_s, u"mnuNJ"_s, u"FrmInput1"_s);
    addWindowEntry(m, u"开班设课:分工表"_s, u"mnuKBan"_s, u"FrmEditIn"_s);
    m->addSeparator();
    addWindowEntry(m, u"语数英分层"_s, u"mnuYSYFCeng"_s, u"frmYSYFenCeng"_s);
    m->addSeparator();
    addWindowEntry(m, u"选课统计处理[直接导入选课结果]"_s, u"mnuXKDaoRu"_s, u"FrmXHTJ"_s);
    const QString choiceNotice =
        u"提示：在一个系统里必须始终只使用【6选3】【7选3】两种方式中的一种。如果在【6选3】环境下误按【7选3】操作则会出现第7门课选课无效，若在【7选3】环境下误按【6选3】操作则会出现程序错误！"_s;
    for (const auto& [caption, name, window] :
         {std::tuple{u"【6选3】全面走班部署"_s, u"mnu63"_s, u"Frm63"_s},
          std::tuple{u"【7选3】全面走班部署"_s, u"mnu73"_s, u"Frm73"_s}}) {
        QAction* a = addEntry(m, caption, name, [this, choiceNotice, window = window] {
            m_ctx.dialogs.message(choiceNotice);
            openWindow(window);
        }, false);
        a->setEnabled(false);   // kept out of use in this edition
    }
    m->addSeparator();
    addWindowEntry(m, u"排课条件"_s, u"mnuPKtj"_s, u"FrmTj"_s);
    m->addSeparator();
    addServiceEntry(m, u"一键清空"_s, u"mnuClear"_s);
    m->addSeparator();
    addServiceEntry(m, u"一键恢复"_s, u"mnuHF"_s);
    m->addSeparator();
    addWindowEntry(m, u"【固二走一】教学单元计划表"_s, u"mnuPlan"_s, u"FrmPLAN"_s);
    m->addSeparator();
    addWindowEntry(m, u"选课学生"_s, u"mnuStudent"_s, u"FRMSTU"_s);
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::buildSchedulingMenus()
{
    QMenu* pk = menuBar()->addMenu(u"排课(&P)"_s);
    pk->setObjectName(u"mnuPK"_s);
    connect(pk, &QMenu::aboutToShow, this, &MainWindow::mnuPK_Open);
    addWindowEntry(pk, u"班级模式"_s, u"mnuBJMode"_s, u"FrmPK"_s);
    addWindowEntry(pk, u"教师模式"_s, u"mnuJSmode"_s, u"FrmjsPK"_s, false);
    QAction* whole = addEntry(pk, u"全校模式"_s, u"mnuQX"_s, [this] {
        if (m_ctx.dialogs.askYesNo(
                u"警示：Lumo.40版本下 全校模式不支持作为主场排课操作！但可提供查询浏览、走班验查以及统一课、必修课的操作。现在继续打开全校模式吗？"_s))
            openWindow(u"FrmAllPK"_s);
    });
    m_needs.insert(whole, u"FrmAllPK"_s);
    pk->addSeparator();
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* jk = menuBar()->addMenu(u"排监考(&J)"_s);
    jk->setObjectName(u"mnuJK"_s);
    QAction* jkb = addEntry(jk, u"监考表"_s, u"mnuJKB"_s, [this] {
        if (guard(MenuGuards::invigilation(m_ctx.state)))
            openWindow(u"FrmJKB"_s);
    });
    m_needs.insert(jkb, u"FrmJKB"_s);
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* query = menuBar()->addMenu(u"查询"_s);
    query->setObjectName(u"mnuQuery"_s);
    m_needs.insert(addEntry(query, u"班级课表和教师课表"_s, u"mnuBjJs"_s, [this] { openQueryFrame(u"Frame2"_s); }),
                   u"FrmQurry"_s);
    m_needs.insert(addEntry(query, u"在堂名单和无课名单"_s, u"mnuMDan"_s, [this] { openQueryFrame(u"Frame3"_s); }),
                   u"FrmQurry"_s);
    query->addSeparator();
    m_needs.insert(addEntry(query, u"学生课表"_s, u"mnuVstu"_s, [this] { openQueryFrame(u"Frame4"_s); }),
                   u"FrmQurry"_s);
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* swap = menuBar()->addMenu(u"代课换课"_s);
    swap->setObjectName(u"mnuDHK"_s);
    // The substitution and swap frames are services of their own, registered once they exist.
    for (const auto& [caption, name] : {std::pair{u"代课"_s, u"mnuDK"_s}, std::pair{u"换课"_s, u"mnuHK"_s}})
        m_needs.insert(addEntry(swap, caption, name, [this, name = name] { runGuardedService(name); }), name);
    m_needs.insert(addEntry(swap, u"历史记录统计"_s, u"mnuDHTJ"_s,
                            [this] {
                                if (guard(MenuGuards::classAndTeacher(m_ctx.state)))
                                    openWindow(u"FrmDHTJ"_s);
                            }),
                   u"FrmDHTJ"_s);
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::buildOutputMenu()
{
    QMenu* m = menuBar()->addMenu(u"输出"_s);
    m->setObjectName(u"mnuOut"_s);
    addServiceEntry(m, u"班级课表"_s, u"mnubj"_s);
    addServiceEntry(m, u"教师课表"_s, u"mnujs"_s);
    QMenu* master = m->addMenu(u"总课表"_s);
    addServiceEntry(master, u"版本1"_s, u"mnuZKB1"_s);
    addServiceEntry(master, u"版本2"_s, u"mnuZKB2"_s);
    addServiceEntry(m, u"单科课表"_s, u"mnuDKBiao"_s);
    addServiceEntry(m, u"教师工作量统计"_s, u"mnuTJ"_s);
    m->addSeparator();
    QMenu* students = m->addMenu(u"学生课表"_s);
    // Kept out of use in this edition: hidden and disabled whatever registers later.
    for (QAction* a : {addServiceEntry(students, u"全面走班课表"_s, u"mnuQz"_s, false),
                       addServiceEntry(students, u"全面走班短信"_s, u"mnuMsg1"_s, false)}) {
        m_needs.remove(a);
        a->setEnabled(false);
    }
    students->addSeparator()->setVisible(false);
    addServiceEntry(students, u"固二走一课表"_s, u"mnu21"_s);
    addServiceEntry(students, u"固二走一短信"_s, u"mnuMsg2"_s);
    students->addSeparator();
    QMenu* micro = m->addMenu(u"微型课表文件"_s);
    addServiceEntry(micro, u"保存到本地硬盘"_s, u"mnuSave"_s);
    addWindowEntry(micro, u"远程传输到工作站供查询打印"_s, u"mnuSend"_s, u"FrmSendWB"_s, false);
    QAction* adjust = addEntry(m, u"学生选课志愿调整"_s, u"mnuTiaoZhen"_s, [this] {
        if (m_ctx.dialogs.askYesNo(
                u"当系统课表完成编排并发放运行一段时间后，确有少量学生需要变更选课志愿，才需要进行本操作。现在继续吗？"_s))
            openWindow(u"FrmGaiXK"_s);
    });
    m_needs.insert(adjust, u"FrmGaiXK"_s);
    m->addSeparator();
    addWindowEntry(m, u"走班点名册考勤表"_s, u"mnuDM"_s, u"FrmDM"_s);
    addServiceEntry(m, u"非EXCEL课表"_s, u"mnuTXT"_s);
    m->addSeparator();
    addServiceEntry(m, u"一键备份"_s, u"mnuBF"_s);
    m->addSeparator();
    QMenu* combined = m->addMenu(u"组合课表"_s);
    m_needs.insert(addEntry(combined, u"教学单元课表"_s, u"mnuDYKB"_s, [this] { openCombined(true); }), u"FrmHB"_s);
    m_needs.insert(addEntry(combined, u"自定义：调课代课换课等特殊课表"_s, u"mnuDY"_s, [this] { openCombined(false); }),
                   u"FrmHB"_s);
    addServiceEntry(m, u"网页课表HTM文件"_s, u"mnuWeb"_s, false);
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::buildMessageAndPrintMenus()
{
    QMenu* sms = menuBar()->addMenu(u"短信(&M)"_s);
    sms->setObjectName(u"mnuSMS"_s);
    QAction* platform = addEntry(sms, u"平台设置和收发"_s, u"mnuCat"_s, [this] {
        m_ctx.dialogs.message(u"提示：需要电脑主机连接短信GSM模块并调整好天线后才能进行平台通讯。否则可能会提示主机串口错误。"_s);
        openWindow(u"CTSMS_V2"_s);
    });
    m_needs.insert(platform, u"CTSMS_V2"_s);
    sms->addSeparator();
    addWindowEntry(sms, u"选课通知"_s, u"mnuSEL"_s, u"FrmXuanKe"_s);
    QMenu* notices = sms->addMenu(u"课表监考表通知"_s);
    addWindowEntry(notices, u"常规课表"_s, u"mnuCKB"_s, u"FrmKBmsg"_s);
    addWindowEntry(notices, u"临时调课"_s, u"mnuTKB"_s, u"FrmTKMSG"_s);
    addWindowEntry(notices, u"监考表"_s, u"mnuJKBm"_s, u"FrmTKMSG"_s);
    addWindowEntry(sms, u"收件"_s, u"mnuHis"_s, u"CTSMS_V2"_s, false);
    menuBar()->addAction(QString())->setEnabled(false);

    QMenu* print = menuBar()->addMenu(u"打印"_s);
    print->setObjectName(u"mnuPrint"_s);
    addWindowEntry(print, u"教师课表"_s, u"mnuPJ"_s, u"frmPrintJs"_s);
    addWindowEntry(print, u"班级课表"_s, u"mnuPB"_s, u"FrmPrintBj"_s);
    addWindowEntry(print, u"组合课表"_s, u"mnuPZ"_s, u"FrmZHKB"_s);
    addWindowEntry(print, u"固二走一学生课表"_s, u"mnuPrintStu"_s, u"FrmPrintStu"_s);
    print->addSeparator()->setVisible(false);
    QAction* full = addEntry(print, u"全面走班学生课表"_s, u"mnuPstu"_s, [this] { openWindow(u"FrmPrintStu"_s); }, false);
    full->setEnabled(false);   // kept out of use in this edition
    menuBar()->addAction(QString())->setEnabled(false);
}

void MainWindow::openRequestedWindow(WindowKind kind)
{
    static const QHash<WindowKind, QString> names{
        {WindowKind::BasicData, u"FrmInput1"_s},      {WindowKind::DivisionEditor, u"FrmEditIn"_s},
        {WindowKind::Conditions, u"FrmTj"_s},         {WindowKind::ClassBoard, u"FrmPK"_s},
        {WindowKind::TeacherBoard, u"FrmjsPK"_s},     {WindowKind::WholeSchoolBoard, u"FrmAllPK"_s},
        {WindowKind::Query, u"FrmQurry"_s},           {WindowKind::Substitution, u"FrmPK.Frame2"_s},
        {WindowKind::LessonSwap, u"FrmPK.Frame3"_s},
    };
    openWindow(names.value(kind));
}

void MainWindow::openQueryFrame(const QString& frame)
{
    openWindow(u"FrmQurry"_s, [frame](QWidget* w) {
        for (const QString& name : {u"Frame2"_s, u"Frame3"_s, u"Frame4"_s})
            if (auto* f = w->findChild<QWidget*>(name))
                f->setVisible(name == frame);
    });
}

void MainWindow::openCombined(bool unitMode)
{
    if (!guard(MenuGuards::classAndTeacher(m_ctx.state)))
        return;
    QWidget* w = openWindow(u"FrmHB"_s, [unitMode](QWidget* w) {
        if (auto* list = w->findChild<QWidget*>(u"LstBJ2"_s))
            list->setVisible(unitMode);
        for (const QString& name : {u"Text1"_s, u"Label3"_s, u"LstZD"_s, u"CmdDEL"_s})
            if (auto* c = w->findChild<QWidget*>(name))
                c->setVisible(!unitMode);
    });
    if (w)
        w->setWindowTitle(unitMode ? u"组合课表-教学单元"_s : u"组合课表-自定义"_s);
}

void MainWindow::runGuardedService(const QString& name)
{
    if (!guard(MenuGuards::classAndTeacher(m_ctx.state)))
        return;
    if (auto handler = m_services.value(name))
        handler();
}

void MainWindow::mnuPK_Open()
{
    const QString message = StateLoader::refreshBeforeScheduling(m_ctx.db, m_ctx.state);
    if (!message.isEmpty())
        m_ctx.dialogs.message(message);
}

bool MainWindow::closeAllWindows()
{
    m_mdi->closeAllSubWindows();
    bool allClosed = m_mdi->subWindowList().isEmpty();
    for (auto& entry : m_windows)
        if (entry.widget && !entry.child && !entry.widget->close())
            allClosed = false;
    return allClosed;
}

void MainWindow::discardAllWindows()
{
    qDeleteAll(m_mdi->subWindowList());
    for (auto& entry : m_windows)
        if (!entry.child)
            delete entry.widget.data();
}

void MainWindow::mnuExit_Click()
{
    if (!m_ctx.dialogs.askYesNo(u"确认要关闭当前排课系统吗？"_s))
        return;
    MenuGuards::saveOnExit(m_ctx.settings, m_ctx.state);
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
