#include "sms/replylog.h"

namespace {

using Line = std::optional<QString>;

constexpr QStringView kAny = u"*";

// A reply the log names by its kind, its result and its parameter code. The first row that
// matches gives the line, "%1" standing for the parameter.
struct CodeLine {
    QStringView kind;
    QStringView result;   // "OK", "ERROR" or kAny
    QStringView code;     // the parameter, or kAny
    QStringView text;
};

constexpr CodeLine kCodeLines[] = {
    // The plain settings: done, bad parameter, not possible.
    {u"AutoReturnSmsRes", u"OK", kAny, u"<:设置成功"},
    {u"AutoReturnSmsRes", u"ERROR", u"1", u"<:参数错误"},
    {u"AutoReturnSmsRes", u"ERROR", u"2", u"<:无法完成设置"},
    {u"SendOkNotifyRes", u"OK", kAny, u"<:设置成功"},
    {u"SendOkNotifyRes", u"ERROR", u"1", u"<:参数错误"},
    {u"SendOkNotifyRes", u"ERROR", u"2", u"<:无法完成设置"},
    {u"AddOneNumRes", u"OK", kAny, u"<:设置成功"},
    {u"AddOneNumRes", u"ERROR", u"1", u"<:参数错误"},
    {u"AddOneNumRes", u"ERROR", u"2", u"<:无法完成设置"},
    {u"ReceiptRes", u"OK", kAny, u"<:设置成功"},
    {u"ReceiptRes", u"ERROR", u"1", u"<:参数错误"},
    {u"ReceiptRes", u"ERROR", u"2", u"<:无法完成操作"},
    {u"DelOneNumRes", u"OK", kAny, u"<:删除成功"},
    {u"DelOneNumRes", u"ERROR", u"1", u"<:参数错误"},
    {u"DelOneNumRes", u"ERROR", u"2", u"<:删除失败,没有此号码"},
    {u"DelAllNumRes", u"OK", kAny, u"<:删除所有主站号码成功"},
    {u"DelAllNumRes", u"ERROR", u"1", u"<:参数错误"},
    {u"CountryCodeRes", u"OK", kAny, u"<:国家区号为：%1"},
    {u"CountryCodeRes", u"ERROR", u"1", u"<:参数错误"},
    {u"SetDefaultRes", u"OK", kAny, u"<:成功设置到默状态"},
    {u"SetDefaultRes", u"ERROR", kAny, u"<:设置失败"},
    // The settings whose code says what happened, whatever the result.
    {u"GsmFlagRes", kAny, u"0", u"<:设置成功"},
    {u"GsmFlagRes", kAny, u"1", u"<:删除成功"},
    {u"GsmFlagRes", kAny, u"3", u"<:没有设置标识符"},
    {u"GsmFlagRes", kAny, u"4", u"<:参数错误"},
    {u"SmsPwdRes", kAny, u"0", u"<:设置成功"},
    {u"SmsPwdRes", kAny, u"2", u"<:参数出错"},
    {u"InputSpringRes", kAny, u"0", u"<:设置成功"},
    {u"InputSpringRes", kAny, u"2", u"<:参数出错"},
    {u"InputTelRes", kAny, u"0", u"<:设置成功"},
    {u"InputTelRes", kAny, u"2", u"<:删除一个号码成功"},
    {u"InputTelRes", kAny, u"3", u"<:删除所有号码成功"},
    {u"InputTelRes", kAny, u"4", u"<:此卡不存在"},
    {u"InputMsgRes", kAny, u"0", u"<:设置成功"},
    {u"InputMsgRes", kAny, u"2", u"<:没有内容"},
    {u"InputMsgRes", kAny, u"3", u"<:删除成功"},
    // Readings and notices.
    {u"ReadDtrVerRes", u"OK", kAny, u"<:硬件版本号:%1"},
    {u"SmsNotifyRes", u"OK", kAny, u"<:信息号为:[%1]的短信已发出"},
    {u"ReadASCRes", u"OK", u"1", u"<:信号正常，可以发送..."},
    {u"ReadASCRes", u"OK", kAny, u"<:信号错，发送不能保证..."},
};

bool fits(QStringView wanted, const QString& value)
{
    return wanted == kAny || wanted == value;
}

Line codeLine(const TerminalProperties& r)
{
    for (const CodeLine& c : kCodeLines)
        if (c.kind == r.commandDataType && fits(c.result, r.commandResult) && fits(c.code, r.commandParameter))
            return c.text.toString().replace(u"%1"_s, r.commandParameter);
    return std::nullopt;
}

// The replies that carry a reading of their own when no code above names them.
Line readingLine(const QString& kind, const QString& p, const QString& channelText)
{
    if (kind == u"ReadMainNumRes") {
        if (p.size() < 8)
            return u"<:没有号码"_s;
        return p.size() >= 10 ? Line(u"<:主站号码:"_s + p) : std::nullopt;
    }
    if (kind == u"GsmFlagRes")
        return p.size() == 2 ? Line(u"<:读取短信标识符成功,标识符为:"_s + p) : std::nullopt;
    // The password read back is never shown: the log can be seen by anyone at the desk.
    if (kind == u"SmsPwdRes")
        return p.size() == 6 ? Line(u"<:短信控制指令的密码"_s + QString(p.size(), u'*')) : std::nullopt;
    if (kind == u"InputSpringRes")
        return p.size() == 8 ? Line(u"spring="_s + p) : std::nullopt;
    if (kind == u"InputTelRes")
        return p.size() != 1 ? Line(u"<:通道["_s + channelText + u"]号码:"_s + p) : std::nullopt;
    if (kind == u"InputMsgRes")
        return p.size() != 1 ? Line(u"<:通道内容"_s + p) : std::nullopt;
    return std::nullopt;
}

} // namespace

std::optional<QString> ReplyLog::line(const TerminalProperties& r, const QString& channelText)
{
    if (r.commandSetType == u"far")
        return std::nullopt;
    if (r.commandDataType == u"ReturnReceipt")
        return u"<:收到["_s + r.receivedNumber + u"]发来的短信回执"_s;
    if (Line coded = codeLine(r))
        return coded;
    return readingLine(r.commandDataType, r.commandParameter, channelText);
}
