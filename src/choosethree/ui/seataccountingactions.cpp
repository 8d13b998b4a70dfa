/*
 * Handles the division page's seat buttons for the choose-three window. account reloads the
 * division grid, reads the stored rows and lets SeatAccounting compute a result. It stores the
 * result's edit only when nothing was refused or stopped, then fills the balance boxes. The
 * reinforcement button either builds a new row from the balance boxes' texts or deletes the single
 * highlighted row, then recomputes the balance from storage. Faulty or added rows are made current
 * without changing the highlighted selection.
 */
#include "choosethree/ui/seataccountingactions.h"

#include "choicetables/choicedivisionstorage.h"
#include "choosethree/ui/choosethreewindow.h"
#include "core/rowtablemodel.h"
#include "platform/database.h"
#include "platform/dialogs.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QString kAddOrDelete =
    u"增加还是删除？回答“是”则增加。回答“否”则删除。（若不能删除，须在备注栏内写入加强二字后可删，但不得用于已分好班的班级行）"_s;
const QString kPickOne = u"请先点选要删除的加强班。"_s;
const QString kNotReinforcement = u"慎重！所点非加强班，确定要删去吗？"_s;

} // namespace

SeatAccountingActions::SeatAccountingActions(ChooseThreeWindow& window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
}

// result is filled even when false is returned; the callers read it only after true.
bool SeatAccountingActions::account(SeatAccounting::Mode mode, SeatAccounting::Accounting& result)
{
    const AppContext& ctx = m_window.context();
    const ChoiceDivisionStorage storage(ctx.db, &ctx.notifier, this);
    // The grid is read again too, so a faulty row can be made current where the clerk sees it.
    if (const Status read = m_window.division().reload(); !read) {
        ctx.dialogs.message(read.error());
        return false;
    }
    const Result<QVector<ChoiceDivisionRow>> rows = storage.rows();
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return false;
    }
    const ChooseThreeSession& session = m_window.session();
    result = SeatAccounting::account(*rows, session.classCapacity, session.subjects(), mode);
    if (!result.refusal.isEmpty()) {
        // faultyRow is an index into the stored rows, so its id is used to find the matching grid
        // row.
        if (result.faultyRow >= 0)
            makeCurrent(rows->at(result.faultyRow).id);
        ctx.dialogs.message(result.refusal);
        return false;
    }
    // A stopped run returns without a message and without storing anything.
    if (result.stopped)
        return false;
    if (const Status s = storage.apply(result.edit); !s) {
        ctx.dialogs.message(s.error());
        return false;
    }
    showBalance(result.balance);
    return true;
}

void SeatAccountingActions::showBalance(const QVector<std::optional<int>>& balance)
{
    // Boxes beyond the end of balance get the empty optional that value() returns.
    const QVector<QLineEdit*>& boxes = m_window.controls().balanceBoxes;
    for (int k = 0; k < boxes.size(); ++k)
        boxes[k]->setText(SeatAccounting::boxText(balance.value(k)));
}

void SeatAccountingActions::surplusAndShortage()
{
    SeatAccounting::Accounting result;
    // The accounting result is not used further; account has already shown the balance.
    account(SeatAccounting::Mode::SurplusAndShortage, result);
}

void SeatAccountingActions::seatCounts()
{
    SeatAccounting::Accounting result;
    if (!account(SeatAccounting::Mode::SeatCounts, result))
        return;
    ChooseThreeSession& session = m_window.session();
    const ChooseThreeControls& c = m_window.controls();
    c.tableTotalBox->setText(SeatAccounting::boxText(result.headCount));
    // The counts are derived from the session's statistics and kept in the session, replacing any
    // earlier counts.
    session.subjectChoiceCounts = SeatAccounting::choiceCounts(session.statistics, session.subjects());
    for (int k = 0; k < c.choiceCountBoxes.size(); ++k)
        c.choiceCountBoxes[k]->setText(QString::number(session.subjectChoiceCounts.value(k)));
    // The total is the plain sum of the counts; for example, 3, 5 and 2 give 10.
    const int choices = std::accumulate(session.subjectChoiceCounts.begin(), session.subjectChoiceCounts.end(), 0);
    c.choiceTotalBox->setText(SeatAccounting::boxText(choices));
}

void SeatAccountingActions::reinforcement()
{
    // "是" adds a reinforcement class and "否" deletes; no third answer is offered.
    if (m_window.context().dialogs.askYesNo(kAddOrDelete))
        addReinforcement();
    else
        removeRow();
}

void SeatAccountingActions::addReinforcement()
{
    const AppContext& ctx = m_window.context();
    QStringList boxes;
    // The box texts are passed in box order, unparsed; reinforcementClass reads them and may
    // refuse them.
    for (const QLineEdit* box : m_window.controls().balanceBoxes)
        boxes << box->text();
    const ChoiceDivisionStorage storage(ctx.db, &ctx.notifier, this);
    const Result<QVector<ChoiceDivisionRow>> rows = storage.rows();
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return;
    }
    const Result<ChoiceDivisionRow> added = SeatAccounting::reinforcementClass(boxes, m_window.session().subjects(), *rows);
    if (!added) {
        ctx.dialogs.message(added.error());
        return;
    }
    ChoiceDivisionEdit edit;
    edit.inserts << *added;
    if (const Status s = storage.apply(edit); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    // The boxes take in the seats it supplies, so a second 增加 finds the shortage met.
    showStoredBalance(storage);
    // Stored at once; its 班号 is new, so it finds the row in the grid.
    RowTableModel& grid = m_window.division();
    // Every row whose 班号 matches is made current in turn, so with several matches the last one
    // would end up current.
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.text(r, u"班号"_s) == added->numberText)
            makeCurrent(grid.rowId(r));
}

void SeatAccountingActions::removeRow()
{
    const AppContext& ctx = m_window.context();
    const QList<int> highlighted = m_window.selectedDivisionRows();
    // Anything but exactly one highlighted row is refused before storage is read.
    if (highlighted.size() != 1) {
        ctx.dialogs.message(kPickOne);
        return;
    }
    const qint64 id = m_window.division().rowId(highlighted.first());
    const ChoiceDivisionStorage storage(ctx.db, &ctx.notifier, this);
    const Result<QVector<ChoiceDivisionRow>> rows = storage.rows();
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return;
    }
    const auto at = std::find_if(rows->begin(), rows->end(), [&](const ChoiceDivisionRow& r) { return r.id == id; });
    // The grid's row is no longer in storage, so the grid is reloaded and the clerk is asked to
    // pick again.
    if (at == rows->end()) {
        ctx.dialogs.messageIfFailed(m_window.division().reload());
        ctx.dialogs.message(kPickOne);
        return;
    }
    // The removal gets the row's index in the stored rows, not in the grid.
    const SeatAccounting::Removal removal = SeatAccounting::removal(*rows, int(at - rows->begin()));
    if (!removal.warning.isEmpty())
        ctx.dialogs.message(removal.warning);
    // The warning is shown first. Only when the removal asks is the clerk's "否" able to cancel,
    // and then nothing is stored.
    if (removal.ask && !ctx.dialogs.askYesNo(kNotReinforcement))
        return;
    if (const Status s = storage.apply(removal.edit); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    // The seats the row supplied or lacked leave the balance with it.
    showStoredBalance(storage);
}

void SeatAccountingActions::showStoredBalance(const ChoiceDivisionStorage& storage)
{
    // Storage is read again after the apply, so the boxes show the stored state rather than the
    // one computed before the change.
    const Result<QVector<ChoiceDivisionRow>> rows = storage.rows();
    if (!rows) {
        m_window.context().dialogs.message(rows.error());
        return;
    }
    showBalance(SeatAccounting::balance(*rows, m_window.session().subjects()));
}

void SeatAccountingActions::makeCurrent(qint64 id)
{
    // An id not found in the grid is ignored.
    const int row = m_window.division().rowOfId(id);
    // Current, not highlighted: the highlighted rows are what the clerk picked for a delete.
    if (row >= 0)
        m_window.controls().divisionGrid->selectionModel()->setCurrentIndex(m_window.division().index(row, 0),
                                                                            QItemSelectionModel::NoUpdate);
}
