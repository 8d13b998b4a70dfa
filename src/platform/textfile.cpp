#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

// glibc's iconv carries GB18030 whatever Qt was built with.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    return out;
}

// The lines of the bytes without their ends, broken as readLines breaks them: CRLF, a lone CR and
// a lone LF each end a line. Neither byte is ever part of a GB18030 or UTF-8 sequence.
QList<QByteArray> byteLines(const QByteArray& bytes)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        out << bytes.mid(start, i - start);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out << bytes.mid(start);
    return out;
}

// The line (from 1) where the bytes stop being text. Each line decodes on its own; the file is
// taken in the encoding that reads further, and the line where that one stops is named.
qsizetype undecodableLine(const QByteArray& bytes)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QList<QByteArray> lines = byteLines(bom ? bytes.mid(3) : bytes);
    const auto firstBad = [&lines](auto decodes) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!decodes(lines[i]))
                return i;
        return lines.size() - 1;
    };
    const qsizetype utf8 = firstBad([](const QByteArray& line) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(line);   // the decoder runs only when its result is taken
        return !decoder.hasError();
    });
    const qsizetype gb = bom ? 0 : firstBad([](const QByteArray& line) { return TextFile::decodeGb18030(line).has_value(); });
    return std::max(utf8, gb) + 1;
}

} // namespace

namespace TextFile {

QByteArray encodeGb18030(const QString& text)
{
    // GB18030 covers all of Unicode, so the conversion cannot fail on valid text.
    return convert("GB18030", "UTF-8", text.toUtf8()).value_or(QByteArray());
}

std::optional<QString> decodeGb18030(const QByteArray& bytes)
{
    const auto utf8 = convert("UTF-8", "GB18030", bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

Result<QString> decode(const QByteArray& bytes)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(bom ? bytes.mid(3) : bytes);
    if (!utf8.hasError())
        return asUtf8;
    if (!bom)
        if (auto gb = decodeGb18030(bytes))
            return *gb;
    return Result<QString>::failure(u"第 "_s + QString::number(undecodableLine(bytes))
                                    + u" 行有无法识别的字节，既不是 GB18030 也不是 UTF-8 编码的文字。"_s);
}

Status writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(u"无法写入文件："_s + path);
    file.write(encodeGb18030(text));
    if (!file.commit())
        return Status::failure(u"无法写入文件："_s + path);
    return {};
}

Result<QString> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::failure(u"无法读取文件："_s + path);
    if (file.size() > MaxBytes)
        return Result<QString>::failure(u"文件“"_s + QDir::toNativeSeparators(path) + u"”超过 "_s
                                        + QString::number(MaxBytes >> 20) + u" MB，不是本系统可以读入的文本文件。"_s);
    Result<QString> text = decode(file.readAll());
    if (!text)
        return Result<QString>::failure(u"文件“"_s + QDir::toNativeSeparators(path) + u"”"_s + text.error());
    return text;
}

Result<QStringList> readLines(const QString& path)
{
    Result<QString> text = readAll(path);
    if (!text)
        return Result<QStringList>::failure(text.error());
    QString body = *text;
    body.replace(u"\r\n"_s, u"\n"_s);
    body.replace(u'\r', u'\n');
    const qsizetype lineCount = body.count(u'\n') + (body.isEmpty() || body.endsWith(u'\n') ? 0 : 1);
    if (lineCount > MaxLines)
        return Result<QStringList>::failure(u"文件“"_s + QDir::toNativeSeparators(path) + u"”超过 "_s
                                            + QString::number(MaxLines) + u" 行，不是本系统可以读入的文本文件。"_s);
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace TextFile
