/*
 * Reads an .xlsx workbook held in memory into WorkbookData. ZipArchive opens the bytes with libzip
 * and reads entries within size bounds; readXlsx follows the package relationships from the root
 * to the workbook part, then to the shared strings, the styles and each sheet, and parses each
 * with QXmlStreamReader. The shared strings, the cell formats and the date mode are gathered into
 * a CellContext before any worksheet is parsed, since cells refer to them by index. One budget,
 * starting at maxCells, is spent by shared strings, styles, cells and merges across all sheets.
 * The index of each entry parsed to its end without a fault is recorded and can be handed back to
 * the caller.
 */
#include "platform/workbookreading.h"

#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace WorkbookReading {

namespace {

bool isHexDigit(QChar ch)
{
    // ASCII hex digits only; other Unicode digits do not count.
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Cell texts store characters XML cannot carry (such as carriage returns) as _xHHHH_.
QString unescapeText(const QString& text)
{
    // Fast path: a text without "_x" cannot hold an escape and comes back unchanged.
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // An escape is exactly seven characters, "_x", four hex digits, "_"; i + 6 < size keeps
        // index i + 6 valid. "a_x000D_b" becomes "a", a carriage return, "b".
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x'
            && text.at(i + 6) == u'_'
            && std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit)) {
            // Four hex digits are at most 0xFFFF, so the value always fits in one UTF-16 unit.
            out += QChar(static_cast<char16_t>(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 7;
        } else {
            // An "_x" without the full pattern, such as "_x12_", is kept as written.
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

// "B3" -> row 2, column 1. Places beyond the grid come back clamped to its size so the caller
// can tell them from malformed text.
std::optional<CellPlace> parseCellRef(QStringView ref)
{
    // Letters give the column and digits the row. "AB7": A gives 1, then 1 * 26 + 2 = 28, so
    // column index 27 and row index 6.
    qsizetype i = 0;
    qint64 col = 0;
    // Only ASCII letters, either case, since toUpper folds lowercase before the subtraction.
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Clamped to maxCols + 1 at each step, so a long run of letters cannot overflow and still
        // ends outside the grid.
        col = std::min<qint64>(col * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1), maxCols + 1);
        ++i;
    }
    // A reference with no letters, or with no digits after them, is malformed.
    if (i == 0 || i == ref.size())
        return std::nullopt;
    qint64 row = 0;
    for (; i < ref.size(); ++i) {
        if (!ref.at(i).isDigit() || ref.at(i).unicode() >= 128)
            return std::nullopt;
        row = std::min<qint64>(row * 10 + (ref.at(i).unicode() - u'0'), maxRows + 1);
    }
    // "A0" is malformed: rows start at 1.
    if (row == 0)
        return std::nullopt;
    return CellPlace{static_cast<int>(row - 1), static_cast<int>(col - 1)};
}

bool insideGrid(CellPlace place)
{
    // Only the upper bounds are tested; clamped places from parseCellRef land exactly on maxRows
    // or maxCols and fail here.
    return place.row < maxRows && place.col < maxCols;
}

class ZipArchive {
public:
    // bytes must outlive the archive: libzip reads them in place.
    explicit ZipArchive(const QByteArray& bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // freep 0 tells libzip not to free the buffer, which stays owned by the caller's
        // QByteArray.
        zip_source_t* source = zip_source_buffer_create(
            bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
        if (source) {
            // On success the archive takes over the source; only on failure must it be freed here.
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
    // Not copyable, since each object owns its zip_t handle.
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // Names match without regard to case (ZIP_FL_NOCASE).
    bool contains(const QString& name) const { return locate(name) >= 0; }

    // Reads one entry whole. The directory's size gives an early refusal, and the bytes actually
    // inflated are bounded again, both per entry and across all entries of this archive.
    Result<QByteArray> read(const QString& name)
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            return broken<QByteArray>();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            return broken<QByteArray>();
        // Checked only when the directory gives a size at all.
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
            // Counts across every read of this archive, so the total of all entries is bounded by
            // maxUnpackedTotal; an entry read twice counts twice.
            m_unpacked += got;
            if (data.size() + got > maxEntrySize || m_unpacked > maxUnpackedTotal)
                return Result<QByteArray>::failure(tooLargeMessage());
            data.append(buffer, static_cast<qsizetype>(got));
        }
        // Read to its end: libzip has compared the checksum.
        m_lastRead = index;
        return data;
    }

    // The entry read last was parsed as XML to its end without a fault.
    void parsedWhole()
    {
        if (m_lastRead >= 0)
            m_wholeParts.push_back(m_lastRead);
        m_lastRead = -1;
    }
    // Zip entry indices, in the order they were parsed.
    const std::vector<qint64>& wholeParts() const { return m_wholeParts; }

private:
    zip_int64_t locate(const QString& name) const
    {
        // -1 when there is no such entry.
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    zip_t* m_zip = nullptr;
    qint64 m_unpacked = 0;
    qint64 m_lastRead = -1;
    std::vector<qint64> m_wholeParts;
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
    // "xl/workbook.xml" gives "xl/"; a name without a slash gives "", the package root.
    return entry.left(entry.lastIndexOf(u'/') + 1);
}

QString relationshipsOf(const QString& entry)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    return folderOf(entry) + u"_rels/"_s + entry.mid(entry.lastIndexOf(u'/') + 1) + u".rels"_s;
}

// Targets are percent-decoded; a leading slash means the package root, anything else is relative
// to the source's folder. From "xl/workbook.xml", "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml" and "../media/a.xml" gives "media/a.xml" after cleanPath.
QString resolveEntry(const QString& source, const QString& target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path = decoded.startsWith(u'/') ? decoded.mid(1) : folderOf(source) + decoded;
    return QDir::cleanPath(path);
}

// Keyed by the relationship Id; a repeated Id replaces the earlier one.
Result<QHash<QString, Relationship>> parseRelationships(const QByteArray& bytes)
{
    QHash<QString, Relationship> rels;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship"_s)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        // External targets point outside the package and are never read.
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
    // The r:id looked up in the workbook's relationships to find the sheet's entry.
    QString relationship;
    bool hidden = false;
};

// What the workbook part says of the whole workbook besides its sheets.
struct WorkbookFacts {
    int activeTab = 0;       // the workbook view's front sheet
    bool date1904 = false;   // days counted from 1904
};

// The sheets in workbook order, and the workbook's facts.
Result<std::vector<SheetEntry>> parseWorkbook(const QByteArray& bytes, WorkbookFacts& facts)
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
                facts.activeTab = tab;
            continue;
        }
        if (xml.name() == u"workbookPr"_s) {
            const QStringView flag = xml.attributes().value(u"date1904"_s);
            // Only "1" and "true" mean 1904; any other value, or none, sets false.
            facts.date1904 = flag == u"1"_s || flag == u"true"_s;
            continue;
        }
        if (xml.name() != u"sheet"_s)
            continue;
        SheetEntry entry;
        for (const QXmlStreamAttribute& attr : xml.attributes()) {
            // Only attributes without a namespace count for name and state, so a prefixed
            // attribute of the same name is ignored.
            if (attr.name() == u"name"_s && attr.namespaceUri().isEmpty())
                entry.name = attr.value().toString();
            else if (attr.name() == u"state"_s && attr.namespaceUri().isEmpty())
                entry.hidden = attr.value() != u"visible"_s;
            // r:id, whichever dialect's namespace the prefix stands for.
            else if (attr.name() == u"id"_s && !attr.namespaceUri().isEmpty())
                entry.relationship = attr.value().toString();
        }
        sheets.push_back(entry);
    }
    // A workbook with no sheet at all counts as broken.
    if (xml.hasError() || sheets.empty())
        return broken<std::vector<SheetEntry>>();
    return sheets;
}

// The number format of each cell style (a cell's s attribute), from the styles part.
Result<QVector<NumberFormat>> parseStyles(const QByteArray& bytes, qint64& budget)
{
    QHash<int, QString> codes;
    QVector<NumberFormat> formats;
    bool inCellFormats = false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Closing cellXfs stops the collection, so xf elements elsewhere (such as in cellStyleXfs)
        // are not taken as cell formats.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs"_s)
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        if (xml.name() == u"numFmt"_s) {
            if (--budget < 0)
                return Result<QVector<NumberFormat>>::failure(tooLargeMessage());
            codes.insert(attrs.value(u"numFmtId"_s).toInt(), attrs.value(u"formatCode"_s).toString());
        } else if (xml.name() == u"cellXfs"_s) {
            inCellFormats = true;
        } else if (inCellFormats && xml.name() == u"xf"_s) {
            if (--budget < 0)
                return Result<QVector<NumberFormat>>::failure(tooLargeMessage());
            const int id = attrs.value(u"numFmtId"_s).toInt();
            // Built-in ids have no code in the part, so numberFormat gets the id with an empty
            // code.
            formats << numberFormat(id, codes.value(id));
        }
    }
    if (xml.hasError())
        return broken<QVector<NumberFormat>>();
    return formats;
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
    // Escapes are undone once over the joined text.
    return unescapeText(text);
}

Result<QStringList> parseSharedStrings(const QByteArray& bytes, qint64& budget)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        // Each <si> is one entry, in order, so its position is the index that cells of type s
        // give.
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

// What the workbook says about every sheet's cells: the shared strings, the number format of
// each cell style, and the count of days.
struct CellContext {
    QStringList shared;
    QVector<NumberFormat> formats;
    bool date1904 = false;
};

// kind stays empty for plain text; a number, boolean or date sets it.
struct CellValue {
    QString text;
    std::optional<SheetData::Kind> kind;
    bool notFinite = false;   // a number that is none (NaN, infinity, a text): the cell cannot be read
};

// A cell's t attribute; any other type, or none, is read as a number.
enum class CellType : unsigned char { Number, Shared, Inline, Formula, Boolean, Date, Error };

CellType cellType(QStringView t)
{
    // Exact, case-sensitive matches; "n", any other value and a missing t all read as Number.
    static constexpr std::pair<std::u16string_view, CellType> named[] = {
        {u"s", CellType::Shared}, {u"inlineStr", CellType::Inline}, {u"str", CellType::Formula},
        {u"b", CellType::Boolean}, {u"d", CellType::Date},          {u"e", CellType::Error}};
    for (const auto& [name, type] : named)
        if (t == QStringView(name))
            return type;
    return CellType::Number;
}

// style: the cell's s attribute as a number, 0 when it has none.
std::optional<CellValue> cellValue(CellType type, int style, const QString& value, QString&& inlineText,
                                   const CellContext& context)
{
    if (type == CellType::Shared) {
        bool ok = false;
        const int index = QStringView(value).trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= context.shared.size())
            return std::nullopt;
        // A shared string carries no kind.
        return CellValue{context.shared.at(index), {}};
    }
    if (type == CellType::Inline)
        return CellValue{std::move(inlineText), {}};
    if (type == CellType::Formula)
        return CellValue{unescapeText(value), {}};
    // An empty value gives empty text, which the caller drops.
    if (value.isEmpty())
        return CellValue{};
    const QStringView trimmed = QStringView(value).trimmed();
    if (type == CellType::Boolean)
        return CellValue{trimmed == u"1" ? u"TRUE"_s : u"FALSE"_s, SheetData::Kind::Boolean};
    if (type == CellType::Date)
        return CellValue{value, SheetData::Kind::Date};
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    // Text that is not a number, or NaN or infinity, is kept as written and marked notFinite.
    if (!ok || !std::isfinite(number))
        return CellValue{trimmed.toString(), {}, true};
    // A style past the list, or 0 with no styles part, yields a default NumberFormat.
    const NumberFormat format = context.formats.value(style);
    return CellValue{shownNumber(number, format, context.date1904), typedKind(format)};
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
Status parseWorksheet(const QByteArray& bytes, const CellContext& context, qint64& budget, SheetData& sheet)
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
            // Each new row restarts the column count for cells without r.
            col = -1;
        } else if (xml.name() == u"c"_s) {
            CellType type = CellType::Number;
            int style = 0;
            {
                // Taken out before the cell's children are read: a copy of the attributes kept
                // meanwhile would make the reader copy its own list at the next element.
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
                type = cellType(attrs.value(u"t"_s));
                // A missing s gives 0, the first cell format.
                style = attrs.value(u"s"_s).toInt();
            }
            QString value;
            QString inlineText;
            bool hasFormula = false;
            bool hasValue = false;
            // Walks the cell's child elements until its end tag.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v"_s) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.name() == u"is"_s) {
                    inlineText = readRichText(xml);
                    hasValue = true;
                } else {
                    // Any child other than v and is is skipped; only an f is noted.
                    hasFormula = hasFormula || xml.name() == u"f"_s;
                    xml.skipCurrentElement();
                }
            }
            // Generators that save formulas without computing them write an empty <v>; only a
            // formula typed as text may have "" for its result.
            const bool noResult = hasFormula
                && (!hasValue || (type != CellType::Formula && QStringView(value).trimmed().isEmpty() && inlineText.isEmpty()));
            if (type == CellType::Error || noResult) {
                if (--budget < 0)
                    return tooLarge;
                unreadable.push_back(type == CellType::Error ? UnreadableCell{row, col, value.trimmed()}
                                                    : UnreadableCell{row, col, {}, UnreadableCell::Why::NoResult});
                continue;
            }
            std::optional<CellValue> cell = cellValue(type, style, value, std::move(inlineText), context);
            // Only a shared index outside the table reaches here.
            if (!cell)
                return brokenFile;
            if (cell->notFinite) {
                if (--budget < 0)
                    return tooLarge;
                unreadable.push_back(UnreadableCell{row, col, cell->text, UnreadableCell::Why::NotFinite});
                continue;
            }
            // An empty cell text is dropped without spending budget.
            if (!cell->text.isEmpty()) {
                if (--budget < 0)
                    return tooLarge;
                cells.push_back(CellText{row, col, std::move(cell->text), cell->kind});
            }
        } else if (xml.name() == u"mergeCell"_s) {
            const auto range = parseRange(xml.attributes().value(u"ref"_s));
            if (!range)
                return brokenFile;
            // parseRange put the corners in order, so checking the last corner covers the whole
            // range.
            if (!insideGrid({range->lastRow, range->lastCol}))
                return outsideGrid;
            if (--budget < 0)
                return tooLarge;
            // Merges go into the sheet at once, while cells are held until the end of the part.
            sheet.merges.append(*range);
        }
    }
    if (xml.hasError())
        return brokenFile;
    // Any unreadable cell hands the sheet to unreadableRefusal before fillRows places the cells.
    if (const Status readable = unreadableRefusal(sheet.name, unreadable); !readable)
        return readable;
    return fillRows(cells, budget, sheet);
}

} // namespace

Result<WorkbookData> readXlsx(const QByteArray& bytes, std::vector<qint64>* wholeParts)
{
    // bytes outlives zip, which reads them in place.
    ZipArchive zip(bytes);
    if (!zip.isOpen())
        return broken<WorkbookData>();
    qint64 budget = maxCells;

    // Used when there is no root relationships part; otherwise the officeDocument relationship
    // decides. If several match, the one met last wins, and QHash iteration order is unspecified.
    QString workbookEntry = u"xl/workbook.xml"_s;
    if (zip.contains(u"_rels/.rels"_s)) {
        const Result<QByteArray> rootXml = zip.read(u"_rels/.rels"_s);
        if (!rootXml)
            return Result<WorkbookData>::failure(rootXml.error());
        const auto rootRels = parseRelationships(*rootXml);
        if (!rootRels)
            return Result<WorkbookData>::failure(rootRels.error());
        zip.parsedWhole();
        for (const Relationship& rel : *rootRels) {
            if (hasType(rel, u"officeDocument"))
                workbookEntry = resolveEntry(QString(), rel.target);
        }
    }

    const Result<QByteArray> workbookXml = zip.read(workbookEntry);
    if (!workbookXml)
        return Result<WorkbookData>::failure(workbookXml.error());
    WorkbookFacts facts;
    const auto entries = parseWorkbook(*workbookXml, facts);
    if (!entries)
        return Result<WorkbookData>::failure(entries.error());
    zip.parsedWhole();

    QHash<QString, Relationship> rels;
    // Without this part rels stays empty, and every sheet's lookup below then fails as broken.
    const QString relsEntry = relationshipsOf(workbookEntry);
    if (zip.contains(relsEntry)) {
        const Result<QByteArray> relsXml = zip.read(relsEntry);
        if (!relsXml)
            return Result<WorkbookData>::failure(relsXml.error());
        auto parsed = parseRelationships(*relsXml);
        if (!parsed)
            return Result<WorkbookData>::failure(parsed.error());
        zip.parsedWhole();
        rels = std::move(parsed.value());
    }

    CellContext context;
    context.date1904 = facts.date1904;
    // A part is found first by relationship type, then by its usual name beside the workbook part;
    // an empty result means the workbook has none.
    const auto partOf = [&](QStringView kind, const QString& usual) {
        for (const Relationship& rel : std::as_const(rels))
            if (hasType(rel, kind))
                return resolveEntry(workbookEntry, rel.target);
        return zip.contains(folderOf(workbookEntry) + usual) ? folderOf(workbookEntry) + usual : QString();
    };
    // A part the workbook may leave out, parsed into `into` when it is there.
    const auto readPart = [&](const QString& entry, auto parse, auto& into) -> Status {
        if (entry.isEmpty())
            return {};
        const Result<QByteArray> xml = zip.read(entry);
        if (!xml)
            return Status::failure(xml.error());
        auto parsed = parse(*xml, budget);
        if (!parsed)
            return Status::failure(parsed.error());
        zip.parsedWhole();
        into = std::move(parsed.value());
        return {};
    };
    // Shared strings and styles must be in context before any worksheet is parsed, since cells
    // refer to them by index.
    if (Status s = readPart(partOf(u"sharedStrings", u"sharedStrings.xml"_s), parseSharedStrings, context.shared); !s)
        return Result<WorkbookData>::failure(s.error());
    if (Status s = readPart(partOf(u"styles", u"styles.xml"_s), parseStyles, context.formats); !s)
        return Result<WorkbookData>::failure(s.error());

    WorkbookData data;
    std::vector<SheetShown> shown;
    for (const SheetEntry& entry : *entries) {
        SheetData sheet;
        sheet.name = entry.name;
        const auto rel = rels.constFind(entry.relationship);
        // A sheet whose r:id has no relationship counts as broken.
        if (rel == rels.constEnd())
            return broken<WorkbookData>();
        // Chart sheets and the like hold no cells; they stay as empty sheets.
        const bool worksheet = hasType(*rel, u"worksheet");
        if (worksheet) {
            const Result<QByteArray> sheetXml = zip.read(resolveEntry(workbookEntry, rel->target));
            if (!sheetXml)
                return Result<WorkbookData>::failure(sheetXml.error());
            const Status parsed = parseWorksheet(*sheetXml, context, budget, sheet);
            if (!parsed)
                return Result<WorkbookData>::failure(parsed.error());
            zip.parsedWhole();
        }
        data.sheets.append(std::move(sheet));
        // A sheet that is not a worksheet is marked as a chart for frontSheet.
        shown.push_back(SheetShown{entry.hidden, !worksheet});
    }
    data.activeSheet = frontSheet(data, facts.activeTab, shown);
    // Filled only on success and only when the caller asked.
    if (wholeParts)
        *wholeParts = zip.wholeParts();
    return data;
}

} // namespace WorkbookReading
