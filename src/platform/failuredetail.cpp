#include "platform/failuredetail.h"

#include "platform/kindchecks.h"

#include <QStorageInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// A line break and a lead no Chinese message holds; readable where a message is shown whole.
const QString kMark = u"\n数据库信息："_s;
// What leads the system's reason of an error number, in the clerk's words.
const QString kSystem = u"系统："_s;
// What leads it after this program's own words or a driver's text.
const QString kReason = u"（"_s + kSystem;

// The causes a clerk can act on.
enum class Kind { None, Full, TooLarge, ReadOnly, Refused, Busy, Broken };

// Each cause as the clerk is told it, with the words SQLite, libzip and the system's own English
// texts (a library passes them on) use for it.
struct Cause {
    Kind kind;
    QString said;
    QStringList words;
};

const std::vector<Cause>& causes()
{
    static const std::vector<Cause> all{
        {Kind::Full, u"磁盘空间已满。"_s,
         {u"database or disk is full"_s, u"No space left on device"_s, u"Disk quota exceeded"_s, u"not enough space"_s}},
        {Kind::TooLarge, u"文件超出大小限制（系统或磁盘格式不允许这么大的文件）。"_s, {u"File too large"_s}},
        {Kind::ReadOnly, u"文件夹或文件只读，不能写入。"_s,
         {u"readonly database"_s, u"Read-only file system"_s, u"Permission denied"_s, u"Access is denied"_s,
          u"Operation not permitted"_s}},
        {Kind::Refused, u"系统拒绝了本程序的读写（没有权限，多半是网络共享或安全设置不允许）。"_s, {}},
        {Kind::Busy, u"文件正被另一个程序占用。"_s,
         {u"database is locked"_s, u"database table is locked"_s, u"Device or resource busy"_s, u"used by another process"_s,
          u"Text file busy"_s}},
        {Kind::Broken, u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s,
         {u"disk I/O error"_s, u"Input/output error"_s, u"I/O error"_s, u"Read error"_s, u"Write error"_s,
          u"CRC error"_s}},
    };
    return all;
}

// Every error number a file, a folder or a disk of the clerk's can give, once: its reason in the
// clerk's words, the cause it is, and whether a write meets it (only those are taken for the
// system's word on a failed write: any other number a library leaves behind may come from an
// earlier call). A number not here is told by its number, in Chinese all the same.
struct SystemError {
    int number;
    QString reason;
    Kind kind = Kind::None;
    bool write = false;
};

const std::vector<SystemError>& systemErrors()
{
    static const std::vector<SystemError> all = [] {
        std::vector<SystemError> listed{
            {ENOSPC, u"磁盘空间已满"_s, Kind::Full, true},
#ifdef EDQUOT
            {EDQUOT, u"超出了磁盘配额"_s, Kind::Full, true},
#endif
            {EFBIG, u"文件超出大小限制"_s, Kind::TooLarge, true},
            {EIO, u"读写出错"_s, Kind::Broken, true},
            {EROFS, u"磁盘只允许读取"_s, Kind::ReadOnly},
            {EACCES, u"没有权限"_s, Kind::Refused},
            {EPERM, u"没有权限"_s, Kind::Refused},
            {EBUSY, u"文件被占用"_s, Kind::Busy},
#ifdef ETXTBSY
            {ETXTBSY, u"文件被占用"_s, Kind::Busy},
#endif
            {ENOENT, u"文件或文件夹不存在"_s},
            {ENOTDIR, u"路径中有一段不是文件夹"_s},
            {EISDIR, u"这是一个文件夹，不是文件"_s},
            {EEXIST, u"文件已经存在"_s},
            {ENOTEMPTY, u"文件夹不是空的"_s},
            {ENAMETOOLONG, u"文件名或路径太长"_s},
            {ELOOP, u"路径中的快捷链接太多（可能绕成了圈）"_s},
            {EXDEV, u"不能跨磁盘改名"_s},
            {EMLINK, u"链接太多"_s},
            {EMFILE, u"本程序同时打开的文件太多"_s},
            {ENFILE, u"系统同时打开的文件太多"_s},
            {ENOMEM, u"内存不足"_s},
            {EINVAL, u"系统不接受这样的操作"_s},
            {EAGAIN, u"系统暂时不能完成，请稍后再试"_s},
            {EINTR, u"操作被打断"_s},
            {ENXIO, u"设备不存在或未连接"_s},
            {ENODEV, u"设备不存在或未连接"_s},
            {ENOLCK, u"系统没有可用的文件锁"_s},
            {EDEADLK, u"文件锁会互相等待"_s},
            {EOVERFLOW, u"文件太大，超出了系统能处理的范围"_s},
            {ENOTSUP, u"磁盘或文件系统不支持这项操作"_s},
            {ETIMEDOUT, u"连接超时（网络磁盘没有应答）"_s},
            {ENOTCONN, u"网络磁盘没有连接"_s},
            {ECONNRESET, u"网络连接被断开"_s},
            {ECONNREFUSED, u"网络磁盘拒绝了连接"_s},
            {EHOSTUNREACH, u"无法访问网络磁盘所在的计算机"_s},
            {ENETDOWN, u"网络不通"_s},
            {ENETUNREACH, u"网络不通"_s},
#ifdef ESTALE
            {ESTALE, u"网络磁盘上的文件已失效（在别处被删除或改动）"_s},
#endif
#ifdef EHOSTDOWN
            {EHOSTDOWN, u"网络磁盘所在的计算机已关闭"_s},
#endif
#ifdef EREMOTEIO
            {EREMOTEIO, u"网络磁盘读写出错"_s, Kind::Broken, true},
#endif
#ifdef ENOMEDIUM
            {ENOMEDIUM, u"驱动器中没有磁盘"_s},
#endif
            {ECANCELED, u"操作已取消"_s},
        };
        // Two names of one number (EWOULDBLOCK and EAGAIN, EOPNOTSUPP and ENOTSUP) stand once.
        std::vector<SystemError> once;
        for (SystemError& e : listed)
            if (std::none_of(once.cbegin(), once.cend(), [&e](const SystemError& o) { return o.number == e.number; }))
                once.push_back(std::move(e));
        return once;
    }();
    return all;
}

const SystemError* systemError(int errorNumber)
{
    for (const SystemError& e : systemErrors())
        if (e.number == errorNumber)
            return &e;
    return nullptr;
}

QString reasonOf(int errorNumber)
{
    if (const SystemError* e = systemError(errorNumber))
        return e->reason;
    return u"错误号 "_s + QString::number(errorNumber);
}

QString saidOf(Kind kind)
{
    for (const Cause& c : causes())
        if (c.kind == kind)
            return c.said;
    return {};
}
} // namespace

namespace FailureDetail {

QString attach(const QString& message, const QString& driverText)
{
    // The driver's text is one line, so that words a caller adds after the message (a line of
    // its own) stay with the sentence instead of running into the detail.
    QString detail = driverText.trimmed();
    detail.replace(u'\n', u' ');
    return detail.isEmpty() ? message : message + kMark + detail;
}

std::pair<QString, QString> parts(const QString& text)
{
    const qsizetype at = text.indexOf(kMark);
    if (at < 0)
        return {text, QString()};
    const qsizetype from = at + kMark.size();
    const qsizetype end = text.indexOf(u'\n', from);
    if (end < 0)
        return {text.left(at), text.mid(from)};
    return {text.left(at) + text.mid(end), text.mid(from, end - from)};
}

std::pair<QString, QString> split(const QString& text)
{
    const auto [sentence, detail] = parts(text);
    // A value the connection refused is the cause itself, in the clerk's words: no detail left.
    if (const QString refused = KindChecks::refusalIn(detail); !refused.isEmpty())
        return {sentence.contains(refused) ? sentence : refused + u'\n' + sentence, QString()};
    const QString lead = cause(detail);
    // A sentence that already leads with its cause (split once and attached again) keeps one.
    if (lead.isEmpty() || sentence.startsWith(lead))
        return {sentence, detail};
    return {lead + sentence, detail};
}

QString cause(const QString& driverText)
{
    // The system's reason, when given, names the cause more exactly than the driver's words.
    if (const qsizetype at = driverText.lastIndexOf(kSystem); at >= 0) {
        const QStringView reason = QStringView(driverText).mid(at + kSystem.size());
        for (const SystemError& e : systemErrors())
            if (e.kind != Kind::None && reason.startsWith(e.reason))
                return saidOf(e.kind);
    }
    for (const Cause& c : causes())
        for (const QString& word : c.words)
            if (driverText.contains(word, Qt::CaseInsensitive))
                return c.said;
    return {};
}

QString withSystemText(const QString& driverText, int errorNumber)
{
    return withSystemReason(driverText, errorNumber);
}

QString withSystemReason(const QString& words, int errorNumber)
{
    return words + kReason + reasonOf(errorNumber) + u'）';
}

QString systemText(int errorNumber)
{
    return kSystem + reasonOf(errorNumber);
}

bool isWriteError(int errorNumber)
{
    const SystemError* e = systemError(errorNumber);
    return e && e->write;
}

QString withWriteError(const QString& driverText, int errorNumber)
{
    return isWriteError(errorNumber) ? withSystemText(driverText, errorNumber) : driverText;
}

QString writeCause(int errorNumber, const QString& folder, qint64 needed, const QString& found)
{
    if (isWriteError(errorNumber))
        return systemText(errorNumber);
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        return systemText(ENOSPC);
#ifdef Q_OS_UNIX
    // A limit on the size of this program's files refuses the same bytes a full disk would.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && qint64(limit.rlim_cur) < needed)
        return systemText(EFBIG);
#endif
    return found;
}

} // namespace FailureDetail
