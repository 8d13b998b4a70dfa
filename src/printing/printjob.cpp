#include "printing/printjob.h"

std::unique_ptr<PrintOutput> openOutput(Printer& printer, const QString& jobName, const PrintTell& tell)
{
    Result<std::unique_ptr<PrintOutput>> output = printer.open(jobName);
    if (output)
        return std::move(output.value());
    if (!output.error().isEmpty())
        tell(output.error());
    return nullptr;
}

void finishRun(PrintOutput& output, Status printed, const QString& done, const PrintTell& tell)
{
    if (printed)
        printed = output.finish();
    tell(printed ? done : printed.error());
}

void printDocument(Printer& printer, const QString& jobName, PageOrientation orientation,
                   const std::function<void(PageSurface& page)>& draw, const QString& done, const PrintTell& tell)
{
    const std::unique_ptr<PrintOutput> output = openOutput(printer, jobName, tell);
    if (!output)
        return;
    const Result<PageSurface*> surface = output->beginDocument(orientation);
    if (!surface) {
        tell(surface.error());
        return;
    }
    draw(*surface.value());
    finishRun(*output, output->endDocument(), done, tell);
}

void drawTextBlocks(PageSurface& page, const QVector<QStringList>& blocks, const TextPageStyle& style)
{
    page.setFontName(style.fontName);
    page.setFontSize(style.fontSize);
    page.setColor(0);
    const double lineHeight = page.measure(QStringLiteral("语")).height() * style.lineSpacing;
    const double top = style.margin;
    const double bottom = page.pageSize().height() - style.margin;
    double y = top;
    for (const QStringList& lines : blocks) {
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
