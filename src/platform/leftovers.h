#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Files the program writes beside their final place and then renames over it (an export's
// workbook, the fresh file of a full clear). A copy killed in between leaves them behind; the next
// start removes them, and only files the program itself named that way.
namespace Leftovers {

// The mark in the name of every temporary file an export writes beside its target.
inline constexpr auto ExportMark = ".lumo-";

// Keeps `path` on a list of unfinished files while this object lives: the file itself stays the
// caller's to rename or remove. A list entry whose owner no longer runs is what sweep() finds.
class Pending {
public:
    explicit Pending(const QString& path);
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_note;
};

// The folder of that list, in the system's temporary folder.
QString listFolder();
// The files of the data folder a full clear writes before its swap (the fresh file and its
// journals).
QStringList clearFiles(const QString& databasePath);
// Removes what a killed copy left: the listed files of owners no longer running (when still
// named as the program names them) and, with the data folder's lock held, a clear's fresh files.
void sweep(const QString& databasePath);

} // namespace Leftovers
