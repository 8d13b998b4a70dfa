/*
 * Maps the terminal settings window's buttons, by object name, to command words for
 * TerminalLink::sendCommand and to the log lines and messages the window shows. Each ButtonRule
 * row gives a button's command word, the field check, how to build the parameter and the log line
 * from Fields and the channel, and an optional failure word. press finds the row, checks the port
 * and the field, logs, refuses remote settings, and sends the command to the local terminal with
 * the number "Null". It then turns a refusal code into a message. buttons lists every row and then
 * Command31, which has no row; readAllStep names the button and channel for each step of reading
 * all settings.
 */
#include "sms/terminalsettings.h"

#include "sms/smsplatform.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace TerminalSettings {
namespace {

// Port only needs the port to be open. None skips even that test, so a closed port is reported by
// the link as ERR2 instead.
enum class Check { None, Port, Channel, CountryCode, Flag, Password };

struct ButtonRule {
    const char* name;
    const char* caption;
    const char* command;
    Check check;
    // When true, the log line is written even if the field check refuses.
    bool logFirst;
    // Takes the fields and the channel text, which is f.value untrimmed.
    std::function<QString(const Fields&, const QString& ch)> parameter;
    std::function<QString(const Fields&, const QString& ch)> logLine;
    const char* failureWord;  // appended to the log when the command did not go out
    // When true, an ERR3 refusal gets a message that depends on f.format.
    bool formatMessages;
};

QString v(const Fields& f) { return f.value.trimmed(); }

auto fixed(const char* text)
{
    // The returned lambda ignores both arguments.
    return [text](const Fields&, const QString&) { return QString::fromUtf8(text); };
}

const QList<ButtonRule>& buttonRules()
{
    // press takes the last row whose name matches, and buttons() follows this order. Every name
    // here is unique. Texts such as "Null" sent with fixed-frame words are never read by the frame
    // builder. Command4 sends "00" through SetCountryCode, giving "~M003000^".
    static const QList<ButtonRule> all = {
        {"Command33", "设置主站号码", "AddOneNum", Check::Port, false, [](auto& f, auto&) -> QString { return f.phone; },
         fixed(">:设置主站号码"), nullptr, false},
        {"Command34", "读取主站号码", "ReadMainNum", Check::Port, false, fixed("Null"), fixed(">:读取主站号码"), nullptr,
         false},
        {"Command5", "删除一个号码", "DelOneNum", Check::Port, false, [](auto& f, auto&) -> QString { return f.phone; },
         [](auto& f, auto&) -> QString { return u">:删除主站号码"_s + f.phone; }, nullptr, false},
        {"Command6", "删除所有号码", "DelAllNum", Check::Port, false, fixed("Null"), fixed(">:删除所有号码"), nullptr,
         false},
        {"Command7", "短信自动回送", "AutoRetuenSms", Check::Port, false, fixed("0"),
         fixed(">:开启:收到短信后，自动回送短信到串口"), nullptr, false},
        {"Command8", "不自动回送", "AutoRetuenSms", Check::Port, false, fixed("1"),
         fixed(">:关闭收到短信自动回送到TE功能"), nullptr, false},
        {"Command9", "开启发送通知", "SendOkNotify", Check::Port, false, fixed("0"),
         fixed(">:开启短信发送成功后，通知TE功能"), nullptr, false},
        {"Command10", "关闭发送通知", "SendOkNotify", Check::Port, false, fixed("1"),
         fixed(">:关闭短信发送成功后，通知TE功能"), nullptr, false},
        {"Command11", "开启短信回执", "ReceiptCtl", Check::Port, false, fixed("0"),
         fixed(">:开启短信发送成功后，通知用户功能"), nullptr, false},
        {"Command12", "关闭短信回执", "ReceiptCtl", Check::Port, false, fixed("1"),
         fixed(">:关闭短信发送成功后，通知用户功能"), nullptr, false},
        {"Command13", "设置国家区号", "SetCountryCode", Check::CountryCode, false, [](auto& f, auto&) -> QString { return v(f); },
         fixed(">:设置国家区"), "设置失败", false},
        {"Command4", "清除国家区号", "SetCountryCode", Check::None, false, fixed("00"), fixed(">:清除国家区"), "设置失败",
         false},
        {"Command14", "读取国家区号", "ReadCountryCode", Check::Port, false, fixed("Null"), fixed(">:读取国家区号"),
         nullptr, false},
        {"Command15", "设置标识符", "SetGsmFlag", Check::Flag, false, [](auto& f, auto&) -> QString { return v(f); },
         fixed(">:设置垃圾短信标识符"), "设置失败", false},
        {"Command16", "读取标识符", "ReadGsmFlag", Check::Port, false, fixed("NULL"), fixed(">:读取垃圾短信标识符"),
         "读取失败", false},
        {"Command17", "删除标识符", "DelGsmFlag", Check::Port, false, fixed("NULL"), fixed(">:删除垃圾短信标识符"),
         "删除失败", false},
        {"Command18", "设置短信命令密码", "SetSmsPwd", Check::Password, false,
         [](auto& f, auto&) -> QString { return f.password.trimmed(); },
         fixed(">:设置短信指令密码"), "设置失败", false},
        {"Command19", "读取短信命令密码", "ReadSmsPwd", Check::Port, false, fixed("NULL"), fixed(">:读取短信指令密码"),
         "读取失败", false},
        {"Command25", "设置通道号码", "SetInputTel", Check::Channel, true,
         [](auto& f, auto& ch) -> QString { return ch + f.phone; }, [](auto&, auto& ch) -> QString { return u">:设置通道["_s + ch + u"]号码"_s; },
         nullptr, false},
        {"Command23", "删除一个号码", "DelOneInputTel", Check::Channel, false,
         [](auto& f, auto& ch) -> QString { return ch + f.phone; },
         [](auto& f, auto& ch) -> QString { return u">:删除通道["_s + ch + u"]的"_s + f.phone + u"号码"_s; }, nullptr, false},
        {"Command24", "读取通道号码", "ReadInputTel", Check::Channel, false, [](auto&, auto& ch) -> QString { return ch; },
         [](auto&, auto& ch) -> QString { return u">:读取通道["_s + ch + u"]号码"_s; }, nullptr, false},
        {"Command22", "删除所有号码", "DelAllInputTel", Check::Channel, false, [](auto&, auto& ch) -> QString { return ch; },
         [](auto&, auto& ch) -> QString { return u">:删除通道["_s + ch + u"]的所有号码"_s; }, nullptr, false},
        {"Command21", "设置触发方式", "SetInputSpring", Check::Channel, false,
         [](auto& f, auto& ch) -> QString { return ch + f.triggerMode; },
         [](auto& f, auto& ch) -> QString { return u">:设置通道["_s + ch + u"]"_s + f.triggerCaption; }, nullptr, false},
        {"Command20", "读取触发方式", "ReadInputSpring", Check::Port, false, fixed("NULL"),
         fixed(">:读取通道电平触发方式"), nullptr, false},
        {"Command28", "设置低电平触发内容", "SetInputMsg", Check::Channel, false,
         [](auto& f, auto& ch) -> QString { return ch + u"0"_s + f.format + f.text; },
         [](auto&, auto& ch) -> QString { return u">:设置通道["_s + ch + u"]内容"_s; }, nullptr, true},
        {"Command27", "读取低电平触发内容", "ReadInputMsg", Check::Channel, false,
         [](auto&, auto& ch) -> QString { return ch + u"0"_s; }, [](auto&, auto& ch) -> QString { return u">:读取通道["_s + ch + u"]内容"_s; },
         nullptr, false},
        {"Command26", "删除低电平触发内容", "DelInputMsg", Check::Channel, true,
         [](auto&, auto& ch) -> QString { return ch + u"0"_s; }, [](auto&, auto& ch) -> QString { return u">:删除通道["_s + ch + u"]内容"_s; },
         nullptr, false},
        {"Command35", "设置高电平触发内容", "SetInputMsg", Check::Channel, false,
         [](auto& f, auto& ch) -> QString { return ch + u"1"_s + f.format + f.text; },
         [](auto&, auto& ch) -> QString { return u">:设置通道["_s + ch + u"]内容"_s; }, nullptr, true},
        {"Command36", "读取高电平触发内容", "ReadInputMsg", Check::Channel, false,
         [](auto&, auto& ch) -> QString { return ch + u"1"_s; }, [](auto&, auto& ch) -> QString { return u">:读取通道["_s + ch + u"]内容"_s; },
         nullptr, false},
        {"Command37", "删除高电平触发内容", "DelInputMsg", Check::Channel, true,
         [](auto&, auto& ch) -> QString { return ch + u"1"_s; }, [](auto&, auto& ch) -> QString { return u">:删除通道["_s + ch + u"]内容"_s; },
         nullptr, false},
        {"Command30", "设置为出厂默认", "SetDefault", Check::Port, false, fixed("NULL"), fixed(">:设置出厂状态"), nullptr,
         false},
        {"Command29", "读取产品版本", "ReadDtrVer", Check::Port, false, fixed("Null"), fixed(">:读取版本号"), nullptr,
         false},
        {"Command3", "读取信号强度", "ReadASC", Check::Port, false, fixed("Null"), fixed(">:读取DTR2600信号强度"), nullptr,
         false},
    };
    return all;
}

// A channel is one of the digits 1 to 8; "10" or " 1" would reach the terminal as another
// channel or a malformed frame.
bool validChannel(const QString& ch)
{
    return ch.size() == 1 && ch.at(0) >= u'1' && ch.at(0) <= u'8';
}

// An empty result means the field is accepted. Channel tests the raw value, while CountryCode and
// Flag test the trimmed value. Port and None fall to the default case.
QString checkField(Check check, const Fields& f)
{
    switch (check) {
    case Check::Channel:
        return validChannel(f.value) ? QString() : u"只能输入1~8,8个通道"_s;
    case Check::CountryCode:
        return v(f).size() >= 2 && v(f).size() <= 4
                   ? QString()
                   : u"请在[通道号/基本参数]栏中正确填写国家区号,国家区号不正确，短信发送将会失败！"_s;
    case Check::Flag:
        return v(f).size() == 2 ? QString() : u"请在[通道号/基本参数]填写两位标识符"_s;
    case Check::Password:
        // The password has a masked field of its own: typed into 通道号/基本参数 it would stay in
        // view and come back in the log with the next channel reply.
        return f.password.trimmed().size() == 6 ? QString() : u"请在[短信命令密码]栏填写6位远程短信命令密码"_s;
    default:
        return {};
    }
}

// What a refusal of the link means for a button that names no failure of its own.
QString resultMessage(const QString& result, const ButtonRule& s, const Fields& f)
{
    // Only SetInputMsg rows set formatMessages; format '0' and '4' select the text and hex
    // wording.
    if (result == u"ERR3" && s.formatMessages && f.format == u'0')
        return u"数据格式错误,只限英文字母和数字"_s;
    if (result == u"ERR3" && s.formatMessages && f.format == u'4')
        return u"数据格式错误,十六进制格式只限0~9,A~F"_s;
    if (result == u"ERR3")
        return u"参数不符合要求，命令未发送。"_s;
    // ERR7 comes from the frame builders' own checks as well as from a short write.
    if (result == u"ERR7")
        return u"命令未能写入串口。"_s;
    // Reached through Command4, which skips the port test before sending.
    if (result == u"ERR2")
        return SmsPlatform::portClosedText();
    // Any other code leaves the message empty.
    return {};
}

} // namespace

const QList<Button>& buttons()
{
    // Built once, on the first call: the rows in table order, then Command31.
    static const QList<Button> all = [] {
        QList<Button> b;
        for (const ButtonRule& s : buttonRules())
            b.append({QString::fromLatin1(s.name), QString::fromUtf8(s.caption)});
        b.append({u"Command31"_s, u"读取所有配置"_s});
        return b;
    }();
    return all;
}

Press press(const QString& name, const Fields& f, TerminalLink& link)
{
    Press p;
    const ButtonRule* rule = nullptr;
    // No break, so the last row with a matching name wins.
    for (const ButtonRule& s : buttonRules())
        if (name == QLatin1StringView(s.name))
            rule = &s;
    if (!rule)
        return p;
    if (rule->check != Check::None && !link.portIsOpen()) {
        p.message = SmsPlatform::portClosedText();
        return p;
    }
    // The same untrimmed text is validated and then sent, so a channel that passes is exactly one
    // digit.
    const QString ch = f.value;
    // The line is built before the check so that logFirst rows can log it even on a refusal.
    const QString line = rule->logLine(f, ch);
    const QString refusal = checkField(rule->check, f);
    if (!refusal.isEmpty()) {
        if (rule->logFirst)
            p.log << line;
        p.message = refusal;
        return p;
    }
    p.log << line;
    // The link only speaks to the terminal on this line; a remote terminal is not reachable.
    if (!f.local) {
        p.message = u"远程设置暂不支持，只能设置本地短信终端。"_s;
        return p;
    }
    // Always sent to the local terminal with the number "Null", so command never takes the remote
    // path.
    const QString result = link.sendCommand(QString::fromLatin1(rule->command), true, u"Null"_s, rule->parameter(f, ch));
    p.sent = result == u"OK";
    // The channel is reported only when a channel row's command was written.
    if (p.sent && rule->check == Check::Channel)
        p.channel = ch;
    if (p.sent)
        return p;
    // Only rows that name a failure log it, after their log line.
    if (rule->failureWord)
        p.log << QString::fromUtf8(rule->failureWord);
    p.message = resultMessage(result, *rule, f);
    return p;
}

ReadAllStep readAllStep(int step)
{
    // Steps 1 to 3 read the main number, the country code and the password. Steps 4 to 11 read
    // channels 1 to 8 with Command24, so step 5 gives channel "2". Steps 12 to 19 read the
    // low-level contents with Command27, step 20 reads the trigger modes and step 28 the version.
    // Steps 21 to 27, and any other step, give an empty step.
    if (step == 1)
        return {u"Command34"_s, {}};
    if (step == 2)
        return {u"Command14"_s, {}};
    if (step == 3)
        return {u"Command19"_s, {}};
    if (step >= 4 && step <= 11)
        return {u"Command24"_s, QString::number(step - 3)};
    if (step >= 12 && step <= 19)
        return {u"Command27"_s, QString::number(step - 11)};
    if (step == 20)
        return {u"Command20"_s, {}};
    if (step == 28)
        return {u"Command29"_s, {}};
    return {};
}

} // namespace TerminalSettings
