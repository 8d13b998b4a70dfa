#pragma once

#include "sms/terminallink.h"

#include <QList>
#include <QString>
#include <QStringList>

// The buttons of the terminal settings panel: each checks the port and its field, logs what it
// does and hands one command to the terminal. What a press did comes back as log lines and at
// most one message; the window shows them.
namespace TerminalSettings {

struct Fields {
    bool local = true;        // 本地 (else 远程)
    QString value;            // 通道号/基本参数, as typed
    QString phone;            // 手机号, as typed
    QString password;         // 短信命令密码, from its masked field only
    QString triggerMode = u"0"_s;        // 0 低电平, 1 高电平, 2 上下沿
    QString triggerCaption = u"低电平触发"_s;
    QChar format = u'8';      // the send area's format: '0' text, '4' hex, '8' Unicode
    QString text;             // the send area's text
};

struct Press {
    QStringList log;   // lines for the log, in order
    QString message;   // a message box, or empty
    bool sent = false;
    QString channel;   // the input channel the command went out for, or empty
};

struct Button {
    QString name;     // Command33 …
    QString caption;
};

// The panel's buttons in its order, "读取所有配置" last.
const QList<Button>& buttons();
Press press(const QString& name, const Fields& fields, TerminalLink& link);

// The buttons the read-all run presses at each of its 28 steps (empty: an idle step), with the
// channel it puts into the value field first (empty: none).
struct ReadAllStep {
    QString button;
    QString channel;
};
ReadAllStep readAllStep(int step);
constexpr int ReadAllSteps = 28;

} // namespace TerminalSettings
