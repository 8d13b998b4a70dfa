/*
 * Places a RoomPlannerWidget in the window's roomPlanner frame and carries the room-planning
 * buttons through to stored plan cells. Planning asks for a subject number, reads the plan records
 * and shows a moving or an academic listing. Accepting asks its confirmations, turns the edited
 * listing into PlanCellChange lists and stores them through write. Prefilling and filling academic
 * places compute their changes from freshly read records, and every failure reaches the clerk as a
 * dialog message.
 */
#include "unitplan/ui/roomplanning.h"

#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "unitplan/divisionsplit.h"
#include "unitplan/placeprefill.h"
#include "unitplan/roomacceptance.h"
#include "unitplan/ui/planwindowlayout.h"
#include "unitplan/ui/roomplannerwidget.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;
using Plan = RoomAcceptance::Plan;

namespace {

// Frame geometry is in pixels but RoomPlanner::movedFrame works in twips, so moveFrame multiplies
// by this going in and divides coming out.
constexpr int Twips = PlanWindowLayout::TwipsPerPixel;
// In pixels this is (6735 + 7) / 15 = 449, cut to what remains below the frame's top.
constexpr int kDesignedHeight = 6735;   // twips

} // namespace

RoomPlanning::RoomPlanning(UnitPlanWindow& window)
    : QObject(&window)
    , m_window(window)
{
    const PlanWindowControls& c = window.controls();
    m_planner = new RoomPlannerWidget(c.roomPlanner);
    c.roomPlanner->layout()->addWidget(m_planner);
    connect(m_planner, &RoomPlannerWidget::acceptRequested, this, &RoomPlanning::accept);
    connect(m_planner, &RoomPlannerWidget::closeRequested, c.roomPlanner, &QWidget::hide);
    connect(m_planner, &RoomPlannerWidget::moveRequested, this, &RoomPlanning::moveFrame);

    // Each button is enabled as it gets its handler.
    const auto press = [this](QPushButton* button, void (RoomPlanning::*handler)()) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, handler);
    };
    press(c.planMovingRooms, &RoomPlanning::planMoving);
    press(c.planAcademicRooms, &RoomPlanning::planAcademic);
    press(c.prefillPlaces, &RoomPlanning::prefill);
    press(c.fillAcademicPlaces, &RoomPlanning::fillAcademicPlaces);
    c.fillAcademicPlacesEntry->setEnabled(true);
    connect(c.fillAcademicPlacesEntry, &QAction::triggered, this, &RoomPlanning::fillAcademicPlaces);
}

void RoomPlanning::openFrame(bool bothPlans)
{
    const PlanWindowControls& c = m_window.controls();
    QFrame* frame = c.roomPlanner;
    // The width is set first: 7000 twips give 467 pixels and 3500 give 233.
    frame->resize(PlanWindowLayout::pixels(RoomPlannerWidget::frameWidthTwips(bothPlans)), frame->height());
    // It opens over the choice table, which the room planning does not use: at its designed place
    // it covered the plan's own [走一课]拟定 and [业走课]拟定, and a click meant for them landed
    // in its listing. With the choice side folded away it keeps to the window's right edge.
    const QWidget* choices = c.choiceGrid;
    const bool overChoices = choices->isVisible() && choices->width() > 0;
    // Over the choice table, the frame takes the table's top-left corner in window coordinates;
    // otherwise it is right-aligned to the window and keeps its current top.
    const QPoint at = overChoices ? choices->mapTo(&m_window, QPoint(0, 0))
                                  : QPoint(m_window.width() - frame->width(), frame->y());
    const int height = std::min(PlanWindowLayout::pixels(kDesignedHeight), m_window.height() - at.y());
    // Example: the choice table at x 10 and 300 wide, with a frame 467 wide, gives a width of
    // min(467, 310) = 310 and a left of max(0, 310 - 310) = 0. The frame ends at the table's right
    // edge and never starts left of the window.
    const int width = overChoices ? std::min(frame->width(), at.x() + choices->width()) : frame->width();
    const int left = overChoices ? std::max(0, at.x() + choices->width() - width) : std::max(0, at.x());
    frame->setGeometry(QRect(QPoint(left, at.y()), QSize(width, height)));
    m_planner->showBothPlans(bothPlans);
}

void RoomPlanning::planMoving()
{
    plan(PlannerListing::Mode::Moving);
}

void RoomPlanning::planAcademic()
{
    plan(PlannerListing::Mode::Academic);
}

// A capacity that cannot be planned with is refused before the frame changes, so a listing on it
// stays to be accepted. Otherwise the frame is emptied before the question: a cancelled or failed
// listing leaves nothing to accept.
void RoomPlanning::plan(PlannerListing::Mode mode)
{
    const AppContext& ctx = m_window.context();
    const int capacity = ctx.state.ClassCapacity;
    if (capacity <= 0) {
        ctx.dialogs.message(DivisionSplit::capacityMessage());
        return;
    }
    const bool moving = mode == PlannerListing::Mode::Moving;
    openFrame(moving);
    m_planner->setCaption(moving ? RoomPlanner::designCaption() : RoomPlanner::academicPendingCaption());
    m_planner->clearRows();
    m_window.controls().roomPlanner->show();
    m_window.controls().roomPlanner->raise();
    const QString prompt = moving ? RoomPlanner::movingPrompt() : RoomPlanner::academicPrompt();
    const std::optional<int> number = RoomPlanner::subjectNumber(ctx.dialogs.input(prompt));
    if (!number)
        return;
    const Result<QVector<PlanRecord>> records = PlanCells::read(ctx.db);
    if (!records) {
        ctx.dialogs.message(records.error());
        return;
    }
    // Only the moving listing takes the capacity.
    m_planner->showListing(moving ? RoomPlanner::movingListing(*records, *number, capacity)
                                  : RoomPlanner::academicListing(*records, *number));
}

void RoomPlanning::accept()
{
    if (!m_planner->hasListing())
        return;
    // listing() carries the clerk's edits to places and compositions.
    const PlannerListing listing = m_planner->listing();
    if (listing.mode == PlannerListing::Mode::Moving)
        acceptMoving(listing);
    else
        acceptAcademic(listing);
}

void RoomPlanning::acceptMoving(const PlannerListing& listing)
{
    Dialogs& dialogs = m_window.context().dialogs;
    const Plan plan = m_planner->chosenPlan();
    if (plan == Plan::None) {
        dialogs.message(RoomAcceptance::choosePlanMessage());
        return;
    }
    if (!dialogs.askYesNo(RoomAcceptance::confirmQuestion(plan)))
        return;
    if (!RoomAcceptance::rowsWithoutPlace(listing, plan).isEmpty()
        && !dialogs.askYesNo(RoomAcceptance::emptyPlaceQuestion(plan)))
        return;
    // The records are read again when accepting, so the changes are computed against the cells
    // stored now, not those from planning time.
    const Result<QVector<PlanRecord>> records = PlanCells::read(m_window.context().db);
    if (!records) {
        dialogs.message(records.error());
        return;
    }
    const QVector<PlanCellChange> changes = RoomAcceptance::movingChanges(listing, plan, *records);
    if (const QString question = RoomAcceptance::sharedRoomQuestion(changes, *records);
        !question.isEmpty() && !dialogs.askYesNo(question))
        return;
    write(changes);
}

void RoomPlanning::acceptAcademic(const PlannerListing& listing)
{
    Dialogs& dialogs = m_window.context().dialogs;
    // One question is asked for each plan-1 row without a place; the first no abandons the whole
    // acceptance.
    for (const int row : RoomAcceptance::rowsWithoutPlace(listing, Plan::First))
        if (!dialogs.askYesNo(RoomAcceptance::academicEmptyPlaceQuestion(listing.rows[row])))
            return;
    const Result<QVector<PlanRecord>> records = PlanCells::read(m_window.context().db);
    if (!records) {
        dialogs.message(records.error());
        return;
    }
    const RoomAcceptance::AcademicAcceptance accepted = RoomAcceptance::academicChanges(listing, *records);
    // The kept list is shown only after a successful write, and only when it has entries.
    if (write(accepted.changes) && !accepted.kept.isEmpty())
        dialogs.listMessage(accepted.keptHeading(listing), accepted.kept);
}

void RoomPlanning::prefill()
{
    Dialogs& dialogs = m_window.context().dialogs;
    // Both confirmations are required; the second is asked only after a yes to the first.
    if (!dialogs.askYesNo(PlacePrefill::firstQuestion()) || !dialogs.askYesNo(PlacePrefill::secondQuestion()))
        return;
    Result<QVector<PlanRecord>> records = PlanCells::read(m_window.context().db);
    if (!records) {
        dialogs.message(records.error());
        return;
    }
    if (const std::optional<QString> failed = PlacePrefill::checkFailure(*records)) {
        dialogs.message(*failed);
        return;
    }
    const QVector<PlanCellChange> first = PlacePrefill::firstPass(*records);
    // A failed first write stops here. A no to the academic question leaves the first pass stored
    // and skips the fixed pass.
    if (!write(first) || !dialogs.askYesNo(PlacePrefill::academicQuestion()))
        return;
    // The first pass is applied to the records in memory, so the fixed pass sees what was just
    // written without reading again.
    PlanCells::apply(records.value(), first);
    const PlacePrefill::FixedPass fixed = PlacePrefill::fixedPass(*records);
    if (!write(fixed.changes))
        return;
    dialogs.message(PlacePrefill::closingMessage(first + fixed.changes, fixed.kept));
}

void RoomPlanning::fillAcademicPlaces()
{
    const Result<QVector<PlanRecord>> records = PlanCells::read(m_window.context().db);
    if (!records) {
        m_window.context().dialogs.message(records.error());
        return;
    }
    // This runs the fixed pass alone, asks nothing, and shows a message only when the write fails.
    write(PlacePrefill::fixedPass(*records).changes);
}

void RoomPlanning::moveFrame(RoomPlanner::FrameStep step, bool rightButton)
{
    QFrame* frame = m_window.controls().roomPlanner;
    const QRect g = frame->geometry();
    const QPoint to = RoomPlanner::movedFrame(QRect(g.topLeft() * Twips, g.size() * Twips),
                                              m_window.size() * Twips, step, rightButton);
    // QPoint division rounds to the nearest pixel: 1512 twips give 101.
    frame->move(to / Twips);
}

bool RoomPlanning::write(const QVector<PlanCellChange>& changes)
{
    const AppContext& ctx = m_window.context();
    // A failure is shown here, and the false return lets callers skip their later steps.
    if (Status s = PlanCells::write(ctx.db, &ctx.notifier, changes, this); !s) {
        ctx.dialogs.message(s.error());
        return false;
    }
    return true;
}
