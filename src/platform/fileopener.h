#pragma once

#include <QString>

// "Show in Notepad" and "leave the workbook open": hands a written file to the desktop's viewer.
// Tests use a recording implementation, so nothing is opened during a test run.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void open(const QString& path) = 0;
};
