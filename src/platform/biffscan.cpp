#include "platform/biffscan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

namespace BiffScan {

namespace {

std::uint16_t u16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// The compound file ("OLE2") that holds an .xls: a table of sector chains, a directory of
// streams, and small streams packed into a mini stream with a table of its own.
class CompoundFile {
public:
    enum class Found { Yes, Missing, Broken };

    explicit CompoundFile(std::string_view file) : m_file(file) {}

    // Reads the header and the sector table; false when they are broken.
    bool open()
    {
        if (m_file.size() < 512 || m_file.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            return false;
        const std::uint16_t shift = u16(m_file, 0x1E);
        const std::uint16_t miniShift = u16(m_file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorSize = std::size_t{1} << shift;
        m_sectorCount = (m_file.size() - 1) / m_sectorSize;   // after the header; the last may stop short
        m_miniCutoff = u32(m_file, 0x38);
        return readSectorTable();
    }

    // The bytes of the stream `name` (compared without case, as the format does).
    Found stream(std::string_view name, std::string& out)
    {
        std::vector<std::uint32_t> sectors;
        if (!chain(m_table, u32(m_file, 0x30), sectors))
            return Found::Broken;
        std::string directory;
        if (!gather(sectors, directory))
            return Found::Broken;
        if (directory.size() < 128 || directory[66] != 5)
            return Found::Broken;
        for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
            const std::string_view entry = std::string_view(directory).substr(at, 128);
            if (entry[66] != 2 || !named(entry, name))
                continue;
            return read(std::string_view(directory).substr(0, 128), entry, out) ? Found::Yes : Found::Broken;
        }
        return Found::Missing;
    }

private:
    static constexpr std::uint32_t endOfChain = 0xFFFFFFFE;

    bool readSectorTable()
    {
        const std::uint32_t tableSectors = u32(m_file, 0x2C);
        if (tableSectors > m_sectorCount)
            return false;
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < 109 && ids.size() < tableSectors; ++i)
            ids.push_back(u32(m_file, 0x4C + 4 * i));
        // The rest of the list lives in a chain of its own, each sector naming the next one last.
        // The file's last sector may stop short: what it does not hold is never read.
        std::uint32_t next = u32(m_file, 0x44);
        for (std::size_t hops = 0; ids.size() < tableSectors; ++hops) {
            std::string_view sector;
            if (hops >= m_sectorCount || !sectorAt(next, sector))
                return false;
            const std::size_t perSector = m_sectorSize / 4 - 1;
            const std::size_t held = std::min(perSector, sector.size() / 4);
            for (std::size_t i = 0; i < held && ids.size() < tableSectors; ++i)
                ids.push_back(u32(sector, 4 * i));
            if (ids.size() == tableSectors)
                break;
            if (sector.size() < m_sectorSize)
                return false;
            next = u32(sector, 4 * perSector);
        }
        std::string table;
        if (!gather(ids, table))
            return false;
        m_table.resize(table.size() / 4);
        for (std::size_t i = 0; i < m_table.size(); ++i)
            m_table[i] = u32(table, 4 * i);
        return true;
    }

    static bool named(std::string_view entry, std::string_view name)
    {
        const std::uint16_t length = u16(entry, 64);
        if (length != 2 * (name.size() + 1))
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t unit = u16(entry, 2 * i);
            if (unit >= 128 || std::tolower(unit) != std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    }

    bool read(std::string_view root, std::string_view entry, std::string& out)
    {
        const std::uint32_t size = u32(entry, 120);
        std::vector<std::uint32_t> sectors;
        if (size >= m_miniCutoff) {
            if (!chain(m_table, u32(entry, 116), sectors) || !gather(sectors, out))
                return false;
            return trim(out, size);
        }
        // A small stream lives in the mini stream, the root entry's own stream, in 64-byte pieces.
        std::string mini;
        std::string miniTableBytes;
        std::vector<std::uint32_t> miniTableSectors;
        if (!chain(m_table, u32(root, 116), sectors) || !gather(sectors, mini) || !trim(mini, u32(root, 120))
            || !chain(m_table, u32(m_file, 0x3C), miniTableSectors) || !gather(miniTableSectors, miniTableBytes))
            return false;
        std::vector<std::uint32_t> miniTable(miniTableBytes.size() / 4);
        for (std::size_t i = 0; i < miniTable.size(); ++i)
            miniTable[i] = u32(miniTableBytes, 4 * i);
        if (!chain(miniTable, u32(entry, 116), sectors))
            return false;
        out.clear();
        for (const std::uint32_t id : sectors) {
            const std::size_t at = std::size_t{id} * 64;
            if (at >= mini.size())
                return false;
            out.append(mini, at, 64);
        }
        return trim(out, size);
    }

    static bool trim(std::string& bytes, std::uint32_t size)
    {
        if (bytes.size() < size)
            return false;
        bytes.resize(size);
        return true;
    }

    // The sectors of the chain from `start`; false when it leaves the table or runs longer than
    // the table, which only a loop can do.
    static bool chain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::vector<std::uint32_t>& out)
    {
        out.clear();
        for (std::uint32_t id = start; id != endOfChain; id = table[id]) {
            if (id >= table.size() || out.size() >= table.size())
                return false;
            out.push_back(id);
        }
        return true;
    }

    // A sector's bytes; the file's last sector may stop short.
    bool sectorAt(std::uint32_t id, std::string_view& out) const
    {
        const std::size_t at = (std::size_t{id} + 1) * m_sectorSize;
        if (id >= m_sectorCount || at >= m_file.size())
            return false;
        out = m_file.substr(at, m_sectorSize);
        return true;
    }

    bool gather(const std::vector<std::uint32_t>& sectors, std::string& out) const
    {
        out.clear();
        for (const std::uint32_t id : sectors) {
            std::string_view sector;
            if (!sectorAt(id, sector))
                return false;
            out.append(sector);
        }
        return true;
    }

    std::string_view m_file;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    std::uint32_t m_miniCutoff = 4096;
    std::vector<std::uint32_t> m_table;
};

constexpr std::uint16_t bofRecord = 0x0809;
constexpr std::uint16_t eofRecord = 0x000A;
constexpr std::uint16_t sheetRecord = 0x0085;
constexpr std::uint16_t passwordRecord = 0x002F;
constexpr std::uint16_t windowRecord = 0x003D;
constexpr std::uint16_t formulaRecord = 0x0006;
constexpr std::uint16_t stringRecord = 0x0207;
constexpr std::uint16_t continueRecord = 0x003C;
constexpr std::uint16_t boolErrRecord = 0x0205;
constexpr std::uint16_t numberRecord = 0x0203;
constexpr std::uint16_t rkRecord = 0x027E;
constexpr std::uint16_t mulRkRecord = 0x00BD;
constexpr std::uint16_t labelSstRecord = 0x00FD;
constexpr std::uint16_t mergedCellsRecord = 0x00E5;
constexpr std::uint16_t sstRecord = 0x00FC;
constexpr std::uint16_t formatRecord = 0x041E;
constexpr std::uint16_t xfRecord = 0x00E0;
constexpr std::uint16_t dateModeRecord = 0x0022;
constexpr std::uint16_t worksheetKind = 0x0010;

struct Record {
    std::uint16_t type = 0;
    std::string_view body;
};

// The records of the workbook stream from a given place, each checked to lie inside it.
class Records {
public:
    Records(std::string_view stream, std::size_t at) : m_stream(stream), m_at(at) {}

    // nullopt at the end of the stream or where a record would run past it.
    std::optional<Record> next()
    {
        if (m_at > m_stream.size() || m_stream.size() - m_at < 4)
            return std::nullopt;
        const std::size_t length = u16(m_stream, m_at + 2);
        if (m_stream.size() - m_at - 4 < length)
            return std::nullopt;
        const Record record{u16(m_stream, m_at), m_stream.substr(m_at + 4, length)};
        m_at += 4 + length;
        return record;
    }

private:
    std::string_view m_stream;
    std::size_t m_at;
};

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string utf8(const std::u16string& units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00
                          && units[i + 1] < 0xE000;
        if (pair) {
            appendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? char32_t{0xFFFD} : char32_t{unit});
        }
    }
    return out;
}

std::string errorText(unsigned char code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#ERROR(" + std::to_string(code) + ")";
    }
}

// An RK value: a 30-bit integer or the top 30 bits of a double, perhaps a hundredth of it.
double rkNumber(std::uint32_t rk)
{
    double value = 0;
    if (rk & 2) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// Bytes that run on from a record into the CONTINUE records after it. A string's characters
// that cross into the next record start there again with a byte that says their width.
class Pieces {
public:
    explicit Pieces(std::vector<std::string_view> pieces) : m_pieces(std::move(pieces)) {}

    bool byte(unsigned char& out)
    {
        while (m_piece < m_pieces.size() && m_at >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_at = 0;
        }
        if (m_piece >= m_pieces.size())
            return false;
        out = static_cast<unsigned char>(m_pieces[m_piece][m_at++]);
        return true;
    }
    bool u16(std::uint16_t& out)
    {
        unsigned char a = 0, b = 0;
        if (!byte(a) || !byte(b))
            return false;
        out = static_cast<std::uint16_t>(a | b << 8);
        return true;
    }
    bool u32(std::uint32_t& out)
    {
        std::uint16_t a = 0, b = 0;
        if (!u16(a) || !u16(b))
            return false;
        out = static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 16;
        return true;
    }
    bool skip(std::size_t count)
    {
        unsigned char ignored = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (!byte(ignored))
                return false;
        return true;
    }
    // `count` characters, one byte or two each as `wide` says at first and as each new piece
    // says again.
    bool characters(std::size_t count, bool wide, std::u16string& out)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (m_piece < m_pieces.size() && m_at >= m_pieces[m_piece].size()) {
                ++m_piece;
                m_at = 0;
                unsigned char flags = 0;
                if (!byte(flags))
                    return false;
                wide = (flags & 1) != 0;
            }
            std::uint16_t unit = 0;
            unsigned char narrow = 0;
            if (wide ? !u16(unit) : !byte(narrow))
                return false;
            out += wide ? static_cast<char16_t>(unit) : static_cast<char16_t>(narrow);
        }
        return true;
    }

private:
    std::vector<std::string_view> m_pieces;
    std::size_t m_piece = 0;
    std::size_t m_at = 0;
};

// A string of a FORMAT record: a count of characters, a width byte, the characters.
std::string unicodeString(std::string_view body)
{
    if (body.size() < 3)
        return {};
    const std::size_t count = u16(body, 0);
    const bool wide = (body[2] & 1) != 0;
    std::u16string units;
    for (std::size_t i = 0; i < count && 3 + (i + 1) * (wide ? 2 : 1) <= body.size(); ++i)
        units += wide ? static_cast<char16_t>(u16(body, 3 + 2 * i)) : static_cast<char16_t>(static_cast<unsigned char>(body[3 + i]));
    return utf8(units);
}

// The shared strings that hold a NUL character, by their index: freexl hands texts on as C
// strings, which end at the NUL, so these are read here whole. Each string: a count of
// characters, flags (wide, rich runs, phonetic data), the counts those flags announce, the
// characters, then the runs and the phonetic data, which are passed over. A table that ends
// before its count says is read as far as it goes: freexl reads the same table and judges it.
Outcome readSharedStrings(std::vector<std::string_view> pieces,
                          std::vector<std::pair<std::uint32_t, std::string>>& withNul)
{
    Pieces in(std::move(pieces));
    std::uint32_t total = 0;
    std::uint32_t unique = 0;
    if (!in.u32(total) || !in.u32(unique))
        return Outcome::Read;
    // Each string takes three bytes at least, so the walk ends with the bytes whatever the count says.
    for (std::uint32_t index = 0; index < unique; ++index) {
        std::uint16_t count = 0;
        unsigned char flags = 0;
        std::uint16_t runs = 0;
        std::uint32_t extra = 0;
        if (!in.u16(count) || !in.byte(flags) || ((flags & 8) && !in.u16(runs)) || ((flags & 4) && !in.u32(extra)))
            return Outcome::Read;
        std::u16string units;
        if (!in.characters(count, (flags & 1) != 0, units))
            return Outcome::Read;
        if (units.find(u'\0') != std::u16string::npos)
            withNul.emplace_back(index, utf8(units));
        if (!in.skip(std::size_t{runs} * 4 + extra))
            return Outcome::Read;
    }
    return Outcome::Read;
}

// The cells of one worksheet's substream that freexl reads wrongly or not at all.
class SheetScan {
public:
    SheetScan(std::vector<Cell>& cells, std::vector<Range>& merges, std::size_t& budget,
              const std::vector<std::pair<std::uint32_t, std::string>>& withNul)
        : m_cells(cells), m_merges(merges), m_budget(budget), m_withNul(withNul)
    {
    }

    Outcome run(Records& records)
    {
        // Embedded charts open substreams of their own inside the sheet's.
        int depth = 1;
        while (const auto record = records.next()) {
            if (record->type == bofRecord) {
                ++depth;
            } else if (record->type == eofRecord && --depth == 0) {
                return settlePending() ? Outcome::Read : Outcome::TooLarge;
            } else if (depth == 1) {
                if (const Outcome done = take(*record, records); done != Outcome::Read)
                    return done;
            }
        }
        return Outcome::Broken;
    }

private:
    Outcome take(const Record& record, Records& records)
    {
        switch (record.type) {
        case formulaRecord:
            if (record.body.size() < 22)
                return Outcome::Broken;
            return settlePending() ? formula(record.body) : Outcome::TooLarge;
        case boolErrRecord: {
            if (record.body.size() < 8)
                return Outcome::Broken;
            if (!settlePending())
                return Outcome::TooLarge;
            const auto value = static_cast<unsigned char>(record.body[6]);
            const bool isError = record.body[7] != 0;
            return add(place(record.body), isError ? Cell::Kind::Error : Cell::Kind::Boolean,
                       isError ? errorText(value) : value ? "TRUE" : "FALSE");
        }
        case stringRecord:
            return m_pending ? string(record.body, records) : Outcome::Read;
        case numberRecord: {
            if (record.body.size() < 14)
                return Outcome::Broken;
            double number = 0;
            std::memcpy(&number, record.body.data() + 6, sizeof number);
            return settlePending() ? addNumber(place(record.body), u16(record.body, 4), number) : Outcome::TooLarge;
        }
        case rkRecord:
            if (record.body.size() < 10)
                return Outcome::Broken;
            return settlePending() ? addNumber(place(record.body), u16(record.body, 4), rkNumber(u32(record.body, 6)))
                                   : Outcome::TooLarge;
        case mulRkRecord:
            return settlePending() ? numbers(record.body) : Outcome::TooLarge;
        case labelSstRecord:
            return settlePending() ? label(record.body) : Outcome::TooLarge;
        case mergedCellsRecord:
            return merged(record.body);
        default:
            return Outcome::Read;
        }
    }

    Outcome addNumber(Cell cell, std::uint16_t format, double number)
    {
        cell.format = format;
        return add(std::move(cell), Cell::Kind::Number, {}, number);
    }

    // A run of RK values along a row: the first column, six bytes a cell, the last column.
    Outcome numbers(std::string_view body)
    {
        if (body.size() < 6 || (body.size() - 6) % 6 != 0)
            return Outcome::Broken;
        const std::size_t count = (body.size() - 6) / 6;
        const std::uint16_t first = u16(body, 2);
        if (u16(body, body.size() - 2) != first + count - 1)
            return Outcome::Broken;
        for (std::size_t i = 0; i < count; ++i) {
            Cell cell;
            cell.row = u16(body, 0);
            cell.col = static_cast<std::uint16_t>(first + i);
            if (const Outcome done = addNumber(cell, u16(body, 4 + 6 * i), rkNumber(u32(body, 6 + 6 * i)));
                done != Outcome::Read)
                return done;
        }
        return Outcome::Read;
    }

    Outcome label(std::string_view body)
    {
        if (body.size() < 10)
            return Outcome::Broken;
        const std::uint32_t index = u32(body, 6);
        const auto held = std::lower_bound(m_withNul.begin(), m_withNul.end(), index,
                                           [](const auto& entry, std::uint32_t i) { return entry.first < i; });
        if (held == m_withNul.end() || held->first != index)
            return Outcome::Read;
        return add(place(body), Cell::Kind::Text, held->second);
    }

    Outcome merged(std::string_view body)
    {
        if (body.size() < 2 || body.size() < 2 + std::size_t{u16(body, 0)} * 8)
            return Outcome::Broken;
        for (std::size_t i = 0; i < u16(body, 0); ++i) {
            if (m_budget == 0)
                return Outcome::TooLarge;
            --m_budget;
            const std::size_t at = 2 + 8 * i;
            m_merges.push_back(Range{u16(body, at), u16(body, at + 2), u16(body, at + 4), u16(body, at + 6)});
        }
        return Outcome::Read;
    }

    static Cell place(std::string_view body)
    {
        Cell cell;
        cell.row = u16(body, 0);
        cell.col = u16(body, 2);
        return cell;
    }

    Outcome add(Cell cell, Cell::Kind kind, std::string text = {}, double number = 0)
    {
        if (m_budget == 0)
            return Outcome::TooLarge;
        --m_budget;
        cell.kind = kind;
        cell.text = std::move(text);
        cell.number = number;
        m_cells.push_back(std::move(cell));
        return Outcome::Read;
    }

    // The result sits in bytes 6 to 13: a number, unless the last two are 0xFFFF and the first
    // tells what else.
    Outcome formula(std::string_view body)
    {
        if (u16(body, 12) != 0xFFFF) {
            double number = 0;
            std::memcpy(&number, body.data() + 6, sizeof number);
            return addNumber(place(body), u16(body, 4), number);
        }
        const auto value = static_cast<unsigned char>(body[8]);
        switch (body[6]) {
        case 0:   // the text follows in a STRING record
            m_pending = place(body);
            return Outcome::Read;
        case 1:
            return add(place(body), Cell::Kind::Boolean, value ? "TRUE" : "FALSE");
        case 2:
            return add(place(body), Cell::Kind::Error, errorText(value));
        case 3:
            return add(place(body), Cell::Kind::Text);
        default:
            return Outcome::Broken;
        }
    }

    // A text result: a count of characters, then pieces each led by a byte that says whether
    // the characters take one byte or two; the pieces past the record's end go on in CONTINUE
    // records.
    Outcome string(std::string_view body, Records& records)
    {
        if (body.size() < 3)
            return Outcome::Broken;
        std::size_t remaining = u16(body, 0);
        std::u16string units;
        std::string_view piece = body.substr(2);
        for (;;) {
            const bool wide = (piece[0] & 1) != 0;
            const std::size_t width = wide ? 2 : 1;
            const std::size_t count = std::min(remaining, (piece.size() - 1) / width);
            for (std::size_t i = 0; i < count; ++i)
                units += wide ? static_cast<char16_t>(u16(piece, 1 + 2 * i))
                              : static_cast<char16_t>(static_cast<unsigned char>(piece[1 + i]));
            remaining -= count;
            if (remaining == 0)
                break;
            const auto more = records.next();
            if (!more || more->type != continueRecord || more->body.empty())
                return Outcome::Broken;
            piece = more->body;
        }
        const Cell at = *m_pending;
        m_pending.reset();
        return add(at, Cell::Kind::Text, utf8(units));
    }

    // A text formula whose STRING record never came holds no result.
    bool settlePending()
    {
        if (!m_pending)
            return true;
        const Cell at = *m_pending;
        m_pending.reset();
        return add(at, Cell::Kind::Error) == Outcome::Read;
    }

    std::vector<Cell>& m_cells;
    std::vector<Range>& m_merges;
    std::size_t& m_budget;
    const std::vector<std::pair<std::uint32_t, std::string>>& m_withNul;
    std::optional<Cell> m_pending;
};

struct SheetEntry {
    std::uint32_t offset;
    bool hidden;
};

struct Globals {
    std::vector<SheetEntry> sheets;
    std::size_t active = 0;
    std::vector<Format> formats;
    bool date1904 = false;
    std::vector<std::pair<std::uint32_t, std::string>> withNul;   // by index
};

// The workbook globals: the BOF that names the version, then up to EOF the sheets' offsets, the
// tab of the first window, the number formats and the shared strings.
Outcome readGlobals(std::string_view stream, Globals& globals)
{
    bool windowSeen = false;
    std::vector<std::pair<std::uint16_t, std::string>> codes;
    Records records(stream, 0);
    const auto bof = records.next();
    if (!bof || bof->type != bofRecord || bof->body.size() < 4)
        return Outcome::Broken;
    if (u16(bof->body, 0) != 0x0600)
        return Outcome::Unsupported;
    std::optional<Record> record = records.next();
    while (record) {
        std::optional<Record> next = records.next();
        if (record->type == eofRecord)
            break;
        if (record->type == passwordRecord)
            return Outcome::Unsupported;
        if (record->type == windowRecord && !windowSeen && record->body.size() >= 12) {
            windowSeen = true;
            globals.active = u16(record->body, 10);
        }
        if (record->type == dateModeRecord && record->body.size() >= 2)
            globals.date1904 = u16(record->body, 0) == 1;
        if (record->type == formatRecord && record->body.size() >= 2)
            codes.emplace_back(u16(record->body, 0), unicodeString(record->body.substr(2)));
        if (record->type == xfRecord) {
            if (record->body.size() < 4 || globals.formats.size() >= 0xFFFF)
                return Outcome::Broken;
            globals.formats.push_back(Format{u16(record->body, 2), {}});
        }
        if (record->type == sstRecord) {
            std::vector<std::string_view> pieces{record->body};
            for (; next && next->type == continueRecord; next = records.next())
                pieces.push_back(next->body);
            if (const Outcome read = readSharedStrings(std::move(pieces), globals.withNul); read != Outcome::Read)
                return read;
        }
        if (record->type == sheetRecord) {
            if (record->body.size() < 6)
                return Outcome::Broken;
            globals.sheets.push_back(SheetEntry{u32(record->body, 0), (record->body[4] & 3) != 0});
        }
        record = next;
    }
    if (!record)
        return Outcome::Broken;
    for (Format& format : globals.formats)
        for (const auto& [id, code] : codes)
            if (id == format.id)
                format.code = code;
    return globals.sheets.empty() || globals.sheets.size() > 0xFFFF ? Outcome::Broken : Outcome::Read;
}

Outcome readSheet(std::string_view stream, const Globals& globals, SheetEntry entry, std::size_t& budget,
                  std::vector<Cell>& cells, SheetFacts& facts)
{
    Records records(stream, entry.offset);
    const auto bof = records.next();
    if (!bof || bof->type != bofRecord || bof->body.size() < 4)
        return Outcome::Broken;
    facts.hidden = entry.hidden;
    // Chart, macro and module sheets keep no cells the reader shows.
    if (u16(bof->body, 2) != worksheetKind) {
        facts.chart = true;
        return Outcome::Read;
    }
    SheetScan scan(cells, facts.merges, budget, globals.withNul);
    const Outcome outcome = scan.run(records);
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return std::tie(a.row, a.col) < std::tie(b.row, b.col);
    });
    return outcome;
}

} // namespace

Scan scan(std::string_view file, std::size_t maxCells)
{
    Scan result;
    CompoundFile compound(file);
    if (!compound.open())
        return result;
    std::string stream;
    const CompoundFile::Found found = compound.stream("Workbook", stream);
    if (found != CompoundFile::Found::Yes) {
        result.outcome = found == CompoundFile::Found::Missing ? Outcome::Unsupported : Outcome::Broken;
        return result;
    }
    Globals globals;
    result.outcome = readGlobals(stream, globals);
    if (result.outcome != Outcome::Read)
        return result;
    result.active = globals.active;
    result.date1904 = globals.date1904;
    result.formats = globals.formats;
    std::size_t budget = maxCells;
    for (const SheetEntry& entry : globals.sheets) {
        result.sheets.emplace_back();
        result.facts.emplace_back();
        result.outcome = readSheet(stream, globals, entry, budget, result.sheets.back(), result.facts.back());
        if (result.outcome != Outcome::Read)
            return result;
    }
    return result;
}

bool isEncryptedPackage(std::string_view file)
{
    CompoundFile compound(file);
    std::string stream;
    return compound.open() && compound.stream("EncryptedPackage", stream) == CompoundFile::Found::Yes;
}

bool holds(const std::vector<Cell>& cells, unsigned int row, unsigned int col)
{
    using Place = std::pair<unsigned int, unsigned int>;
    const auto before = [](const Cell& cell, const Place& place) { return Place{cell.row, cell.col} < place; };
    const auto at = std::lower_bound(cells.begin(), cells.end(), Place{row, col}, before);
    return at != cells.end() && at->row == row && at->col == col;
}

} // namespace BiffScan
