#pragma once

#include "platform/result.h"

#include <QString>
#include <functional>

// SQLite's file layer with faults on demand: installed as the default layer for every
// connection opened afterwards, it passes each call to the system's layer except the one fault
// armed, on the files whose name ends as told.
namespace FaultVfs {

enum class Fault {
    None,
    WriteFails,   // a write returns an I/O error, once
    DiskFull,     // every write from the armed one on finds the disk full
    SyncFails,    // every sync from the armed one on returns an I/O error
    OpenFails,    // opening the file returns an I/O error, once
    ShmFull,      // the shared memory beside the file cannot be sized for want of space, once
    ReadFails,    // a read fails as the system's layer fails it when the disk says EIO, once:
                  // SQLite is told the file system is damaged (it reports "malformed"), and the
                  // file's last error number, which SQLite keeps and answers, is EIO
    WriteOpenRefused,   // opening the file for reading and writing is refused, as a share or an
                        // access list refuses it: the file opens for reading only, and so does
                        // every open for writing from the armed one on; the error number left for
                        // SQLite to ask for is `systemError` (a refusal: EACCES by default)
    Killed,       // the process is killed (SIGKILL) at the armed write, as a power cut or a
                  // task manager ends it
    ShmOpenRefused,   // the shared memory beside the file cannot be opened, as the system's layer
                      // fails it when the system refuses both its opens (`systemError`, EACCES by
                      // default, left for SQLite to ask for), once
};

// Registers the layer as the default (once per process).
void install();
// Arms `fault` on files whose name ends with `fileEnd`, after `skip` calls that pass. A failed
// sync leaves `systemError` as the system's error number (errno), when one is given.
void arm(Fault fault, const QString& fileEnd, int skip = 0, int systemError = 0);
void disarm();
// Whether the armed fault has struck since it was armed.
bool struck();

// Runs `write` with the journal's next write failing and checks what a clerk is told: the disk's
// fault first, then `sentence` (what was not saved), the database's own words in the detail.
// Returns false (with the failures reported) when any of that is not so.
bool refusedByAFailingDisk(const std::function<Status()>& write, const QString& sentence);

} // namespace FaultVfs
