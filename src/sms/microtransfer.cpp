/*
 * Builds what goes down the serial line for the micro timetable. prepare reads the saved timetable
 * file and writes a transfer copy with closing lines appended. It reads that copy back line by
 * line and turns each line into a GB18030 piece ended by ";", after a header piece and a start
 * piece. testPattern gives fixed byte runs for the receive test.
 */
#include "sms/microtransfer.h"

#include "export/microtimetablefile.h"
#include "platform/savefile.h"
#include "platform/textfile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace MicroTransfer {

qint64 Prepared::bytes() const
{
    qint64 n = 0;
    for (const QByteArray& p : pieces)
        n += p.size();
    return n;
}

Result<Prepared> prepare(const QString& dataFolder)
{
    const QString source = dataFolder + QString::fromUtf16(MicroTimetableFile::FileName);
    if (!QFile::exists(source))
        return Result<Prepared>::failure(u"警告：没有找到文件："_s + source
                                         + u" 无法进行传输、查询和打印！请先进行[保存到本地硬盘]的操作生成此文件。"_s);
    QFile in(source);
    // An oversized file fails as unreadable rather than being loaded.
    if (!in.open(QIODevice::ReadOnly) || in.size() > TextFile::MaxBytes)
        return Result<Prepared>::failure(u"无法读取文件："_s + source);
    QByteArray copy = in.readAll();
    // This read is used only for its line count, reported as fileLines.
    const Result<QStringList> fileLines = TextFile::readLines(source);
    if (!fileLines)
        return Result<Prepared>::failure(fileLines.error());

    // The workstation knows the end of a timetable by these closing lines.
    copy += TextFile::encodeGb18030(u"[结束];\r\n"_s);
    // One single closing line plus 50 lines of three gives the 51 closing lines.
    for (int i = 0; i < 50; ++i)
        copy += TextFile::encodeGb18030(u"[结束];[结束];[结束];\r\n"_s);
    const QString copyPath = dataFolder + QString::fromUtf16(CopyName);
    if (const Status written = SaveFile::writeWhole(copyPath, copy, u"传输文件"_s); !written)
        return Result<Prepared>::failure(written.error());
    // Reading the copy back makes the pieces match exactly what was written to disk.
    const Result<QStringList> copyLines = TextFile::readLines(copyPath);
    if (!copyLines)
        return Result<Prepared>::failure(copyLines.error());

    Prepared p;
    p.fileLines = int(fileLines->size());
    p.pieces << TextFile::encodeGb18030(u"/ALL/发自主机;"_s)
             << TextFile::encodeGb18030(u"[开始]微型课表"_s + QLatin1StringView(StartTag) + u";"_s);
    for (const QString& line : copyLines.value())
        p.pieces << TextFile::encodeGb18030(line + u";"_s);
    return p;
}

QByteArray testPattern(int which)
{
    QByteArray unit = which == 1 ? "A1F0E" : "A2F0E";
    if (which == 3)
        return unit;
    // Eight doublings give 256 copies, 1280 bytes; any `which` other than 1 uses "A2F0E".
    for (int i = 0; i < 8; ++i)
        unit += unit;
    return unit;
}

} // namespace MicroTransfer
