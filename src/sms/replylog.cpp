#include "sms/replylog.h"

namespace {

using Line = std::optional<QString>;

// The three replies to a plain setting: done, bad parameter, not possible.
Line settingLine(bool ok, const QString& p, const QString& refusedText)
{
    if (ok)
        return u"<:设置成功"_s;
    if (p == u"1")
        return u"<:参数错误"_s;
    if (p == u"2")
        return refusedText;
    return std::nullopt;
}

} // namespace

std::optional<QString> ReplyLog::line(const TerminalProperties& r, const QString& channelText)
{
    if (r.commandSetType == u"far")
        return std::nullopt;
    const QString& kind = r.commandDataType;
    const QString& p = r.commandParameter;
    const bool ok = r.commandResult == u"OK";
    const bool error = r.commandResult == u"ERROR";

    if (kind == u"AutoReturnSmsRes" || kind == u"SendOkNotifyRes" || kind == u"AddOneNumRes")
        return ok || error ? settingLine(ok, p, u"<:无法完成设置"_s) : std::nullopt;
    if (kind == u"ReceiptRes")
        return ok || error ? settingLine(ok, p, u"<:无法完成操作"_s) : std::nullopt;
    if (kind == u"ReadMainNumRes") {
        if (p.size() < 8)
            return u"<:没有号码"_s;
        if (p.size() >= 10)
            return u"<:主站号码:"_s + p;
        return std::nullopt;
    }
    if (kind == u"DelOneNumRes") {
        if (error && p == u"1")
            return u"<:参数错误"_s;
        if (error && p == u"2")
            return u"<:删除失败,没有此号码"_s;
        return ok ? Line(u"<:删除成功"_s) : std::nullopt;
    }
    if (kind == u"DelAllNumRes") {
        if (error && p == u"1")
            return u"<:参数错误"_s;
        return ok ? Line(u"<:删除所有主站号码成功"_s) : std::nullopt;
    }
    if (kind == u"CountryCodeRes") {
        if (ok)
            return u"<:国家区号为："_s + p;
        return error && p == u"1" ? Line(u"<:参数错误"_s) : std::nullopt;
    }
    if (kind == u"GsmFlagRes") {
        if (p == u"0")
            return u"<:设置成功"_s;
        if (p == u"1")
            return u"<:删除成功"_s;
        if (p == u"3")
            return u"<:没有设置标识符"_s;
        if (p == u"4")
            return u"<:参数错误"_s;
        return p.size() == 2 ? Line(u"<:读取短信标识符成功,标识符为:"_s + p) : std::nullopt;
    }
    if (kind == u"SetDefaultRes") {
        if (error)
            return u"<:设置失败"_s;
        return ok ? Line(u"<:成功设置到默状态"_s) : std::nullopt;
    }
    if (kind == u"SmsPwdRes" || kind == u"InputSpringRes") {
        if (p == u"0")
            return u"<:设置成功"_s;
        if (p == u"2")
            return u"<:参数出错"_s;
        if (kind == u"SmsPwdRes")
            // The password read back is never shown: the log can be seen by anyone at the desk.
            return p.size() == 6 ? Line(u"<:短信控制指令的密码"_s + QString(p.size(), u'*')) : std::nullopt;
        return p.size() == 8 ? Line(u"spring="_s + p) : std::nullopt;
    }
    if (kind == u"InputTelRes") {
        if (p == u"0")
            return u"<:设置成功"_s;
        if (p == u"2")
            return u"<:删除一个号码成功"_s;
        if (p == u"3")
            return u"<:删除所有号码成功"_s;
        if (p == u"4")
            return u"<:此卡不存在"_s;
        return p.size() != 1 ? Line(u"<:通道["_s + channelText + u"]号码:"_s + p) : std::nullopt;
    }
    if (kind == u"InputMsgRes") {
        if (p == u"0")
            return u"<:设置成功"_s;
        if (p == u"2")
            return u"<:没有内容"_s;
        if (p == u"3")
            return u"<:删除成功"_s;
        return p.size() != 1 ? Line(u"<:通道内容"_s + p) : std::nullopt;
    }
    if (kind == u"ReadDtrVerRes")
        return ok ? Line(u"<:硬件版本号:"_s + p) : std::nullopt;
    if (kind == u"SmsNotifyRes")
        return ok ? Line(u"<:信息号为:["_s + p + u"]的短信已发出"_s) : std::nullopt;
    if (kind == u"ReadASCRes") {
        if (!ok)
            return std::nullopt;
        return p == u"1" ? u"<:信号正常，可以发送..."_s : u"<:信号错，发送不能保证..."_s;
    }
    if (kind == u"ReturnReceipt")
        return u"<:收到["_s + r.receivedNumber + u"]发来的短信回执"_s;
    return std::nullopt;
}
