/*
 * Builds the SMS platform window and ties its controls to one SmsPlatform, which owns the port on
 * the terminal link, the send queue, the batch run and the mailbox storage. Port, speed and parity
 * choices go through openPort and switchPort, and setPortState mirrors the result in the open
 * button and the state label. The queue list is rebuilt from the platform's queue whenever the
 * platform, a finished batch item or the window changes it, and the batch controls stay disabled
 * from runBatch until batchFinished. The full mailbox list reloads in the current order on any
 * mailbox change, while the query list keeps its rows in m_query so a sort can reorder them
 * without querying again.
 */
#include "sms/ui/smsplatformwindow.h"

#include "core/sharedstate.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/settings.h"
#include "platform/tables.h"
#include "sms/mailboxmodel.h"
#include "sms/ui/terminalsettingspanel.h"
#include "widgets/named.h"

#include <QDir>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Where the user's settings keep the port (or device path) last opened.
const QString PortSection = u"SmsPlatform"_s;
// openPort saves a name under this key only after the port opens, so a name that failed to open is
// not offered first next time.
const QString LastPortKey = u"lastPort"_s;

using Widgets::named;

// An item the terminal never confirmed is "in progress" only while the batch still waits for it.
QString stateText(const QueueItem& item, bool running)
{
    // A waiting item gets no suffix, so its line is just the item's text; a refused item adds its
    // detail after the colon.
    switch (item.state) {
    case QueueItem::State::Waiting: return {};
    case QueueItem::State::Sent: return u"/已发出"_s;
    case QueueItem::State::Refused: return u"/未发出："_s + item.detail;
    case QueueItem::State::Failed: return u"/发送失败"_s;
    case QueueItem::State::Unconfirmed: return running ? u"/批量发送中"_s : u"/未获确认"_s;
    }
    return {};
}

} // namespace

// m_link is declared before m_platform, so it is already constructed when the platform is built
// over it; the mailbox storage gets the shared database and the change notifier.
SmsPlatformWindow::SmsPlatformWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx),
      m_platform(std::make_unique<SmsPlatform>(m_link, MailboxStorage(ctx.db, &ctx.notifier)))
{
    setObjectName(u"CTSMS_V2"_s);
    setWindowTitle(u"短信平台设置及收发"_s);
    auto* outer = new QVBoxLayout(this);
    // Must come after outer is created: buildMenus reaches the layout through layout(), which is
    // null before any layout is set on the window.
    buildMenus();
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    m_log = named(new QPlainTextEdit(this), u"txtMsg"_s);
    m_log->setReadOnly(true);
    left->addWidget(m_log, 1);
    left->addWidget(buildSendArea(), 1);
    // The panel calls this lambda each time it gathers its fields, so it sees the format radio and
    // message as they are at that press; buildSendArea has already created m_message and the
    // radios.
    m_settings = new TerminalSettingsPanel(m_link, ctx.dialogs, [this] {
        return std::pair<QChar, QString>(SmsPlatform::formatDigit(format()), m_message->toPlainText());
    }, this);
    // The panel stays hidden, but its signals are still connected below and its buttons keep
    // working when code drives them.
    m_settings->hide();
    left->addWidget(m_settings);
    body->addLayout(left, 1);

    m_tabs = named(new QTabWidget(this), u"TabStrip1"_s);
    m_fullModel = new MailboxModel(this);
    m_queryModel = new MailboxModel(this);
    m_fullGrid = named(new QTableView(this), u"DataGrid1"_s);
    m_queryGrid = named(new QTableView(this), u"DataGrid2"_s);
    m_fullGrid->setModel(m_fullModel);
    m_queryGrid->setModel(m_queryModel);
    // Both grids are read-only views; rows change only through the models' setRows.
    for (QTableView* grid : {m_fullGrid, m_queryGrid}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    m_tabs->addTab(m_fullGrid, u"信箱全部记录"_s);
    m_tabs->addTab(m_queryGrid, u"信箱查询记录"_s);
    body->addWidget(m_tabs, 1);

    connect(m_platform.get(), &SmsPlatform::logLine, this, &SmsPlatformWindow::appendLog);
    connect(m_settings, &TerminalSettingsPanel::logLine, this, &SmsPlatformWindow::appendLog);
    // A channel that the panel sent a command for becomes the platform's channel text.
    connect(m_settings, &TerminalSettingsPanel::channelChanged, m_platform.get(), &SmsPlatform::setChannelText);
    // The platform's own mailbox writes refresh the full list directly, besides the notifier path
    // below.
    connect(m_platform.get(), &SmsPlatform::mailboxChanged, this, &SmsPlatformWindow::showFullList);
    // The mailbox shown is the plan's as stored now: other windows' writes are read again, and a
    // query's rows of a plan replaced whole (cleared afresh, restored) are no longer shown.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.touches(Tables::Mailbox))
            showFullList();
    });
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, [this] {
        // With m_query empty, sortLists has no query rows to reorder until the next query fills it
        // again.
        m_query.reset();
        m_queryModel->setRows({});
    });
    // Each finished batch item rewrites the queue lines, so its state suffix changes as soon as
    // the terminal answers.
    connect(&m_platform->batch(), &BatchRun::itemFinished, this, &SmsPlatformWindow::showQueue);
    connect(&m_platform->batch(), &BatchRun::finished, this, &SmsPlatformWindow::batchFinished);
    connect(m_platform.get(), &SmsPlatform::queueChanged, this, &SmsPlatformWindow::showQueue);
    // A lost port flips the label to closed before the clerk is told, so the label is already
    // right while the message is shown.
    connect(m_platform.get(), &SmsPlatform::portLost, this, [this] {
        setPortState(false);
        m_ctx.dialogs.message(SmsPlatform::portLostText());
    });
    // A freshly opened window sends as Unicode, the form every queued notice needs.
    m_unicode->setChecked(true);
    // Starts from the closed state; the port is opened only through openPort.
    setPortState(false);
    showFullList();
    resize(1180, 700);
}

SmsPlatformWindow::~SmsPlatformWindow() = default;

// Creates the port, speed, parity, phone, format, message and queue controls into the members and
// returns the frame for the left column.
QWidget* SmsPlatformWindow::buildSendArea()
{
    auto* frame = named(new QGroupBox(this), u"Frame1"_s);
    auto* g = new QGridLayout(frame);
    m_port = named(new QComboBox(frame), u"cmbComm"_s);
    m_port->setEditable(true);  // a device path can be typed
    // The combo is editable, so a typed device path that the system does not list can still be
    // opened.
    m_port->addItems(TerminalLink::availablePorts());
    // The terminal is rarely on the first port the system lists: start where it was last time.
    const QString last = m_ctx.settings.value(PortSection, LastPortKey);
    // A saved port the system no longer lists is put first so it can still be chosen; an empty
    // saved value leaves the combo on the first listed port.
    if (!last.isEmpty()) {
        if (m_port->findText(last) < 0)
            m_port->insertItem(0, last);
        m_port->setCurrentText(last);
    }
    m_baud = named(new QComboBox(frame), u"cmbIpr"_s);
    m_baud->addItems({u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s, u"38400"_s, u"57600"_s});
    // The speed starts at 9600 on every opening; it is not saved with the port.
    m_baud->setCurrentText(u"9600"_s);
    m_parity = named(new QComboBox(frame), u"cmbCk"_s);
    // Captions for no, even and odd parity; the chosen text goes to SmsPlatform::settingsText as
    // it is.
    m_parity->addItems({u"无"_s, u"偶"_s, u"奇"_s});
    m_openButton = named(new QPushButton(u"打开串口"_s, frame), u"btnOpenComm"_s);
    m_portState = named(new QLabel(frame), u"lbCommState"_s);
    auto* clearLog = named(new QPushButton(u"清空上表"_s, frame), u"btnClearText"_s);
    auto* resetSerial = named(new QPushButton(u"清流水号"_s, frame), u"Command1"_s);
    m_clearQueueButton = named(new QPushButton(u"清空下表"_s, frame), u"Command39"_s);
    m_phone = named(new QLineEdit(frame), u"txtTel"_s);
    m_text = named(new QRadioButton(u"文本格式"_s, frame), u"optAscii"_s);
    m_unicode = named(new QRadioButton(u"Unicode"_s, frame), u"optUnicode"_s);
    m_hex = named(new QRadioButton(u"HEX"_s, frame), u"optHex"_s);
    // Hidden, so the clerk cannot pick Hex; format() returns Hex only if code checks this button.
    // The hidden PHS box below likewise stays unchecked unless code sets it.
    m_hex->hide();
    m_phs = named(new QCheckBox(u"小灵通"_s, frame), u"ckIsXLT"_s);
    m_phs->hide();
    m_message = named(new QPlainTextEdit(frame), u"txtSendData"_s);
    m_length = named(new QLabel(u"0"_s, frame), u"Label7"_s);
    m_length->setStyleSheet(u"color: blue"_s);
    auto* send = named(new QPushButton(u"发 送"_s, frame), u"Command2"_s);
    m_batchButton = named(new QPushButton(u"批量发送"_s, frame), u"Command38"_s);
    auto* autoRead = named(new QCheckBox(u"由系统读取收到的短信"_s, frame), u"ckReadeSmsBySys"_s);
    autoRead->hide();
    connect(autoRead, &QCheckBox::clicked, this, [this, autoRead](bool on) {
        // When the platform refuses to read automatically, the box is unchecked again and the
        // clerk gets the port-closed text.
        if (!m_platform->setAutoRead(on)) {
            autoRead->setChecked(false);
            m_ctx.dialogs.message(SmsPlatform::portClosedText());
        }
    });
    m_queue = named(new QListWidget(frame), u"List1"_s);
    // The queue list shows its own menu instead of the default one, built in the handler below.
    m_queue->setContextMenuPolicy(Qt::CustomContextMenu);

    g->addWidget(new QLabel(u"串口号"_s, frame), 0, 0);
    g->addWidget(m_port, 0, 1);
    g->addWidget(m_openButton, 0, 2);
    g->addWidget(m_portState, 0, 3);
    g->addWidget(new QLabel(u"波特率"_s, frame), 1, 0);
    g->addWidget(m_baud, 1, 1);
    g->addWidget(new QLabel(u"校验位"_s, frame), 1, 2);
    g->addWidget(m_parity, 1, 3);
    g->addWidget(clearLog, 2, 0);
    g->addWidget(resetSerial, 2, 1);
    g->addWidget(m_clearQueueButton, 2, 2);
    g->addWidget(new QLabel(u"对方号码"_s, frame), 3, 0);
    g->addWidget(m_phone, 3, 1, 1, 3);
    g->addWidget(new QLabel(u"短信格式"_s, frame), 4, 0);
    g->addWidget(m_text, 4, 1);
    g->addWidget(m_unicode, 4, 2);
    g->addWidget(new QLabel(u"发送内容"_s, frame), 5, 0);
    g->addWidget(m_message, 5, 1, 1, 3);
    g->addWidget(new QLabel(u"信息长度"_s, frame), 6, 0);
    g->addWidget(m_length, 6, 1);
    g->addWidget(send, 6, 2);
    g->addWidget(m_batchButton, 6, 3);
    g->addWidget(m_queue, 7, 0, 1, 4);
    g->setRowStretch(7, 1);

    connect(m_openButton, &QPushButton::clicked, this, [this] {
        // The button acts on the platform's actual port state, not on its caption.
        if (m_platform->portIsOpen()) {
            m_platform->switchPort(false);
            setPortState(false);
        } else {
            openPort();
        }
    });
    // A new port reopens at once; a new speed or parity closes the port until it is opened again.
    connect(m_port, &QComboBox::textActivated, this, [this] {
        // Closing first means the open below always starts from a closed port, even when another
        // port was open.
        m_platform->switchPort(false);
        openPort();
    });
    for (QComboBox* c : {m_baud, m_parity})
        connect(c, &QComboBox::textActivated, this, [this] {
            m_platform->switchPort(false);
            setPortState(false);
        });
    connect(clearLog, &QPushButton::clicked, m_log, &QPlainTextEdit::clear);
    connect(resetSerial, &QPushButton::clicked, this, [this] { m_platform->resetSerial(); });
    connect(m_clearQueueButton, &QPushButton::clicked, this, &SmsPlatformWindow::clearQueue);
    // Counts the QString's UTF-16 code units, so a character outside the basic plane counts as
    // two.
    connect(m_message, &QPlainTextEdit::textChanged, this,
            [this] { m_length->setText(QString::number(m_message->toPlainText().size())); });
    connect(send, &QPushButton::clicked, this, &SmsPlatformWindow::sendSingle);
    connect(m_batchButton, &QPushButton::clicked, this, &SmsPlatformWindow::runBatch);
    connect(m_queue, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The tooltip repeats the clicked line and says how to reach the right-click menu.
        m_queue->setToolTip(item->text() + u" 鼠标右键可弹出菜单 将所选对象抄入发送区或清空本列表！"_s);
    });
    connect(m_queue, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(u"填写"_s, this);
        menu.setObjectName(u"mnuFile"_s);
        named(menu.addAction(u"填写当前号码和内容"_s, this, &SmsPlatformWindow::copyQueueItem), u"mnuWrite"_s);
        named(menu.addAction(u"清空列表"_s, this,
                             [this] {
                                 if (!m_platform->batch().running()) {
                                     m_platform->queue().clear();
                                     showQueue();
                                 }
                             }),
              u"mnuKong"_s);
        // exec blocks until the menu closes, so the stack-allocated menu outlives its use.
        menu.exec(m_queue->mapToGlobal(at));
    });
    return frame;
}

void SmsPlatformWindow::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    // Returns the named action so that a caller can hide an entry that still exists under its
    // name.
    auto entry = [this](auto* where, const QString& caption, const QString& name, auto handler) {
        return named(where->addAction(caption, this, handler), name);
    };
    entry(bar, u"刷新信箱"_s, u"mnuShuX"_s, [this] { showFullList(); });
    entry(bar, u"收件信箱"_s, u"mnuShou"_s, [this] {
        showQueryList(m_platform->mailbox().list(MailboxStorage::Direction::Received, m_order).value(), false);
    });
    // Only emits the request; whoever listens to windowRequested opens the statistics window.
    entry(bar, u"选课统计处理"_s, u"mnuHandle"_s, [this] { emit windowRequested(WindowKind::ChoiceStatistics); });
    entry(bar, u"发件信箱"_s, u"mnuFa"_s, [this] {
        showQueryList(m_platform->mailbox().list(MailboxStorage::Direction::Sent, m_order).value(), false);
    });
    entry(bar, u"信箱导出EXCEL"_s, u"mnuDao"_s, [this] { exportMailbox(); });
    QMenu* ops = bar->addMenu(u"信箱操作"_s);
    entry(ops, u"清空"_s, u"mnuKonge"_s, [this] { clearMailbox(); });
    // Built but hidden, like the sort-by-sender entry below; both stay reachable by name.
    entry(ops, u"填写发送者"_s, u"mnuFill"_s, [this] { fillSenders(); })->setVisible(false);
    QMenu* sort = ops->addMenu(u"排序"_s);
    entry(sort, u"按发送者排序"_s, u"mnuST"_s, [this] { sortLists(MailboxStorage::Order::Sender); })->setVisible(false);
    entry(sort, u"按时间排序（升）"_s, u"mnuST2"_s, [this] { sortLists(MailboxStorage::Order::TimeAscending); });
    entry(sort, u"按时间排序（降）"_s, u"mnuST1"_s, [this] { sortLists(MailboxStorage::Order::TimeDescending); });
    entry(sort, u"按收发排序"_s, u"mnuSortsf"_s, [this] { sortLists(MailboxStorage::Order::Direction); });
    QMenu* query = ops->addMenu(u"查询"_s);
    entry(query, u"指定日期后的收件或发件"_s, u"mnuSFa"_s, [this] { queryByDate(); });
    entry(query, u"包含指定字符串的短信"_s, u"mnuSFaFind"_s, [this] { queryByText(); });
    entry(ops, u"按当前信箱记录检查学生名单"_s, u"mnuCHK"_s, [this] { checkRoster(); });
    entry(bar, u"返回"_s, u"mnuExit"_s, [this] { close(); });
}

// Builds the port settings text from speed and parity and asks the platform to switch to the
// trimmed port name. Only after a successful open is the name saved and synced to the user
// settings, the label set open and the opening logged.
bool SmsPlatformWindow::openPort(const QString& port)
{
    if (!port.isEmpty())
        m_port->setCurrentText(port);
    const QString settings = SmsPlatform::settingsText(m_baud->currentText(), m_parity->currentText());
    const QString name = m_port->currentText().trimmed();
    // A failure of any kind gets the same message and the closed state, whatever the port was
    // before.
    if (!m_platform->switchPort(true, name, settings)) {
        m_ctx.dialogs.message(u"端口无法打开或被占用"_s);
        setPortState(false);
        return false;
    }
    m_ctx.settings.save(PortSection, LastPortKey, name);
    m_ctx.settings.sync();
    setPortState(true);
    appendLog(u">:已打开串口 "_s + name + u"（"_s + settings + u"）"_s);
    return true;
}

// Only shows a state; it neither opens nor closes the port. The tooltip names the port the
// platform reports.
void SmsPlatformWindow::setPortState(bool open)
{
    m_openButton->setText(open ? u"关闭串口"_s : u"打开串口"_s);
    m_portState->setText(open ? u"串口已打开"_s : u"串口已关闭"_s);
    m_portState->setToolTip(open ? u"已打开串口 "_s + m_platform->portName() : QString());
    m_portState->setStyleSheet(open ? u"background: #FFFFC0; color: #008000"_s : u"background: #FFFFC0; color: #FF7F00"_s);
}

void SmsPlatformWindow::appendLog(const QString& line)
{
    m_log->appendPlainText(line);
    // Keeps the newest log line in view after each append.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

SmsPlatform::Format SmsPlatformWindow::format() const
{
    // Hex wins over the other two; with neither Text nor Hex checked the format is Unicode, which
    // is what a freshly opened window gives.
    if (m_hex->isChecked())
        return SmsPlatform::Format::Hex;
    return m_text->isChecked() ? SmsPlatform::Format::Text : SmsPlatform::Format::Unicode;
}

void SmsPlatformWindow::sendSingle()
{
    const SmsPlatform::SendOutcome o =
        m_platform->send(m_phone->text(), m_message->toPlainText(), format(), m_phs->isChecked());
    // A closed port outranks a refusal; an open port with an empty refusal shows nothing here.
    if (o.portClosed)
        m_ctx.dialogs.message(SmsPlatform::portClosedText());
    else if (!o.refusal.isEmpty())
        m_ctx.dialogs.message(o.refusal);
}

void SmsPlatformWindow::runBatch()
{
    // A batch needs items queued from the notice windows first; with an empty queue nothing is
    // disabled and no run starts.
    if (m_platform->queue().isEmpty()) {
        m_ctx.dialogs.message(
            u"下方发送列表内容为空，请从【短信选课】【短信课表】【短信调课】等窗口定制相关内容后再操作“转批量发送”！"
            u"（即主窗口菜单“短信”中的“选课通知”，和“课表监考表通知”中的“常规课表”“临时调课”“监考表”）"_s);
        return;
    }
    // While a run goes, nothing may change the queue or the format under it.
    for (QWidget* w : std::initializer_list<QWidget*>{m_batchButton, m_clearQueueButton, m_text, m_unicode, m_hex})
        w->setEnabled(false);
    // The format is read once here, and the disabled radios keep it fixed for the whole run.
    m_platform->startBatch(format());
    showQueue();
}

void SmsPlatformWindow::batchFinished(const BatchRun::Summary& s)
{
    // Re-enables the same five widgets runBatch disabled, the hidden Hex radio among them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_batchButton, m_clearQueueButton, m_text, m_unicode, m_hex})
        w->setEnabled(true);
    showQueue();
    // The four counts come from the run's summary and are both logged and shown in a dialog.
    const QString text = u"批量发送结束：已发出 %1 条，未发出 %2 条，发送失败 %3 条，未获确认 %4 条。"_s.arg(s.sent)
                             .arg(s.refused)
                             .arg(s.failed)
                             .arg(s.unconfirmed);
    appendLog(u">:"_s + text);
    m_ctx.dialogs.message(text);
}

QStringList SmsPlatformWindow::queueLines() const
{
    QStringList lines;
    for (const QueueItem& item : std::as_const(m_platform->queue()))
        lines << item.text() + stateText(item, m_platform->batch().running());
    return lines;
}

void SmsPlatformWindow::chooseUnicode()
{
    // Checking one radio unchecks the others in the frame, since they share a parent.
    m_unicode->setChecked(true);
}

// Whatever is queued from another window is Chinese text: it goes out as unicode.
void SmsPlatformWindow::appendToQueue(const QList<QueueItem>& items)
{
    m_unicode->setChecked(true);
    m_platform->queue().append(items);
    showQueue();
}

QString SmsPlatformWindow::sendPhone() const
{
    return m_phone->text();
}

QString SmsPlatformWindow::sendText() const
{
    return m_message->toPlainText();
}

void SmsPlatformWindow::setSendArea(const QString& phone, const QString& text)
{
    m_phone->setText(phone);
    m_message->setPlainText(text);
}

// Rebuilds every line, so each row index matches the position of its item in the platform's queue,
// which copyQueueItem relies on.
void SmsPlatformWindow::showQueue()
{
    m_queue->clear();
    m_queue->addItems(queueLines());
}

void SmsPlatformWindow::clearQueue()
{
    // Returns without a word during a batch or on an empty queue, so the question is asked only
    // when there is something to clear.
    if (m_platform->batch().running() || m_platform->queue().isEmpty())
        return;
    if (!m_ctx.dialogs.askYesNo(u"确定要清空下放等待发送的列表内容吗？"_s))
        return;
    m_platform->queue().clear();
    showQueue();
}

void SmsPlatformWindow::copyQueueItem()
{
    const int row = m_queue->currentRow();
    // Covers no selection (row -1) and a list that lags behind the queue.
    if (row < 0 || row >= m_platform->queue().size())
        return;
    const QueueItem& item = m_platform->queue().at(row);
    // An empty phone or body leaves what the send area already holds.
    if (!item.phone.isEmpty())
        m_phone->setText(item.phone);
    if (!item.body.isEmpty())
        m_message->setPlainText(item.body);
}

void SmsPlatformWindow::showFullList()
{
    // A failed listing shows an empty grid rather than an error; the tooltip gives the row count.
    const Result<QList<MailboxRow>> rows = m_platform->mailbox().list(MailboxStorage::Direction::Any, m_order);
    m_fullModel->setRows(rows.ok() ? rows.value() : QList<MailboxRow>());
    m_fullGrid->setToolTip(QString::number(m_fullModel->rowCount()));
}

void SmsPlatformWindow::showQueryList(const QList<MailboxRow>& rows, bool countMessage)
{
    // Kept so that sortLists can reorder these rows later without running the query again.
    m_query = rows;
    m_queryModel->setRows(rows);
    m_tabs->setCurrentWidget(m_queryGrid);
    if (countMessage)
        m_ctx.dialogs.message(u"查询结果数："_s + QString::number(rows.size()));
}

void SmsPlatformWindow::sortLists(MailboxStorage::Order order)
{
    // m_order also applies to every later listing and query, not only to this refresh.
    m_order = order;
    showFullList();
    if (m_query) {
        // The query rows are sorted in memory; only the full list is read again from storage.
        MailboxStorage::sort(*m_query, order);
        m_queryModel->setRows(*m_query);
    }
}

void SmsPlatformWindow::queryByDate()
{
    const std::optional<QString> answer = m_ctx.dialogs.input(
        u"请输入要查询对象的日期（查询结果将以此日为起点统计含此日），日期格式为：2019/月码/日码   月码日码若小于10则为1位数"_s,
        u"时间节点"_s);
    if (!answer || answer->trimmed().isEmpty())
        return;
    // Accepts a year, a month and a day separated by slashes; any other separator fails the check
    // below.
    const QDate from = QDate::fromString(answer->trimmed(), u"yyyy/M/d"_s);
    if (!from.isValid()) {
        m_ctx.dialogs.message(u"日期格式不对，请按 2019/月码/日码 的格式输入。"_s);
        return;
    }
    const Dialogs::Answer which =
        m_ctx.dialogs.askYesNoCancel(u"请回答查询收件还是发件？回答 是 则查收件。否则查发件。"_s);
    if (which == Dialogs::Answer::Cancel)
        return;
    // Yes selects received messages, No selects sent ones, and Cancel has already abandoned the
    // query.
    const auto direction = which == Dialogs::Answer::Yes ? MailboxStorage::Direction::Received : MailboxStorage::Direction::Sent;
    const Result<QList<MailboxRow>> rows = m_platform->mailbox().since(direction, from, m_order);
    if (!rows) {
        m_ctx.dialogs.message(rows.error());
        return;
    }
    showQueryList(rows.value(), true);
}

void SmsPlatformWindow::queryByText()
{
    const std::optional<QString> answer =
        m_ctx.dialogs.input(u"请输入要查询对象的包含字符串"_s, u"查包含指定字符串的短信"_s);
    // Unlike the date query, the text is not trimmed, so spaces are searched as typed.
    if (!answer || answer->isEmpty())
        return;
    const Result<QList<MailboxRow>> rows = m_platform->mailbox().containing(*answer, m_order);
    if (!rows) {
        m_ctx.dialogs.message(rows.error());
        return;
    }
    showQueryList(rows.value(), true);
}

void SmsPlatformWindow::clearMailbox()
{
    // Shows the full list before asking, so the clerk sees what the clear would delete.
    m_tabs->setCurrentWidget(m_fullGrid);
    showFullList();
    if (!m_ctx.dialogs.askYesNo(u"该作将删除全部信箱内容，请慎重！确认继续吗?"_s))
        return;
    const Status s = m_platform->mailbox().clear();
    if (!s)
        m_ctx.dialogs.message(s.error());
    // The list is read again whether or not the clear succeeded.
    showFullList();
}

void SmsPlatformWindow::exportMailbox()
{
    // The workbook is written from the full model's rows, so refreshing first makes it match
    // storage in the current order.
    showFullList();
    const QString path = m_ctx.dialogs.saveFileName(u"信箱导出EXCEL"_s, u"Excel 工作簿 (*.xlsx)"_s, QDir(m_ctx.state.AppFolder).filePath(u"信箱.xlsx"_s));
    if (path.isEmpty())
        return;
    const Status s = writeMailboxWorkbook(m_fullModel->rows(), path);
    if (!s) {
        m_ctx.dialogs.message(u"信箱未能导出："_s + s.error());
        return;
    }
    // Opens the written file only after a successful write.
    m_ctx.opener.open(path);
}

void SmsPlatformWindow::checkRoster()
{
    m_tabs->setCurrentWidget(m_fullGrid);
    // The check works on the stored mailbox in the current order; an error or an empty student
    // table ends it before any count is shown.
    const Result<MailboxStorage::RosterCheck> check = m_platform->mailbox().checkRoster(m_order);
    if (!check) {
        m_ctx.dialogs.message(check.error());
        return;
    }
    if (check->rosterEmpty) {
        m_ctx.dialogs.message(u"学生表为空，请检查并先准备好学生表（输入菜单下进入【选课学生】）"_s);
        return;
    }
    m_ctx.dialogs.message(u"经检查，已收到选课回信者 总计："_s + QString::number(check->received)
                          + u" 参见-》 选课学生表 ，未收到者 备注为空。"_s);
    if (check->foreign.isEmpty())
        return;
    QStringList lines;
    // Each reply is listed with its sender's number, its text and the student it was matched to.
    for (const MailboxStorage::ForeignReply& f : check->foreign)
        lines << f.row.phone + u"  "_s + f.row.text + u"  （学生 "_s + f.name + u"）"_s;
    m_ctx.dialogs.message(u"以下回信的发信号码不是该学生登记的手机号，未计入，请核实：\n"_s + lines.join(u'\n'));
}

void SmsPlatformWindow::fillSenders()
{
    const Result<int> filled = m_platform->mailbox().fillSenders();
    // The list is reloaded even when filling failed, and the dialog gives either the done text or
    // the error.
    showFullList();
    m_ctx.dialogs.message(filled ? u"完成填写！"_s : filled.error());
}

void SmsPlatformWindow::closeEvent(QCloseEvent* event)
{
    // Declining keeps the window open and leaves the port and any running batch untouched.
    if (!m_ctx.dialogs.askYesNo(u"如果还有未完成的发送任务将被终止，确定要关闭平台收发窗口吗？"_s)) {
        event->ignore();
        return;
    }
    // The batch is stopped before the port is released.
    m_platform->batch().stop();
    m_platform->switchPort(false);
    event->accept();
}
