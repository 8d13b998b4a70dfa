#include "platform/textfile.h"

#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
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

std::optional<QString> decodeUtf8(const QByteArray& line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(line);
    return decoder.hasError() ? std::nullopt : std::optional<QString>(std::move(text));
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
    const qsizetype utf8 = firstBad([](const QByteArray& line) { return decodeUtf8(line).has_value(); });
    const qsizetype gb = bom ? 0 : firstBad([](const QByteArray& line) { return TextFile::decodeGb18030(line).has_value(); });
    return std::max(utf8, gb) + 1;
}

// The characters of GB18030 bytes that lie outside ASCII and GB2312 (rows A1 to A9 and B0 to F7,
// both bytes from A1): the rare characters and user areas that text read in the wrong encoding
// turns into, and everyday Chinese text seldom holds.
int uncommonCharacters(const QByteArray& gb)
{
    int count = 0;
    for (qsizetype i = 0; i < gb.size();) {
        const auto byte = [&gb](qsizetype at) { return at < gb.size() ? static_cast<quint8>(gb[at]) : 0; };
        const quint8 lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const quint8 trail = byte(i + 1);
        if (trail >= 0x30 && trail <= 0x39) {   // a four-byte sequence
            ++count;
            i += 4;
            continue;
        }
        const bool row = (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
        count += row && trail >= 0xA1 && trail <= 0xFE ? 0 : 1;
        i += 2;
    }
    return count;
}

enum class LineEncoding { Either, Utf8, Gb18030 };

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The UTF-8 reading of a line without the accented Latin letters of its Latin words (ë in "Zoë",
// ř in "Dvořák"): everyday text in a name, though GB18030 holds most of them outside GB2312. A
// lone one between ideographs or punctuation, as GB18030 bytes read as UTF-8 give, stays.
QString withoutLatinWordLetters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool accented = c.unicode() >= 0x80 && c.isLetter() && c.script() == QChar::Script_Latin;
        const bool inWord = (i > 0 && isAsciiLetter(text[i - 1])) || (i + 1 < text.size() && isAsciiLetter(text[i + 1]));
        if (!(accented && inWord))
            out += c;
    }
    return out;
}

LineEncoding encodingOf(const QByteArray& line)
{
    if (std::all_of(line.cbegin(), line.cend(), [](char c) { return static_cast<quint8>(c) < 0x80; }))
        return LineEncoding::Either;
    const std::optional<QString> utf8 = decodeUtf8(line);
    const bool gb = TextFile::decodeGb18030(line).has_value();
    if (!utf8 || !gb)
        return utf8 ? LineEncoding::Utf8 : gb ? LineEncoding::Gb18030 : LineEncoding::Either;
    const int asUtf8 = uncommonCharacters(TextFile::encodeGb18030(withoutLatinWordLetters(*utf8)));
    const int asGb = uncommonCharacters(line);
    return asUtf8 < asGb ? LineEncoding::Utf8 : asGb < asUtf8 ? LineEncoding::Gb18030 : LineEncoding::Either;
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
    // Notepad's "Unicode": a byte-order mark, or a zero byte beside every ASCII character.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || (bytes.size() >= 2 && (bytes.at(0) == 0) != (bytes.at(1) == 0) && bytes.count('\0') * 4 >= bytes.size());
    if (utf16)
        return Result<QString>::failure(
            u"是 UTF-16（记事本中的“Unicode”）编码的文字，本系统只读 GB18030（ANSI）或 UTF-8 编码的文字。"
            u"请在记事本中打开文件，“另存为”时把编码选为 ANSI 或 UTF-8 后再导入。"_s);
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

qsizetype lineOfOtherEncoding(const QByteArray& bytes)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QList<QByteArray> lines = byteLines(bom ? bytes.mid(3) : bytes);
    // The first line that is not plain ASCII and reads better one way sets the file's encoding.
    LineEncoding file = bom ? LineEncoding::Utf8 : LineEncoding::Either;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineEncoding line = encodingOf(lines[i]);
        if (line == LineEncoding::Either)
            continue;
        if (file == LineEncoding::Either)
            file = line;
        else if (line != file)
            return i + 1;
    }
    return 0;
}

Status writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return SaveFile::writeWhole(path, encodeGb18030(text), u"文件"_s);
}

namespace {

QString fileNamed(const QString& path)
{
    return u"文件“"_s + QDir::toNativeSeparators(path) + u"”"_s;
}

Result<QString> readText(const QString& path, bool oneEncoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::failure(u"无法读取"_s + fileNamed(path) + u"。"_s);
    if (file.size() > MaxBytes)
        return Result<QString>::failure(fileNamed(path) + u"超过 "_s + QString::number(MaxBytes >> 20)
                                        + u" MB，不是本系统可以读入的文本文件。"_s);
    const QByteArray bytes = file.readAll();
    Result<QString> text = decode(bytes);
    if (!text)
        return Result<QString>::failure(fileNamed(path) + text.error());
    if (const qsizetype line = oneEncoding ? lineOfOtherEncoding(bytes) : 0; line > 0)
        return Result<QString>::failure(fileNamed(path) + u"第 "_s + QString::number(line)
                                        + u" 行与前面各行的编码不同（GB18030 与 UTF-8），同一文件的各行应是同一种编码。"_s);
    return text;
}

Result<QStringList> linesOf(const QString& path, const Result<QString>& text)
{
    if (!text)
        return Result<QStringList>::failure(text.error());
    QString body = *text;
    body.replace(u"\r\n"_s, u"\n"_s);
    body.replace(u'\r', u'\n');
    const qsizetype lineCount = body.count(u'\n') + (body.isEmpty() || body.endsWith(u'\n') ? 0 : 1);
    if (lineCount > MaxLines)
        return Result<QStringList>::failure(fileNamed(path) + u"超过 "_s + QString::number(MaxLines)
                                            + u" 行，不是本系统可以读入的文本文件。"_s);
    QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

Result<QString> readAll(const QString& path)
{
    return readText(path, false);
}

Result<QStringList> readLines(const QString& path)
{
    return linesOf(path, readAll(path));
}

Result<QStringList> readLinesOfOneEncoding(const QString& path)
{
    return linesOf(path, readText(path, true));
}

} // namespace TextFile
