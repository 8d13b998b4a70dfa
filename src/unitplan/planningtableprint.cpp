/*
 * Turns the choice table's rows into fixed 13-column records and draws them as ruled pages on a
 * PageSurface. records() reads each column's field by name and shortens the choice and fixed-pair
 * texts. grid() derives every measure from the printable area. draw() repeats the title, the
 * ruling and the headers on each page and fills up to RowsPerPage records. print() hands draw to
 * printDocument as one portrait job.
 */
#include "unitplan/planningtableprint.h"

#include "selection/replytablemodel.h"

using namespace Qt::StringLiterals;

namespace PlanningTablePrint {

namespace {

// Each column: its header text, the header's offset from the column's left boundary, and the
// field it prints.
struct Column {
    QString header;
    // Millimetres added to the column's left boundary before its header text. Only 固二 and 走班 are
    // shifted, by 0.5.
    double headerOffset;
    QString field;
};

const std::array<Column, Columns>& columns()
{
    static const std::array<Column, Columns> all{{
        {u"      学号"_s, 0, u"学号"_s},
        {u"  姓名"_s, 0, u"姓名"_s},
        {u" 选课回信"_s, 0, u"选课回信"_s},
        {u"导师班"_s, 0, u"导师班"_s},
        {u"物理班"_s, 0, u"物理班"_s},
        {u"化学班"_s, 0, u"化学班"_s},
        {u"生物班"_s, 0, u"生物班"_s},
        {u"历史班"_s, 0, u"历史班"_s},
        {u"地理班"_s, 0, u"地理班"_s},
        {u"政治班"_s, 0, u"政治班"_s},
        {u"信息班"_s, 0, u"信息班"_s},
        {u"固二"_s, 0.5, u"固二"_s},
        {u"走班"_s, 0.5, u"走班"_s},
    }};
    return all;
}

// Right boundaries of the 13 columns in units of width/16. The last one, 16, lands on the right
// edge; 学号 spans 0 to 3 units and 姓名 spans 3 to 4.5.
constexpr std::array<double, Columns> kBoundaryUnits{3, 4.5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Indexes into columns() of 选课回信, 固二 and 走班, the three values records() rewrites.
constexpr int kChoiceColumn = 2;
constexpr int kPairColumn = 11;
constexpr int kMovingColumn = 12;
constexpr double kCellMargin = 0.8;   // mm between a rule and a value

} // namespace

QString emptyMessage()
{
    return u"表内无规划内容可打印！"_s;
}

QString question(int pages)
{
    return u"将要进行 共 "_s + QString::number(pages)
        + u" 页的走班规划表打印（打印前可以先排序，请备好纸张），现在继续吗？"_s;
}

QString doneMessage()
{
    return u"已完成走班规划表的打印！"_s;
}

QString jobName()
{
    return u"走班规划表"_s;
}

int pageCount(int students)
{
    // Ceiling division: 38 students give 1 page, 39 give 2, and 0 give 0.
    return (students + RowsPerPage - 1) / RowsPerPage;
}

QString shortChoice(const QString& choice)
{
    // Takes character 1, then characters 3–4 and 6–7 of the "/XY/XY/XY/" form: "/物理/化学/生物/" gives
    // "物" + "/化" + "/生". Positions past the end of a shorter text add nothing.
    return choice.mid(1, 1) + choice.mid(3, 2) + choice.mid(6, 2);
}

QString shortPair(const QString& pair)
{
    return pair.mid(1, 1) + pair.mid(3, 2);
}

QVector<Record> records(const ReplyTableModel& replies)
{
    QVector<Record> out;
    out.reserve(replies.rowCount());
    for (int r = 0; r < replies.rowCount(); ++r) {
        Record record;
        for (int c = 0; c < Columns; ++c)
            record[c] = replies.text(r, columns()[c].field);
        record[kChoiceColumn] = shortChoice(record[kChoiceColumn]);
        record[kPairColumn] = shortPair(record[kPairColumn]);
        record[kMovingColumn] = record[kMovingColumn].trimmed();
        out << record;
    }
    return out;
}

Grid grid(QSizeF area)
{
    Grid g{};
    // Margins are 1% left and 2% top, leaving 98% of the width and 96% of the height. Example:
    // 200×280 gives width 196, height 268.8, row 6.72 and unit 12.25.
    g.width = area.width() * 98 / 100;
    g.height = area.height() * 96 / 100;
    g.x0 = area.width() / 100;
    g.y0 = area.height() * 2 / 100;
    // Forty rows: the title row, the header row and RowsPerPage (38) record rows.
    g.row = g.height / 40;
    g.unit = g.width / 16;
    g.titleUnit = g.width / 40;
    g.bounds[0] = g.x0;
    for (int k = 1; k <= Columns; ++k)
        g.bounds[k] = g.x0 + kBoundaryUnits[k - 1] * g.unit;
    return g;
}

namespace {

// A value wider than its cell ("高二10" in a class column) is printed smaller, inside the rules.
void drawInCell(PageSurface& page, QPointF at, double room, const QString& text)
{
    const double width = page.measure(text).width();
    // A value that fits its room, or that measures no width, is drawn at the normal size.
    if (width <= room || width <= 0) {
        page.drawText(at, text);
        return;
    }
    // Shrinks by room/width: a width of 14 in a room of 10 gives 11 × 10 / 14 ≈ 7.86. The size is
    // then reset so the next cell starts at FontSize.
    page.setFontSize(FontSize * room / width);
    page.drawText(at, text);
    page.setFontSize(FontSize);
}

void drawRuling(PageSurface& page, const Grid& g)
{
    const auto rule = [&](double y) { page.drawLine({g.x0, y}, {g.x0 + g.width, y}); };
    // The title row gets only its lower rule. The header's rule sits 0.5 above row 2, and each
    // record row's rule sits 1 above its row line; vertical rules start below the title.
    rule(g.y0 + g.row);
    rule(g.y0 + 2 * g.row - 0.5);
    for (int k = 3; k <= RowsPerPage + 2; ++k)
        rule(g.y0 + k * g.row - 1);
    rule(g.y0 + g.height);
    for (const double x : g.bounds)
        page.drawLine({x, g.y0 + g.row}, {x, g.y0 + g.height});
}

} // namespace

void draw(PageSurface& page, const QVector<Record>& records)
{
    page.setFontSize(FontSize);
    const Grid g = grid(page.pageSize());
    const int pages = pageCount(int(records.size()));
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            page.newPage();
        // Centred on the page on the assumption that the title spans 12 title units.
        page.drawText({(page.pageSize().width() - 12 * g.titleUnit) / 2, g.y0}, u"    * * 走班规划表 * *"_s);
        drawRuling(page, g);
        for (int c = 0; c < Columns; ++c)
            page.drawText({g.bounds[c] + columns()[c].headerOffset, g.y0 + g.row + 1}, columns()[c].header);
        // Page p holds records p×38 up to 38 more; the last page may hold fewer. Empty values are
        // not drawn.
        const int first = p * RowsPerPage;
        const int last = std::min<int>(first + RowsPerPage, int(records.size()));
        for (int r = first; r < last; ++r) {
            const double y = g.y0 + (r - first + 2) * g.row;
            for (int c = 0; c < Columns; ++c)
                if (!records[r][c].isEmpty())
                    drawInCell(page, {g.bounds[c] + kCellMargin, y}, g.bounds[c + 1] - g.bounds[c] - 2 * kCellMargin,
                               records[r][c]);
        }
    }
}

void print(Printer& printer, const QVector<Record>& records, const PrintTell& tell)
{
    printDocument(printer, jobName(), PageOrientation::Portrait, [&](PageSurface& page) { draw(page, records); },
                  doneMessage(), tell);
}

} // namespace PlanningTablePrint
