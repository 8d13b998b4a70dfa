/*
 * Lists each class-timetable period that is stored in more than one row as a group of radio
 * buttons, and hands the chosen rows to PeriodMend. reload builds a fresh PeriodMend and reads it,
 * then either closes the window when no period is left or puts it in m_mend and rebuilds the
 * choices. The notifier triggers reload when another window changes 班级课表. keepChosen passes one
 * row index per period, in the order of the groups, and closes the window once PeriodMend reports
 * success.
 */
#include "scheduling/ui/periodmendwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "scheduling/periodmend.h"
#include "widgets/named.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PeriodMendWindow::PeriodMendWindow(AppContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
{
    setObjectName(u"frmPeriodMend"_s);
    setWindowTitle(u"班级课表重复节次"_s);
    auto* note = new QLabel(u"下列各节在班级课表中存有不止一行。请为每一节选定要保留的一行，再点“保留所选”："
                            "未选的行将被删除，有关教师的课表随之调整。"_s,
                            this);
    note->setWordWrap(true);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_list = new QWidget(scroll);
    m_listLayout = new QVBoxLayout(m_list);
    scroll->setWidget(m_list);
    auto* keep = Widgets::button(u"保留所选"_s, u"cmdKeep"_s, this);
    connect(keep, &QPushButton::clicked, this, &PeriodMendWindow::keepChosen);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(keep);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    resize(760, 460);

    // The read happens before the notifier is connected; if nothing needs mending, the window
    // closes itself here.
    reload();
    // What the clerk chooses between must be what is stored: another window's write to the class
    // timetables, or a plan cleared or restored, is read again.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        // Changes announced with this window as their origin are skipped.
        if (change.origin != this && change.touches(Tables::ClassTimetable))
            reload();
    });
}

PeriodMendWindow::~PeriodMendWindow() = default;

bool PeriodMendWindow::reload()
{
    const Week week{m_ctx.state.DaysPerWeek, m_ctx.state.PeriodsPerDay, m_ctx.state.MorningPeriods};
    // The new PeriodMend replaces m_mend only when its read succeeds and periods remain, so after
    // a failed read the old choices stay on screen and reload returns true.
    auto mend = std::make_unique<PeriodMend>(m_ctx.db, week, &m_ctx.notifier, this);
    if (!m_ctx.db.isOpen()) {
        closeFrame();
        return false;
    }
    if (const Status read = mend->read(); !read) {
        m_ctx.dialogs.message(read.error());
        return true;
    }
    // With nothing to mend, the window closes and false tells the caller that none is left.
    if (!mend->needed()) {
        closeFrame();
        return false;
    }
    m_mend = std::move(mend);
    showChoices();
    return true;
}

void PeriodMendWindow::showChoices()
{
    // Every item is taken out, the group boxes and the trailing stretch alike; for the stretch,
    // widget() is null and deleting it does nothing.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_groups.clear();
    const QVector<PeriodMend::Choice>& choices = m_mend->choices();
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto* box = Widgets::named(new QGroupBox(choices[i].caption, m_list), u"grpPeriod"_s + QString::number(i));
        auto* rows = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (qsizetype j = 0; j < choices[i].rows.size(); ++j) {
            auto* row = Widgets::named(new QRadioButton(choices[i].rows[j], box),
                                       u"optKeep"_s + QString::number(i) + u'_' + QString::number(j));
            // The button id is the row's index within its period, so the third row of a period
            // gets id 2, which keepChosen passes on.
            group->addButton(row, static_cast<int>(j));
            rows->addWidget(row);
        }
        m_groups << group;
        m_listLayout->addWidget(box);
    }
    m_listLayout->addStretch(1);
}

void PeriodMendWindow::keepChosen()
{
    if (!m_mend)
        return;
    QVector<int> rows;
    // checkedId is -1 for a period with no row chosen and is passed on as is, one entry per period
    // in the order shown.
    for (const QButtonGroup* group : m_groups)
        rows << group->checkedId();
    const Result<QString> kept = m_mend->keep(rows);
    // PeriodMend's own text is shown either way; after a failure the window stays open so a choice
    // can be made again.
    m_ctx.dialogs.message(kept ? *kept : kept.error());
    if (kept)
        closeFrame();
}

void PeriodMendWindow::closeFrame()
{
    // Inside the main window the frame is closed, which closes this window with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}
