#pragma once

#include "core/appcontext.h"

#include <QSerialPort>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "远程传输微型课表到工作站供查询打印" (`FrmSendWB`): sends the micro timetable file to a
// workstation on a serial line and shows what comes back. The transfer ends when every byte has
// left the port, and says how many bytes went out. A file whose student weeks are not the week
// the units and class timetables give now is not sent.
class MicroTransferWindow : public QWidget {
    Q_OBJECT
public:
    explicit MicroTransferWindow(const AppContext& ctx, QWidget* parent = nullptr);

    // Lists the system's ports (a port another program holds is marked) and opens the first free
    // one; `port` chooses one instead (a device path may be given).
    void openPort(const QString& port = {});
    bool portIsOpen() const { return m_port.isOpen(); }
    void startTransfer();
    void sendTestPattern(int which);
    bool transferring() const { return m_pending > 0; }

signals:
    void transferFinished(qint64 bytes);

private:
    void toggle();
    bool openNamed(const QString& name);
    void setOpen(bool open);
    void bytesWritten(qint64 bytes);
    // Whether the student weeks the file holds are the week the units and class timetables give
    // now; otherwise tells the clerk what differs, and nothing is sent.
    bool fileWeeksAreCurrent();

    AppContext m_ctx;
    QSerialPort m_port;             // MSCommMain
    QComboBox* m_ports = nullptr;   // cboPort
    QPushButton* m_open = nullptr;  // cmdOpenCom
    QPushButton* m_start = nullptr; // Command1
    QProgressBar* m_progress = nullptr;
    QLabel* m_done = nullptr;       // Label2
    QPlainTextEdit* m_received = nullptr; // TexReceive
    qint64 m_pending = 0;
    qint64 m_total = 0;
    QList<qint64> m_lineEnds;       // running byte count at the end of each file line
};
