#include "platform/workbookfile.h"

#include "platform/workbookreading.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkbookFile {

namespace {

// Empty when every part of the .xlsx at `path` but those in `known` (by index: parts already
// read to their end and parsed whole) reads back whole; else the first part that does not.
QString check(const QString& path, const std::vector<qint64>& known)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = u"Read error: "_s + QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return text;
    }
    QString problem;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries && problem.isEmpty(); ++i) {
        if (std::find(known.begin(), known.end(), qint64(i)) != known.end())
            continue;
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        zip_file_t* part = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!part) {
            problem = u"Read error: "_s + name + u": "_s + QString::fromUtf8(zip_strerror(archive));
            break;
        }
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_fread(part, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(got));
        // The checksum is tested as the last bytes are read.
        if (got < 0)
            problem = u"Read error: "_s + name + u": "_s + QString::fromUtf8(zip_file_strerror(part));
        zip_fclose(part);
        if (!problem.isEmpty() || !(name.endsWith(u".xml"_s) || name.endsWith(u".rels"_s)))
            continue;
        // A write that failed into a part leaves it cut short, under a checksum of what was there.
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            problem = u"Write error: "_s + name + u" is not whole ("_s + xml.errorString() + u')';
    }
    zip_discard(archive);
    return problem;
}

} // namespace

Result<WorkbookData> readBack(const QString& path)
{
    // The reader first: the parts it reads whole (the sheets, the strings, the styles: nearly all
    // of the book) are whole, and the rest is checked here. A book it refuses is checked part by
    // part, so that a part cut short is named as such.
    std::vector<qint64> whole;
    Result<WorkbookData> book = WorkbookReading::readFile(path, &whole);
    if (!book)
        whole.clear();
    if (const QString problem = check(path, whole); !problem.isEmpty())
        return Result<WorkbookData>::failure(problem);
    if (!book)
        return Result<WorkbookData>::failure(u"Write error: the workbook does not read back ("_s + book.error() + u')');
    return book;
}

} // namespace WorkbookFile
