/*
 * Sends the micro timetable file to a workstation over a serial port at 9600 baud, 8 data bits, no
 * parity and one stop bit. openPort and toggle choose and open the port, and startTransfer checks
 * the file's student weeks. startTransfer then queues every piece from MicroTransfer::prepare at
 * once and records the byte offset where each file line ends. bytesWritten counts the written
 * bytes against those offsets to move the progress bar and to finish the transfer. Whatever the
 * port sends back is appended to the read-only text box.
 */
#include "sms/ui/microtransferwindow.h"

#include "core/sharedstate.h"
#include "export/microtimetablefile.h"
#include "platform/dialogs.h"
#include "sms/microtransfer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Stripped from the combo text again by toggle, so a port listed as busy can still be tried.
const QString BusyMark = u"（占用）"_s;
}

MicroTransferWindow::MicroTransferWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"FrmSendWB"_s);
    setWindowTitle(u"远程传输微型课表到工作站供查询打印"_s);
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(u"通信端口及传输文件"_s, this);
    frame->setObjectName(u"Frame1"_s);
    auto* g = new QGridLayout(frame);
    m_ports = new QComboBox(frame);
    m_ports->setObjectName(u"cboPort"_s);
    m_ports->setEditable(true);
    m_open = new QPushButton(u"打开串口"_s, frame);
    m_open->setObjectName(u"cmdOpenCom"_s);
    auto* note = new QLabel(
        u"注：传输前请先打开正确的串口用于传输通讯！本机若已连接短信通讯模块（占用了一个串口），则须使用第二串口，并在上表内选取此串口号后，点击【打开串口】。若无第二串口，则需断开短信模块（短信猫），将串口连接到远程传输线上，再打开串口。【远程传输完成后再恢复短信模块硬件连接】"_s,
        frame);
    note->setObjectName(u"Label1"_s);
    note->setWordWrap(true);
    g->addWidget(m_ports, 0, 0);
    g->addWidget(m_open, 0, 1);
    g->addWidget(note, 1, 0, 1, 2);
    v->addWidget(frame);
    m_start = new QPushButton(u"开始传输..."_s, this);
    m_start->setObjectName(u"Command1"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_done = new QLabel(this);
    m_done->setObjectName(u"Label2"_s);
    v->addWidget(m_start);
    v->addWidget(m_progress);
    v->addWidget(m_done);
    v->addWidget(new QLabel(u"传回："_s, this));
    m_received = new QPlainTextEdit(this);
    m_received->setObjectName(u"TexReceive"_s);
    m_received->setReadOnly(true);
    v->addWidget(m_received, 1);
    auto* tests = new QHBoxLayout;
    const QList<std::pair<QString, int>> buttons = {
        {u"检查接收情况"_s, 1}, {u"Command3"_s, 2}, {u"Command4"_s, 0}, {u"Command5"_s, 3}};
    // The object names run Command2…Command5 in list order. A pattern of 0 makes that button do
    // nothing.
    int index = 2;
    for (const auto& [caption, pattern] : buttons) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(u"Command"_s + QString::number(index++));
        connect(b, &QPushButton::clicked, this, [this, pattern = pattern] {
            if (pattern > 0)
                sendTestPattern(pattern);
        });
        tests->addWidget(b);
    }
    v->addLayout(tests);

    connect(m_open, &QPushButton::clicked, this, &MicroTransferWindow::toggle);
    connect(m_start, &QPushButton::clicked, this, &MicroTransferWindow::startTransfer);
    connect(&m_port, &QSerialPort::bytesWritten, this, &MicroTransferWindow::bytesWritten);
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        m_received->appendPlainText(QString::fromLocal8Bit(m_port.readAll()).trimmed());
    });
}

void MicroTransferWindow::openPort(const QString& port)
{
    m_ports->clear();
    QString firstFree;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QSerialPort probe(info);
        // A port counts as free if it can be opened now. The probe is closed at once, so listing
        // the ports holds none of them.
        const bool free = probe.open(QIODevice::ReadWrite);
        probe.close();
        m_ports->addItem(free ? info.portName() : info.portName() + BusyMark);
        if (free && firstFree.isEmpty())
            firstFree = info.portName();
    }
    // An explicit port name wins. Otherwise the first free port is used, and if none is free the
    // button just reads 打开串口.
    const QString chosen = port.isEmpty() ? firstFree : port;
    if (chosen.isEmpty()) {
        setOpen(false);
        return;
    }
    m_ports->setCurrentText(chosen);
    openNamed(chosen);
}

bool MicroTransferWindow::openNamed(const QString& name)
{
    // Any port already open is closed first, so only one port is ever held.
    m_port.close();
    m_port.setPortName(name);
    // The setters run only once the port has opened, and the first failure skips the rest.
    const bool ok = m_port.open(QIODevice::ReadWrite) && m_port.setBaudRate(9600) && m_port.setParity(QSerialPort::NoParity)
                    && m_port.setDataBits(QSerialPort::Data8) && m_port.setStopBits(QSerialPort::OneStop);
    if (!ok) {
        m_port.close();
        // Clearing the text means a failed port is not retried by simply pressing the button
        // again.
        m_ports->setCurrentText(QString());
    }
    setOpen(ok);
    return ok;
}

void MicroTransferWindow::setOpen(bool open)
{
    m_open->setText(open ? u"关闭串口"_s : u"打开串口"_s);
}

void MicroTransferWindow::toggle()
{
    if (m_port.isOpen()) {
        m_port.close();
        setOpen(false);
        return;
    }
    QString name = m_ports->currentText().trimmed();
    name.remove(BusyMark);
    if (name.isEmpty() || !openNamed(name))
        m_ctx.dialogs.message(u"串口无法打开或被占用，请选择另一串口。"_s);
}

void MicroTransferWindow::startTransfer()
{
    // The completion text is cleared even when the press is then refused.
    m_done->clear();
    if (transferring())
        return;
    if (!m_port.isOpen()) {
        m_ctx.dialogs.message(u"请先打开用于传输的串口。"_s);
        return;
    }
    const Result<MicroTransfer::Prepared> p = MicroTransfer::prepare(m_ctx.state.AppFolder);
    if (!p) {
        m_ctx.dialogs.message(p.error());
        return;
    }
    if (!fileWeeksAreCurrent())
        return;
    m_ctx.dialogs.message(u"提示：共有 "_s + QString::number(p->bytes()) + u" 字节，传输过程需要较长一段时间。"_s);
    m_total = p->bytes();
    m_pending = m_total;
    // Offsets run from piece 2 for fileLines pieces. For example, pieces of 5, 3, 10 and 10 bytes
    // with fileLines 2 give running totals 5, 8, 18 and 28, and the offsets stored are 18 and 28.
    m_lineEnds.clear();
    qint64 sent = 0;
    for (qsizetype i = 0; i < p->pieces.size(); ++i) {
        sent += p->pieces[i].size();
        if (i >= 2 && i - 2 < p->fileLines)
            m_lineEnds << sent;
    }
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    m_progress->setRange(0, qMax(1, p->fileLines));
    m_progress->setValue(0);
    m_start->setEnabled(false);
    for (const QByteArray& piece : p->pieces) {
        // Every piece goes into the port's write buffer here; the actual sending is reported later
        // through bytesWritten. A short write zeroes m_pending so later signals are ignored.
        if (m_port.write(piece) != piece.size()) {
            m_pending = 0;
            m_start->setEnabled(true);
            m_ctx.dialogs.message(u"传输中断：串口写入失败。"_s);
            return;
        }
    }
}

bool MicroTransferWindow::fileWeeksAreCurrent()
{
    const QString path = m_ctx.state.AppFolder + QString::fromUtf16(MicroTimetableFile::FileName);
    const Result<MicroTimetable> file = MicroTimetableFile::read(path);
    if (!file) {
        m_ctx.dialogs.message(file.error() + u"\n无法核对文件中的学生课表，微型课表文件未传输。"_s);
        return false;
    }
    // checkCopy returns a notice when the file's student rows are not current. Its lines, if any,
    // are shown as a list.
    const auto stale = m_ctx.studentWeek.checkCopy(MicroTimetableFile::studentRows(*file), u"微型课表文件未传输"_s);
    if (stale)
        stale->lines.isEmpty() ? m_ctx.dialogs.message(stale->text) : m_ctx.dialogs.listMessage(stale->text, stale->lines);
    return !stale;
}

void MicroTransferWindow::bytesWritten(qint64 bytes)
{
    // Outside a transfer, written bytes such as test patterns do not move the progress bar.
    if (m_pending <= 0)
        return;
    m_pending -= bytes;
    const qint64 done = m_total - m_pending;
    int lines = 0;
    // The bar shows how many file lines are fully written. With offsets 18 and 28, 20 bytes done
    // gives 1.
    while (lines < m_lineEnds.size() && m_lineEnds[lines] <= done)
        ++lines;
    m_progress->setValue(lines);
    if (m_pending <= 0) {
        // m_pending is set to exactly 0, so signals arriving after the end are ignored and
        // startTransfer is re-enabled.
        m_pending = 0;
        m_start->setEnabled(true);
        m_done->setText(u"传输完成！"_s);
        emit transferFinished(m_total);
    }
}

void MicroTransferWindow::sendTestPattern(int which)
{
    // A test pattern needs an open port, just as a transfer does.
    if (!m_port.isOpen()) {
        m_ctx.dialogs.message(u"请先打开用于传输的串口。"_s);
        return;
    }
    m_port.write(MicroTransfer::testPattern(which));
}
