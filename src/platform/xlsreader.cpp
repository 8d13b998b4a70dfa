/*
 * Reads a legacy binary .xls workbook into WorkbookData by forking a child, bounded in time,
 * memory and reply size, that runs freexl and the BiffScan record scan and writes a flat stream of
 * tagged records into a pipe. Sender builds that stream in the child and send decides what goes
 * into it and in what order. In the parent, Reply and Decoder read it back and check every field.
 * The stream holds an optional formats record, then per sheet a sheet record followed by its cells
 * and merges, then an active-tab record when the scan read the file, and ends with a done record
 * or with a failed record carrying a Failure code. Decoder keeps the current sheet's cells until
 * the next sheet record or done, and spends one cell budget across the whole workbook.
 */
#include "platform/biffscan.h"
#include "platform/isolatedchild.h"
#include "platform/workbookreading.h"

#include <QFile>

#include <freexl.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WorkbookReading {

// freexl crashes on some damaged .xls files, so it runs in a child process, bounded in time and
// memory, that sends the cells back through a pipe; a crash, a hang or an outsize demand there
// becomes a message here. freexl reads every formula as empty, an error or a boolean as 1, a
// number without its format and a text only up to a NUL, and knows nothing of merged ranges or
// hidden sheets, so the child also scans the file's records itself (BiffScan) and sends those
// cells and facts in its stead.
namespace xls {

constexpr char formatsRecord = 'X';   // the number format of each cell format, and the date mode
constexpr char sheetRecord = 'S';     // a name, then whether it is hidden or a chart
// After row and column, a u32 length and that many bytes, which the parent reads as UTF-8.
constexpr char textCell = 'T';
constexpr char numberCell = 'N';      // the number, then its cell format or noFormat
constexpr char dateCell = 'Y';        // what freexl shows of a date when the scan could not read
// Carries the scan's text for the value; freexl's own booleans are never sent.
constexpr char booleanCell = 'B';
constexpr char errorCell = 'E';   // an error value, or with no text a formula without its result
// Four u32 values: first row, first column, last row, last column of a merged range in the current
// sheet.
constexpr char mergeRecord = 'R';
// One u32, the scan's front sheet capped at 0xFFFF; written only when the scan read the file.
constexpr char activeRecord = 'A';
// Marks a number that came from freexl, which gives no cell format; the decoder then shows it with
// a default NumberFormat.
constexpr quint32 noFormat = 0xFFFFFFFF;
// Bits OR-ed together in the flags word of a sheet record.
constexpr quint32 hiddenSheet = 1;
constexpr quint32 chartSheet = 2;
// Must be the very last byte; the decoder calls the reply broken if anything follows it.
constexpr char doneRecord = 'D';
// Followed by one u32 Failure code; the decoder stops there, whatever came before.
constexpr char failedRecord = 'F';
// Unsupported: the file holds together (the scan reads it) but freexl finds no sheet in it, as
// with a shared string table that holds an empty text.
enum Failure : quint32 { Broken = 1, Password, OutsideGrid, TooLarge, Unsupported };
// A school's workbook is read in well under a second with a few megabytes; a file that makes
// the library take more is not one.
constexpr int timeLimitSeconds = 30;
// One GiB, passed to the child as extra memory beyond what it starts with.
constexpr qint64 memoryLimit = 1LL << 30;

// Runs in the forked child, which only calls freexl, the scan and write().
class Sender {
public:
    // fd is the pipe's write end handed over by IsolatedChild::run.
    explicit Sender(int fd) : m_fd(fd) {}
    void record(char kind) { m_buffer.push_back(kind); }
    // Written in the host's own byte order and layout; the parent is the same program on the same
    // machine and reads them back with memcpy, so no conversion is needed.
    void u32(quint32 value) { m_buffer.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void number(double value) { m_buffer.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void text(const char* text) { this->text(std::string_view(text ? text : "")); }
    // Only text() flushes, once the buffer passes 64 KiB; records and numbers stay buffered until
    // a later text or the final flush in readXls.
    void text(std::string_view text)
    {
        u32(static_cast<quint32>(text.size()));
        m_buffer.append(text);
        if (m_buffer.size() > 64 * 1024)
            flush();
    }
    void cell(char kind, unsigned int row, unsigned int col)
    {
        record(kind);
        u32(row);
        u32(col);
    }
    // Loops over partial writes and retries on EINTR; any other error, or a write of zero bytes,
    // ends the child at once with _exit(1), which skips exit handlers inherited from the parent.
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

// The whole file for the scan; false when it cannot be read or outgrew the bound since the
// parent looked.
bool readWhole(const char* path, std::string& bytes)
{
    // O_CLOEXEC keeps the descriptor from leaking into anything the child might exec.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A read error and a file that grows past maxFileSize both return false; only a clean end
        // of file (got == 0) returns true. A file of exactly maxFileSize bytes passes, one byte
        // more does not.
        if (got <= 0 || static_cast<qint64>(bytes.size()) + got > maxFileSize) {
            ::close(fd);
            return got == 0;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

// Used only for cells the scan does not hold. Integers are widened to double, and blank, boolean,
// error and any other freexl types are dropped.
void sendFreexlCell(Sender& out, unsigned int row, unsigned int col, const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        out.cell(numberCell, row, col);
        out.number(value.type == FREEXL_CELL_INT ? value.value.int_value : value.value.double_value);
        out.u32(noFormat);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        out.cell(textCell, row, col);
        out.text(value.value.text_value);
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        // freexl's own text of the date, sent when the scan could not supply the cell.
        out.cell(dateCell, row, col);
        out.text(value.value.text_value);
        break;
    default:
        break;
    }
}

// Each scanned cell keeps its kind; numbers carry the scan's cell format index, which the parent
// looks up in the formats record.
void sendScanned(Sender& out, const std::vector<BiffScan::Cell>& cells)
{
    for (const BiffScan::Cell& cell : cells) {
        switch (cell.kind) {
        case BiffScan::Cell::Kind::Number:
            out.cell(numberCell, cell.row, cell.col);
            out.number(cell.number);
            out.u32(cell.format);
            break;
        case BiffScan::Cell::Kind::Text:
            out.cell(textCell, cell.row, cell.col);
            out.text(cell.text);
            break;
        case BiffScan::Cell::Kind::Boolean:
            out.cell(booleanCell, cell.row, cell.col);
            out.text(cell.text);
            break;
        case BiffScan::Cell::Kind::Error:
            out.cell(errorCell, cell.row, cell.col);
            out.text(cell.text);
            break;
        }
    }
}

// The checks run in a fixed order: freexl must open the file and report its sheets before the file
// is read whole and scanned. Each failure writes one failed record and returns at once, so nothing
// but that record follows.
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
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        sheetCount = 0;
    // Sheet indices are later narrowed to unsigned short, so a count above 0xFFFF could not be
    // addressed and counts as broken.
    if (sheetCount > 0xFFFF)
        return fail(Broken);
    std::string bytes;
    if (!readWhole(path, bytes))
        return fail(Broken);
    // The scan stops at maxCells, so an outsize file ends as TooLarge before any sheet is sent.
    const BiffScan::Scan scan = BiffScan::scan(bytes, static_cast<size_t>(maxCells));
    if (scan.outcome == BiffScan::Outcome::TooLarge)
        return fail(TooLarge);
    // freexl found no sheet: if the scan still read the file it is Unsupported, otherwise Broken.
    if (sheetCount == 0)
        return fail(scan.outcome == BiffScan::Outcome::Read ? Unsupported : Broken);
    // When the scan read the file its sheets must pair one to one with freexl's, since scan.sheets
    // and scan.facts are indexed by freexl's sheet index below.
    if (scan.outcome == BiffScan::Outcome::Broken
        || (scan.outcome == BiffScan::Outcome::Read && scan.sheets.size() != sheetCount))
        return fail(Broken);
    const std::vector<BiffScan::Cell> noCells;
    const bool scanned = scan.outcome == BiffScan::Outcome::Read;
    if (scanned) {
        out.record(formatsRecord);
        out.u32(scan.date1904 ? 1 : 0);
        out.u32(static_cast<quint32>(scan.formats.size()));
        for (const BiffScan::Format& format : scan.formats) {
            out.u32(format.id);
            out.text(format.code);
        }
    }
    // Spent on each sheet's full rectangle, not on filled cells: two sheets of 1000 rows by 100
    // columns take 200000 whatever they hold.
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
        // Checked before the product, so rows * cols stays far inside qint64.
        if (rows > static_cast<unsigned int>(maxRows) || cols > maxCols)
            return fail(OutsideGrid);
        budget -= static_cast<qint64>(rows) * cols;
        if (budget < 0)
            return fail(TooLarge);
        // Bound to either scan.sheets or noCells, both of which outlive the loop.
        const std::vector<BiffScan::Cell>& scannedCells = scanned ? scan.sheets[index] : noCells;
        const BiffScan::SheetFacts facts = scanned ? scan.facts[index] : BiffScan::SheetFacts{};
        out.record(sheetRecord);
        out.text(name);
        out.u32((facts.hidden ? hiddenSheet : 0) | (facts.chart ? chartSheet : 0));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                // Every grid cell is fetched, even those the scan holds, so a freexl fault
                // anywhere in the sheet counts as Broken.
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    return fail(Broken);
                // A scanned cell takes the place of freexl's reading of the same place.
                if (!BiffScan::holds(scannedCells, r, c))
                    sendFreexlCell(out, r, c, value);
            }
        }
        sendScanned(out, scannedCells);
        for (const BiffScan::Range& range : facts.merges) {
            out.record(mergeRecord);
            out.u32(range.firstRow);
            out.u32(range.firstCol);
            out.u32(range.lastRow);
            out.u32(range.lastCol);
        }
    }
    if (scan.outcome == BiffScan::Outcome::Read) {
        out.record(activeRecord);
        // A capped value of 0xFFFF reaches the decoder, which shows the first sheet for it.
        out.u32(static_cast<quint32>(std::min<std::size_t>(scan.active, 0xFFFF)));
    }
    out.record(doneRecord);
    // The child ends with _exit(), so the handle is left for the kernel to reclaim.
}

// Trusts nothing in the reply: a damaged file may have led freexl astray before it answered.
class Reply {
public:
    // Keeps a reference: the bytes must outlive the Reply. In readXls they are outcome.reply,
    // which lives until run() returns.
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
        // The length is checked against the bytes left, so a bogus length such as 0xFFFFFFFF gives
        // nullopt instead of reading past the end.
        if (!length || static_cast<qsizetype>(*length) > m_bytes.size() - m_pos)
            return std::nullopt;
        // Invalid UTF-8 becomes replacement characters rather than failing.
        const QString text = QString::fromUtf8(m_bytes.constData() + m_pos, *length);
        m_pos += *length;
        return text;
    }

private:
    // Reads sizeof(T) raw bytes through memcpy, which also copes with unaligned positions; with
    // fewer bytes left it returns nullopt and the position stays put.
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

// The cells of one sheet as they come, until the next sheet or the end.
struct SheetCells {
    std::vector<CellText> cells;
    std::vector<UnreadableCell> unreadable;
};

// Reads the records in order and rebuilds the workbook. A sheet's cells are held in m_sheet and
// placed into rows only when the next sheet record or the done record arrives.
class Decoder {
public:
    explicit Decoder(const QByteArray& bytes) : m_reply(bytes) {}

    Result<WorkbookData> run();

private:
    using R = Result<WorkbookData>;

    // The first call, before any sheet record, does nothing. Unreadable cells refuse the sheet
    // before fillRows runs, and fillRows draws on the same budget the cells already used.
    Status finishSheet()
    {
        if (m_data.sheets.isEmpty())
            return {};
        if (const Status readable = unreadableRefusal(m_data.sheets.last().name, m_sheet.unreadable); !readable)
            return readable;
        const Status filled = fillRows(m_sheet.cells, m_budget, m_data.sheets.last());
        m_sheet = {};
        return filled;
    }
    Status formats();
    Status cell(char kind);
    Status merge();
    static R failed(std::optional<quint32> failure);

    Reply m_reply;
    WorkbookData m_data;
    // Parallel to m_data.sheets: one entry per sheet record, handed to frontSheet at the end.
    std::vector<SheetShown> m_shown;
    SheetCells m_sheet;
    // Indexed by the cell format number carried in number cells, in the order the formats record
    // listed them.
    QVector<NumberFormat> m_formats;
    bool m_date1904 = false;
    // One unit per kept cell and per merge across all sheets, then shared with fillRows.
    qint64 m_budget = maxCells;
};

Status Decoder::formats()
{
    const auto mode = m_reply.u32();
    const auto count = m_reply.u32();
    // A count above 0xFFFF is refused before the loop, so a damaged count cannot drive it for
    // billions of turns.
    if (!mode || !count || *count > 0xFFFF)
        return Status::failure(brokenMessage());
    m_date1904 = *mode == 1;
    for (quint32 i = 0; i < *count; ++i) {
        const auto id = m_reply.u32();
        const auto code = m_reply.text();
        if (!id || !code)
            return Status::failure(brokenMessage());
        // The position in m_formats is the format index that number cells refer to; the id goes to
        // numberFormat.
        m_formats << numberFormat(static_cast<int>(*id), *code);
    }
    return {};
}

Status Decoder::cell(char kind)
{
    // All fields are read before any is checked, and then checked together below.
    const auto row = m_reply.u32();
    const auto col = m_reply.u32();
    std::optional<QString> text;
    std::optional<SheetData::Kind> typed;
    bool notFinite = false;
    if (kind == numberCell) {
        const auto number = m_reply.number();
        const auto format = m_reply.u32();
        if (number && format) {
            // A format index past the list yields a default NumberFormat through QVector::value.
            const NumberFormat shown = *format == noFormat ? NumberFormat{} : m_formats.value(int(*format));
            notFinite = !std::isfinite(*number);
            // NaN and infinity are written with numberText and kept as unreadable instead of being
            // shown.
            text = notFinite ? numberText(*number) : shownNumber(*number, shown, m_date1904);
            typed = typedKind(shown);
        }
    } else {
        // Text, date, boolean and error cells all carry a single text.
        text = m_reply.text();
        if (kind == dateCell)
            typed = SheetData::Kind::Date;
        else if (kind == booleanCell)
            typed = SheetData::Kind::Boolean;
    }
    // A cell that arrives before any sheet record counts as broken.
    if (!row || !col || !text || m_data.sheets.isEmpty())
        return Status::failure(brokenMessage());
    // The parent checks the grid itself, since the child's reply is not relied on.
    if (*row >= static_cast<quint32>(maxRows) || *col >= static_cast<quint32>(maxCols))
        return Status::failure(outsideGridMessage());
    // Empty texts are dropped without spending budget, except error cells, where an empty text
    // means a formula without its result, and non-finite numbers.
    if (kind != errorCell && !notFinite && text->isEmpty())
        return {};
    if (--m_budget < 0)
        return Status::failure(tooLargeMessage());
    const int r = static_cast<int>(*row);
    const int c = static_cast<int>(*col);
    // An error with text keeps that error value; an empty one becomes NoResult.
    if (kind == errorCell)
        m_sheet.unreadable.push_back(text->isEmpty() ? UnreadableCell{r, c, {}, UnreadableCell::Why::NoResult}
                                                     : UnreadableCell{r, c, *text});
    else if (notFinite)
        m_sheet.unreadable.push_back(UnreadableCell{r, c, *text, UnreadableCell::Why::NotFinite});
    else
        m_sheet.cells.push_back(CellText{r, c, *text, typed});
    return {};
}

Status Decoder::merge()
{
    const auto firstRow = m_reply.u32();
    const auto firstCol = m_reply.u32();
    const auto lastRow = m_reply.u32();
    const auto lastCol = m_reply.u32();
    if (!firstRow || !firstCol || !lastRow || !lastCol || m_data.sheets.isEmpty())
        return Status::failure(brokenMessage());
    if (*lastRow >= static_cast<quint32>(maxRows) || *lastCol >= static_cast<quint32>(maxCols))
        return Status::failure(outsideGridMessage());
    // Each merge spends one unit of the cell budget, like a cell.
    if (--m_budget < 0)
        return Status::failure(tooLargeMessage());
    // The corners are put in order, so "first" is the smaller row and column whatever order the
    // child sent them in.
    m_data.sheets.last().merges.append(
        SheetData::Range{int(std::min(*firstRow, *lastRow)), int(std::min(*firstCol, *lastCol)),
                         int(std::max(*firstRow, *lastRow)), int(std::max(*firstCol, *lastCol))});
    return {};
}

Result<WorkbookData> Decoder::failed(std::optional<quint32> failure)
{
    // Password, OutsideGrid and TooLarge map to the shared messages and Unsupported has its own; a
    // missing code, Broken or any unknown code falls through to the generic broken result.
    if (failure == Password)
        return R::failure(protectedMessage());
    if (failure == OutsideGrid)
        return R::failure(outsideGridMessage());
    if (failure == TooLarge)
        return R::failure(tooLargeMessage());
    if (failure == Unsupported)
        return R::failure(u"无法读取工作簿：这个.xls文件中有本系统读不了的记录（例如内容为空文本的单元格）。"
                          "请在Excel中把它另存为.xlsx格式后再导入。"_s);
    return broken<WorkbookData>();
}

Result<WorkbookData> Decoder::run()
{
    quint32 activeTab = 0;
    // A reply that runs out mid-record or ends without a done record leaves the loop and counts as
    // broken.
    while (const auto kind = m_reply.record()) {
        Status step;
        switch (*kind) {
        case formatsRecord:
            step = formats();
            break;
        case sheetRecord: {
            const auto name = m_reply.text();
            const auto flags = m_reply.u32();
            if (!name || !flags)
                return broken<WorkbookData>();
            // Must run before the append: finishSheet fills m_data.sheets.last(), so appending
            // first would pour the previous sheet's cells into the new, empty sheet.
            step = finishSheet();
            m_data.sheets.append(SheetData{*name, {}, {}, {}});
            m_shown.push_back(SheetShown{(*flags & hiddenSheet) != 0, (*flags & chartSheet) != 0});
            break;
        }
        case numberCell:
        case textCell:
        case dateCell:
        case booleanCell:
        case errorCell:
            step = cell(*kind);
            break;
        case mergeRecord:
            step = merge();
            break;
        case failedRecord:
            // A failed record ends decoding at once, even after sheets have arrived.
            return failed(m_reply.u32());
        case activeRecord: {
            const auto active = m_reply.u32();
            if (!active)
                return broken<WorkbookData>();
            activeTab = *active;
            break;
        }
        case doneRecord: {
            // The done record must be the last byte, and at least one sheet must have come before
            // it.
            if (!m_reply.atEnd() || m_data.sheets.isEmpty())
                return broken<WorkbookData>();
            if (const Status done = finishSheet(); !done)
                return R::failure(done.error());
            // A tab past the sheets (a damaged window record) shows the first, as Excel does.
            m_data.activeSheet = frontSheet(m_data, activeTab < 0xFFFF ? int(activeTab) : 0, m_shown);
            return std::move(m_data);
        }
        default:
            return broken<WorkbookData>();
        }
        if (!step)
            return R::failure(step.error());
    }
    // The child stopped before it said it was done.
    return broken<WorkbookData>();
}

} // namespace xls

Result<WorkbookData> readXls(const QString& path)
{
    // The path in the local 8-bit file name encoding, as open() and freexl expect.
    const QByteArray nativePath = QFile::encodeName(path);
    IsolatedChild::Limits limits;
    limits.seconds = xls::timeLimitSeconds;
    limits.extraMemory = xls::memoryLimit;
    // A reply longer than maxUnpackedTotal ends as TooLarge, which is reported as the workbook
    // being too large.
    limits.maxReply = maxUnpackedTotal;
    const IsolatedChild::Outcome outcome = IsolatedChild::run(
        [&nativePath](int fd) {
            xls::Sender sender(fd);
            xls::send(nativePath.constData(), sender);
            // send leaves its last records in the buffer, so this final flush is what delivers the
            // done or failed record.
            sender.flush();
        },
        limits);
    if (outcome.ending == IsolatedChild::Ending::TooLarge)
        return Result<WorkbookData>::failure(tooLargeMessage());
    // Any ending but Answered (a crash, a timeout, an exit without a full answer) is reported as a
    // broken file.
    if (outcome.ending != IsolatedChild::Ending::Answered)
        return broken<WorkbookData>();
    return xls::Decoder(outcome.reply).run();
}

} // namespace WorkbookReading
