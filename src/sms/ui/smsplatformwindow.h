#pragma once

#include "core/appcontext.h"
#include "core/windowkind.h"
#include "sms/mailboxstorage.h"
#include "sms/smsplatform.h"

#include <QWidget>

class MailboxModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TerminalSettingsPanel;

// "短信平台设置及收发" (`CTSMS_V2`): the port, the single send, the batch queue, the log, and the
// mailbox lists with their queries. One instance; closing it asks first and releases the port.
class SmsPlatformWindow : public QWidget {
    Q_OBJECT
public:
    SmsPlatformWindow(const AppContext& ctx, QWidget* parent = nullptr);
    ~SmsPlatformWindow() override;

    // Opens the port chosen in the window, or says it could not. `port` overrides the choice.
    bool openPort(const QString& port = {});
    SmsPlatform& platform() { return *m_platform; }
    // The queue as the window shows it, one line per item.
    QStringList queueLines() const;
    TerminalSettingsPanel* settingsPanel() const { return m_settings; }
    // What the notice and draft windows hand over: the Unicode choice, items appended to the queue
    // (shown at once; they go out as Unicode) and the single send's number and text.
    void chooseUnicode();
    void appendToQueue(const QList<QueueItem>& items);
    QString sendPhone() const;
    QString sendText() const;
    void setSendArea(const QString& phone, const QString& text);

signals:
    void windowRequested(WindowKind kind);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QWidget* buildSendArea();
    void setPortState(bool open);
    void appendLog(const QString& line);
    void sendSingle();
    void runBatch();
    void batchFinished(const BatchRun::Summary& summary);
    void clearQueue();
    void copyQueueItem();
    void showQueue();
    void showFullList();
    void showQueryList(const QList<MailboxRow>& rows, bool countMessage);
    void sortLists(MailboxStorage::Order order);
    void queryByDate();
    void queryByText();
    void clearMailbox();
    void exportMailbox();
    void checkRoster();
    void fillSenders();
    SmsPlatform::Format format() const;

    AppContext m_ctx;
    TerminalLink m_link;
    std::unique_ptr<SmsPlatform> m_platform;
    MailboxStorage::Order m_order = MailboxStorage::Order::Stored;
    std::optional<QList<MailboxRow>> m_query;  // the latest query's rows, none before the first

    QPlainTextEdit* m_log = nullptr;           // txtMsg
    QComboBox* m_port = nullptr;               // cmbComm
    QComboBox* m_baud = nullptr;               // cmbIpr
    QComboBox* m_parity = nullptr;             // cmbCk
    QPushButton* m_openButton = nullptr;       // btnOpenComm
    QLabel* m_portState = nullptr;             // lbCommState
    QLineEdit* m_phone = nullptr;              // txtTel
    QRadioButton* m_text = nullptr;            // optAscii
    QRadioButton* m_unicode = nullptr;         // optUnicode
    QRadioButton* m_hex = nullptr;             // optHex (hidden)
    QCheckBox* m_phs = nullptr;                // ckIsXLT (hidden)
    QPlainTextEdit* m_message = nullptr;       // txtSendData
    QLabel* m_length = nullptr;                // Label7
    QPushButton* m_batchButton = nullptr;      // Command38
    QPushButton* m_clearQueueButton = nullptr; // Command39
    QListWidget* m_queue = nullptr;            // List1
    QTabWidget* m_tabs = nullptr;              // TabStrip1
    QTableView* m_fullGrid = nullptr;          // DataGrid1
    QTableView* m_queryGrid = nullptr;         // DataGrid2
    MailboxModel* m_fullModel = nullptr;
    MailboxModel* m_queryModel = nullptr;
    TerminalSettingsPanel* m_settings = nullptr;  // Frame2, hidden
};
