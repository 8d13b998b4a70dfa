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
namespace BackupReader {

Result<BackupPlan> read(const QStringList& lines);

} // namespace BackupReader
