#include "sms/terminallink.h"

#include "sms/terminalframes.h"

#include <QSerialPortInfo>

using namespace Qt::StringLiterals;

namespace {

struct PortSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

std::optional<PortSettings> parseSettings(const QString& text)
{
    const QStringList parts = text.trimmed().split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    PortSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toLower();
    if (parity == u"n")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"e")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"o")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"m")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"s")
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    s.dataBits = QSerialPort::DataBits(bits);
    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

} // namespace

TerminalLink::TerminalLink(QObject* parent) : QObject(parent)
{
    m_dropTimer.setSingleShot(true);
    m_dropTimer.setInterval(1000);
    connect(&m_dropTimer, &QTimer::timeout, this, &TerminalLink::dropPartialFrame);
    connect(&m_port, &QSerialPort::readyRead, this, &TerminalLink::readArrived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &TerminalLink::portFailed);
}

// Nothing is announced from here: whoever listens may already be gone.
TerminalLink::~TerminalLink()
{
    m_dropTimer.stop();
    if (m_port.isOpen())
        m_port.close();
}

void TerminalLink::setPortName(const QString& name)
{
    m_port.setPortName(name);
}

bool TerminalLink::setSettings(const QString& settings)
{
    const std::optional<PortSettings> s = parseSettings(settings);
    if (!s)
        return false;
    m_settings = settings.trimmed();
    if (m_port.isOpen()) {
        m_port.setBaudRate(s->baud);
        m_port.setParity(s->parity);
        m_port.setDataBits(s->dataBits);
        m_port.setStopBits(s->stopBits);
    }
    return true;
}

bool TerminalLink::openPort()
{
    if (m_port.isOpen())
        return true;
    const std::optional<PortSettings> s = parseSettings(m_settings);
    if (!s || m_port.portName().isEmpty() || !m_port.open(QIODevice::ReadWrite))
        return false;
    if (!m_port.setBaudRate(s->baud) || !m_port.setParity(s->parity) || !m_port.setDataBits(s->dataBits)
        || !m_port.setStopBits(s->stopBits) || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        m_port.close();
        return false;
    }
    m_decoder.dropPartialFrame();
    return true;
}

void TerminalLink::closePort()
{
    // A closed port has nothing left to give up: the drop timer would only fire for nothing.
    m_dropTimer.stop();
    if (m_port.isOpen())
        m_port.close();
    // Frames read whole but held back until the line falls silent are told, not forgotten.
    const TerminalEvents held = m_decoder.giveUpPartialFrame();
    m_decoder.dropPartialFrame();
    deliver(held);
}

QString TerminalLink::sendShortMessage(bool phs, const QString& number, const QString& dataType,
                                       const QString& message, const QString& messageId)
{
    const OutgoingFrame f = TerminalFrames::shortMessage(phs, number, dataType, message, messageId, portIsOpen());
    return f.ok() ? write(f.bytes) : f.result;
}

QString TerminalLink::sendCommand(const QString& commandType, bool local, const QString& number,
                                  const QString& parameter)
{
    const OutgoingFrame f = TerminalFrames::command(commandType, local, number, parameter, portIsOpen());
    return f.ok() ? write(f.bytes) : f.result;
}

QString TerminalLink::write(const QByteArray& bytes)
{
    if (m_port.write(bytes) != bytes.size())
        return u"ERR7"_s;
    return u"OK"_s;
}

void TerminalLink::readArrived()
{
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty())
        return;
    m_bytesTaken += bytes.size();
    m_dropTimer.start();
    deliver(m_decoder.feed(bytes));
}

void TerminalLink::deliver(const TerminalEvents& events)
{
    for (const TerminalEvent& e : events) {
        if (e.kind == TerminalEvent::ShortMessageIn)
            emit shortMessageIn(e.properties);
        else
            emit commandMessageIn(e.properties);
    }
}

// Bytes still waiting at the port are left to the next read: throwing them away could lose a
// whole frame that arrived just as the timer fired. A message frame left open waits for the next
// bytes to tell whether it was paused or cut short, so the timer has nothing to wait for then.
void TerminalLink::dropPartialFrame()
{
    deliver(m_decoder.giveUpPartialFrame());
    if (m_decoder.inFrame() && !m_decoder.inMessageFrame())
        m_dropTimer.start();
}

void TerminalLink::portFailed(QSerialPort::SerialPortError error)
{
    // A device that went away fails every read and write from then on, as fast as the port is
    // polled; a refused setting or a timeout leaves the port usable.
    const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError
                      || error == QSerialPort::WriteError;
    if (!lost || !m_port.isOpen() || m_closing)
        return;
    m_closing = true;
    // The port reports this from inside its own reading or writing: close it once that is over.
    QMetaObject::invokeMethod(this, [this] {
        m_closing = false;
        if (!m_port.isOpen())
            return;
        closePort();
        emit portLost();
    }, Qt::QueuedConnection);
}

QStringList TerminalLink::availablePorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}
