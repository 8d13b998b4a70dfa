/*
 * Draws one timetable grid into a rectangle: a title band, a header row, one row per period and a
 * remark band, ruled and labelled. drawTimetableGrid clamps the week for the cells, then builds a
 * GridPainter over either the style's fixed week or that clamped one and calls its steps in order.
 * cellFont and headingFont set the size and colour that later steps inherit, so the name line,
 * date, headers and labels must follow headingFont. Each GridStyle factory changes only the fields
 * it sets. secondLines turns the frame off and puts cells on the second of two lines.
 */
#include "printing/timetablegrid.h"

#include "platform/pagesurface.h"
#include "timetable/lessontext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The font is fitted to this sample, whatever sample places the texts.
const QString kFitSample = u"初一11.语文"_s;
// clamped keeps the cell loop within 7 days and 12 periods, whatever the week says.
constexpr int kRecordDays = 7;
constexpr int kRecordPeriods = 12;

// The geometry of one timetable: P + 4 rows (two for the title band, the header row, the
// periods, the remark band) and D + 1 equal columns, the first split into two halves.
class GridPainter {
public:
    // The grid week sets the geometry and labels; the cell week sets how many cells are read. For
    // 5 days and 7 periods in 180 by 110 mm, this gives r = 10, c = 30 and hc = 15.
    GridPainter(PageSurface& surface, const QRectF& rect, const Week& gridWeek, const Week& cellWeek,
                const PrintTimetable& sheet, const GridText& text, const GridStyle& style)
        : s(surface), sheet(sheet), text(text), style(style)
        , x(rect.x()), y(rect.y()), w(rect.width()), h(rect.height())
        , D(gridWeek.days), P(gridWeek.periods), M(gridWeek.morning)
        , cellDays(cellWeek.days), cellPeriods(cellWeek.periods)
        , r(h / (P + 4)), c(w / (D + 1)), hc(w / (2 * (D + 1)))
    {
    }

    void rules();
    void title();
    void cellFont();
    void cells();
    void headingFont();
    void nameLine();
    void date();
    void headers();
    void periodNumbers();
    void dayHalves();
    void remark();

private:
    double TW(const QString& t) const { return s.measure(t).width(); }
    double TH(const QString& t) const { return s.measure(t).height(); }
    void print(double px, double py, const QString& t)
    {
        if (!t.isEmpty())
            s.drawText({px, py}, t);
    }
    void rule(int width, double x1, double y1, double x2, double y2)
    {
        s.setLineWidth(width);
        s.drawLine({x1, y1}, {x2, y2});
    }

    PageSurface& s;
    const PrintTimetable& sheet;
    const GridText& text;
    const GridStyle& style;
    const double x, y, w, h;
    const int D, P, M;
    const int cellDays, cellPeriods;
    const double r, c, hc;
};

void GridPainter::rules()
{
    s.setColor(text.lineColor);
    // Rule i lies at y + (i + 1) r. Rule 1 is the header's top, 2 is under the header, M + 2 is
    // under the last morning period, and P + 2 is the bottom. Their widths are 5 for the outer
    // edges, 3 for the header and noon rules, and 1 elsewhere.
    for (int i = 1; i <= P + 2; ++i) {
        // Rules inside a block start at the half column, so the morning and afternoon labels
        // each stand in one merged cell.
        const bool full = i == 1 || i == 2 || i == M + 2 || i == P + 2;
        const int width = (i == 1 || i == P + 2) ? 5 : (i == 2 || i == M + 2) ? 3 : 1;
        const double yy = y + (i + 1) * r;
        rule(width, full ? x : x + hc, yy, x + w, yy);
    }
    // Vertical rules run from the header's top to the bottom. Rules 1 and D + 2 are the thick
    // outer edges; the half-column rule is added after the loop.
    for (int j = 1; j <= D + 2; ++j) {
        const double xx = x + (j - 1) * c;
        rule(j == 1 || j == D + 2 ? 5 : 1, xx, y + 2 * r, xx, y + (P + 3) * r);
    }
    rule(1, x + hc, y + 2 * r, x + hc, y + (P + 3) * r);
}

void GridPainter::title()
{
    // The title is lowered by titleLowered points, centred across the width and placed
    // titleTopRows rows down.
    s.setFontSize(text.titleSize - style.titleLowered);
    s.setColor(text.titleColor);
    print(x + (w - TW(text.title)) / 2, y + r * style.titleTopRows, text.title);
}

void GridPainter::cellFont()
{
    s.setColor(text.bodyColor);
    double size = text.titleSize - style.cellFontBelowTitle;
    s.setFontSize(size);
    if (style.fitCellFont) {
        // The font shrinks one point at a time until the sample fits the column or the size
        // reaches the floor. std::max keeps the last step from going below the floor.
        while (size > CellFontFloor && c < TW(kFitSample)) {
            size = std::max(CellFontFloor, size - 1);
            s.setFontSize(size);
        }
    }
    // The extra lowering comes after fitting, never goes below the floor, and is skipped when the
    // size is already at the floor.
    if (style.cellFontLowered > 0 && size > CellFontFloor) {
        size = std::max(CellFontFloor, size - style.cellFontLowered);
        s.setFontSize(size);
    }
}

void GridPainter::cells()
{
    const double lineHeight = TH(u"语文"_s);
    const double sampleWidth = TW(style.placementSample);
    const double shift = style.shiftLongCells ? TW(u"语"_s) : 0;
    // Row 3 holds the first period. Middle centres one line in it; the two-line modes centre a
    // pair of lines, and SecondOfTwo moves one line down.
    double ty = y + 3 * r + (r - lineHeight) / 2;
    if (style.cellLine != GridStyle::CellLine::Middle)
        ty = y + 3 * r + (r - 2 * lineHeight) / 2;
    if (style.cellLine == GridStyle::CellLine::SecondOfTwo)
        ty += lineHeight;
    for (int p = 0; p < cellPeriods; ++p) {
        for (int d = 0; d < cellDays; ++d) {
            // Texts are trimmed, then cut when cellCharacters is positive: with 2, 语文课 prints as
            // 语文.
            QString cell = sheet.cells[p][d].trimmed();
            if (style.cellCharacters > 0)
                cell = cell.left(style.cellCharacters);
            if (cell.isEmpty())
                continue;
            const double left = x + (d + 1) * c;
            // With shiftLongCells, texts of three or more characters start one character width
            // further left.
            const double lead = cell.size() >= 3 ? shift : 0;
            // Where the sample is wider than the column, texts start at its left rule.
            const double tx = std::max(left, left + (c - sampleWidth) / 2 - lead);
            s.drawText({tx, ty}, cell, QRectF(left, y + (p + 3) * r, c, r));
        }
        ty += r;
    }
}

void GridPainter::headingFont()
{
    s.setColor(text.headerColor);
    s.setFontSize(text.bodySize);
}

void GridPainter::nameLine()
{
    // The name line sits just above the header row, its bottom a quarter row above it.
    if (!sheet.title.trimmed().isEmpty())
        print(x, y + 2 * r - TH(sheet.title) - r / 4, sheet.title);
}

void GridPainter::date()
{
    if (!text.date.isEmpty())
        print(x + w - TW(text.date), y + 2 * r - TH(text.date) - r / 4, text.date);
}

void GridPainter::headers()
{
    const double hy = y + 2 * r + (r - TH(u"时间"_s)) / 2;
    print(x + (hc - TW(u"时间"_s)) / 2, hy, u"时间"_s);
    print(x + hc + (hc - TW(u"节次"_s)) / 2, hy, u"节次"_s);
    // Every day name is placed by the width of day 1's name.
    const double dayWidth = TW(LessonText::weekdayName(1));
    for (int j = 1; j <= D; ++j)
        print(x + j * c + (c - dayWidth) / 2, hy, LessonText::weekdayName(j));
}

void GridPainter::periodNumbers()
{
    // With early reading on, the first period row stays blank and the rest count from 1: 1 to P −
    // 1.
    const bool early = style.earlyReadingLabels && text.earlyReading;
    double ny = y + 2 * r + (r - TH(u"1"_s)) / 2;
    // Labels are centred in the right half column by labelSample's width, not by each number's
    // width.
    const double nx = x + hc + (hc - TW(style.labelSample)) / 2;
    for (int k = 1; k <= P; ++k) {
        ny += r;
        // The leading blank is the sign's place, as in every count the program writes.
        const QString sign = style.numberSignBlank ? u" "_s : QString();
        if (!early)
            print(nx, ny, sign + QString::number(k));
        else if (k > 1)
            print(nx, ny, sign + QString::number(k - 1));
    }
}

void GridPainter::dayHalves()
{
    const double lx = x + (hc - TW(u"上"_s)) / 2;
    if (style.centredDayHalves) {
        // Each label stands in the middle of its block of rows, however many the block holds.
        const int morning = std::clamp(M, 0, P);
        const auto label = [&](int firstRow, int rows, const QString& top) {
            if (rows <= 0)
                return;
            // middle is the block's vertical centre: a 4-period morning from row 0 gives y + 5r. 上
            // ends there and 午 starts there.
            const double middle = y + (firstRow + 3 + rows / 2.0) * r;
            print(lx, middle - TH(top), top);
            print(lx, middle, u"午"_s);
        };
        label(0, morning, u"上"_s);
        label(morning, P - morning, u"下"_s);
        return;
    }
    // Without centring, the labels sit at fixed offsets from the top of each block, whatever the
    // block holds.
    print(lx, y + 4.5 * r, u"上"_s);
    print(lx, y + 5.5 * r, u"午"_s);
    print(lx, y + (M + 3.75) * r, u"下"_s);
    print(lx, y + (M + 4.75) * r, u"午"_s);
}

void GridPainter::remark()
{
    s.setFontSize(text.bodySize - 2);
    // remarkIndent divides the width: 8 starts the remark an eighth of the way in.
    const double firstX = x + w / style.remarkIndent;
    const double firstY = y + (P + 3) * r + r / 4;
    if (!style.remarkBroken) {
        print(firstX, firstY, text.remark);
        return;
    }
    if (text.remark.trimmed().isEmpty())
        return;
    // The first line ends with the character that brings it to nine tenths of the width.
    qsizetype k = 1;
    // k stops at the first prefix reaching 0.9 w, that character included. A remark that fits
    // whole leaves k at its length and an empty second line, which print skips.
    while (k < text.remark.size() && TW(text.remark.left(k)) < 0.9 * w)
        ++k;
    const QString first = text.remark.left(k);
    print(firstX, firstY, first);
    // The second line starts a tenth of the width in, a little below the first.
    print(x + w / 10, firstY + TH(first) + r / 6, text.remark.mid(k));
}

Week clamped(const Week& week)
{
    // The morning count is not clamped here; dayHalves clamps it when it centres the labels.
    return {std::clamp(week.days, 0, kRecordDays), std::clamp(week.periods, 0, kRecordPeriods), week.morning};
}

} // namespace

GridStyle GridStyle::teacher()
{
    GridStyle s;
    // The teacher style is the default plus early-reading period labels.
    s.earlyReadingLabels = true;
    return s;
}

GridStyle GridStyle::combined()
{
    GridStyle s;
    s.remarkIndent = 8;
    return s;
}

GridStyle GridStyle::student()
{
    // The student style builds on teacher, so it keeps the early-reading labels.
    GridStyle s = teacher();
    s.titleLowered = 5;
    s.titleTopRows = 0.25;
    s.placementSample = u"初一111"_s;
    s.shiftLongCells = true;
    s.centredDayHalves = true;
    s.remarkIndent = 8;
    return s;
}

GridStyle GridStyle::classTimetable()
{
    // Class cells show two characters at a fixed size, placed by the width of 语文.
    GridStyle s = teacher();
    s.cellFontBelowTitle = 2;
    s.fitCellFont = false;
    s.cellCharacters = 2;
    s.placementSample = u"语文"_s;
    s.numberSignBlank = false;
    s.centredDayHalves = true;
    return s;
}

GridStyle GridStyle::fixedWeekGrid()
{
    GridStyle s;
    // The grid is always 5 days, 7 periods and a 4-period morning, whatever week is given; the
    // cells still follow the clamped week.
    s.fixedWeek = Week{5, 7, 4};
    s.fitCellFont = false;
    s.labelSample = u"11"_s;
    s.remarkIndent = 8;
    s.remarkBroken = false;
    return s;
}

GridStyle GridStyle::firstLines()
{
    GridStyle s;
    s.nameLine = false;
    s.cellFontLowered = 1;
    s.cellLine = CellLine::FirstOfTwo;
    s.placementSample = u"初一00.语文"_s;
    s.remarkIndent = 8;
    s.remarkBroken = false;
    return s;
}

GridStyle GridStyle::secondLines()
{
    GridStyle s = firstLines();
    s.frame = false;
    s.nameLine = true;
    s.cellLine = CellLine::SecondOfTwo;
    return s;
}

void drawTimetableGrid(PageSurface& surface, const QRectF& rect, const Week& week, const PrintTimetable& sheet,
                       const GridText& text, const GridStyle& style)
{
    const Week cellWeek = clamped(week);
    GridPainter g(surface, rect, style.fixedWeek.value_or(cellWeek), cellWeek, sheet, text, style);
    // A frameless style draws only the name line and the cells, with heading font first so the
    // name line has its size and colour.
    if (!style.frame) {
        g.headingFont();
        g.nameLine();
        g.cellFont();
        g.cells();
        return;
    }
    g.rules();
    g.title();
    g.cellFont();
    g.cells();
    // This must follow cells() and precede the name line, date, headers and labels, which draw in
    // the heading size and colour.
    g.headingFont();
    if (style.nameLine)
        g.nameLine();
    g.date();
    g.headers();
    g.periodNumbers();
    g.dayHalves();
    g.remark();
}
