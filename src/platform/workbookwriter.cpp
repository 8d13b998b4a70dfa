#include "platform/workbook.h"

#include "platform/failuredetail.h"
#include "platform/savefile.h"
#include "platform/workbookfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxRows = LXW_ROW_MAX;
constexpr int maxCols = LXW_COL_MAX;
constexpr qsizetype maxSheetName = LXW_SHEETNAME_MAX;
constexpr qsizetype maxCellText = 32767;   // Excel refuses longer cell texts

// What was asked for, kept until save() because libxlsxwriter needs the file name up front.
struct Operation {
    enum class Kind { Text, Number, Merge, Blank } kind;
    int firstRow, firstCol, lastRow, lastCol;
    QString text;
    double number = 0;
    int format = -1;   // index into Impl::formats; -1 is the default format
};

struct ColumnWidth {
    int firstCol, lastCol;
    double width;
};

struct Sheet {
    QString name;
    std::vector<Operation> operations;   // in call order, so a later write to a cell wins
    std::vector<SheetData::Range> merges;
    std::vector<ColumnWidth> widths;
    std::map<int, double> heights;
    bool landscape = false;
};

bool validCell(int row, int col)
{
    return row >= 0 && row < maxRows && col >= 0 && col < maxCols;
}

bool overlaps(const SheetData::Range& a, const SheetData::Range& b)
{
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstCol <= b.lastCol
        && b.firstCol <= a.lastCol;
}

QString cutToLength(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Never leave half of a surrogate pair behind.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// Excel refuses a sheet whose name is empty, too long, holds []:*?/\, starts or ends with an
// apostrophe, or equals another sheet's name regardless of case ("History" is reserved).
QString validSheetName(const QString& wanted, int number, const std::vector<Sheet>& sheets)
{
    QString name = wanted;
    for (QChar& ch : name) {
        if (u"[]:*?/\\"_s.contains(ch) || ch.unicode() < 0x20)
            ch = u'_';
    }
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    name = cutToLength(name, maxSheetName);
    if (name.isEmpty())
        name = u"Sheet"_s + QString::number(number);

    const auto taken = [&](const QString& candidate) {
        if (candidate.compare(u"History"_s, Qt::CaseInsensitive) == 0)
            return true;
        return std::any_of(sheets.begin(), sheets.end(), [&](const Sheet& sheet) {
            return sheet.name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    QString candidate = name;
    for (int n = 2; taken(candidate); ++n) {
        const QString suffix = u" ("_s + QString::number(n) + u')';
        candidate = cutToLength(name, maxSheetName - suffix.size()) + suffix;
    }
    return candidate;
}

lxw_color_t toLxwColor(int rgb)
{
    rgb &= 0xFFFFFF;
    // libxlsxwriter reads 0 as "no colour", so black has its own code.
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb);
}

lxw_format* createFormat(lxw_workbook* workbook, const CellFormat& f)
{
    lxw_format* format = workbook_add_format(workbook);
    if (!format)
        return nullptr;
    if (!f.fontName.isEmpty())
        format_set_font_name(format, f.fontName.toUtf8().constData());
    if (f.fontSize > 0)
        format_set_font_size(format, f.fontSize);
    if (f.bold)
        format_set_bold(format);
    if (f.fontColor >= 0)
        format_set_font_color(format, toLxwColor(f.fontColor));
    if (f.fillColor >= 0) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, toLxwColor(f.fillColor));
    }
    if (f.border)
        format_set_border(format, LXW_BORDER_THIN);
    const auto line = [](CellFormat::Line l) -> uint8_t {
        return l == CellFormat::Line::Medium ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    };
    if (f.top != CellFormat::Line::None)
        format_set_top(format, line(f.top));
    if (f.bottom != CellFormat::Line::None)
        format_set_bottom(format, line(f.bottom));
    if (f.left != CellFormat::Line::None)
        format_set_left(format, line(f.left));
    if (f.right != CellFormat::Line::None)
        format_set_right(format, line(f.right));
    switch (f.hAlign) {
    case CellFormat::HAlign::General: break;
    case CellFormat::HAlign::Left: format_set_align(format, LXW_ALIGN_LEFT); break;
    case CellFormat::HAlign::Center: format_set_align(format, LXW_ALIGN_CENTER); break;
    case CellFormat::HAlign::Right: format_set_align(format, LXW_ALIGN_RIGHT); break;
    }
    switch (f.vAlign) {
    case CellFormat::VAlign::Bottom: break;
    case CellFormat::VAlign::Center: format_set_align(format, LXW_ALIGN_VERTICAL_CENTER); break;
    case CellFormat::VAlign::Top: format_set_align(format, LXW_ALIGN_VERTICAL_TOP); break;
    }
    if (f.wrap)
        format_set_text_wrap(format);
    if (f.shrink)
        format_set_shrink(format);
    return format;
}

// Two numbers are one value as the reader shows it: Excel's General format keeps 15 significant
// digits.
// A cell's text stores a character XML cannot carry as _xHHHH_, and every reader turns such a
// run back into its character; a text that itself holds such a run ("_x0041_") has its "_"
// stored as _x005F_, so it reads back as typed rather than as the character it spells.
QByteArray storedText(const QString& text)
{
    if (!text.contains(u"_x"_s, Qt::CaseInsensitive))
        return text.toUtf8();
    // Every "_" that begins such a run, overlapping ones too ("_x0041_x0042_").
    static const QRegularExpression run(u"_(?=[xX][0-9A-Fa-f]{4}_)"_s);
    QString out = text;
    out.replace(run, u"_x005F_"_s);
    return out.toUtf8();
}

bool sameNumber(double written, const QString& shown)
{
    bool ok = false;
    const double read = shown.toDouble(&ok);
    return ok && (read == written || std::abs(read - written) <= 1e-13 * std::max(std::abs(read), std::abs(written)));
}

QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace

CellFormat framedCell(int row, int col, int lastRow, int lastCol)
{
    using Line = CellFormat::Line;
    CellFormat f;
    f.hAlign = CellFormat::HAlign::Center;
    f.vAlign = CellFormat::VAlign::Center;
    f.top = row == 0 ? Line::Medium : Line::Thin;
    f.bottom = row == lastRow ? Line::Medium : Line::Thin;
    f.left = col == 0 ? Line::Medium : Line::Thin;
    f.right = col == lastCol ? Line::Medium : Line::Thin;
    return f;
}

size_t qHash(const CellFormat& f, size_t seed)
{
    const auto n = [](auto e) { return static_cast<int>(e); };
    return qHashMulti(seed, f.fontName, f.fontSize, f.bold, f.fontColor, f.fillColor, f.border, n(f.top),
                      n(f.bottom), n(f.left), n(f.right), n(f.hAlign), n(f.vAlign), f.wrap, f.shrink);
}

struct WorkbookWriter::Impl {
    std::vector<Sheet> sheets;
    QVector<CellFormat> formats;   // each distinct format once
    QHash<CellFormat, int> formatIndexes;   // a book of many cells asks for few formats
    int current = -1;
    int active = 0;

    Sheet& sheet()
    {
        if (current < 0) {
            sheets.push_back(Sheet{validSheetName(QString(), 1, sheets), {}, {}, {}, {}, false});
            current = 0;
        }
        return sheets[static_cast<size_t>(current)];
    }

    int formatIndex(const CellFormat& format)
    {
        if (format == CellFormat{})
            return -1;
        const auto found = formatIndexes.constFind(format);
        if (found != formatIndexes.constEnd())
            return *found;
        formats.append(format);
        const int index = static_cast<int>(formats.size() - 1);
        formatIndexes.insert(format, index);
        return index;
    }

    bool build(lxw_workbook* workbook);
    // Empty when the book as the program's own reader read it back holds every sheet and every
    // value written; else what is missing.
    QString missingFrom(const WorkbookData& read) const;
    // About what the library's scratch files take on the disk, for naming a full disk.
    qint64 scratchBytes() const;
};

QString WorkbookWriter::Impl::missingFrom(const WorkbookData& read) const
{
    if (read.sheets.size() != qsizetype(sheets.size()))
        return u"Write error: "_s + QString::number(read.sheets.size()) + u" of "_s
            + QString::number(sheets.size()) + u" sheets read back"_s;
    for (size_t index = 0; index < sheets.size(); ++index) {
        const Sheet& sheet = sheets[index];
        const SheetData& back = read.sheets[qsizetype(index)];
        if (back.name != sheet.name)
            return u"Write error: sheet "_s + QString::number(index + 1) + u" reads back under another name"_s;
        // Each cell's last value; a blank, an empty text or the rest of a merged range may leave
        // a cell as it was or empty, so such a cell is not asked for anything.
        const auto key = [](int row, int col) { return (quint64(row) << 16) | quint64(col); };
        QHash<quint64, const Operation*> values;
        values.reserve(qsizetype(sheet.operations.size()));
        for (const Operation& op : sheet.operations) {
            for (int row = op.firstRow; row <= op.lastRow; ++row)
                for (int col = row == op.firstRow ? op.firstCol + 1 : op.firstCol; col <= op.lastCol; ++col)
                    values.remove(key(row, col));
            const bool valued = op.kind == Operation::Kind::Number
                || ((op.kind == Operation::Kind::Text || op.kind == Operation::Kind::Merge) && !op.text.isEmpty());
            if (valued)
                values.insert(key(op.firstRow, op.firstCol), &op);
            else
                values.remove(key(op.firstRow, op.firstCol));
        }
        // In the order written; each text is looked at where it lies, not copied out.
        static const QString nothing;
        const auto shownAt = [&](int row, int col) -> const QString& {
            if (row >= back.rows.size() || col >= back.rows.at(row).size())
                return nothing;
            return back.rows.at(row).at(col);
        };
        for (const Operation& op : sheet.operations) {
            const auto last = values.constFind(key(op.firstRow, op.firstCol));
            if (last == values.cend() || *last != &op)
                continue;
            const QString& shown = shownAt(op.firstRow, op.firstCol);
            const bool same = op.kind == Operation::Kind::Number ? sameNumber(op.number, shown) : shown == op.text;
            if (!same)
                return u"Write error: sheet "_s + QString::number(index + 1) + u" cell "_s
                    + cellName(op.firstRow, op.firstCol) + u" does not read back as written"_s;
        }
    }
    return {};
}

qint64 WorkbookWriter::Impl::scratchBytes() const
{
    qint64 bytes = 64 * 1024;
    for (const Sheet& sheet : sheets)
        for (const Operation& op : sheet.operations)
            bytes += 96 + 3 * op.text.size();
    return bytes;
}

bool WorkbookWriter::Impl::build(lxw_workbook* workbook)
{
    std::vector<lxw_format*> made;
    made.reserve(static_cast<size_t>(formats.size()));
    for (const CellFormat& format : std::as_const(formats)) {
        made.push_back(createFormat(workbook, format));
        if (!made.back())
            return false;
    }
    const auto formatOf = [&](int index) {
        return index < 0 ? nullptr : made[static_cast<size_t>(index)];
    };

    if (sheets.empty())
        sheet();
    for (size_t index = 0; index < sheets.size(); ++index) {
        const Sheet& sheet = sheets[index];
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
        if (!ws)
            return false;
        if (static_cast<int>(index) == active && active > 0)
            worksheet_activate(ws);
        if (sheet.landscape)
            worksheet_set_landscape(ws);
        for (const ColumnWidth& w : sheet.widths)
            worksheet_set_column(ws, static_cast<lxw_col_t>(w.firstCol),
                                 static_cast<lxw_col_t>(w.lastCol), w.width, nullptr);
        for (const auto& [row, height] : sheet.heights)
            worksheet_set_row(ws, static_cast<lxw_row_t>(row), height, nullptr);

        for (const Operation& op : sheet.operations) {
            const auto row = static_cast<lxw_row_t>(op.firstRow);
            const auto col = static_cast<lxw_col_t>(op.firstCol);
            lxw_error error = LXW_NO_ERROR;
            switch (op.kind) {
            case Operation::Kind::Text:
                error = worksheet_write_string(ws, row, col, storedText(op.text).constData(),
                                               formatOf(op.format));
                break;
            case Operation::Kind::Number:
                error = worksheet_write_number(ws, row, col, op.number, formatOf(op.format));
                break;
            case Operation::Kind::Blank:
                error = worksheet_write_blank(ws, row, col, formatOf(op.format));
                break;
            case Operation::Kind::Merge:
                error = worksheet_merge_range(ws, row, col, static_cast<lxw_row_t>(op.lastRow),
                                              static_cast<lxw_col_t>(op.lastCol),
                                              storedText(op.text).constData(), formatOf(op.format));
                break;
            }
            if (error != LXW_NO_ERROR)
                return false;
        }
    }
    return true;
}

WorkbookWriter::WorkbookWriter() : m(std::make_unique<Impl>()) {}

WorkbookWriter::~WorkbookWriter() = default;

int WorkbookWriter::addSheet(const QString& name)
{
    const int number = static_cast<int>(m->sheets.size()) + 1;
    Sheet sheet;
    sheet.name = validSheetName(name, number, m->sheets);
    m->sheets.push_back(std::move(sheet));
    m->current = number - 1;
    return m->current;
}

void WorkbookWriter::writeText(int row, int col, const QString& text, const CellFormat& format)
{
    if (!validCell(row, col))
        return;
    Operation op{Operation::Kind::Text, row, col, row, col, cutToLength(text, maxCellText), 0,
                 m->formatIndex(format)};
    m->sheet().operations.push_back(std::move(op));
}

void WorkbookWriter::writeNumber(int row, int col, double value, const CellFormat& format)
{
    // An .xlsx file has no way to hold NaN or infinity; Excel would call the file broken.
    if (!validCell(row, col) || !std::isfinite(value))
        return;
    m->sheet().operations.push_back(
        Operation{Operation::Kind::Number, row, col, row, col, QString(), value,
                  m->formatIndex(format)});
}

void WorkbookWriter::writeBlank(int row, int col, const CellFormat& format)
{
    if (!validCell(row, col))
        return;
    m->sheet().operations.push_back(
        Operation{Operation::Kind::Blank, row, col, row, col, QString(), 0, m->formatIndex(format)});
}

void WorkbookWriter::merge(int firstRow, int firstCol, int lastRow, int lastCol,
                           const QString& text, const CellFormat& format)
{
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    if (!validCell(firstRow, firstCol) || !validCell(lastRow, lastCol))
        return;
    Sheet& sheet = m->sheet();
    const SheetData::Range range{firstRow, firstCol, lastRow, lastCol};
    // Excel cannot merge a single cell, and overlapping merges make it "repair" the file.
    const bool single = firstRow == lastRow && firstCol == lastCol;
    const bool clash = std::any_of(sheet.merges.begin(), sheet.merges.end(),
                                   [&](const SheetData::Range& r) { return overlaps(r, range); });
    if (single || clash) {
        writeText(firstRow, firstCol, text, format);
        return;
    }
    sheet.merges.push_back(range);
    sheet.operations.push_back(Operation{Operation::Kind::Merge, firstRow, firstCol, lastRow,
                                         lastCol, cutToLength(text, maxCellText), 0,
                                         m->formatIndex(format)});
}

void WorkbookWriter::setColumnWidth(int firstCol, int lastCol, double width)
{
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    if (!validCell(0, firstCol) || !validCell(0, lastCol) || !(width >= 0))
        return;
    m->sheet().widths.push_back(ColumnWidth{firstCol, lastCol, width});
}

void WorkbookWriter::setRowHeight(int row, double height)
{
    if (!validCell(row, 0) || !(height >= 0))
        return;
    m->sheet().heights[row] = height;
}

void WorkbookWriter::setLandscape(bool landscape)
{
    m->sheet().landscape = landscape;
}

void WorkbookWriter::setActiveSheet(int index)
{
    if (index >= 0 && index < static_cast<int>(m->sheets.size()))
        m->active = index;
}

Status WorkbookWriter::save(const QString& path)
{
    // Built in a work folder beside the target, read back cell by cell, synced and only then
    // renamed over it; the library's scratch files go to the same work folder.
    SaveFile file(path, u"工作簿文件"_s);
    if (Status begun = file.begin(); !begun)
        return begun;
    QByteArray scratchFolder = QFile::encodeName(file.workFolder());
    lxw_workbook_options options{};
    options.tmpdir = scratchFolder.data();
    errno = 0;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(file.newPath()).constData(), &options);
    if (!workbook)
        return file.systemFailure(errno != 0 ? errno : ENOMEM);
    errno = 0;
    const bool complete = m->build(workbook);
    // workbook_close() frees the workbook whether or not it writes it. It reports no write that
    // failed into its scratch files, and may clear the error number such a write left: the book
    // is read back, and a book that is not what was written gets its cause from that number
    // when it is still there, else from the room the disk has left.
    const lxw_error closed = workbook_close(workbook);
    const int seen = errno;
    const QString folder = QFileInfo(file.workFolder()).absolutePath();
    const auto cause = [&](const QString& found) {
        return FailureDetail::writeCause(seen, folder, m->scratchBytes(), found);
    };
    if (!complete || closed != LXW_NO_ERROR)
        return file.failure(cause(closed != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(closed))
                                                         : u"Write error: the workbook was not built"_s));
    const Status settled = file.settle([&](const QString& built) {
        const Result<WorkbookData> back = WorkbookFile::readBack(built);
        const QString problem = back ? m->missingFrom(*back) : back.error();
        return problem.isEmpty() ? problem : cause(problem);
    });
    if (!settled)
        return settled;
    return file.putInPlace();
}
