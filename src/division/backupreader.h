#pragma once

#include "division/backupplan.h"
#include "platform/result.h"

#include <QStringList>

// Reads the plan back from the lines of a one-key backup file, by the file's reading rules: the
// lines are joined up to the line holding "[结束]" (or a blank line), and each block is the text
// between its tag and the tag's next occurrence. Everything is checked before the plan is
// returned; a refusal names the line at fault, so a broken file is never half used: every name
// (in its ordinary form, NameRules::ordinary),
// class and teacher week by the doors' own rules, each record holding the file's whole week, each
// lesson naming the teacher the division gives the class, bell times by the bell grid's rule
// (BellTimeModel::ruleBroken), conditions by the conditions text file's (ConditionTextFile), and
// the file read in one encoding (TextFile::readLinesOfOneEncoding).
//
// What the program itself stores reads back as it was, though no grid would take it in so: a
// period without bell times (written empty, or "00" by older backups), a week not set yet (all
// zeros), a grade of one character (an older build stored such; it is named for renaming), a
// lesson without a teacher (named as the boards name it). A teacher booked into two classes at one
// slot keeps the first lesson; the second is left out and named, and nothing else is refused for it.
// A phone that is no phone (an older plan stored "0571-8888" or a name there) is left out and named
// rather than refusing the whole file. A teacher, course or class label the rules of its kind
// refuse now (an older build took 王-霞) comes back mended, alike wherever the file names it (the
// teacher list, the division, the lessons of both timetables, the conditions), each change named.
namespace BackupReader {

struct Reading {
    BackupPlan plan;
    // Each lesson left out because its teacher was booked at that slot already, in the boards'
    // words ("张三 在周一第1节已有“高一1.语文”，不能再排 高一2 的语文课。").
    QStringList leftOut;
    // Each class's course placed without a teacher, with its slots.
    QStringList withoutTeacher;
    // Each grade of one character, with the rule it breaks.
    QStringList shortGrades;
    // Each name the rules of its kind refuse now, mended into one its kind takes (BackupNames),
    // with what was done to it: the clerk is asked before the write and told after it.
    QStringList renamed;
    // Each teacher's phone that is no phone (older plans took any text there): the teacher comes
    // back without it, and the clerk is told what it held.
    QStringList phonesLeftOut;
};

// Whose words a refusal is in: the restore names the file's line; the backup, reading its own
// lines back before it calls the file restorable, names what in the plan is at fault.
enum class Wording { FileLine, Plan };

Result<Reading> read(const QStringList& lines, Wording wording = Wording::FileLine);

} // namespace BackupReader
