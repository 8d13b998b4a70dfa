#include "platform/failuredetail.h"

#include "platform/kindchecks.h"

#include <QStorageInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// A line break and a lead no Chinese message holds; readable where a message is shown whole.
const QString kMark = u"\n数据库信息："_s;
// What leads the system's words attached to a driver's text.
const QString kSystem = u" (system: "_s;
// What leads the system's reason, in the clerk's words, after this program's own.
const QString kReason = u"（系统："_s;

// Each cause with the words SQLite, libzip and the system use for it (errno texts as
// systemText() gives them, so a translated system says the same), and the reasons
// withSystemReason() gives for it.
struct Cause {
    QString said;
    QStringList words;
    QStringList reasons;
};

const std::vector<Cause>& causes()
{
    static const std::vector<Cause> all{
        {u"磁盘空间已满。"_s,
         {u"database or disk is full"_s, u"No space left on device"_s, u"Disk quota exceeded"_s,
          u"not enough space"_s},
         {u"磁盘空间已满"_s, u"超出了磁盘配额"_s}},
        {u"文件超出大小限制（系统或磁盘格式不允许这么大的文件）。"_s, {u"File too large"_s}, {u"文件超出大小限制"_s}},
        {u"文件夹或文件只读，不能写入。"_s,
         {u"readonly database"_s, u"Read-only file system"_s, u"Permission denied"_s,
          u"Access is denied"_s, u"Operation not permitted"_s},
         {u"磁盘只允许读取"_s}},
        {u"系统拒绝了本程序的读写（没有权限，多半是网络共享或安全设置不允许）。"_s, {}, {u"没有权限"_s}},
        {u"文件正被另一个程序占用。"_s,
         {u"database is locked"_s, u"database table is locked"_s, u"Device or resource busy"_s,
          u"used by another process"_s, u"Text file busy"_s},
         {u"文件被占用"_s}},
        {u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s,
         {u"disk I/O error"_s, u"Input/output error"_s, u"I/O error"_s, u"Read error"_s,
          u"Write error"_s, u"CRC error"_s},
         {u"读写出错"_s}},
    };
    return all;
}

// The system's reason for an error number in the clerk's words; one cause() reads for each cause.
QString reasonOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return u"磁盘空间已满"_s;
#ifdef EDQUOT
    case EDQUOT: return u"超出了磁盘配额"_s;
#endif
    case EFBIG: return u"文件超出大小限制"_s;
    case EROFS: return u"磁盘只允许读取"_s;
    case EACCES:
    case EPERM: return u"没有权限"_s;
    case EBUSY: return u"文件被占用"_s;
#ifdef ETXTBSY
    case ETXTBSY: return u"文件被占用"_s;
#endif
    case EIO: return u"读写出错"_s;
    default: return u"错误号 "_s + QString::number(errorNumber);
    }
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
    if (const qsizetype at = driverText.lastIndexOf(kReason); at >= 0) {
        const QStringView reason = QStringView(driverText).mid(at + kReason.size());
        for (const Cause& c : causes())
            for (const QString& word : c.reasons)
                if (reason.startsWith(word))
                    return c.said;
    }
    // The system's words, when attached, name the cause more exactly than the driver's.
    const qsizetype system = driverText.lastIndexOf(kSystem);
    if (system >= 0)
        if (QString said = cause(driverText.mid(system + kSystem.size())); !said.isEmpty())
            return said;
    for (const Cause& c : causes())
        for (const QString& word : c.words)
            if (driverText.contains(word, Qt::CaseInsensitive))
                return c.said;
    return {};
}

QString withSystemText(const QString& driverText, int errorNumber)
{
    return driverText + kSystem + systemText(errorNumber) + u')';
}

QString withSystemReason(const QString& words, int errorNumber)
{
    return words + kReason + reasonOf(errorNumber) + u'）';
}

QString systemText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return u"No space left on device"_s;
#ifdef EDQUOT
    case EDQUOT: return u"Disk quota exceeded"_s;
#endif
    case EFBIG: return u"File too large"_s;
    case EROFS: return u"Read-only file system"_s;
    case EACCES:
    case EPERM: return u"Permission denied"_s;
    case EBUSY: return u"Device or resource busy"_s;
#ifdef ETXTBSY
    case ETXTBSY: return u"Text file busy"_s;
#endif
    case EIO: return u"Input/output error"_s;
    default: return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

bool isWriteError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EIO: return true;
    default: return false;
    }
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
