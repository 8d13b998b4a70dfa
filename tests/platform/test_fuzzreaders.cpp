/*
 * Feeds mutated workbooks to WorkbookReader::read and checks every answer with judge, in two
 * harnesses that skip unless Fuzzing::enabled() is true. The xlsx harness writes its own seed with
 * WorkbookWriter and keeps the seed's zip entries; half its runs change one entry and repackage
 * it, the rest use the raw mutated bytes. The xls harness starts from files in the test data and
 * mutates their bytes only. Each callback writes its input to a scratch file in a QTemporaryDir,
 * reads it back as a workbook, and returns judge's message, where an empty string means the answer
 * was acceptable.
 */
#include "support/testdata.h"
#include "platform/workbook.h"

#include "support/fuzzing.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// Fuzz harnesses of the workbook readers: off unless LUMO_FUZZ=1 (see README.md).
namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// Returns an empty array when the file cannot be opened, which is why the seed loaders assert the
// result is not empty.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file that cannot be opened is left as it was, and nothing is reported.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Lists every entry as name and content in index order; an archive that will not open gives no
// entries, and an entry that cannot be opened keeps its name with empty content.
Entries unzip(const QString& path)
{
    Entries entries;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        QByteArray data;
        if (zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0)) {
            char buffer[16384];
            zip_int64_t got = 0;
            // zip_fread returns 0 at the end and a negative value on error; either stops the loop
            // and keeps the bytes read so far.
            while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
                data.append(buffer, got);
            zip_fclose(file);
        }
        entries.emplace_back(QByteArray(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0)), data);
    }
    // zip_discard closes without writing anything back, which suits an archive opened read-only.
    zip_discard(zip);
    return entries;
}

// Rebuilds a package at path from entries, with ZIP_TRUNCATE replacing whatever the scratch file
// held, and returns the bytes written; an archive that cannot be created gives an empty array.
QByteArray zipped(const QString& path, const Entries& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    for (const auto& [name, data] : entries) {
        // With a free flag of 0, libzip neither copies nor frees the buffer and reads it at
        // zip_close, so the entries must outlive that call, as the caller's vector does.
        zip_source_t* source = zip_source_buffer(zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        // A source is freed only when adding it fails, since an added source then belongs to the
        // archive; a null source skips the entry.
        if (source && zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
    }
    zip_close(zip);
    return readBytes(path);
}

// What any answer of the reader must be: a message of its own, or rows of equal length within
// the grid, no more cells than its bound, and a front sheet that exists.
QString judge(const Result<WorkbookData>& book, bool& accepted)
{
    // Set before any check, so the caller learns whether the reader accepted the file even when
    // judge then finds a fault.
    accepted = book.ok();
    // A refusal passes only when its message starts with the reader's own prefix; any other
    // message is returned as the fault.
    if (!book)
        return book.error().startsWith(u"无法读取工作簿："_s) ? QString() : u"unexpected message: "_s + book.error();
    if (book->sheets.isEmpty() || book->activeSheet < 0 || book->activeSheet >= book->sheets.size())
        return u"no sheet in front"_s;
    qint64 cells = 0;
    for (const SheetData& sheet : book->sheets) {
        // Every row is measured against its sheet's first row; rows of 6, 6 and 5 cells fail at
        // the third.
        for (const QStringList& row : sheet.rows) {
            if (row.size() != sheet.rows.first().size())
                return u"rows of unequal length in "_s + sheet.name;
            cells += row.size();
        }
        // 1,048,576 rows and 16,384 columns are the worksheet grid's size, the same bound the
        // token XFD1048576 names as the last cell.
        if (sheet.rows.size() > 1'048'576 || (!sheet.rows.isEmpty() && sheet.rows.first().size() > 16'384))
            return u"sheet beyond the grid: "_s + sheet.name;
    }
    // Cells are summed over every sheet, so two sheets of 1,200,000 cells each exceed the bound
    // together.
    return cells > 2'000'000 ? u"more cells than the bound"_s : QString();
}

// Fragments the mutator splices in: extreme cell and row references, cell types, merges reversed
// or covering the grid, escape sequences, out-of-range activeTab values, and entity declarations
// with a reference to them.
QByteArrayList xmlTokens()
{
    return {R"(<c r="XFD1048576">)", R"(<row r="1048576">)", R"( t="s")", R"( t="inlineStr")", R"( t="b")",
            "<v>", "</v>", "<v>99999999999</v>", "<v>-1</v>", "<si><t>", "</t></si>", "<is><t>x</t></is>",
            R"(<mergeCell ref="A1:XFD1048576"/>)", R"(<mergeCell ref="B2:A1"/>)", "_x000D_", "_xD800_",
            R"(activeTab="9")", R"(activeTab="-1")", "<rPh><t>", R"(<sheet name="" r:id="rId9"/>)",
            R"(Target="/../../x")", "<![CDATA[", "&#0;", "&#xFFFF;", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>", "&a;"};
}

} // namespace

TEST(FuzzReaders, XlsxWorkbooks)
{
    if (!Fuzzing::enabled())
        GTEST_SKIP() << "set LUMO_FUZZ=1 to run";
    QTemporaryDir dir;
    const QString seedPath = dir.filePath(u"seed.xlsx"_s);
    WorkbookWriter writer;
    writer.addSheet(u"课表"_s);
    // Even rows hold text and odd rows numbers r*10+c+0.5; row 1, column 2 holds 12.5.
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 6; ++c)
            r % 2 ? writer.writeNumber(r, c, r * 10 + c + 0.5) : writer.writeText(r, c, u"第"_s + QString::number(c) + u"节"_s);
    // The merge covers rows 12 to 13, just below the twelve rows written.
    writer.merge(12, 0, 13, 3, u"合并"_s);
    writer.addSheet(u"教师"_s);
    writer.writeText(0, 0, u"姓名"_s);
    writer.writeText(0, 1, u"手机号"_s);
    writer.writeText(1, 0, u"张三"_s);
    ASSERT_TRUE(writer.save(seedPath).ok());
    const QByteArray seed = readBytes(seedPath);
    // Kept so that each repackaged run starts from the valid package rather than from an earlier
    // mutation.
    const Entries seedEntries = unzip(seedPath);
    ASSERT_FALSE(seedEntries.empty());

    const QString scratch = dir.filePath(u"case.xlsx"_s);
    Fuzzing::Mutator local(Fuzzing::seed());
    QString fault;
    const Fuzzing::Report report = Fuzzing::run(
        "xlsx", {seed}, xmlTokens(),
        [&](const QByteArray& mutatedBytes, bool& accepted) {
            QByteArray input = mutatedBytes;
            // Half the runs change one part inside a valid package, which the raw bytes rarely reach.
            if (local.below(2)) {
                Entries entries = seedEntries;
                // One entry is chosen at random by an index below the entry count.
                auto& entry = entries[static_cast<size_t>(local.below(static_cast<int>(entries.size())))].second;
                entry = local.mutate(entry, {}, xmlTokens());
                // zipped writes scratch itself; if it fails, input is empty and the reader gets an
                // empty file.
                input = zipped(scratch, entries);
            }
            writeBytes(scratch, input);
            return judge(WorkbookReader::read(scratch), accepted);
        },
        fault);
    // run fills fault, and any text in it fails the test.
    EXPECT_TRUE(fault.isEmpty()) << qPrintable(fault);
    // Shows that cases actually ran rather than the loop ending at once.
    EXPECT_GT(report.runs, 0);
}

TEST(FuzzReaders, XlsWorkbooks)
{
    if (!Fuzzing::enabled())
        GTEST_SKIP() << "set LUMO_FUZZ=1 to run";
    QTemporaryDir dir;
    // Formulas and errors in both layouts of the stream (sector chains and the mini stream),
    // for the records the reader walks beside freexl, and a list of extra sector-table sectors
    // ending in the file's last, short sector.
    QByteArrayList seeds;
    for (const QString& name : {u"small.xls"_s, u"xlscells/formulas.xls"_s, u"xlscells/errors.xls"_s,
                                u"xlscells/short-difat.xls"_s}) {
        // Seeds come from the platform test data, and each must load non-empty.
        seeds << readBytes(testDataDir() + u"/platform/"_s + name);
        ASSERT_FALSE(seeds.last().isEmpty()) << qPrintable(name);
    }
    const QString scratch = dir.filePath(u"case.xls"_s);
    QString fault;
    const Fuzzing::Report report = Fuzzing::run(
        "xls", seeds, {QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), QByteArray("\xFF\xFF\xFF\xFF"),
                       QByteArray("\xFE\xFF\xFF\xFF"), QByteArray("\x00\x00\x00\x00", 4),
                       QByteArray("\x06\x00"), QByteArray("\x07\x02"), QByteArray("\x3C\x00"),
                       QByteArray("\x05\x02"), QByteArray("\xFF\xFF")},
        [&](const QByteArray& input, bool& accepted) {
            // Here the mutated bytes go to the reader unchanged, with no repackaging.
            writeBytes(scratch, input);
            return judge(WorkbookReader::read(scratch), accepted);
        },
        fault);
    EXPECT_TRUE(fault.isEmpty()) << qPrintable(fault);
    EXPECT_GT(report.runs, 0);
}
