#include "platform/biffscan.h"
#include "platform/isolatedchild.h"
#include "platform/workbookreading.h"

#include <QFile>

#include <freexl.h>

#include <algorithm>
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
// becomes a message here. freexl reads every formula as empty and an error or a boolean as 1, so
// the child also scans the file's records itself (BiffScan) and sends those cells in its stead.
namespace xls {

constexpr char sheetRecord = 'S';
constexpr char textCell = 'T';
constexpr char numberCell = 'N';
constexpr char errorCell = 'E';   // an error value, or with no text a formula without its result
constexpr char activeRecord = 'A';
constexpr char doneRecord = 'D';
constexpr char failedRecord = 'F';
// Unsupported: the file holds together (the scan reads it) but freexl finds no sheet in it, as
// with a shared string table that holds an empty text.
enum Failure : quint32 { Broken = 1, Password, OutsideGrid, TooLarge, Unsupported };
// A school's workbook is read in well under a second with a few megabytes; a file that makes
// the library take more is not one.
constexpr int timeLimitSeconds = 30;
constexpr qint64 memoryLimit = 1LL << 30;

// Runs in the forked child, which only calls freexl, the scan and write().
class Sender {
public:
    explicit Sender(int fd) : m_fd(fd) {}
    void record(char kind) { m_buffer.push_back(kind); }
    void u32(quint32 value) { m_buffer.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void number(double value) { m_buffer.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void text(const char* text) { this->text(std::string_view(text ? text : "")); }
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
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || static_cast<qint64>(bytes.size()) + got > maxFileSize) {
            ::close(fd);
            return got == 0;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void sendFreexlCell(Sender& out, unsigned int row, unsigned int col, const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        out.cell(numberCell, row, col);
        out.number(value.type == FREEXL_CELL_INT ? value.value.int_value : value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        out.cell(textCell, row, col);
        out.text(value.value.text_value);
        break;
    default:
        break;
    }
}

void sendScanned(Sender& out, const std::vector<BiffScan::Cell>& cells)
{
    for (const BiffScan::Cell& cell : cells) {
        switch (cell.kind) {
        case BiffScan::Cell::Kind::Number:
            out.cell(numberCell, cell.row, cell.col);
            out.number(cell.number);
            break;
        case BiffScan::Cell::Kind::Text:
            out.cell(textCell, cell.row, cell.col);
            out.text(cell.text);
            break;
        case BiffScan::Cell::Kind::Error:
            out.cell(errorCell, cell.row, cell.col);
            out.text(cell.text);
            break;
        }
    }
}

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
    if (sheetCount > 0xFFFF)
        return fail(Broken);
    std::string bytes;
    if (!readWhole(path, bytes))
        return fail(Broken);
    const BiffScan::Scan scan = BiffScan::scan(bytes, static_cast<size_t>(maxCells));
    if (scan.outcome == BiffScan::Outcome::TooLarge)
        return fail(TooLarge);
    if (sheetCount == 0)
        return fail(scan.outcome == BiffScan::Outcome::Read ? Unsupported : Broken);
    if (scan.outcome == BiffScan::Outcome::Broken
        || (scan.outcome == BiffScan::Outcome::Read && scan.sheets.size() != sheetCount))
        return fail(Broken);
    const std::vector<BiffScan::Cell> noCells;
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
        const std::vector<BiffScan::Cell>& scanned =
            scan.outcome == BiffScan::Outcome::Read ? scan.sheets[index] : noCells;
        out.record(sheetRecord);
        out.text(name);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    return fail(Broken);
                if (!BiffScan::holds(scanned, r, c))
                    sendFreexlCell(out, r, c, value);
            }
        }
        sendScanned(out, scanned);
    }
    if (scan.outcome == BiffScan::Outcome::Read) {
        out.record(activeRecord);
        out.u32(static_cast<quint32>(std::min<std::size_t>(scan.active, 0xFFFF)));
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
    std::vector<UnreadableCell> unreadable;
    quint32 activeTab = 0;
    qint64 budget = maxCells;
    const auto finishSheet = [&]() -> Status {
        if (data.sheets.isEmpty())
            return {};
        if (const Status readable = unreadableRefusal(data.sheets.last().name, unreadable); !readable)
            return readable;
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
        case textCell:
        case errorCell: {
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
            if (*kind != errorCell && text->isEmpty())
                break;
            if (--budget < 0)
                return Result<WorkbookData>::failure(tooLargeMessage());
            if (*kind == errorCell) {
                unreadable.push_back(UnreadableCell{static_cast<int>(*row), static_cast<int>(*col), *text});
                break;
            }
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
            if (failure == Unsupported)
                return Result<WorkbookData>::failure(
                    u"无法读取工作簿：这个.xls文件中有本系统读不了的记录（例如内容为空文本的单元格）。"
                    "请在Excel中把它另存为.xlsx格式后再导入。"_s);
            return broken<WorkbookData>();
        }
        case activeRecord: {
            const auto active = reply.u32();
            if (!active)
                return broken<WorkbookData>();
            activeTab = *active;
            break;
        }
        case doneRecord: {
            if (!reply.atEnd() || data.sheets.isEmpty())
                return broken<WorkbookData>();
            if (const Status done = finishSheet(); !done)
                return Result<WorkbookData>::failure(done.error());
            // A tab past the sheets (a damaged window record) shows the first, as Excel does.
            data.activeSheet = activeTab < static_cast<quint32>(data.sheets.size()) ? static_cast<int>(activeTab) : 0;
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

} // namespace WorkbookReading
