#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Leftovers {
class Pending;
}

// A file the clerk keeps, written beside its place and put there only whole: the target is the
// old file or the whole new one, never a part of either. The new file is made in a private work
// folder beside the target (listed as unfinished before it exists, see Leftovers), every write's
// result is checked, the file is read back as what was meant and synced, and only then renamed
// over the target. The one way the program puts a file in place; FileFaults is its test seam.
class SaveFile {
public:
    // `what` names the file in a failure ("文件", "工作簿文件", …); left empty, a failure carries
    // only the system's text, for a caller that words the sentence itself.
    SaveFile(const QString& target, const QString& what);
    // Whatever was not put in place is removed, the work folder with it.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Makes the work folder beside the target.
    Status begin();
    // The new file, for a library that writes a file by its name (the workbook library, SQLite),
    // and the work folder, for its scratch files.
    QString newPath() const;
    QString workFolder() const;
    // Writes the new file whole: every byte, or the cause.
    Status write(const QByteArray& bytes);
    // Reads the new file back and syncs it; it stays beside the target. `check` gives an empty
    // text when the file at the path it is given holds what was meant, else the library's or the
    // system's text of what is wrong; without one, a file made by write() must read back as the
    // bytes written.
    using Check = std::function<QString(const QString& path)>;
    Status settle(const Check& check = {});
    // Renames the settled file over the target.
    Status putInPlace();

    // Has a write past the system's limit on a file's size fail with its error (EFBIG), which the
    // writers name, instead of ending the program unsaid (the system's default). Once, at start.
    static void keepRunningPastSizeLimit();

    // begin, write, settle and putInPlace in one.
    static Status writeWhole(const QString& target, const QByteArray& bytes, const QString& what);

    // A failure of this file: the sentence names it and says what became of the old one, and
    // the system's or library's text follows as the cause.
    Status failure(const QString& driverText) const;
    Status systemFailure(int errorNumber) const;

private:
    // The work folder could not be put on the list of unfinished files: nothing is written.
    Status unlistedFailure(int errorNumber) const;

    QString m_target;
    QString m_what;
    bool m_hadTarget = false;
    QString m_folder;
    QByteArray m_written;
    bool m_wroteItself = false;
    bool m_settled = false;
    std::unique_ptr<Leftovers::Pending> m_pending;
};
