#pragma once

#include <QString>
#include <memory>

class QLockFile;

// What a copy killed while it wrote a file leaves behind, and its removal at the next start.
// Every file the program writes for the clerk is made in a private work folder beside its place
// (SaveFile), and the folder is put on a list of unfinished files before it exists. The list
// lives in the program's folder of the user's application data, which a restart keeps. The next
// start removes, for each listed folder whose owner no longer runs, only what the program itself
// made there under its own names, so a clerk's file is never taken for a leftover.
namespace Leftovers {

// A fresh name for a work folder: ".lumo-unfinished-" and twelve random hexadecimal digits.
QString newWorkFolderName();
bool isWorkFolderName(const QString& name);
// The new file in a work folder. The names the program itself gives files there: the new file,
// its SQLite journals, and the workbook library's scratch files ("tmp." and ten letters or digits).
inline constexpr auto NewFileName = "new";
bool isWorkFileName(const QString& name);

// Keeps a work folder on the list while this object lives, and after it for as long as the
// folder is there: a folder the writer could not remove stays listed, and the next start's
// sweep() finds it once its owner no longer runs.
class Pending {
public:
    explicit Pending(const QString& workFolder);
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // The system's error number when the folder could not be listed (a full or read-only disk
    // under the list); 0 when it is on the list. An unlisted folder left by a killed copy is
    // found by no sweep, so a writer makes none.
    int error() const { return m_error; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_folder;
    QString m_note;
    int m_error = 0;
};

// The folder of that list.
QString listFolder();
// Removes the program's own files from a work folder and then the folder; a folder that holds
// anything else, or is a link, stays. True when the folder is gone.
bool removeWorkFolder(const QString& folder);
// Removes the work folders killed copies left. A listed folder on a disk that is not there now
// (a USB drive taken out) stays listed for a later start.
void sweep();

} // namespace Leftovers
