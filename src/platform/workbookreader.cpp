#include "platform/workbook.h"

#include "platform/biffscan.h"
#include "platform/workbookreading.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace WorkbookReading {

QString brokenMessage()
{
    return u"无法读取工作簿：文件已损坏或不是Excel格式。"_s;
}

QString tooLargeMessage()
{
    return u"无法读取工作簿：文件内容太多，超出了可以读取的范围。"_s;
}

QString outsideGridMessage()
{
    return u"无法读取工作簿：表格超出了Excel的行列范围。"_s;
}

QString protectedMessage()
{
    return u"无法读取工作簿：文件设有打开密码（已加密），本系统读不了加密的文件。请在Excel中输入密码打开它，"
           "在“文件 › 信息 › 保护工作簿 › 用密码进行加密”中清除密码，保存后再导入（或另存一份不设密码的副本导入）。"_s;
}

namespace {

// "A" for column 0, "XFD" for the last column.
QString columnLetters(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace

QString cellAddress(int row, int col)
{
    return columnLetters(col) + QString::number(row + 1);
}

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

namespace {

// The built-in formats that show a date or a time: the international ones, and those Excel
// reserves for the East Asian calendars (27–36, 50–58), which in a Chinese Excel are all dates
// and times such as yyyy"年"m"月"d"日".
bool isDateId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// The first section of a format code without what only decorates it: quoted texts, escaped
// characters and bracketed colours, conditions and locales. An elapsed time ([h], [mm], [ss])
// stays, as an h, m or s.
QString formatTokens(const QString& code)
{
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == u';')
            break;
        if (ch == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                break;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && std::all_of(inside.cbegin(), inside.cend(),
                                                 [&](QChar c) { return c == inside.front() && u"hms"_s.contains(c); }))
                out += inside.front();
            i = close;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

NumberFormat numberFormat(int id, const QString& code)
{
    if (isDateId(id))
        return {NumberFormat::Kind::Date, 0};
    if (code.isEmpty())
        return {};
    const QString tokens = formatTokens(code);
    const QString lower = tokens.toLower();
    if (std::any_of(lower.cbegin(), lower.cend(), [](QChar c) { return u"ymdhs"_s.contains(c); })
        || tokens.contains(u"上午"_s) || tokens.contains(u"下午"_s) || lower.contains(u"am/pm"_s))
        return {NumberFormat::Kind::Date, 0};
    if (code.toLower().contains(u"[dbnum"_s))
        return {NumberFormat::Kind::Chinese, 0};
    if (!tokens.isEmpty() && std::all_of(tokens.cbegin(), tokens.cend(), [](QChar c) { return c == u'0' || c == u'#'; }))
        return {NumberFormat::Kind::Padded, int(tokens.count(u'0'))};
    return {};
}

namespace {

// Excel counts days from 1900-01-00 and takes 1900 for a leap year: day 60 is the 29th of
// February 1900 that never was, and every later day is one more than the calendar's count.
QString dateText(double serial, bool date1904)
{
    const double days = std::floor(serial);
    const int minutes = static_cast<int>(std::lround((serial - days) * 24 * 60)) % (24 * 60);
    QString date;
    if (!date1904 && days == 60) {
        date = u"1900/2/29"_s;
    } else if (date1904 || days >= 1) {
        const QDate start = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, days < 60 ? 31 : 30);
        const QDate day = start.addDays(static_cast<qint64>(days));
        date = QString::number(day.year()) + u'/' + QString::number(day.month()) + u'/' + QString::number(day.day());
    }
    const QString time = QString::number(minutes / 60) + u':' + QString::number(minutes % 60).rightJustified(2, u'0');
    if (date.isEmpty())
        return time;
    return minutes == 0 ? date : date + u' ' + time;
}

} // namespace

std::optional<SheetData::Kind> typedKind(NumberFormat format)
{
    switch (format.kind) {
    case NumberFormat::Kind::Date:
        return SheetData::Kind::Date;
    case NumberFormat::Kind::Chinese:
        return SheetData::Kind::ChineseNumber;
    case NumberFormat::Kind::General:
    case NumberFormat::Kind::Padded:
        break;
    }
    return std::nullopt;
}

QString shownNumber(double value, NumberFormat format, bool date1904)
{
    if (format.kind == NumberFormat::Kind::Date && std::isfinite(value) && value >= 0 && value < 2958466)
        return dateText(value, date1904);
    if (format.kind == NumberFormat::Kind::Padded && std::abs(value) < 1e15) {
        const qint64 whole = std::llround(value);
        const QString digits = QString::number(std::abs(whole)).rightJustified(format.digits, u'0');
        return whole < 0 ? u'-' + digits : digits;
    }
    return numberText(value);
}

namespace {

// The budget names the cell that stretches the sheet: one stray value at XFD1 in a sheet of 600
// rows makes ten million places, and the clerk must know which cell to delete.
QString stretchedMessage(const QString& sheet, const QString& cell, int rows, int cols)
{
    return u"无法读取工作簿：工作表“"_s + sheet + u"”的 "_s + cell + u" 单元格有内容，使表格达到 "_s
        + QString::number(rows) + u" 行 × "_s + QString::number(cols)
        + u" 列，内容太多，超出了可以读取的范围。请在Excel中删除该单元格（或其所在的多余行列）后再导入。"_s;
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

} // namespace

Status unreadableRefusal(const QString& sheet, const std::vector<UnreadableCell>& cells)
{
    if (cells.empty())
        return {};
    QStringList named;
    constexpr size_t shown = 5;
    for (size_t i = 0; i < std::min(cells.size(), shown); ++i) {
        const UnreadableCell& c = cells[i];
        switch (c.why) {
        case UnreadableCell::Why::Error:
            named << cellAddress(c.row, c.col) + u"（Excel错误值 "_s + c.value + u"）"_s;
            break;
        case UnreadableCell::Why::NoResult:
            named << cellAddress(c.row, c.col) + u"（公式没有保存计算结果）"_s;
            break;
        case UnreadableCell::Why::NotFinite:
            named << cellAddress(c.row, c.col) + u"（“"_s + c.value.left(20) + u"”不是数，Excel中不能有这样的值）"_s;
            break;
        }
    }
    QString text = u"无法读取工作簿：工作表“"_s + sheet + u"”中有读不出内容的单元格："_s + named.join(u"、"_s);
    if (cells.size() > shown)
        text += u" 等共 "_s + QString::number(cells.size()) + u" 处"_s;
    return Status::failure(text + u"。请在Excel中改正（错误值改为实际内容，公式须计算并保存）后再导入，本次未导入任何内容。"_s);
}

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
    for (CellText& cell : cells) {
        sheet.rows[cell.row][cell.col] = std::move(cell.text);
        if (cell.kind)
            sheet.typed.insert(SheetData::typedKey(cell.row, cell.col), *cell.kind);
    }
    // Excel shows a merged range as its first cell's value across the whole range; whatever the
    // file keeps in the other cells is not shown, so it is not read either. A double lesson
    // merged over two periods is a lesson in each, a class merged down its students' rows is
    // each student's class.
    for (const SheetData::Range& range : std::as_const(sheet.merges)) {
        const QString text = sheet.rows[range.firstRow][range.firstCol];
        const auto kind = sheet.typed.constFind(SheetData::typedKey(range.firstRow, range.firstCol));
        const bool typed = kind != sheet.typed.cend();
        const SheetData::Kind first = typed ? *kind : SheetData::Kind::Date;
        for (int row = range.firstRow; row <= range.lastRow; ++row) {
            for (int col = range.firstCol; col <= range.lastCol; ++col) {
                sheet.rows[row][col] = text;
                if (typed)
                    sheet.typed.insert(SheetData::typedKey(row, col), first);
                else
                    sheet.typed.remove(SheetData::typedKey(row, col));
            }
        }
    }
    return {};
}

int frontSheet(const WorkbookData& data, int savedTab, const std::vector<SheetShown>& shown)
{
    const auto readable = [&](int index) {
        const SheetShown look = index < int(shown.size()) ? shown[size_t(index)] : SheetShown{};
        return !look.hidden && !look.chart && !data.sheets[index].rows.isEmpty();
    };
    if (savedTab >= 0 && savedTab < data.sheets.size() && readable(savedTab))
        return savedTab;
    // A workbook saved on an empty first sheet, or by a program that never says which sheet is
    // in front, has its table behind it: the imports read the first sheet the clerk can see
    // that holds cells.
    for (int index = 0; index < data.sheets.size(); ++index)
        if (readable(index))
            return index;
    return savedTab >= 0 && savedTab < data.sheets.size() ? savedTab : 0;
}

} // namespace WorkbookReading

using namespace WorkbookReading;

QString SheetData::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows.at(row).size())
        return {};
    return rows.at(row).at(col);
}

QString SheetData::textRefusal(int row, int col) const
{
    const auto kind = typed.constFind(typedKey(row, col));
    if (kind == typed.cend())
        return {};
    const QString where = u"单元格 "_s + cellAddress(row, col) + u' ';
    const QString shown = cell(row, col);
    const QString what = *kind == Kind::Date      ? u"是日期“"_s + shown + u"”（Excel中的日期是一个天数）"_s
                         : *kind == Kind::Boolean ? u"是逻辑值 "_s + shown + u"（不是文字）"_s
                                                  : u"是数 "_s + shown + u"，但它的格式让Excel显示为中文数字（不是所存的数）"_s;
    return where + what + u"，这里应写文字（姓名、班级、学号或电话）。请在Excel中把该单元格设为“文本”格式、重新输入后再导入。"_s;
}

QString SheetData::mergeRefusal(int row, const QVector<int>& columns) const
{
    for (const Range& m : merges) {
        if (row < m.firstRow || row > m.lastRow)
            continue;
        // Two fields may read one column: that is no merge over two.
        const auto inside = [&m](int col) { return col >= m.firstCol && col <= m.lastCol; };
        const auto first = std::find_if(columns.cbegin(), columns.cend(), inside);
        if (first == columns.cend()
            || std::none_of(first, columns.cend(), [&](int col) { return inside(col) && col != *first; }))
            continue;
        return u"单元格 "_s + cellAddress(m.firstRow, m.firstCol) + u':' + cellAddress(m.lastRow, m.lastCol)
            + u" 是一个合并的单元格，跨了要读的两栏：其中的内容会被同时当作这两栏的内容。"
              u"请在Excel中取消合并、把各栏分别填好后再导入。"_s;
    }
    return {};
}

QVector<int> SheetData::firstColumns(int count)
{
    QVector<int> columns;
    for (int c = 0; c < count; ++c)
        columns << c;
    return columns;
}

QString SheetData::textRefusal(int row, int firstCol, int lastCol) const
{
    if (typed.isEmpty())
        return {};
    for (int col = std::max(firstCol, 0); col <= lastCol; ++col)
        if (QString why = textRefusal(row, col); !why.isEmpty())
            return why;
    return {};
}

Result<WorkbookData> WorkbookReading::readFile(const QString& path, std::vector<qint64>* wholeParts)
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
            return readXlsx(bytes, wholeParts);
        }
        if (magic.startsWith("\xD0\xCF\x11\xE0")) {
            const QByteArray bytes = file.readAll();
            if (BiffScan::isEncryptedPackage(std::string_view(bytes.constData(), size_t(bytes.size()))))
                return Result<WorkbookData>::failure(protectedMessage());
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

namespace WorkbookReader {

Result<WorkbookData> read(const QString& path)
{
    return readFile(path, nullptr);
}

} // namespace WorkbookReader
