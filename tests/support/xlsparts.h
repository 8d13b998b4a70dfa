/*
 * Builds old-format Excel workbooks byte by byte for tests. The little-endian writers put16, put32
 * and set32 feed record(), which frames each record, and the cell helpers return finished records
 * that a test appends to a Sheet's cells. workbook() writes the global records, then one sheet
 * entry per Sheet whose stream position is patched once the globals are complete, then the shared
 * text list, then each sheet's own records. xls() wraps that stream as "Workbook" in
 * compoundFile(). compoundFile() also takes other streams directly and lays out its sectors in a
 * fixed order: FAT, directory, mini FAT, mini stream, then large streams.
 */
#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cstring>

// Old-format workbooks built record by record, for tests of what the .xls reader finds in a
// file: a number under a format, a logical value, a merged range, a text holding a NUL, hidden
// sheets; and the compound file that holds them (or an .xlsx encrypted with a password).
namespace XlsParts {

inline void put16(QByteArray& out, quint16 value)
{
    // Low byte first, so 0x1234 becomes the bytes 34 12.
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

inline void put32(QByteArray& out, quint32 value)
{
    // Low half first, which keeps the whole value little-endian.
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

inline void set32(QByteArray& out, qsizetype at, quint32 value)
{
    // Overwrites four bytes already present; the array must already reach at + 4, as the header
    // and the sheet-position fields do.
    qToLittleEndian(value, out.data() + at);
}

// A compound file of the given streams: those under 4096 bytes in the mini stream, the others
// in sectors of their own, every chain in one sector table.
inline QByteArray compoundFile(const QVector<QPair<QString, QByteArray>>& streams)
{
    // Sectors are 512 bytes and mini sectors 64. The three marker values are chain links: end of a
    // chain, an unused sector, and a sector that holds the FAT itself.
    constexpr quint32 sector = 512, endOfChain = 0xFFFFFFFE, free = 0xFFFFFFFF, fatSector = 0xFFFFFFFD;
    // Rounds up: sectorsFor(100, 64) is 2, and sectorsFor(5000, 512) is 10.
    const auto sectorsFor = [](qsizetype bytes, qsizetype unit) { return quint32((bytes + unit - 1) / unit); };
    QByteArray mini;
    QVector<quint32> miniStart(streams.size(), endOfChain), bigStart(streams.size(), endOfChain);
    QVector<quint32> miniChain;
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].second;
        // Only non-empty streams under 4096 bytes go to the mini stream. An empty stream keeps
        // endOfChain as its start and takes no sector anywhere.
        if (data.size() >= 4096 || data.isEmpty())
            continue;
        // Earlier streams were padded to 64 bytes, so this start is a whole mini sector. A
        // 100-byte stream placed after one such stream starts at 2 and links 2 to 3 to end.
        miniStart[i] = quint32(mini.size() / 64);
        const quint32 count = sectorsFor(data.size(), 64);
        for (quint32 k = 0; k < count; ++k)
            miniChain << (k + 1 < count ? miniStart[i] + k + 1 : endOfChain);
        mini += data;
        mini += QByteArray(int(count * 64 - data.size()), '\0');
    }
    // Each directory entry is 128 bytes and the root entry comes first, so a sector holds four.
    // One stream needs one sector; four streams need two.
    const quint32 dirSectors = sectorsFor((streams.size() + 1) * 128, sector);
    const quint32 miniFatSectors = sectorsFor(miniChain.size() * 4, sector);
    const quint32 miniSectors = sectorsFor(mini.size(), sector);
    quint32 bigSectors = 0;
    for (const auto& s : streams)
        bigSectors += s.second.size() >= 4096 ? sectorsFor(s.second.size(), sector) : 0;
    quint32 fatSectors = 1;
    // Grows the FAT until it has a slot for every sector, its own included. A single 5000-byte
    // stream needs 1 + 1 + 10 = 12 slots, which one 128-slot FAT sector covers.
    while (fatSectors * (sector / 4) < fatSectors + dirSectors + miniFatSectors + miniSectors + bigSectors)
        ++fatSectors;
    // The final concatenation writes the parts in this same sector order, so each sector number
    // points at its bytes.
    const quint32 firstDir = fatSectors, firstMiniFat = firstDir + dirSectors, firstMini = firstMiniFat + miniFatSectors;
    quint32 next = firstMini + miniSectors;
    QVector<quint32> fat(fatSectors * (sector / 4), free);
    const auto chain = [&](quint32 start, quint32 count) {
        for (quint32 k = 0; k < count; ++k)
            fat[start + k] = k + 1 < count ? start + k + 1 : endOfChain;
    };
    for (quint32 k = 0; k < fatSectors; ++k)
        fat[k] = fatSector;
    chain(firstDir, dirSectors);
    chain(firstMiniFat, miniFatSectors);
    chain(firstMini, miniSectors);
    QByteArray body;
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].second;
        // Small and empty streams were handled by the mini stream pass above.
        if (data.size() < 4096)
            continue;
        const quint32 count = sectorsFor(data.size(), sector);
        bigStart[i] = next;
        chain(next, count);
        next += count;
        body += data + QByteArray(int(count * sector - data.size()), '\0');
    }
    // One 128-byte entry: the name as UTF-16, its byte length counting a terminating zero (18 for
    // "Workbook"), type, child and right-sibling links, first sector and size.
    const auto entry = [](const QString& name, char type, quint32 child, quint32 right, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int c = 0; c < name.size(); ++c)
            qToLittleEndian(quint16(name[c].unicode()), e.data() + 2 * c);
        qToLittleEndian(quint16(2 * (name.size() + 1)), e.data() + 64);
        e[66] = type;
        e[67] = 1;
        qToLittleEndian(quint32(0xFFFFFFFF), e.data() + 68);
        qToLittleEndian(right, e.data() + 72);
        qToLittleEndian(child, e.data() + 76);
        qToLittleEndian(start, e.data() + 116);
        qToLittleEndian(size, e.data() + 120);
        return e;
    };
    // The root entry carries the mini stream and points at the first stream as its child. Each
    // stream names the next as its right sibling, so the directory is one chain to the right.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, streams.isEmpty() ? 0xFFFFFFFF : 1,
                                 0xFFFFFFFF, mini.isEmpty() ? endOfChain : firstMini, quint32(mini.size()));
    for (int i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].second;
        directory += entry(streams[i].first, 2, 0xFFFFFFFF, i + 1 < streams.size() ? quint32(i + 2) : 0xFFFFFFFF,
                           data.size() >= 4096 ? bigStart[i] : miniStart[i], quint32(data.size()));
    }
    // Pads the directory to whole sectors; the zero padding leaves the unused entries empty.
    directory += QByteArray(int(dirSectors * sector - directory.size()), '\0');
    QByteArray miniFat;
    for (quint32 link : miniChain)
        put32(miniFat, link);
    // Unused mini FAT slots are filled with 0xFF bytes, which is the free marker.
    miniFat += QByteArray(int(miniFatSectors * sector - miniFat.size()), '\xFF');

    QByteArray header(512, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian(quint16(0x3E), header.data() + 24);
    qToLittleEndian(quint16(3), header.data() + 26);
    qToLittleEndian(quint16(0xFFFE), header.data() + 28);
    qToLittleEndian(quint16(9), header.data() + 30);
    qToLittleEndian(quint16(6), header.data() + 32);
    // These fields carry the FAT sector count, the first directory sector, the 4096-byte mini
    // stream limit, where the mini FAT begins (endOfChain when there is none), and its length.
    set32(header, 44, fatSectors);
    set32(header, 48, firstDir);
    set32(header, 56, 4096);
    set32(header, 60, miniFatSectors ? firstMiniFat : endOfChain);
    set32(header, 64, miniFatSectors);
    set32(header, 68, endOfChain);
    // Lists the FAT sectors, which are 0 up to fatSectors - 1; the rest of the 109 slots are free,
    // and offset 68 names no further list.
    for (int k = 0; k < 109; ++k)
        set32(header, 76 + 4 * k, quint32(k) < fatSectors ? quint32(k) : free);
    QByteArray fatBytes;
    for (quint32 link : fat)
        put32(fatBytes, link);
    // Pads the mini stream to whole sectors so the large streams start at firstMini + miniSectors,
    // as the FAT assumed.
    QByteArray miniBytes = mini + QByteArray(int(miniSectors * sector - mini.size()), '\0');
    return header + fatBytes + directory + miniFat + miniBytes + body;
}

// A BIFF8 record.
inline QByteArray record(quint16 type, const QByteArray& body)
{
    QByteArray out;
    put16(out, type);
    // The length field counts the body only, not the four header bytes.
    put16(out, quint16(body.size()));
    return out + body;
}

// A string of wide characters with its count (two bytes, or one for a sheet name) and flags.
inline QByteArray wide(const QString& text, bool shortCount = false)
{
    QByteArray out;
    // A sheet name takes a one-byte count and other strings a two-byte one; either counts
    // characters.
    if (shortCount)
        out.append(char(text.size()));
    else
        put16(out, quint16(text.size()));
    // A flags byte of 1, then two bytes per UTF-16 unit.
    out.append('\x01');
    for (QChar c : text)
        put16(out, c.unicode());
    return out;
}

struct Sheet {
    QString name;
    bool hidden = false;
    QByteArray cells;   // cell records and MERGEDCELLS, in row order
    // workbook() writes rows and cols into the sheet's dimension record; they are not derived from
    // cells.
    quint16 rows = 1;
    quint16 cols = 1;
};

// The cells a sheet is made of.
inline QByteArray textCell(quint16 row, quint16 col, quint32 sharedIndex)
{
    QByteArray b;
    // Cell format 15 is General. sharedIndex points into the `shared` list given to workbook().
    put16(b, row), put16(b, col), put16(b, 15), put32(b, sharedIndex);
    return record(0x00FD, b);
}

inline QByteArray numberCell(quint16 row, quint16 col, double value, quint16 xf = 15)
{
    QByteArray b;
    put16(b, row), put16(b, col), put16(b, xf);
    char bytes[8];
    // The double's eight bytes are copied in the machine's own byte order.
    std::memcpy(bytes, &value, 8);
    b.append(bytes, 8);
    return record(0x0203, b);
}

inline QByteArray booleanCell(quint16 row, quint16 col, bool value)
{
    QByteArray b;
    put16(b, row), put16(b, col), put16(b, 15);
    // The value byte is followed by a zero byte.
    b.append(char(value ? 1 : 0)).append('\0');
    return record(0x0205, b);
}

inline QByteArray merged(quint16 firstRow, quint16 lastRow, quint16 firstCol, quint16 lastCol)
{
    QByteArray b;
    // One range per record, in the order first row, last row, first column, last column.
    put16(b, 1), put16(b, firstRow), put16(b, lastRow), put16(b, firstCol), put16(b, lastCol);
    return record(0x00E5, b);
}

// Cell formats after the 16 style formats: 15 General, 16 "00000000000", 17 the built-in date 14,
// 18 Chinese numerals ("[DBNum1]": 1 shown as 一).
inline QByteArray workbook(const QVector<Sheet>& sheets, const QStringList& shared)
{
    // Opens a substream; workbook() passes one kind for the globals and another for each sheet.
    const auto bof = [](quint16 kind) {
        QByteArray b;
        put16(b, 0x0600), put16(b, kind), put16(b, 0x0DBB), put16(b, 0x07CC), put32(b, 0), put32(b, 6);
        return record(0x0809, b);
    };
    QByteArray globals = bof(0x0005);
    QByteArray codepage;
    put16(codepage, 1200);
    globals += record(0x0042, codepage);
    QByteArray window(18, '\0');
    qToLittleEndian(quint16(0x38), window.data() + 8);
    globals += record(0x003D, window);
    QByteArray font;
    put16(font, 200), put16(font, 0), put16(font, 0x7FFF), put16(font, 400), put16(font, 0);
    font.append('\0').append('\0').append('\0').append('\0');
    font += wide(QStringLiteral("Arial"), true);
    // The same font record is written five times.
    for (int i = 0; i < 5; ++i)
        globals += record(0x0031, font);
    QByteArray format;
    put16(format, 164);
    format += wide(QStringLiteral("00000000000"));
    globals += record(0x041E, format);
    QByteArray chinese;
    put16(chinese, 165);
    chinese += wide(QStringLiteral("[DBNum1][$-804]General"));
    globals += record(0x041E, chinese);
    const auto xf = [](quint16 formatId, bool style) {
        QByteArray b;
        put16(b, 0), put16(b, formatId), put16(b, style ? 0xFFF5 : 0x0001);
        b += QByteArray(14, '\0');
        return record(0x00E0, b);
    };
    // Fifteen style formats (0 to 14) come first. They are followed by cell formats 15 to 18,
    // which map to formats 0, 164, 14 and 165 as the comment above lists.
    for (int i = 0; i < 15; ++i)
        globals += xf(0, true);
    globals += xf(0, false) + xf(164, false) + xf(14, false) + xf(165, false);
    QVector<qsizetype> offsets;
    for (const Sheet& s : sheets) {
        // Records where the entry's four-byte stream position lies, past the four record-header
        // bytes, so it can be patched once the globals' length is known.
        offsets << globals.size() + 4;
        QByteArray b(4, '\0');
        b.append(char(s.hidden ? 1 : 0)).append('\0');
        b += wide(s.name, true);
        globals += record(0x0085, b);
    }
    QByteArray sst;
    // The shared text list gives its count twice, then each text with a two-byte count.
    put32(sst, quint32(shared.size())), put32(sst, quint32(shared.size()));
    for (const QString& text : shared)
        sst += wide(text);
    globals += record(0x00FC, sst);
    globals += record(0x000A, {});
    QByteArray stream = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        // The stream begins with the globals, so stream.size() here is this sheet's absolute
        // offset. For an entry record at 900, that offset is written at 904.
        set32(stream, offsets[i], quint32(stream.size()));
        stream += bof(0x0010);
        QByteArray dims;
        // The sheet's rows and cols follow zero starting bounds.
        put32(dims, 0), put32(dims, sheets[i].rows), put16(dims, 0), put16(dims, sheets[i].cols), put16(dims, 0);
        stream += record(0x0200, dims);
        stream += sheets[i].cells;
        stream += record(0x000A, {});
    }
    return stream;
}

inline QByteArray xls(const QVector<Sheet>& sheets, const QStringList& shared)
{
    // The workbook becomes the compound file's one stream, named Workbook.
    return compoundFile({{QStringLiteral("Workbook"), workbook(sheets, shared)}});
}

} // namespace XlsParts
