/*
 * Lays text blocks down portrait pages and hands the drawing to the platform's print run.
 * drawTextBlocks keeps one running y, which goes back to the top margin on every new page.
 */
#include "printing/printjob.h"

void drawTextBlocks(PageSurface& page, const QVector<QStringList>& blocks, const TextPageStyle& style)
{
    page.setFontName(style.fontName);
    page.setFontSize(style.fontSize);
    page.setColor(0);
    // One line's pitch is the measured height of one sample character times lineSpacing. For
    // example, a 6 mm glyph at spacing 1.5 gives 9 mm.
    const double lineHeight = page.measure(QStringLiteral("语")).height() * style.lineSpacing;
    const double top = style.margin;
    const double bottom = page.pageSize().height() - style.margin;
    double y = top;
    for (const QStringList& lines : blocks) {
        // The y > top test lets a block taller than a whole page start where it stands instead of
        // leaving an empty page. The inner test then breaks it line by line.
        if (y > top && y + lines.size() * lineHeight > bottom) {
            page.newPage();
            y = top;
        }
        for (const QString& line : lines) {
            if (y + lineHeight > bottom) {
                page.newPage();
                y = top;
            }
            page.drawText({style.margin, y}, line);
            y += lineHeight;
        }
        y += lineHeight;
    }
}

void printTextBlocks(Printer& printer, const QString& jobName, const QVector<QStringList>& blocks,
                     const TextPageStyle& style, const QString& done, const PrintTell& tell)
{
    printDocument(
        printer, jobName, PageOrientation::Portrait, [&](PageSurface& page) { drawTextBlocks(page, blocks, style); },
        done, tell);
}
