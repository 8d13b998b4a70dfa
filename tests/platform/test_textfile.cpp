#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
} // namespace

TEST(TextFile, WritesGb18030WithCrlf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"名单.txt"_s);
    ASSERT_TRUE(TextFile::writeLines(path, {u"高一1班\t张三"_s, u"语文"_s}).ok());
    // 语 is D3 EF and 文 is CE C4 in GB18030.
    const QByteArray bytes = bytesOf(path);
    EXPECT_TRUE(bytes.endsWith(QByteArray("\xD3\xEF\xCE\xC4\r\n")));
    EXPECT_EQ(bytes.count('\n'), 2);
    EXPECT_EQ(bytes.count("\r\n"), 2);
    auto lines = TextFile::readLines(path);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(*lines, (QStringList{u"高一1班\t张三"_s, u"语文"_s}));
}

TEST(TextFile, ReadsEveryEncodingTheSchoolHas)
{
    QTemporaryDir dir;
    const QString text = u"教师：王五\r\n节数 4"_s;
    struct Case { const char* name; QByteArray bytes; };
    const Case cases[] = {
        {"gb18030", TextFile::encodeGb18030(text)},
        {"utf8", text.toUtf8()},
        {"utf8-bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);
        auto read = TextFile::readAll(path);
        ASSERT_TRUE(read.ok()) << c.name;
        EXPECT_EQ(*read, text) << c.name;
    }
}

TEST(TextFile, MissingFileIsAnError)
{
    // The path is closed off, so a sentence a caller appends does not run into it.
    const Result<QString> missing = TextFile::readAll(u"/nonexistent/无.txt"_s);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), u"无法读取文件“"_s + QDir::toNativeSeparators(u"/nonexistent/无.txt"_s) + u"”。"_s);
    EXPECT_FALSE(TextFile::writeLines(u"/nonexistent/无.txt"_s, {u"x"_s}).ok());
}

TEST(TextFile, FilesBeyondTheLineAndSizeBoundsAreRefusedBeforeTheyAreSplit)
{
    QTemporaryDir dir;
    const QString atLimit = dir.filePath(u"at.txt"_s);
    writeBytes(atLimit, QByteArray("x\r\n").repeated(TextFile::MaxLines));
    const Result<QStringList> read = TextFile::readLines(atLimit);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error());
    EXPECT_EQ(read->size(), TextFile::MaxLines);

    const struct {
        const char* what;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"one line too many", QByteArray("x\r\n").repeated(TextFile::MaxLines) + "x", u"超过 100000 行"_s},
        {"line ends only", QByteArray(TextFile::MaxLines + 1, '\n'), u"超过 100000 行"_s},
        {"lone carriage returns", QByteArray(TextFile::MaxLines + 1, '\r'), u"超过 100000 行"_s},
        {"one line of 33 MB", QByteArray((33 << 20), 'x'), u"超过 32 MB"_s},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(u"big.txt"_s);
        writeBytes(path, c.bytes);
        const Result<QStringList> refused = TextFile::readLines(path);
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_TRUE(refused.error().contains(c.says)) << c.what << ": " << qPrintable(refused.error());
        EXPECT_TRUE(refused.error().contains(u"big.txt"_s)) << c.what;
    }
}

// Bytes that are neither GB18030 nor UTF-8 are never replaced by guesses ("��伟" stored as a
// teacher): the file is refused naming the line that holds them, a GB18030 file with a few stray
// bytes too.
TEST(TextFile, AFileThatIsNeitherGb18030NorUtf8IsRefusedNamingTheLine)
{
    QTemporaryDir dir;
    const QByteArray gb = TextFile::encodeGb18030(u"[开始]\r\n王伟\t语文\r\n李强\t数学\r\n[结束]\r\n"_s);
    const QByteArray utf8 = u"[开始]\n王伟\t语文\n李强\t数学\n[结束]\n"_s.toUtf8();
    const qsizetype gbLine3 = gb.indexOf("\r\n", gb.indexOf("\r\n") + 2) + 2;
    const qsizetype utf8Line2 = utf8.indexOf('\n') + 1;
    const struct {
        const char* what;
        QByteArray bytes;
        int line;
    } cases[] = {
        // 0x80 and 0xFF begin no GB18030 character.
        {"GB18030 with three stray bytes", QByteArray(gb).insert(gbLine3 + 2, "\x80\xFF\xFE"), 3},
        {"UTF-8 with a sequence cut short", QByteArray(utf8).insert(utf8Line2 + 3, "\xE4\xBC"), 2},
        {"UTF-8 with a BOM and GB18030 bytes", "\xEF\xBB\xBF" + utf8 + TextFile::encodeGb18030(u"王伟"_s), 5},
        {"lines ended by lone carriage returns", QByteArray("a\rb\rc\xFF\rd\r"), 3},
        {"a GB18030 lead byte at the very end", gb + "\x81", 5},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(u"坏.txt"_s);
        writeBytes(path, c.bytes);
        const QString says = u"文件“"_s + QDir::toNativeSeparators(path) + u"”第 "_s + QString::number(c.line)
            + u" 行有无法识别的字节，既不是 GB18030 也不是 UTF-8 编码的文字。"_s;
        const Result<QStringList> lines = TextFile::readLines(path);
        ASSERT_FALSE(lines.ok()) << c.what;
        EXPECT_EQ(lines.error(), says) << c.what;
        const Result<QString> all = TextFile::readAll(path);
        ASSERT_FALSE(all.ok()) << c.what;
        EXPECT_EQ(all.error(), says) << c.what;
    }
}

// Notepad's "Unicode" (UTF-16, with or without its mark) is named, with how to save the file.
TEST(TextFile, AUtf16FileIsNamedAndTheClerkToldHowToSaveIt)
{
    QTemporaryDir dir;
    const QString text = u"[开始]\r\n王伟\t语文\r\n"_s;
    QByteArray little(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray big;
    for (qsizetype i = 0; i < little.size(); i += 2)
        big += little.mid(i + 1, 1) + little.mid(i, 1);
    for (const QByteArray& bytes : QByteArrayList{QByteArray("\xFF\xFE") + little, QByteArray("\xFE\xFF") + big, little}) {
        const QString path = dir.filePath(u"u16.txt"_s);
        writeBytes(path, bytes);
        const Result<QString> all = TextFile::readAll(path);
        ASSERT_FALSE(all.ok());
        EXPECT_TRUE(all.error().contains(u"UTF-16"_s)) << qPrintable(all.error());
        EXPECT_TRUE(all.error().contains(u"另存为"_s)) << qPrintable(all.error());
    }
}

// A line in the other encoding used to be read in the file's, as names no one wrote (张静 in
// UTF-8 within GB18030 reads 寮犻潤). A line whose bytes read either way is taken in the way that
// gives everyday Chinese text, so names of one or four characters or with a middle dot, whose
// GB18030 bytes can also be UTF-8 (陆 is C2 BD, "½" in UTF-8), stay with their file.
TEST(TextFile, AFileOfMixedEncodingsIsRefusedNamingTheFirstLineThatDiffers)
{
    QTemporaryDir dir;
    const auto gb = [](const QString& text) { return TextFile::encodeGb18030(text); };
    const QString names = u"[教师]\r\n陆,>\r\n伪,>\r\n阿·依木,>\r\n欧阳丰人,>\r\n买·提,高一,>\r\n"_s;
    const struct {
        const char* what;
        QByteArray bytes;
        int line;   // 0: read whole, as `names` where it holds them
    } cases[] = {
        {"a UTF-8 line in GB18030", gb(u"[开始]\r\n王伟,>\r\n"_s) + u"张静,高一,,,>\r\n"_s.toUtf8() + gb(u"[结束]\r\n"_s), 3},
        {"a GB18030 line that is also UTF-8, in UTF-8", u"[开始]\n王伟,>\n"_s.toUtf8() + gb(u"陆,>\n"_s), 3},
        {"the same after a BOM", "\xEF\xBB\xBF" + u"王伟,>\n"_s.toUtf8() + gb(u"陆,>\n"_s), 2},
        {"names in GB18030", gb(names), 0},
        {"names in UTF-8", names.toUtf8(), 0},
        {"names in UTF-8 after a BOM", "\xEF\xBB\xBF" + names.toUtf8(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(u"混.txt"_s);
        writeBytes(path, c.bytes);
        const Result<QStringList> read = TextFile::readLinesOfOneEncoding(path);
        if (c.line == 0) {
            ASSERT_TRUE(read.ok()) << qPrintable(read.error());
            EXPECT_EQ(read->join(u"\r\n"_s) + u"\r\n"_s, names);
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), u"文件“"_s + QDir::toNativeSeparators(path) + u"”第 "_s + QString::number(c.line)
                                    + u" 行与前面各行的编码不同（GB18030 与 UTF-8），同一文件的各行应是同一种编码。"_s);
        // The reading that takes any text a file holds still does.
        EXPECT_TRUE(TextFile::readLines(path).ok());
    }
}
