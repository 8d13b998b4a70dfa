#include "platform/workbook.h"

#include "platform/isolatedchild.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QUrl>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Bounds that keep a hostile file (a zip bomb, a cell at the far corner of the grid, a table of
// strings no cell uses) from taking all memory; real timetables stay far below them. Every
// string, cell and padded place a workbook keeps counts against one budget of cells, so the
// memory a file costs follows what is kept of it, not how small it was on disk.
constexpr qint64 maxFileSize = 64LL << 20;
constexpr qint64 maxEntrySize = 64LL << 20;
constexpr qint64 maxUnpackedTotal = 256LL << 20;
constexpr qint64 maxCells = 2'000'000;
constexpr int maxRows = 1'048'576;
constexpr int maxCols = 16'384;

QString brokenMessage()
{
    return u"无法读取工作簿：文件已损坏或不是Excel格式。"_s;
}

QString tooLargeMessage()
{
    return u"无法读取工作簿：文件内容太多，超出了可以读取的范围。"_s;
}

// "A" for column 0, "XFD" for the last column.
QString columnLetters(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString cellAddress(int row, int col)
{
    return columnLetters(col) + QString::number(row + 1);
}

// The budget names the cell that stretches the sheet: one stray value at XFD1 in a sheet of 600
// rows makes ten million places, and the clerk must know which cell to delete.
QString stretchedMessage(const QString& sheet, const QString& cell, int rows, int cols)
{
    return u"无法读取工作簿：工作表“"_s + sheet + u"”的 "_s + cell + u" 单元格有内容，使表格达到 "_s
        + QString::number(rows) + u" 行 × "_s + QString::number(cols)
        + u" 列，内容太多，超出了可以读取的范围。请在Excel中删除该单元格（或其所在的多余行列）后再导入。"_s;
}

QString outsideGridMessage()
{
    return u"无法读取工作簿：表格超出了Excel的行列范围。"_s;
}

template <typename T>
Result<T> broken()
{
    return Result<T>::failure(brokenMessage());
}

// The way Excel's General format shows a number: integers without a fraction, others rounded to
// 15 significant digits, exponents only for very large or very small values.
QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double magnitude = std::abs(value);
    if (magnitude == 0)
        return u"0"_s;
    if (magnitude < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    if (magnitude >= 1e15 || magnitude < 1e-9)
        return QString::number(value, 'G', 15);
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    QString text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 30));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == u"-0"_s ? u"0"_s : text;
}

bool isHexDigit(QChar ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Cell texts store characters XML cannot carry (such as carriage returns) as _xHHHH_.
QString unescapeText(const QString& text)
{
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x'
            && text.at(i + 6) == u'_'
            && std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit)) {
            out += QChar(static_cast<char16_t>(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 7;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

struct CellPlace {
    int row;
    int col;
};

// "B3" -> row 2, column 1. Places beyond the grid come back clamped to its size so the caller
// can tell them from malformed text.
std::optional<CellPlace> parseCellRef(QStringView ref)
{
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        col = std::min<qint64>(col * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1), maxCols + 1);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return std::nullopt;
    qint64 row = 0;
    for (; i < ref.size(); ++i) {
        if (!ref.at(i).isDigit() || ref.at(i).unicode() >= 128)
            return std::nullopt;
        row = std::min<qint64>(row * 10 + (ref.at(i).unicode() - u'0'), maxRows + 1);
    }
    if (row == 0)
        return std::nullopt;
    return CellPlace{static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

bool insideGrid(CellPlace place)
{
    return place.row < maxRows && place.col < maxCols;
}

class ZipArchive {
public:
    // bytes must outlive the archive: libzip reads them in place.
    explicit ZipArchive(const QByteArray& bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(
            bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~ZipArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString& name) const { return locate(name) >= 0; }

    Result<QByteArray> read(const QString& name)
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            return broken<QByteArray>();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            return broken<QByteArray>();
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(maxEntrySize))
            return Result<QByteArray>::failure(tooLargeMessage());
        zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            return broken<QByteArray>();
        const auto closeFile = qScopeGuard([file] { zip_fclose(file); });

        QByteArray data;
        if (stat.valid & ZIP_STAT_SIZE)
            data.reserve(static_cast<qsizetype>(stat.size));
        // The sizes in the directory may lie, so the bounds hold for what really comes out.
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
            if (got < 0)
                return broken<QByteArray>();
            if (got == 0)
                break;
            m_unpacked += got;
            if (data.size() + got > maxEntrySize || m_unpacked > maxUnpackedTotal)
                return Result<QByteArray>::failure(tooLargeMessage());
            data.append(buffer, static_cast<qsizetype>(got));
        }
        return data;
    }

private:
    zip_int64_t locate(const QString& name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    zip_t* m_zip = nullptr;
    qint64 m_unpacked = 0;
};

struct Relationship {
    QString type;
    QString target;
};

// Relationship types differ between the transitional and strict dialects; their last word
// ("worksheet", "sharedStrings", ...) does not.
bool hasType(const Relationship& rel, QStringView kind)
{
    const qsizetype cut = rel.type.size() - kind.size() - 1;
    return cut >= 0 && rel.type.endsWith(kind) && rel.type.at(cut) == u'/';
}

QString folderOf(const QString& entry)
{
    return entry.left(entry.lastIndexOf(u'/') + 1);
}

QString relationshipsOf(const QString& entry)
{
    return folderOf(entry) + u"_rels/"_s + entry.mid(entry.lastIndexOf(u'/') + 1) + u".rels"_s;
}

QString resolveEntry(const QString& source, const QString& target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path = decoded.startsWith(u'/') ? decoded.mid(1) : folderOf(source) + decoded;
    return QDir::cleanPath(path);
}

Result<QHash<QString, Relationship>> parseRelationships(const QByteArray& bytes)
{
    QHash<QString, Relationship> rels;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship"_s)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        if (attrs.value(u"TargetMode"_s) == u"External"_s)
            continue;
        rels.insert(attrs.value(u"Id"_s).toString(),
                    Relationship{attrs.value(u"Type"_s).toString(),
                                 attrs.value(u"Target"_s).toString()});
    }
    if (xml.hasError())
        return broken<QHash<QString, Relationship>>();
    return rels;
}

struct SheetEntry {
    QString name;
    QString relationship;
};

// The sheets in workbook order; activeTab receives the workbook view's front sheet, if any.
Result<std::vector<SheetEntry>> parseWorkbook(const QByteArray& bytes, int& activeTab)
{
    std::vector<SheetEntry> sheets;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookView"_s) {
            bool ok = false;
            const int tab = xml.attributes().value(u"activeTab"_s).toInt(&ok);
            if (ok && tab >= 0)
                activeTab = tab;
            continue;
        }
        if (xml.name() != u"sheet"_s)
            continue;
        SheetEntry entry;
        for (const QXmlStreamAttribute& attr : xml.attributes()) {
            if (attr.name() == u"name"_s && attr.namespaceUri().isEmpty())
                entry.name = attr.value().toString();
            // r:id, whichever dialect's namespace the prefix stands for.
            else if (attr.name() == u"id"_s && !attr.namespaceUri().isEmpty())
                entry.relationship = attr.value().toString();
        }
        sheets.push_back(entry);
    }
    if (xml.hasError() || sheets.empty())
        return broken<std::vector<SheetEntry>>();
    return sheets;
}

// The text of the <t> elements inside the current <si> or <is>, leaving out the phonetic guides
// (<rPh>) that would otherwise repeat East Asian texts.
QString readRichText(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh"_s)
                xml.skipCurrentElement();
            else if (xml.name() == u"t"_s)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return unescapeText(text);
}

Result<QStringList> parseSharedStrings(const QByteArray& bytes, qint64& budget)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si"_s) {
            if (--budget < 0)
                return Result<QStringList>::failure(tooLargeMessage());
            strings.append(readRichText(xml));
        }
    }
    if (xml.hasError())
        return broken<QStringList>();
    return strings;
}

struct CellText {
    int row;
    int col;
    QString text;
};

// A cell whose value the file does not hold: an Excel error (#REF!, #N/A, …) or a formula saved
// without its result. Reading either as a text or as empty would import something the clerk
// never typed, so the whole workbook is refused naming them.
struct UnreadableCell {
    int row;
    int col;
    QString value;   // the error text; empty for a formula without a result
};

Status unreadableRefusal(const QString& sheet, const std::vector<UnreadableCell>& cells)
{
    if (cells.empty())
        return {};
    QStringList named;
    constexpr size_t shown = 5;
    for (size_t i = 0; i < std::min(cells.size(), shown); ++i) {
        const UnreadableCell& c = cells[i];
        named << cellAddress(c.row, c.col)
                + (c.value.isEmpty() ? u"（公式没有保存计算结果）"_s : u"（Excel错误值 "_s + c.value + u"）"_s);
    }
    QString text = u"无法读取工作簿：工作表“"_s + sheet + u"”中有读不出内容的单元格："_s + named.join(u"、"_s);
    if (cells.size() > shown)
        text += u" 等共 "_s + QString::number(cells.size()) + u" 处"_s;
    return Status::failure(text + u"。请在Excel中改正（错误值改为实际内容，公式须计算并保存）后再导入，本次未导入任何内容。"_s);
}

std::optional<QString> cellText(QStringView type, const QString& value, const QString& inlineText,
                                const QStringList& shared)
{
    if (type == u"s"_s) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
            return std::nullopt;
        return shared.at(index);
    }
    if (type == u"inlineStr"_s)
        return inlineText;
    if (type == u"str"_s)
        return unescapeText(value);
    if (type == u"b"_s)
        return value.isEmpty() ? QString() : value.trimmed() == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
    if (type == u"d"_s)
        return value;
    if (value.isEmpty())
        return QString();
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok ? numberText(number) : value;
}

// The message for a sheet whose rows × columns exceed the budget: it names the cell that lies
// farthest out along the longer side, where a stray value makes the sheet that large.
QString stretchingCell(const std::vector<CellText>& cells, const SheetData& sheet, int rowCount, int colCount)
{
    const bool byColumn = static_cast<qint64>(colCount) * 256 > rowCount;
    CellPlace far{-1, -1};
    const auto consider = [&](int row, int col) {
        if (byColumn ? (col > far.col || (col == far.col && row < far.row))
                     : (row > far.row || (row == far.row && col < far.col)))
            far = {row, col};
    };
    for (const CellText& cell : cells)
        consider(cell.row, cell.col);
    QString where;
    for (const SheetData::Range& range : sheet.merges) {
        if ((byColumn ? range.lastCol : range.lastRow) > (byColumn ? far.col : far.row)) {
            far = {range.lastRow, range.lastCol};
            where = cellAddress(range.firstRow, range.firstCol) + u':' + cellAddress(range.lastRow, range.lastCol);
        }
    }
    if (far.row < 0)
        return tooLargeMessage();
    if (where.isEmpty())
        where = cellAddress(far.row, far.col);
    return stretchedMessage(sheet.name, where, rowCount, colCount);
}

// Lays the cells and merges out as rows of equal length.
Status fillRows(std::vector<CellText>& cells, qint64& budget, SheetData& sheet)
{
    int rowCount = 0;
    int colCount = 0;
    for (const CellText& cell : cells) {
        rowCount = std::max(rowCount, cell.row + 1);
        colCount = std::max(colCount, cell.col + 1);
    }
    for (const SheetData::Range& range : std::as_const(sheet.merges)) {
        rowCount = std::max(rowCount, range.lastRow + 1);
        colCount = std::max(colCount, range.lastCol + 1);
    }
    budget -= static_cast<qint64>(rowCount) * colCount;
    if (budget < 0)
        return Status::failure(stretchingCell(cells, sheet, rowCount, colCount));
    // Every row starts as the same shared empty list; only rows that get a text are copied.
    sheet.rows = QVector<QStringList>(rowCount, QStringList(colCount));
    for (CellText& cell : cells)
        sheet.rows[cell.row][cell.col] = std::move(cell.text);
    return {};
}

std::optional<SheetData::Range> parseRange(QStringView ref)
{
    const qsizetype colon = ref.indexOf(u':');
    const auto first = parseCellRef(colon < 0 ? ref : ref.left(colon));
    const auto last = colon < 0 ? first : parseCellRef(ref.mid(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return SheetData::Range{std::min(first->row, last->row), std::min(first->col, last->col),
                            std::max(first->row, last->row), std::max(first->col, last->col)};
}

// Fills `sheet` from a worksheet entry of the archive; `budget` is how many more cells the workbook may hold.
Status parseWorksheet(const QByteArray& bytes, const QStringList& shared, qint64& budget,
                      SheetData& sheet)
{
    const Status brokenFile = Status::failure(brokenMessage());
    const Status outsideGrid = Status::failure(outsideGridMessage());
    const Status tooLarge = Status::failure(tooLargeMessage());

    std::vector<CellText> cells;
    std::vector<UnreadableCell> unreadable;
    int row = -1;
    int col = -1;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row"_s) {
            const QStringView r = xml.attributes().value(u"r"_s);
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qint64 number = r.toLongLong(&ok);
                if (!ok || number < 1)
                    return brokenFile;
                if (number > maxRows)
                    return outsideGrid;
                row = static_cast<int>(number - 1);
            }
            col = -1;
        } else if (xml.name() == u"c"_s) {
            const QXmlStreamAttributes attrs = xml.attributes();
            const QStringView ref = attrs.value(u"r"_s);
            if (ref.isEmpty()) {
                row = std::max(row, 0);
                ++col;
            } else {
                const auto place = parseCellRef(ref);
                if (!place)
                    return brokenFile;
                row = place->row;
                col = place->col;
            }
            if (!insideGrid({row, col}))
                return outsideGrid;
            const QString type = attrs.value(u"t"_s).toString();
            QString value;
            QString inlineText;
            bool hasFormula = false;
            bool hasValue = false;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v"_s) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.name() == u"is"_s) {
                    inlineText = readRichText(xml);
                    hasValue = true;
                } else {
                    hasFormula = hasFormula || xml.name() == u"f"_s;
                    xml.skipCurrentElement();
                }
            }
            if (type == u"e"_s || (hasFormula && !hasValue)) {
                if (--budget < 0)
                    return tooLarge;
                unreadable.push_back(UnreadableCell{row, col, type == u"e"_s ? value.trimmed() : QString()});
                continue;
            }
            const std::optional<QString> text = cellText(type, value, inlineText, shared);
            if (!text)
                return brokenFile;
            if (!text->isEmpty()) {
                if (--budget < 0)
                    return tooLarge;
                cells.push_back(CellText{row, col, *text});
            }
        } else if (xml.name() == u"mergeCell"_s) {
            const auto range = parseRange(xml.attributes().value(u"ref"_s));
            if (!range)
                return brokenFile;
            if (!insideGrid({range->lastRow, range->lastCol}))
                return outsideGrid;
            if (--budget < 0)
                return tooLarge;
            sheet.merges.append(*range);
        }
    }
    if (xml.hasError())
        return brokenFile;
    if (const Status readable = unreadableRefusal(sheet.name, unreadable); !readable)
        return readable;
    return fillRows(cells, budget, sheet);
}

Result<WorkbookData> readXlsx(const QByteArray& bytes)
{
    ZipArchive zip(bytes);
    if (!zip.isOpen())
        return broken<WorkbookData>();
    qint64 budget = maxCells;

    QString workbookEntry = u"xl/workbook.xml"_s;
    if (zip.contains(u"_rels/.rels"_s)) {
        const Result<QByteArray> rootXml = zip.read(u"_rels/.rels"_s);
        if (!rootXml)
            return Result<WorkbookData>::failure(rootXml.error());
        const auto rootRels = parseRelationships(*rootXml);
        if (!rootRels)
            return Result<WorkbookData>::failure(rootRels.error());
        for (const Relationship& rel : *rootRels) {
            if (hasType(rel, u"officeDocument"))
                workbookEntry = resolveEntry(QString(), rel.target);
        }
    }

    const Result<QByteArray> workbookXml = zip.read(workbookEntry);
    if (!workbookXml)
        return Result<WorkbookData>::failure(workbookXml.error());
    int activeTab = 0;
    const auto entries = parseWorkbook(*workbookXml, activeTab);
    if (!entries)
        return Result<WorkbookData>::failure(entries.error());

    QHash<QString, Relationship> rels;
    const QString relsEntry = relationshipsOf(workbookEntry);
    if (zip.contains(relsEntry)) {
        const Result<QByteArray> relsXml = zip.read(relsEntry);
        if (!relsXml)
            return Result<WorkbookData>::failure(relsXml.error());
        auto parsed = parseRelationships(*relsXml);
        if (!parsed)
            return Result<WorkbookData>::failure(parsed.error());
        rels = std::move(parsed.value());
    }

    QString sharedEntry;
    for (const Relationship& rel : std::as_const(rels)) {
        if (hasType(rel, u"sharedStrings"))
            sharedEntry = resolveEntry(workbookEntry, rel.target);
    }
    if (sharedEntry.isEmpty() && zip.contains(folderOf(workbookEntry) + u"sharedStrings.xml"_s))
        sharedEntry = folderOf(workbookEntry) + u"sharedStrings.xml"_s;
    QStringList shared;
    if (!sharedEntry.isEmpty()) {
        const Result<QByteArray> sharedXml = zip.read(sharedEntry);
        if (!sharedXml)
            return Result<WorkbookData>::failure(sharedXml.error());
        auto parsed = parseSharedStrings(*sharedXml, budget);
        if (!parsed)
            return Result<WorkbookData>::failure(parsed.error());
        shared = std::move(parsed.value());
    }

    WorkbookData data;
    for (const SheetEntry& entry : *entries) {
        SheetData sheet;
        sheet.name = entry.name;
        const auto rel = rels.constFind(entry.relationship);
        if (rel == rels.constEnd())
            return broken<WorkbookData>();
        // Chart sheets and the like hold no cells; they stay as empty sheets.
        if (hasType(*rel, u"worksheet")) {
            const Result<QByteArray> sheetXml = zip.read(resolveEntry(workbookEntry, rel->target));
            if (!sheetXml)
                return Result<WorkbookData>::failure(sheetXml.error());
            const Status parsed = parseWorksheet(*sheetXml, shared, budget, sheet);
            if (!parsed)
                return Result<WorkbookData>::failure(parsed.error());
        }
        data.sheets.append(std::move(sheet));
    }
    // A view that names a sheet the workbook does not have is ignored.
    data.activeSheet = activeTab < data.sheets.size() ? activeTab : 0;
    return data;
}

// freexl crashes on some damaged .xls files, so it runs in a child process, bounded in time and
// memory, that sends the cells back through a pipe; a crash, a hang or an outsize demand there
// becomes a message here.
namespace xls {

constexpr char sheetRecord = 'S';
constexpr char textCell = 'T';
constexpr char numberCell = 'N';
constexpr char doneRecord = 'D';
constexpr char failedRecord = 'F';
enum Failure : quint32 { Broken = 1, Password, OutsideGrid, TooLarge };
// A school's workbook is read in well under a second with a few megabytes; a file that makes
// the library take more is not one.
constexpr int timeLimitSeconds = 30;
constexpr qint64 memoryLimit = 1LL << 30;

// Runs in the forked child, which only calls freexl and write().
class Sender {
public:
    explicit Sender(int fd) : m_fd(fd) {}
    void record(char kind) { m_buffer.push_back(kind); }
    void u32(quint32 value) { m_buffer.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void number(double value) { m_buffer.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void text(const char* text)
    {
        const size_t length = text ? std::strlen(text) : 0;
        u32(static_cast<quint32>(length));
        m_buffer.append(text ? text : "", length);
        if (m_buffer.size() > 64 * 1024)
            flush();
    }
    void flush()
    {
        size_t done = 0;
        while (done < m_buffer.size()) {
            const ssize_t wrote = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                _exit(1);
            done += static_cast<size_t>(wrote);
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::string m_buffer;
};

void send(const char* path, Sender& out)
{
    const auto fail = [&out](Failure failure) {
        out.record(failedRecord);
        out.u32(failure);
    };
    const void* handle = nullptr;
    const int opened = freexl_open(path, &handle);
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        return fail(TooLarge);
    if (opened != FREEXL_OK)
        return fail(Broken);
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED)
        return fail(Password);
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK
        || sheetCount == 0 || sheetCount > 0xFFFF)
        return fail(Broken);
    qint64 budget = maxCells;
    for (unsigned int index = 0; index < sheetCount; ++index) {
        const auto sheetIndex = static_cast<unsigned short>(index);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(handle, sheetIndex, &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle, sheetIndex) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
            return fail(Broken);
        if (rows > static_cast<unsigned int>(maxRows) || cols > maxCols)
            return fail(OutsideGrid);
        budget -= static_cast<qint64>(rows) * cols;
        if (budget < 0)
            return fail(TooLarge);
        out.record(sheetRecord);
        out.text(name);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    return fail(Broken);
                switch (value.type) {
                case FREEXL_CELL_INT:
                case FREEXL_CELL_DOUBLE:
                    out.record(numberCell);
                    out.u32(r);
                    out.u32(c);
                    out.number(value.type == FREEXL_CELL_INT ? value.value.int_value
                                                             : value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    out.record(textCell);
                    out.u32(r);
                    out.u32(c);
                    out.text(value.value.text_value);
                    break;
                default:
                    break;
                }
            }
        }
    }
    out.record(doneRecord);
    // The child ends with _exit(), so the handle is left for the kernel to reclaim.
}

// Trusts nothing in the reply: a damaged file may have led freexl astray before it answered.
class Reply {
public:
    explicit Reply(const QByteArray& bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::optional<char> record()
    {
        if (atEnd())
            return std::nullopt;
        return m_bytes.at(m_pos++);
    }
    std::optional<quint32> u32() { return fixed<quint32>(); }
    std::optional<double> number() { return fixed<double>(); }
    std::optional<QString> text()
    {
        const auto length = u32();
        if (!length || static_cast<qsizetype>(*length) > m_bytes.size() - m_pos)
            return std::nullopt;
        const QString text = QString::fromUtf8(m_bytes.constData() + m_pos, *length);
        m_pos += *length;
        return text;
    }

private:
    template <typename T>
    std::optional<T> fixed()
    {
        if (m_bytes.size() - m_pos < static_cast<qsizetype>(sizeof(T)))
            return std::nullopt;
        T value;
        std::memcpy(&value, m_bytes.constData() + m_pos, sizeof value);
        m_pos += sizeof value;
        return value;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

Result<WorkbookData> decode(const QByteArray& bytes)
{
    Reply reply(bytes);
    WorkbookData data;
    std::vector<CellText> cells;
    qint64 budget = maxCells;
    const auto finishSheet = [&]() -> Status {
        if (data.sheets.isEmpty())
            return {};
        const Status filled = fillRows(cells, budget, data.sheets.last());
        cells.clear();
        return filled;
    };
    while (const auto kind = reply.record()) {
        switch (*kind) {
        case sheetRecord: {
            const auto name = reply.text();
            if (!name)
                return broken<WorkbookData>();
            if (const Status done = finishSheet(); !done)
                return Result<WorkbookData>::failure(done.error());
            data.sheets.append(SheetData{*name, {}, {}});
            break;
        }
        case numberCell:
        case textCell: {
            const auto row = reply.u32();
            const auto col = reply.u32();
            std::optional<QString> text;
            if (*kind == numberCell) {
                if (const auto number = reply.number())
                    text = numberText(*number);
            } else {
                text = reply.text();
            }
            if (!row || !col || !text || data.sheets.isEmpty())
                return broken<WorkbookData>();
            if (*row >= static_cast<quint32>(maxRows) || *col >= static_cast<quint32>(maxCols))
                return Result<WorkbookData>::failure(outsideGridMessage());
            if (text->isEmpty())
                break;
            if (--budget < 0)
                return Result<WorkbookData>::failure(tooLargeMessage());
            cells.push_back(CellText{static_cast<int>(*row), static_cast<int>(*col), *text});
            break;
        }
        case failedRecord: {
            const auto failure = reply.u32();
            if (failure == Password)
                return Result<WorkbookData>::failure(
                    u"无法读取工作簿：文件设有密码，请先在Excel中取消密码。"_s);
            if (failure == OutsideGrid)
                return Result<WorkbookData>::failure(outsideGridMessage());
            if (failure == TooLarge)
                return Result<WorkbookData>::failure(tooLargeMessage());
            return broken<WorkbookData>();
        }
        case doneRecord: {
            if (!reply.atEnd() || data.sheets.isEmpty())
                return broken<WorkbookData>();
            if (const Status done = finishSheet(); !done)
                return Result<WorkbookData>::failure(done.error());
            return data;
        }
        default:
            return broken<WorkbookData>();
        }
    }
    // The child stopped before it said it was done.
    return broken<WorkbookData>();
}

} // namespace xls

Result<WorkbookData> readXls(const QString& path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    IsolatedChild::Limits limits;
    limits.seconds = xls::timeLimitSeconds;
    limits.extraMemory = xls::memoryLimit;
    limits.maxReply = maxUnpackedTotal;
    const IsolatedChild::Outcome outcome = IsolatedChild::run(
        [&nativePath](int fd) {
            xls::Sender sender(fd);
            xls::send(nativePath.constData(), sender);
            sender.flush();
        },
        limits);
    if (outcome.ending == IsolatedChild::Ending::TooLarge)
        return Result<WorkbookData>::failure(tooLargeMessage());
    if (outcome.ending != IsolatedChild::Ending::Answered)
        return broken<WorkbookData>();
    return xls::decode(outcome.reply);
}

} // namespace

QString SheetData::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows.at(row).size())
        return {};
    return rows.at(row).at(col);
}

namespace WorkbookReader {

Result<WorkbookData> read(const QString& path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Result<WorkbookData>::failure(u"无法打开工作簿文件："_s
                                                 + QDir::toNativeSeparators(path));
        if (file.size() > maxFileSize)
            return Result<WorkbookData>::failure(tooLargeMessage());
        const QByteArray magic = file.peek(4);
        if (magic.startsWith("PK\x03\x04")) {
            const QByteArray bytes = file.readAll();
            return readXlsx(bytes);
        }
        if (magic.startsWith("\xD0\xCF\x11\xE0")) {
            file.close();
            return readXls(path);
        }
        return broken<WorkbookData>();
    } catch (const std::bad_alloc&) {
        return Result<WorkbookData>::failure(tooLargeMessage());
    } catch (const std::exception&) {
        return broken<WorkbookData>();
    }
}

} // namespace WorkbookReader
