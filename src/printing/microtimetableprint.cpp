/*
 * Loads the micro timetable text file from the data folder and prints the chosen student blocks.
 * read refuses a missing, unreadable or unparsable file with a message. Otherwise it returns every
 * line of the file with only its student blocks. print turns each block back into lines for the
 * shared text-block printer, with a fixed font, size and margin.
 */
#include "printing/microtimetableprint.h"

#include "platform/pagesurface.h"
#include "platform/textfile.h"
#include "printing/printjob.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMargin = 15;       // millimetres around the text
constexpr double kFontSize = 12;     // points
const QString kFont = u"仿宋_GB2312"_s;

} // namespace

namespace MicroTimetablePrint {

Result<MicroTimetableText> read(const QString& dataFolder)
{
    using Out = Result<MicroTimetableText>;
    // No separator is added, so dataFolder must already end with one.
    const QString path = dataFolder + QString::fromUtf16(MicroTimetableFile::FileName);
    if (!QFileInfo::exists(path))
        return Out::failure(u"找不到微型课表文件 "_s + path
                            + u"。请先在主窗口“输出 › 微型课表文件 › 保存到本地硬盘”保存它。"_s);
    const Result<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        return Out::failure(lines.error());
    const Result<MicroTimetable> parsed = MicroTimetableFile::parse(*lines);
    if (!parsed)
        return Out::failure(parsed.error());
    // All lines are kept, including those of non-student blocks; only the block list is filtered.
    MicroTimetableText out{*lines, {}};
    for (const MicroTimetable::Block& b : parsed->blocks)
        if (b.kind == MicroTimetable::Kind::Student)
            out.students << b;
    return out;
}

void print(const QVector<MicroTimetable::Block>& students, Printer& printer,
           const std::function<void(const QString&)>& tell)
{
    if (students.isEmpty()) {
        tell(u"请先指定要打印的名单行！"_s);
        return;
    }
    QVector<QStringList> blocks;
    blocks.reserve(students.size());
    for (const MicroTimetable::Block& student : students)
        blocks << MicroTimetableFile::blockLines(student);
    printTextBlocks(printer, u"微型课表"_s, blocks, TextPageStyle{kFont, kFontSize, kMargin}, u"打印完成。"_s, tell);
}

} // namespace MicroTimetablePrint
