#pragma once

#include "platform/pagesurface.h"
#include "platform/result.h"

#include <QString>
#include <functional>
#include <memory>

// A print run as every print button runs it: open the output, draw the documents, finish, and
// tell the clerk either the done text or why not.

using PrintTell = std::function<void(const QString& message)>;

// The output of a print run; nullptr once the reason is told (nothing is told when the user
// cancelled the choice of an output).
std::unique_ptr<PrintOutput> openOutput(Printer& printer, const QString& jobName, const PrintTell& tell);
// Finishes a run whose documents went out as `printed` says, and tells `done` or the failure.
void finishRun(PrintOutput& output, Status printed, const QString& done, const PrintTell& tell);
// One run of one document: opens the output, begins the document, lets `draw` fill its pages,
// finishes, and tells `done` or why not.
void printDocument(Printer& printer, const QString& jobName, PageOrientation orientation,
                   const std::function<void(PageSurface& page)>& draw, const QString& done, const PrintTell& tell);
