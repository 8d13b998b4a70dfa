#pragma once

#include <functional>

// The test seam of the program's own file writing. SaveFile and DataFolderLock ask it before each
// call to the system that can fail, so a test makes any one call fail as a disk, a full disk or a
// read-only folder would. Unset, as in the program, every call goes through.
namespace FileFaults {

enum class Point {
    Create,    // the private folder beside the target, or the new file in it, made
    Write,     // one write of the new file's bytes
    Built,     // the new file complete, before it is read back (a test may change it here)
    Sync,      // the new file's bytes asked onto the disk
    Rename,    // the new file renamed over the target
    Renamed,   // the target replaced, the private folder not yet removed
    Remove,    // a lock file that was left behind removed; the note of a kept copy's action, told
};

enum class Fault {
    None,
    Fails,      // an I/O error
    DiskFull,   // no room left on the disk
    ReadOnly,   // the folder cannot be written
    Refused,    // the system refuses (no leave: a share or an access list saying no)
    Short,      // a write takes half its bytes and says so
    Lost,       // a write says it took every byte and keeps none
};

using Hook = std::function<Fault(Point)>;
void setHook(Hook hook);
// What the armed hook does at this call; None when no hook is set.
Fault at(Point point);
// The system's error number for a fault that fails its call (0 for None, Short and Lost).
int errorOf(Fault fault);

} // namespace FileFaults
