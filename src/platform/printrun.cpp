/*
 * Runs a print job in order: openOutput gets an output or tells why not, printDocument begins one
 * document and lets the caller draw it, and finishRun finishes the output and tells the done text
 * or the first failure.
 */
#include "platform/printrun.h"

std::unique_ptr<PrintOutput> openOutput(Printer& printer, const QString& jobName, const PrintTell& tell)
{
    Result<std::unique_ptr<PrintOutput>> output = printer.open(jobName);
    if (output)
        return std::move(output.value());
    // A failure with an empty message is not told; the caller gets nullptr either way.
    if (!output.error().isEmpty())
        tell(output.error());
    return nullptr;
}

void finishRun(PrintOutput& output, Status printed, const QString& done, const PrintTell& tell)
{
    // The output is finished only when the documents went out, so the first failure is the one
    // told.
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
    // A failed endDocument still reaches finishRun, which then tells its error instead of
    // finishing.
    finishRun(*output, output->endDocument(), done, tell);
}
