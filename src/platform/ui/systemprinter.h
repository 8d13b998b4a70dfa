#pragma once

#include "platform/pagesurface.h"

class Dialogs;

// The system's default printer. Where none is configured the run goes to a PDF file the user
// names, so a machine without a printer (and every test run) still gets its pages.
class SystemPrinter : public Printer {
public:
    explicit SystemPrinter(Dialogs& dialogs) : m_dialogs(dialogs) {}

    std::optional<bool> colorCapable() const override;
    QStringList fontNames() const override;
    Result<std::unique_ptr<PrintOutput>> open(const QString& jobName) override;

private:
    Dialogs& m_dialogs;
};
