#pragma once

#include "sms/terminalsettings.h"

#include <QGroupBox>
#include <QTimer>

#include <functional>

class Dialogs;
class QLineEdit;
class QRadioButton;

// The terminal settings panel (`Frame2`) of the SMS platform window: hidden, as the terminal's
// setup is no clerk's daily work. Each button is one TerminalSettings press; "读取所有配置"
// presses the reading buttons one every 500 ms.
class TerminalSettingsPanel : public QGroupBox {
    Q_OBJECT
public:
    // `sendArea` gives the window's message format and text, which the trigger-text buttons send.
    TerminalSettingsPanel(TerminalLink& link, Dialogs& dialogs, std::function<std::pair<QChar, QString>()> sendArea,
                          QWidget* parent = nullptr);

    void press(const QString& button);
    void startReadAll();
    bool readAllRunning() const { return m_readAll.isActive(); }

signals:
    void logLine(const QString& line);
    void channelChanged(const QString& channel);

private:
    void readAllTick();
    TerminalSettings::Fields fields() const;

    TerminalLink& m_link;
    Dialogs& m_dialogs;
    std::function<std::pair<QChar, QString>()> m_sendArea;
    QRadioButton* m_local = nullptr;       // Option1
    QLineEdit* m_value = nullptr;          // txtParm1
    QLineEdit* m_phone = nullptr;          // txtParm2
    QLineEdit* m_password = nullptr;       // the masked password of remote SMS commands
    QList<QRadioButton*> m_triggers;       // optSpring1..3
    QTimer m_readAll;                      // Timer1
    int m_step = 0;
};
