/*
 * Builds the hidden terminal-settings panel: a local or remote choice, the phone, value and
 * password fields, three trigger-mode radios and one button for each entry of
 * TerminalSettings::buttons(). A press gathers these fields together with the send area's format
 * digit and text, hands them to TerminalSettings::press along with the shared link, and sends the
 * returned channel and log lines out as signals. A 500 ms timer drives the read-all run, which
 * fetches each step from TerminalSettings::readAllStep and presses that step's button.
 */
#include "sms/ui/terminalsettingspanel.h"

#include "platform/dialogs.h"
#include "sms/smsplatform.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TerminalSettingsPanel::TerminalSettingsPanel(TerminalLink& link, Dialogs& dialogs,
                                             std::function<std::pair<QChar, QString>()> sendArea, QWidget* parent)
    : QGroupBox(parent), m_link(link), m_dialogs(dialogs), m_sendArea(std::move(sendArea))
{
    setObjectName(u"Frame2"_s);
    auto* g = new QGridLayout(this);
    m_local = new QRadioButton(u"本地"_s, this);
    m_local->setObjectName(u"Option1"_s);
    // Local is checked from the start, so fields() reports local until the clerk picks remote.
    m_local->setChecked(true);
    auto* remote = new QRadioButton(u"远程"_s, this);
    remote->setObjectName(u"Option2"_s);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(u"txtParm2"_s);
    m_value = new QLineEdit(this);
    m_value->setObjectName(u"txtParm1"_s);
    g->addWidget(m_local, 0, 0);
    g->addWidget(remote, 0, 1);
    g->addWidget(new QLabel(u"手机号"_s, this), 1, 0);
    g->addWidget(m_phone, 1, 1, 1, 3);
    g->addWidget(new QLabel(u"通道号/基本参数"_s, this), 2, 0);
    g->addWidget(m_value, 2, 1, 1, 3);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"txtPwd"_s);
    m_password->setEchoMode(QLineEdit::Password);
    g->addWidget(new QLabel(u"短信命令密码"_s, this), 3, 0);
    g->addWidget(m_password, 3, 1, 1, 3);
    auto* triggers = new QGroupBox(u"输入通道触发方式"_s, this);
    triggers->setObjectName(u"Frame3"_s);
    auto* tg = new QVBoxLayout(triggers);
    const QStringList captions = {u"低电平触发"_s, u"高电平触发"_s, u"上下沿触发"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], triggers);
        r->setObjectName(u"optSpring"_s + QString::number(i + 1));
        tg->addWidget(r);
        m_triggers << r;
    }
    m_triggers[0]->setChecked(true);
    g->addWidget(triggers, 0, 4, 4, 1);

    int at = 0;
    for (const TerminalSettings::Button& b : TerminalSettings::buttons()) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        if (b.name == u"Command18")
            button->setToolTip(u"密码长度为6位"_s);
        if (b.name == u"Command31") {
            // This button is hidden and starts the read-all run instead of a single press.
            button->hide();
            connect(button, &QPushButton::clicked, this, &TerminalSettingsPanel::startReadAll);
        } else {
            // The button's name is captured by value and later chooses the command in
            // TerminalSettings::press.
            connect(button, &QPushButton::clicked, this, [this, name = b.name] { press(name); });
        }
        // Buttons go four to a row below the field rows; the sixth button, with at equal to 5,
        // lands in grid row 5, column 1.
        g->addWidget(button, 4 + at / 4, at % 4);
        ++at;
    }
    m_readAll.setInterval(500);
    connect(&m_readAll, &QTimer::timeout, this, &TerminalSettingsPanel::readAllTick);
}

TerminalSettings::Fields TerminalSettingsPanel::fields() const
{
    TerminalSettings::Fields f;
    f.local = m_local->isChecked();
    f.value = m_value->text();
    f.phone = m_phone->text();
    f.password = m_password->text();
    for (int i = 0; i < m_triggers.size(); ++i)
        if (m_triggers[i]->isChecked()) {
            // The mode is the checked radio's index as text, counting from "0"; radios sharing a
            // parent are mutually exclusive, so at most one matches.
            f.triggerMode = QString::number(i);
            f.triggerCaption = m_triggers[i]->text();
        }
    // The send area is read at each press, so a command carries the window's current format and
    // message.
    const auto [format, text] = m_sendArea();
    f.format = format;
    f.text = text;
    return f;
}

void TerminalSettingsPanel::press(const QString& button)
{
    const TerminalSettings::Press p = TerminalSettings::press(button, fields(), m_link);
    // Only a channel a command went out for is quoted by the replies; whatever else the field
    // held never reaches the log.
    if (!p.channel.isEmpty())
        emit channelChanged(p.channel);
    for (const QString& line : p.log)
        emit logLine(line);
    if (!p.message.isEmpty()) {
        // A run that lost its port says so once instead of at each of its remaining steps.
        if (m_readAll.isActive() && !m_link.portIsOpen()) {
            m_readAll.stop();
            m_step = 0;
        }
        m_dialogs.message(p.message);
    }
}

void TerminalSettingsPanel::startReadAll()
{
    if (!m_link.portIsOpen()) {
        m_dialogs.message(SmsPlatform::portClosedText());
        return;
    }
    // A second click while the run is going neither restarts it nor resets its step count.
    if (!m_readAll.isActive())
        m_readAll.start();
}

void TerminalSettingsPanel::readAllTick()
{
    // Steps count from 1; the step that reaches ReadAllSteps stops the timer and resets the count,
    // yet that step is still applied below.
    ++m_step;
    const TerminalSettings::ReadAllStep step = TerminalSettings::readAllStep(m_step);
    if (m_step >= TerminalSettings::ReadAllSteps) {
        m_readAll.stop();
        m_step = 0;
    }
    if (!step.channel.isEmpty())
        m_value->setText(step.channel);
    if (!step.button.isEmpty())
        press(step.button);
}
