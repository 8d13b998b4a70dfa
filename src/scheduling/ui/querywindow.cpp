/*
 * Stacks three frames in one scroll area and decides which one is shown and which one reads again.
 * showFrame hides the other frames and then either shows the chosen one, which reads when shown,
 * or reloads it when it is already visible. Announced changes reload visible frames only. The
 * student frame reads again on a change to its own table and checks its week on class-timetable or
 * unit-plan changes; the timetable frame reads again when any of five tables changes.
 */
#include "scheduling/ui/querywindow.h"

#include "core/changenotifier.h"
#include "platform/tables.h"
#include "scheduling/ui/slotlistframe.h"
#include "scheduling/ui/studenttimetableframe.h"
#include "scheduling/ui/timetablecompareframe.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QueryWindow::QueryWindow(const AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"FrmQurry"_s);
    setWindowTitle(u"查询"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    auto* frames = new QVBoxLayout(body);
    m_timetables = new TimetableCompareFrame(ctx, body);
    m_timetables->setObjectName(u"Frame2"_s);
    m_slotLists = new SlotListFrame(ctx, body);
    m_slotLists->setObjectName(u"Frame3"_s);
    m_students = new StudentTimetableFrame(ctx, body);
    m_students->setObjectName(u"Frame4"_s);
    for (QWidget* frame : {static_cast<QWidget*>(m_timetables), static_cast<QWidget*>(m_slotLists),
                           static_cast<QWidget*>(m_students)})
        frames->addWidget(frame);
    scroll->setWidget(body);
    // Opened without a choice of frame (from the class-mode board), it shows the timetables.
    m_slotLists->hide();
    m_students->hide();
    resize(1100, 640);

    // Only the slot-list frame asks to close, and its request closes the whole window.
    connect(m_slotLists, &SlotListFrame::closeRequested, this, &QWidget::close);
    connect(&m_ctx.notifier, &ChangeNotifier::changed, this, &QueryWindow::dataChanged);
}

void QueryWindow::showFrame(Frame frame)
{
    const QList<std::pair<QWidget*, Frame>> frames{
        {m_timetables, Frame::Timetables}, {m_slotLists, Frame::SlotLists}, {m_students, Frame::Students}};
    for (const auto& [widget, kind] : frames)
        if (kind != frame)
            widget->hide();
    // A frame already on screen gets no new showing, so it reads again here.
    for (const auto& [widget, kind] : frames)
        if (kind == frame && widget->isVisible())
            reloadFrame(frame);
        else if (kind == frame)
            widget->show();
}

void QueryWindow::reloadFrame(Frame frame)
{
    switch (frame) {
    case Frame::Timetables: m_timetables->reload(); break;
    case Frame::SlotLists: m_slotLists->reload(); break;
    case Frame::Students: m_students->reload(); break;
    }
}

// Hidden frames read again when they are next shown.
void QueryWindow::dataChanged(const DataChange& change)
{
    // The student frame reads in full only when its own table changed; a class-timetable or
    // unit-plan change makes it check the week again instead.
    if (change.touches(Tables::StudentTimetable) && m_students->isVisible())
        m_students->reload();
    else if ((change.touches(Tables::ClassTimetable) || change.touches(Tables::UnitPlan)) && m_students->isVisible())
        m_students->checkWeek();
    // The first of these tables that the change touches decides the outcome, so the timetable
    // frame reads at most once per change.
    for (const QString& table : {Tables::Teachers, Tables::Assignments, Tables::Division, Tables::ClassTimetable, Tables::TeacherTimetable})
        if (change.touches(table)) {
            if (m_timetables->isVisible())
                m_timetables->reload();
            return;
        }
}
