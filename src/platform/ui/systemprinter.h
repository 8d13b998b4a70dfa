#pragma once

#include "platform/pagesurface.h"

#include <functional>

class Dialogs;

// The system's default printer. Where none is configured the run goes to a PDF file the user
// names, so a machine without a printer (and every test run) still gets its pages. That file
// dialog starts in `folder()` (the data folder), not wherever the program was started.
class SystemPrinter : public Printer {
public:
    SystemPrinter(Dialogs& dialogs, std::function<QString()> folder) : m_dialogs(dialogs), m_folder(std::move(folder)) {}

    std::optional<bool> colorCapable() const override;
    QStringList fontNames() const override;
    Result<std::unique_ptr<PrintOutput>> open(const QString& jobName) override;

    // The file the PDF dialog proposes for a job.
    static QString proposedPdf(const QString& folder, const QString& jobName);

private:
    Dialogs& m_dialogs;
    std::function<QString()> m_folder;
};
