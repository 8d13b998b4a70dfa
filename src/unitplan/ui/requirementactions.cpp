/*
 * Connects the plan window's two requirement buttons and its hand-over action to
 * CourseRequirements and DivisionHandOver, enabling each control once it is connected. generate
 * and handOver share m_running against re-entry while their dialogs run. Each disables its
 * controls for the run and enables them again at the end, and failures are shown through the
 * context's dialogs.
 */
#include "unitplan/ui/requirementactions.h"

#include "platform/dialogs.h"
#include "unitplan/courserequirements.h"
#include "unitplan/divisionhandover.h"
#include "unitplan/plantablemodel.h"
#include "unitplan/ui/plancheckdialogquestions.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

RequirementActions::RequirementActions(UnitPlanWindow& window) : QObject(&window), m_window(window)
{
    const PlanWindowControls& c = window.controls();
    connect(c.generateRequirements, &QPushButton::clicked, this, &RequirementActions::generate);
    connect(c.clearRequirements, &QPushButton::clicked, this, &RequirementActions::clear);
    connect(c.handOver, &QAction::triggered, this, &RequirementActions::handOver);
    c.generateRequirements->setEnabled(true);
    c.clearRequirements->setEnabled(true);
    c.handOver->setEnabled(true);
}

void RequirementActions::generate()
{
    if (m_running)
        return;
    m_running = true;
    // Both generations from the plan start from the same checks; neither may begin while this
    // one asks, nor may the list be emptied under it.
    const PlanWindowControls& c = m_window.controls();
    // The exclusion button's state is remembered so that it comes back as it was, instead of being
    // enabled by this run.
    const bool exclusionsEnabled = c.generateExclusions->isEnabled();
    for (QPushButton* b : {c.generateRequirements, c.generateExclusions, c.clearRequirements})
        b->setEnabled(false);

    const AppContext& ctx = m_window.context();
    PlanCheckDialogQuestions questions(ctx.dialogs);
    const Result<QStringList> made = CourseRequirements::run(ctx.db, &ctx.notifier, questions, this);
    if (made)
        m_window.showRequirementLines(*made);
    else if (!made.error().isEmpty())
        ctx.dialogs.message(made.error());

    c.generateRequirements->setEnabled(true);
    c.clearRequirements->setEnabled(true);
    c.generateExclusions->setEnabled(exclusionsEnabled);
    m_running = false;
}

void RequirementActions::clear()
{
    const AppContext& ctx = m_window.context();
    if (const Status s = CourseRequirements::clear(ctx.db, &ctx.notifier, this); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    // The list is emptied only after the stored requirements were cleared; when clearing fails,
    // the list keeps its lines.
    m_window.showRequirementLines({});
}

void RequirementActions::handOver()
{
    if (m_running)
        return;
    m_running = true;
    const PlanWindowControls& c = m_window.controls();
    c.handOver->setEnabled(false);

    const AppContext& ctx = m_window.context();
    PlanCheckDialogQuestions questions(ctx.dialogs);
    const Result<DivisionHandOver::Outcome> done = DivisionHandOver::run(ctx.db, &ctx.notifier, questions, this);
    if (!done) {
        ctx.dialogs.message(done.error());
    } else {
        // When the hand-over reports that it sorted, the plan model is sorted again by 走一, and any
        // failure of that sort is shown.
        if (done->sorted)
            ctx.dialogs.messageIfFailed(m_window.plan().sortBy(u"走一"_s));
        // The done message and the Label6 caption come only with the Done end; other ends leave
        // the label as it was.
        if (done->end == DivisionHandOver::End::Done) {
            ctx.dialogs.message(DivisionHandOver::doneMessage(done->courses));
            c.handOverLabel->setText(DivisionHandOver::labelCaption(done->courses));
        }
    }

    c.handOver->setEnabled(true);
    m_running = false;
}
