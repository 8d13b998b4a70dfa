/*
 * Draws the swap paper onto a PageSurface in page units. drawPage writes the stub text, then two
 * notices, each with a rule, lines of text and two timetables side by side, and a ring round each
 * swapped lesson. gridOf builds a Grid from a stored week. drawGrid rules a table shaped by the
 * Week and centres the cell texts in it. Colours, the title line, the remark and the early-reading
 * flag come from Style, while font sizes are constants here.
 */
#include "substitution/swapnotice.h"
#include "timetable/lessontext.h"

#include <QtMath>

using namespace Qt::StringLiterals;

namespace SwapNotice {

namespace {

constexpr double kTitleSize = 16;
constexpr double kBodySize = 8;

void text(PageSurface& page, double left, double top, const QString& s)
{
    // Empty texts are skipped, so blank cells and titles make no draw call.
    if (!s.isEmpty())
        page.drawText({left, top}, s);
}

// The ring round a lesson: an ellipse half as high as wide, drawn in short strokes.
void ring(PageSurface& page, const QPointF& centre, double radius)
{
    constexpr int kSteps = 36;
    QPointF last(centre.x() + radius, centre.y());
    for (int i = 1; i <= kSteps; ++i) {
        // The ellipse has radius in x and half the radius in y. The last step reaches 2π, so the
        // 36th segment closes back on the starting point.
        const double a = 2 * M_PI * i / kSteps;
        const QPointF next(centre.x() + radius * std::cos(a), centre.y() + 0.5 * radius * std::sin(a));
        page.drawLine(last, next);
        last = next;
    }
}

QString dayAndPeriod(const LessonSwap::Lesson& l, bool earlyReading)
{
    return LessonText::weekdayName(l.slot.day) + u'第'
        + QString::number(LessonSwap::shownPeriod(l.slot.period, earlyReading));
}

} // namespace

Grid gridOf(const QString& teacher, const TeacherTimetable* week, const Week& shape)
{
    Grid g;
    g.cells.resize(shape.slotCount());
    // Without a stored week the grid keeps slotCount blank cells and an empty title.
    if (!week)
        return g;
    g.title = teacher + u"老师"_s;
    for (int i = 0; i < g.cells.size(); ++i)
        g.cells[i] = week->cells.value(i);
    return g;
}

void drawGrid(PageSurface& page, const QRectF& area, const Grid& grid, const Week& week, const Style& style)
{
    const double x = area.x(), y = area.y(), w = area.width(), h = area.height();
    const int D = week.days, P = week.periods, M = week.morning;
    // The height is split into P + 4 bands: two title bands, one heading band, P period rows and a
    // remark band. For example, with h = 120 and P = 8, B = 15, and the ruled table runs from y +
    // 30 to y + 165.
    const double B = h / (P + 4);
    const double C = w / (D + 1);

    page.setColor(style.lineColor);
    for (int i = 1; i <= P + 2; ++i) {
        const double at = y + (i + 1) * B;
        // The thick lines are the top and bottom of the table. The medium lines fall under the
        // headings, at 3B, and under morning period M, at (M + 3)B.
        if (i == 1 || i == P + 2) {
            page.setLineWidth(5);
            page.drawLine({x, at}, {x + w, at});
        } else if (i == 2 || i == M + 2) {
            page.setLineWidth(3);
            page.drawLine({x, at}, {x + w, at});
        } else {
            page.setLineWidth(1);
            // Thin row lines start at C / 2, so the half-column with the 上午/下午 labels stays
            // unbroken.
            page.drawLine({x + C / 2, at}, {x + w, at});
        }
    }
    for (int j = 1; j <= D + 2; ++j) {
        page.setLineWidth(j == 1 || j == D + 2 ? 5 : 1);
        page.drawLine({x + (j - 1) * C, y + 2 * B}, {x + (j - 1) * C, y + (P + 3) * B});
    }
    page.setLineWidth(1);
    page.drawLine({x + C / 2, y + 2 * B}, {x + C / 2, y + (P + 3) * B});

    page.setFontSize(kTitleSize - 3);
    page.setColor(style.titleColor);
    text(page, x + (w - page.measure(style.title).width()) / 2, y + B / 4, style.title);

    page.setColor(style.bodyColor);
    page.setFontSize(8);
    const double cellHeight = page.measure(u"语文"_s).height();
    // Each cell text starts at the same offset from its column centre, measured on a fixed
    // five-character width rather than on its own width.
    const double cellWidth = page.measure(u"语文共六字"_s).width();
    for (int p = 1; p <= P; ++p)
        for (int d = 1; d <= D; ++d)
            text(page, x + (d + 0.5) * C - cellWidth / 2, y + (p + 2.5) * B - cellHeight / 2,
                 grid.cells.value(week.index(d, p)).trimmed());

    page.setColor(style.headerColor);
    page.setFontSize(kBodySize);
    text(page, x, y + 1.75 * B - page.measure(grid.title).height(), grid.title);
    const double headTop = y + 2.5 * B - page.measure(u"时间"_s).height() / 2;
    text(page, x + C / 4 - page.measure(u"时间"_s).width() / 2, headTop, u"时间"_s);
    text(page, x + 3 * C / 4 - page.measure(u"节次"_s).width() / 2, headTop, u"节次"_s);
    for (int d = 1; d <= D; ++d)
        text(page, x + (d + 0.5) * C - page.measure(LessonText::weekdayName(1)).width() / 2, headTop,
             LessonText::weekdayName(d));
    for (int p = 1; p <= P; ++p) {
        const int shown = LessonSwap::shownPeriod(p, style.earlyReading);
        text(page, x + 3 * C / 4 - page.measure(u"Hs"_s).width() / 2, y + (p + 2.5) * B - page.measure(u"1"_s).height() / 2,
             shown >= 1 ? u' ' + QString::number(shown) : QString());
    }
    const double labelLeft = x + C / 4 - page.measure(u"上"_s).width() / 2;
    text(page, labelLeft, y + 4.5 * B, u"上"_s);
    text(page, labelLeft, y + 5.5 * B, u"午"_s);
    text(page, labelLeft, y + (M + 3.75) * B, u"下"_s);
    // With seven or more periods, the afternoon's second character is set half a band lower.
    text(page, labelLeft, y + (P < 7 ? M + 4.25 : M + 4.75) * B, u"午"_s);

    page.setFontSize(kBodySize - 2);
    text(page, x + w / 8, y + (P + 3.25) * B, style.remark);
}

void drawPage(PageSurface& page, const Swap& s, const Week& week, const Style& style)
{
    const QSizeF size = page.pageSize();
    const double W = size.width(), H = size.height();
    // The page is laid out on units of 1/25 of the width and 1/40 of the height. Each table takes
    // 45% of the width and 20% of the height.
    const double ux = W / 25, uy = H / 40;
    const double TW = W * 45 / 100, TH = H * 20 / 100;
    const double M = (W - 2 * TW) / 4;
    // The first notice starts at N, below the stub. For example, on a 210 × 297 page, TW = 94.5, M
    // = 5.25, TH = 59.4 and N = 35.64 + 47.52 = 83.16.
    const double N = (H - 4 * TH) * 3 / 5 + 0.8 * TH;
    const QString cls = s.className.trimmed();
    const QString when1 = dayAndPeriod(s.first, style.earlyReading);
    const QString when2 = dayAndPeriod(s.second, style.earlyReading);

    page.setColor(0);
    page.setFontSize(kTitleSize);
    text(page, W / 3 + ux, 3 * uy, u"换 课 存 根"_s);
    page.setFontSize(kTitleSize - 4);
    text(page, ux, 5 * uy, u"   现将  "_s + cls + u"  班的以下两节课进行调换："_s);
    text(page, 2 * ux, 6 * uy, s.text1);
    text(page, 2 * ux, 7 * uy, s.text2);
    text(page, 2 * ux, 8 * uy, u"执行时间为："_s + s.start + u"  至  "_s + s.end);
    page.setFontSize(kTitleSize);
    text(page, W / 3 + ux, 10 * uy, u"换 课 通 知"_s);

    // The rule over each notice is clipped to the page width.
    const double ruleEnd = std::min(M + 2.2 * TW, W);
    const auto ellipse = [&](double left, double top, const LessonSwap::Lesson& l) {
        // The ring is centred in the lesson's day column and period row of the table drawn at left
        // and top, with a radius of a tenth of the table height.
        ring(page, {left + (l.slot.day + 0.5) * TW / (week.days + 1), top + (l.slot.period + 2.3) * TH / (week.periods + 3.5)},
             TH / 10);
    };
    const auto notice = [&](double top, double tableTop, const QStringList& lines) {
        page.setLineWidth(1);
        page.drawLine({M, top}, {ruleEnd, top});
        page.setFontSize(kTitleSize - 4);
        for (int i = 0; i < lines.size(); ++i)
            text(page, ux + M, top + (i + 1) * uy, lines[i]);
        // Every notice shows the first teacher's week on the left and the second's on the right,
        // whichever teacher it addresses.
        drawGrid(page, {ux + M, tableTop, TW, TH}, s.firstWeek, week, style);
        ellipse(ux + M, tableTop, s.first);
        drawGrid(page, {M + TW + 1.5 * ux, tableTop, TW, TH}, s.secondWeek, week, style);
        ellipse(M + TW + 1.5 * ux, tableTop, s.second);
    };
    const QString period = u"请于 "_s + s.start + u" 至 "_s + s.end + u" 时段内执行。（参考下表）"_s;
    notice(N, N + 5 * uy, {s.first.teacher + u"老师："_s,
               u"   现将 "_s + cls + u" 班 "_s + when1 + u"节 您的  "_s + s.first.course + u" 课"_s,
               u"  与 "_s + cls + u" 班 "_s + when2 + u"节 "_s + s.second.course + u" 课进行调换。"_s, period});
    // The second notice addresses the second teacher and names the two slots in the reverse order.
    notice(N + 14 * uy, N + 18.5 * uy, {s.second.teacher + u"老师："_s,
                         u"    现将 "_s + cls + u" 班 "_s + when2 + u"节 您的  "_s + s.second.course + u" 课"_s,
                         u"    与 "_s + cls + u" 班 "_s + when1 + u"节  "_s + s.first.course + u" 课进行调换。"_s, period});
}

} // namespace SwapNotice
