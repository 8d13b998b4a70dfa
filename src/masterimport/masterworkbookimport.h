#pragma once

#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "masterimport/masterreplay.h"
#include "platform/result.h"
#include "platform/workbook.h"

class ChangeNotifier;
class Database;
struct SharedState;

// The import of a whole plan from a master timetable workbook, in our own layout or the
// two-row layout: the sheet chosen by its number, read by the layout's reader into a
// MasterPlan, checked whole, then written and every lesson replayed onto the class-mode board,
// all in one transaction, and the new plan announced once. Every stop, and a crash anywhere
// before that commit, changes nothing, the shared state included.
class MasterWorkbookImport {
public:
    enum class Layout { Own, TwoRow };

    MasterWorkbookImport(Database& db, const SharedState& state, ChangeNotifier* notifier)
        : m_db(db), m_state(state), m_notifier(notifier) {}

    // The refusal while the division table holds rows (before the clerk picks a file); empty
    // when the import may start. A failed read refuses too.
    QString refusal(Layout layout) const;

    // The import of the chosen file. The value is the closing summary; a failure carries the
    // message to show, empty when the clerk ended the import by a No.
    Result<QString> run(const QString& path, Layout layout, ImportQuestions& questions);
    // The same on a workbook already read.
    Result<QString> run(const WorkbookData& workbook, Layout layout, ImportQuestions& questions);

    // The steps after a reader: check, write, replay. Open to every reader of a whole plan.
    Result<QString> importPlan(const MasterPlan& plan, const QString& refusal, ImportQuestions& questions);

private:
    Result<MasterReplay::Outcome> writeAndReplay(const MasterPlan& plan, const QString& refusal, ImportQuestions& questions);
    // The sheet the clerk names by its number, confirmed; nullopt when the import ends here.
    Result<const SheetData*> chooseSheet(const WorkbookData& workbook, ImportQuestions& questions) const;

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
};
