#pragma once

#include "platform/result.h"

#include <QDate>
#include <QString>

class ChangeNotifier;
class Consolidation;
class Database;
class Dialogs;
struct SharedState;

// The questions and file dialogs around checking, clearing, backing up and restoring the whole
// plan, asked before (or, for the restore's teacher timetables, during) the one call into
// Consolidation, PlanClear, PlanWipe, PlanBackup or PlanRestore. Each returns the message to
// show: empty when the user stopped at a question, a failure carrying the error message.
namespace PlanQuestions {

// 核计保存: asked first unless the grid is locked (the save refuses that itself).
Result<QString> checkAndSave(Consolidation& consolidation, Dialogs& dialogs, bool locked);
// How the save ended (nothing when the clerk stopped at the question), over one list of what it
// noted on its way: new grades and teachers, then its progress.
void showSaveOutcome(const Consolidation& consolidation, const Result<QString>& outcome, Dialogs& dialogs);

// 清空内容 of the division editor; a locked grid is refused before anything is asked.
Result<QString> clearContents(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier,
                              bool locked);
// 完全清空 of the division editor: asked twice.
Result<QString> clearAll(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier);
// 一键清空 of the main menu: asked twice, then which of the two ways.
Result<QString> wipe(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier);
// 一键备份: the file, then the confirmation naming it. A plan the restore would bring back
// otherwise than it is (a lesson a clash leaves out, a grade to rename) is shown in one list
// window over what to mend, and the message returned is empty.
Result<QString> backup(const Database& db, Dialogs& dialogs, const QDate& today, const QString& folder = {});
// 一键恢复: refused while the plan holds data; then the question, the file, the names it will
// mend (one list window, asked Yes or No, where the file holds any), and once the rest is written
// whether the teacher timetables follow. A finished restore shows its closing advice
// and what it brought back in one list window itself and returns an empty message.
Result<QString> restore(Database& db, const SharedState& state, Dialogs& dialogs, ChangeNotifier* notifier);

} // namespace PlanQuestions
