/*
 * Wires the division page's seven building buttons to the actions below, and each action runs the
 * same cycle: read the stored rows, hand them with the session's capacity and merge allowance to
 * DivisionBuilding, and write the returned edit through ChoiceDivisionStorage. A failed read, a
 * refused edit or a failed write is shown to the clerk as a message and ends the action, leaving
 * the session unchanged. The session's mergeGapAllowance is shared across presses: "取整班" resets
 * it, the pair merge raises it by one on each success, and the one-key run replaces it with the
 * value it ends at.
 */
#include "choosethree/ui/divisionbuildingactions.h"

#include "choosethree/divisionbuilding.h"
#include "choosethree/seataccounting.h"
#include "choosethree/ui/choosethreewindow.h"
#include "core/rowtablemodel.h"
#include "platform/database.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

DivisionBuildingActions::DivisionBuildingActions(ChooseThreeWindow& window)
    : QObject(&window)
    , m_window(window)
{
    const ChooseThreeControls& c = window.controls();
    // Each button is paired with its handler so that one loop can enable and connect all seven; a
    // pointer to member works as the slot because the receiver is this.
    const std::pair<QPushButton*, void (DivisionBuildingActions::*)()> buttons[] = {
        {c.initialise, &DivisionBuildingActions::initialise},   {c.wholeClasses, &DivisionBuildingActions::cutWholeClasses},
        {c.mergeRows, &DivisionBuildingActions::mergeSelected}, {c.undoMerge, &DivisionBuildingActions::undoSelected},
        {c.pairMerge, &DivisionBuildingActions::mergePairs},    {c.tripleMerge, &DivisionBuildingActions::mergeTriples},
        {c.oneKeyMerge, &DivisionBuildingActions::oneKeyMerge},
    };
    for (const auto& [b, action] : buttons) {
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, action);
    }
}

std::optional<QVector<ChoiceDivisionRow>> DivisionBuildingActions::readRows()
{
    // This is a plain read without the notifier, because nothing changes here.
    Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(m_window.context().db).rows();
    if (!rows) {
        m_window.context().dialogs.message(rows.error());
        return std::nullopt;
    }
    return std::move(rows.value());
}

QList<int> DivisionBuildingActions::selected(const QVector<ChoiceDivisionRow>& rows) const
{
    QList<int> out;
    // Each highlighted grid row is matched to the stored row with the same id. A grid row whose id
    // is no longer stored is skipped, and the clerk's order is kept.
    for (const int gridRow : m_window.selectedDivisionRows()) {
        const qint64 id = m_window.division().rowId(gridRow);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) {
                out << i;
                break;
            }
    }
    return out;
}

bool DivisionBuildingActions::write(const Result<ChoiceDivisionEdit>& edit)
{
    const AppContext& ctx = m_window.context();
    if (!edit) {
        ctx.dialogs.message(edit.error());
        return false;
    }
    // Passing the notifier makes the storage announce the applied edit; the grid refreshes from
    // that notice, not from here.
    if (const Status s = ChoiceDivisionStorage(ctx.db, &ctx.notifier, this).apply(*edit); !s) {
        ctx.dialogs.message(s.error());
        return false;
    }
    return true;
}

void DivisionBuildingActions::showCounts(const QVector<int>& subjectCounts, int tableTotal, int choiceTotal)
{
    const ChooseThreeControls& c = m_window.controls();
    for (int k = 0; k < c.choiceCountBoxes.size(); ++k) {
        // QVector::value gives 0 for a subject past the end of subjectCounts, so every box gets a
        // number. The balance boxes are emptied because their figures no longer match the new
        // counts.
        c.choiceCountBoxes[k]->setText(QString::number(subjectCounts.value(k)));
        c.balanceBoxes[k]->clear();
    }
    c.tableTotalBox->setText(SeatAccounting::boxText(tableTotal));
    c.choiceTotalBox->setText(SeatAccounting::boxText(choiceTotal));
}

void DivisionBuildingActions::initialise()
{
    const AppContext& ctx = m_window.context();
    ChooseThreeSession& session = m_window.session();
    // An empty refusal means the capacity is usable. The check comes before the confirmation so
    // that the clerk is not asked in vain.
    if (const QString refusal = DivisionBuilding::capacityRefusal(session.classCapacity); !refusal.isEmpty()) {
        ctx.dialogs.message(refusal);
        return;
    }
    if (!ctx.dialogs.askYesNo(u"本操作将选课统计结果汇入下表，当前表内若有内容将被清空重写。你确认不需要当前内容吗？"_s))
        return;
    // This is enabled before the fill is attempted, so it stays enabled even when the fill or the
    // write below fails.
    m_window.controls().wholeClasses->setEnabled(true);
    const Result<DivisionBuilding::InitialFill> fill = DivisionBuilding::initialFill(session.statistics, session.subjects());
    if (!fill) {
        ctx.dialogs.message(fill.error());
        return;
    }
    if (const Status s = ChoiceDivisionStorage(ctx.db, &ctx.notifier, this).replaceAll(fill->rows); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    // The counts are stored only after replaceAll succeeds, so the session never holds counts for
    // a table that was not written.
    session.subjectChoiceCounts = fill->subjectChoiceCounts;
    showCounts(fill->subjectChoiceCounts, fill->tableTotal, fill->choiceTotal);
}

void DivisionBuildingActions::cutWholeClasses()
{
    ChooseThreeSession& session = m_window.session();
    if (const QString refusal = DivisionBuilding::capacityRefusal(session.classCapacity); !refusal.isEmpty()) {
        m_window.context().dialogs.message(refusal);
        return;
    }
    const std::optional<QVector<ChoiceDivisionRow>> rows = readRows();
    if (!rows || !write(DivisionBuilding::wholeClasses(*rows, session.classCapacity)))
        return;
    // The merges start fresh after whole classes are cut. The button then stays disabled until
    // "1.初始化" enables it again.
    session.mergeGapAllowance = ChooseThreeSession::DefaultAllowance;
    m_window.controls().wholeClasses->setEnabled(false);
}

void DivisionBuildingActions::mergeSelected()
{
    if (const std::optional<QVector<ChoiceDivisionRow>> rows = readRows())
        write(DivisionBuilding::mergeRows(*rows, selected(*rows), m_window.session().classCapacity));
}

void DivisionBuildingActions::undoSelected()
{
    if (const std::optional<QVector<ChoiceDivisionRow>> rows = readRows())
        if (write(DivisionBuilding::undoMerge(*rows, selected(*rows))))
            m_window.context().dialogs.message(DivisionBuilding::UndoDone);
}

void DivisionBuildingActions::mergePairs()
{
    ChooseThreeSession& session = m_window.session();
    if (const std::optional<QVector<ChoiceDivisionRow>> rows = readRows())
        if (write(DivisionBuilding::pairMerges(*rows, session.classCapacity, session.mergeGapAllowance + 1)))
            ++session.mergeGapAllowance;
}

void DivisionBuildingActions::mergeTriples()
{
    const ChooseThreeSession& session = m_window.session();
    // Triple merges use the allowance as it stands and leave it unchanged.
    if (const std::optional<QVector<ChoiceDivisionRow>> rows = readRows())
        write(DivisionBuilding::tripleMerges(*rows, session.classCapacity, session.mergeGapAllowance));
}

void DivisionBuildingActions::oneKeyMerge()
{
    ChooseThreeSession& session = m_window.session();
    const std::optional<QVector<ChoiceDivisionRow>> rows = readRows();
    if (!rows)
        return;
    // The page stays painted between the merges, but nothing on it can start another operation.
    QWidget* page = m_window.controls().divisionPage;
    // The callback lets DivisionBuilding repaint between merges while user input is held back. The
    // page is re-enabled before the result is checked, so an error leaves it usable.
    page->setEnabled(false);
    Result<DivisionBuilding::OneKeyRun> run = DivisionBuilding::oneKeyRun(
        *rows, session.classCapacity, session.mergeGapAllowance,
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    page->setEnabled(true);
    if (!run) {
        m_window.context().dialogs.message(run.error());
        return;
    }
    if (!write(run->edit))
        return;
    // The allowance the run reached is kept only once its edit is written.
    session.mergeGapAllowance = run->allowance;
    m_window.context().dialogs.message(run->message);
}
