#include "platform/failuredetail.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

// Windows add a line of their own after a failure they pass on ("工作簿没有写出。"); that line is
// the clerk's to read, never part of the driver's detail.
TEST(FailureDetail, WordsAddedAfterTheDriversTextStayWithTheSentence)
{
    struct Case { const char* name; QString text; QString sentence; QString detail; };
    const QString full = u"磁盘空间已满。"_s;
    const QString attached = FailureDetail::attach(u"无法写入工作簿文件：a.xlsx。"_s, u"No space left on device"_s);
    const Case cases[] = {
        {"nothing added", attached, full + u"无法写入工作簿文件：a.xlsx。"_s, u"No space left on device"_s},
        {"a line added", attached + u"\n工作簿没有写出。"_s, full + u"无法写入工作簿文件：a.xlsx。\n工作簿没有写出。"_s,
         u"No space left on device"_s},
        {"a driver's text of two lines", FailureDetail::attach(u"保存失败。"_s, u"disk I/O error\nat page 3"_s) + u"\n请重试。"_s,
         u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。保存失败。\n请重试。"_s, u"disk I/O error at page 3"_s},
        {"no driver's text", u"保存失败。\n请重试。"_s, u"保存失败。\n请重试。"_s, QString()},
    };
    for (const Case& c : cases) {
        const auto [sentence, detail] = FailureDetail::split(c.text);
        EXPECT_EQ(sentence, c.sentence) << c.name;
        EXPECT_EQ(detail, c.detail) << c.name;
    }
}

// A file write that a library or a read-back found wrong is named by what the system last said,
// else by the room left on the disk: a full disk is never told as a broken one.
TEST(FailureDetail, AWriteFoundWrongIsNamedFullWhenTheDiskIsFull)
{
    const QString full = u"磁盘空间已满。"_s;
    const QString broken = u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s;
    const QString tooLarge = u"文件超出大小限制（系统或磁盘格式不允许这么大的文件）。"_s;
    const QString found = u"Write error: xl/worksheets/sheet1.xml is not whole"_s;
    const QString folder = QDir::tempPath();
    struct Case { const char* name; int error; qint64 needed; QString cause; };
    const Case cases[] = {
        {"no space left", ENOSPC, 0, full},
#ifdef EDQUOT
        {"over the quota", EDQUOT, 0, full},
#endif
        {"a file too large", EFBIG, 0, tooLarge},
        {"an I/O error", EIO, 0, broken},
        {"nothing said, more needed than the disk holds", 0, qint64(1) << 62, full},
        {"nothing said, room enough", 0, 1, broken},
        {"another error, room enough", ENOENT, 1, broken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureDetail::cause(FailureDetail::writeCause(c.error, folder, c.needed, found)), c.cause) << c.name;
}

// A journal that could not be opened reads "unable to open" or "readonly" in SQLite's words
// whatever stopped it: the system's words under them name the cause.
TEST(FailureDetail, TheSystemsWordsNameTheCauseBeforeTheDrivers)
{
    struct Case { const char* name; QString text; QString cause; };
    const Case cases[] = {
        {"no space, read as read-only", FailureDetail::withSystemText(u"attempt to write a readonly database"_s, ENOSPC),
         u"磁盘空间已满。"_s},
        {"an I/O error, read as read-only", FailureDetail::withSystemText(u"attempt to write a readonly database"_s, EIO),
         u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s},
        {"an I/O error, read as unable to open", FailureDetail::withSystemText(u"unable to open database file"_s, EIO),
         u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s},
        {"truly read-only", FailureDetail::withSystemText(u"attempt to write a readonly database"_s, EROFS),
         u"文件夹或文件只读，不能写入。"_s},
        {"no system words", u"attempt to write a readonly database"_s, u"文件夹或文件只读，不能写入。"_s},
        // This program's own words, the system's reason in the clerk's words after them.
        {"own words, no space", FailureDetail::withSystemReason(u"写入“a”时出错"_s, ENOSPC), u"磁盘空间已满。"_s},
        {"own words, a file too large", FailureDetail::withSystemReason(u"写入“a”时出错"_s, EFBIG),
         u"文件超出大小限制（系统或磁盘格式不允许这么大的文件）。"_s},
        {"own words, a read-only disk", FailureDetail::withSystemReason(u"写入“a”时出错"_s, EROFS),
         u"文件夹或文件只读，不能写入。"_s},
        {"own words, refused by the system", FailureDetail::withSystemReason(u"建立“a”时出错"_s, EACCES),
         u"系统拒绝了本程序的读写（没有权限，多半是网络共享或安全设置不允许）。"_s},
        {"own words, an I/O error", FailureDetail::withSystemReason(u"读取“a”时出错"_s, EIO),
         u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s},
        {"own words, a number naming no cause", FailureDetail::withSystemReason(u"读取“a”时出错"_s, ENOENT), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureDetail::cause(c.text), c.cause) << c.name;
}

// A driver's words of a failed write are given the system's only when its error number is one a
// write meets: a number left over from an earlier call never names the cause.
TEST(FailureDetail, OnlyTheErrorsAWriteMeetsNameItsCause)
{
    const QString driver = u"disk I/O error"_s;
    const QString broken = u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s;
    struct Case { const char* name; int error; QString cause; };
    const Case cases[] = {
        {"no space left", ENOSPC, u"磁盘空间已满。"_s},
#ifdef EDQUOT
        {"over the quota", EDQUOT, u"磁盘空间已满。"_s},
#endif
        {"a file too large", EFBIG, u"文件超出大小限制（系统或磁盘格式不允许这么大的文件）。"_s},
        {"an I/O error", EIO, broken},
        {"no leave to write, left over", EACCES, broken},
        {"no such file, left over", ENOENT, broken},
        {"no number", 0, broken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureDetail::cause(FailureDetail::withWriteError(driver, c.error)), c.cause) << c.name;
}

// The system's reason of an error number is the clerk's to read on the detail line: every number
// reads in Chinese, one a disk or a share gives with its reason, any other by its number, and the
// cause is read from it as from the driver's words.
TEST(FailureDetail, EveryErrorNumberIsToldInChinese)
{
    static const QRegularExpression latin(u"[A-Za-z]"_s);
    for (int n = 1; n < 256; ++n) {
        const QString detail = FailureDetail::split(FailureDetail::attach(u"保存失败。"_s, FailureDetail::systemText(n))).second;
        EXPECT_TRUE(detail.startsWith(u"系统："_s) && !detail.contains(latin)) << n << ' ' << detail.toStdString();
    }
    const QString broken = u"读写磁盘时出错（磁盘或U盘可能有故障或已被拔出）。"_s;
    struct Case { const char* name; int error; QString text; QString cause; };
    const Case cases[] = {
        {"an I/O error", EIO, u"系统：读写出错"_s, broken},
        {"no space left", ENOSPC, u"系统：磁盘空间已满"_s, u"磁盘空间已满。"_s},
        {"no leave", EACCES, u"系统：没有权限"_s, u"系统拒绝了本程序的读写（没有权限，多半是网络共享或安全设置不允许）。"_s},
        {"a share gone", ETIMEDOUT, u"系统：连接超时（网络磁盘没有应答）"_s, QString()},
        {"no such file", ENOENT, u"系统：文件或文件夹不存在"_s, QString()},
        {"a number nobody knows", 9999, u"系统：错误号 9999"_s, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureDetail::systemText(c.error), c.text) << c.name;
        EXPECT_EQ(FailureDetail::cause(FailureDetail::systemText(c.error)), c.cause) << c.name;
        EXPECT_EQ(FailureDetail::withSystemText(u"disk I/O error"_s, c.error), u"disk I/O error（"_s + c.text + u"）"_s) << c.name;
    }
}
