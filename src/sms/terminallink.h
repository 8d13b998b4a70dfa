#pragma once

#include "sms/terminaldecoder.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>

// The link to the SMS terminal on a serial port: opens and closes the port, feeds what arrives
// to the decoder and announces each decoded frame, and writes the frames of TerminalFrames.
// One second after the last bytes arrived the decoder is told the line fell silent: a reply
// frame left incomplete is given up, frames held back are announced (see TerminalDecoder for a
// message frame left incomplete). Sending never disturbs a frame being received. A port whose
// device went away (the terminal unplugged or switched off) is closed at once and announced, so
// nothing goes on writing into nowhere.
class TerminalLink : public QObject {
    Q_OBJECT
public:
    explicit TerminalLink(QObject* parent = nullptr);
    ~TerminalLink() override;

    // A system serial port name ("ttyUSB0") or a device path ("/dev/pts/3").
    void setPortName(const QString& name);
    QString portName() const { return m_port.portName(); }
    // "9600,n,8,1": speed, parity (n, e, o, m, s), data bits (5–8), stop bits (1, 1.5, 2).
    // False, and the settings unchanged, for a text of another form.
    bool setSettings(const QString& settings);
    QString settings() const { return m_settings; }

    bool openPort();
    void closePort();
    bool portIsOpen() const { return m_port.isOpen(); }

    // "OK" when the frame was written, else the code of the failed check (see TerminalFrames).
    QString sendShortMessage(bool phs, const QString& number, const QString& dataType, const QString& message,
                             const QString& messageId);
    QString sendCommand(const QString& commandType, bool local, const QString& number, const QString& parameter);

    // Pass-through: every arrival is delivered unframed as one short message.
    void setPassThrough(bool on) { m_decoder.setPassThrough(on); }
    bool passThrough() const { return m_decoder.passThrough(); }
    const TerminalProperties& properties() const { return m_decoder.properties(); }
    bool dropTimerActive() const { return m_dropTimer.isActive(); }
    // How many bytes the link has taken from the port since it was made (a frame's pieces can be
    // told apart by it: each arrival is one read).
    qint64 bytesTaken() const { return m_bytesTaken; }
    void setDropDelay(int ms) { m_dropTimer.setInterval(ms); }

    // The serial ports the system knows, by name.
    static QStringList availablePorts();

signals:
    void shortMessageIn(const TerminalProperties& properties);
    void commandMessageIn(const TerminalProperties& properties);
    // The open port failed under the link and was closed.
    void portLost();

private:
    void readArrived();
    void dropPartialFrame();
    void deliver(const TerminalEvents& events);
    void portFailed(QSerialPort::SerialPortError error);
    QString write(const QByteArray& bytes);

    QSerialPort m_port;
    QTimer m_dropTimer;
    TerminalDecoder m_decoder;
    QString m_settings = QStringLiteral("9600,n,8,1");
    bool m_closing = false;  // a failed port is about to be closed
    qint64 m_bytesTaken = 0;
};
