/*
 * Draws a RuledTable over as many pages as its rows need. columnWidths fixes the widths once,
 * PageRules draws one page's rows and rules, and drawRuledTable decides the page breaks. Each page
 * goes through begin, the header row, the body rows, then close. close draws the outer frame and
 * the column rules last, so they reach down to whichever row ended the page. The returned count
 * starts at one, since the first page is always drawn.
 */
#include "printing/ruledtablepage.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kThin = 1;
constexpr int kThick = 3;

QVector<double> columnWidths(const RuledTable& table, double available)
{
    const int columns = int(table.headers.size());
    // Even shares are the fallback, and a widths list shorter than the headers is ignored
    // entirely. For example, 180 mm over 4 columns gives 45 each.
    QVector<double> widths(columns, columns > 0 ? available / columns : 0);
    if (table.widths.size() >= columns && columns > 0) {
        widths = table.widths.mid(0, columns);
        const double total = std::accumulate(widths.cbegin(), widths.cend(), 0.0);
        // Only a total wider than the space is scaled; narrower columns keep their widths and
        // leave room at the right. Widths 100 and 100 on 180 mm scale by 0.9 to 90 and 90.
        if (total > available)
            for (double& w : widths)
                w *= available / total;
    }
    return widths;
}

// One page's part of the table: the rows it holds, framed, with the header above them.
class PageRules {
public:
    PageRules(PageSurface& page, const QVector<double>& widths, double left, double rowHeight, double padding)
        : m_page(page), m_widths(widths), m_left(left), m_rowHeight(rowHeight), m_padding(padding)
    {
        // The right edge is where the horizontal rules end, at the sum of the widths.
        m_right = left + std::accumulate(widths.cbegin(), widths.cend(), 0.0);
    }

    void begin(double top)
    {
        m_top = top;
        m_y = top;
        m_rows = 0;
    }
    double bottomOfRows() const { return m_y; }

    // Each rule between two rows is drawn once: the header's thick one under it, a thin one above
    // every later row but the first.
    void row(const QStringList& cells)
    {
        // m_rows counts the header, so rows 0 and 1 get no thin rule. The page's top edge and the
        // thick header rule already lie there.
        if (m_rows > 1) {
            m_page.setLineWidth(kThin);
            m_page.drawLine({m_left, m_y}, {m_right, m_y});
        }
        double x = m_left;
        // The text top centres one line of the sample character in the row's height.
        const double textTop = m_y + (m_rowHeight - m_page.measure(QStringLiteral("语")).height()) / 2;
        for (int c = 0; c < m_widths.size(); ++c) {
            const QString text = cells.value(c);
            if (!text.isEmpty())
                m_page.drawText({x + m_padding, textTop}, text, QRectF(x, m_y, m_widths[c], m_rowHeight));
            x += m_widths[c];
        }
        m_y += m_rowHeight;
        // startPage always draws the header first, so the thick rule lands under the header on
        // every page.
        if (m_rows++ == 0) {
            m_page.setLineWidth(kThick);
            m_page.drawLine({m_left, m_y}, {m_right, m_y});
        }
    }
    int rows() const { return m_rows; }

    // The frame round the page's rows and the column rules between them.
    void close()
    {
        m_page.setLineWidth(kThick);
        m_page.drawLine({m_left, m_top}, {m_right, m_top});
        m_page.drawLine({m_left, m_y}, {m_right, m_y});
        double x = m_left;
        // c runs one past the last column so that the right edge is drawn, thick like the left
        // one.
        for (int c = 0; c <= m_widths.size(); ++c) {
            m_page.setLineWidth(c == 0 || c == m_widths.size() ? kThick : kThin);
            m_page.drawLine({x, m_top}, {x, m_y});
            if (c < m_widths.size())
                x += m_widths[c];
        }
    }

private:
    PageSurface& m_page;
    QVector<double> m_widths;
    double m_left;
    double m_right = 0;
    double m_rowHeight;
    double m_padding;
    double m_top = 0;
    double m_y = 0;
    int m_rows = 0;   // drawn on this page, the header included
};

} // namespace

int drawRuledTable(PageSurface& page, const RuledTable& table, const RuledTableStyle& style)
{
    const QSizeF size = page.pageSize();
    const QVector<double> widths = columnWidths(table, size.width() - 2 * style.margin);
    page.setFontName(style.fontName);
    page.setColor(0);

    page.setFontSize(style.titleSize);
    // The title band is 1.5 times the title's height, measured at the title size. With no title it
    // is zero, and rows start at the margin.
    const double titleHeight = table.title.isEmpty() ? 0 : page.measure(table.title).height() * 1.5;
    page.setFontSize(style.fontSize);
    const double rowHeight = page.measure(QStringLiteral("语")).height() * style.rowSpacing;
    const double bottom = size.height() - style.margin;
    PageRules rules(page, widths, style.margin, rowHeight, style.padding);

    int pages = 1;
    const auto startPage = [&] {
        if (!table.title.isEmpty()) {
            page.setFontSize(style.titleSize);
            page.drawText({(size.width() - page.measure(table.title).width()) / 2, style.margin}, table.title);
            page.setFontSize(style.fontSize);
        }
        rules.begin(style.margin + titleHeight);
        rules.row(table.headers);
    };
    startPage();
    for (const QStringList& row : table.rows) {
        // A fresh page always takes at least one row, however small the page.
        if (rules.bottomOfRows() + rowHeight > bottom && rules.rows() > 1) {
            rules.close();
            page.newPage();
            ++pages;
            startPage();
        }
        rules.row(row);
    }
    // The last page is closed here as well, so a table with no rows still prints one framed header
    // row.
    rules.close();
    return pages;
}
