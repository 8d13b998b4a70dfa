/*
 * Runs the generator once per press of "生 成" and spreads its outcome over the planning tab and the
 * frame. The action is a child of the frame, so it lives as long as the frame does.
 */
#include "choosethree/ui/exclusiongeneratoractions.h"

#include "choosethree/exclusiongenerator.h"
#include "choosethree/ui/exclusionframe.h"
#include "choosethree/ui/planningbasispanel.h"
#include "choosethree/ui/planningtab.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "selection/replytablemodel.h"
#include "widgets/busypointer.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

ExclusionGeneratorActions::ExclusionGeneratorActions(AppContext ctx, bool sevenSubjects, PlanningTab& planning, ExclusionFrame& frame,
                                   ReplyTableModel& replies)
    : QObject(&frame), m_ctx(ctx), m_sevenSubjects(sevenSubjects), m_planning(planning), m_frame(frame),
      m_replies(replies)
{
    connect(frame.generateButton(), &QPushButton::clicked, this, &ExclusionGeneratorActions::generate);
}

void ExclusionGeneratorActions::generate()
{
    PlanningBasisPanel& panel = m_planning.panel();
    // The lists are cleared first so that lists from an earlier run do not stay beside the new
    // outcome.
    panel.clearPlanningLists();
    QVector<qint64> order;
    order.reserve(m_replies.rowCount());
    // Row ids are taken in the grid's current row order, so re-sorting the grid changes the order
    // the generator receives.
    for (int r = 0; r < m_replies.rowCount(); ++r)
        order << m_replies.rowId(r);
    const PlanTalk talk{[this](const QString& text) { m_ctx.dialogs.message(text); },
                        [this](const QString& text) { return m_ctx.dialogs.askYesNo(text); }};
    // The busy pointer covers only the generator call, and the call's outcome is passed back
    // through it.
    const ExclusionGenerator::Outcome out = BusyPointer::during([&] {
        return ExclusionGenerator::generate(m_ctx.db, &m_ctx.notifier, m_ctx.state.CourseNames, order,
                                            m_sevenSubjects, talk, this);
    });
    // The surplusLeft list is replaced only when the outcome says seats were checked; otherwise it
    // keeps what it shows.
    if (out.checkedSeats) {
        QListWidget* left = panel.surplusLeft();
        left->clear();
        for (const ExclusionGenerator::SeatItem& seat : out.seats)
            left->addItem(seat.text());
    }
    if (out.showBasis)
        panel.bringToFront();
    if (out.written) {
        m_frame.showCount(int(out.rows.size()));
        m_planning.planButton()->setEnabled(false);
    }
}
