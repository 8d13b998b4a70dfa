#pragma once

#include <QString>

// "Show in Notepad" and "leave the workbook open": hands a written file to the desktop's viewer.
// Tests use a recording implementation, so nothing is opened during a test run.
class FileOpener {
public:
    // Where the file shown comes from: written by the program just now, or a file of the
    // clerk's the program only read (an imported workbook).
    enum class Origin { Saved, Read };

    virtual ~FileOpener() = default;
    // When nothing on the machine can show the file, the clerk is told so, and where a saved
    // file was saved, so a caller never has to say it.
    virtual void open(const QString& path, Origin origin = Origin::Saved) = 0;
    // What the clerk reads when the desktop could not open the file at `path`.
    static QString notOpenedMessage(const QString& path, Origin origin = Origin::Saved);
    // What the clerk reads after a text was saved at `path` and copied to the clipboard: whether
    // a viewer showed it is not known here, so the text says only what did happen.
    static QString savedTextMessage(const QString& path);
};
