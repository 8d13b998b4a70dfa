/*
 * For one chosen day and period, lists either the classes in a lesson at that time or the teachers
 * who are free then, and exports that list. reload fills the two combo boxes from the current
 * week, and it runs each time the program shows the frame. The two list buttons go through list(),
 * which reads a fresh snapshot from the database for the week held in shared state. The export
 * button puts the shown entries on the clipboard first, then writes them to a file and opens it.
 * The quit button only emits closeRequested, so closing is left to whoever receives that signal.
 */
#include "scheduling/ui/slotlistframe.h"

#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "scheduling/slotlists.h"
#include "widgets/named.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

SlotListFrame::SlotListFrame(const AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    auto* grid = new QGridLayout(this);
    m_day = new QComboBox(this);
    m_day->setObjectName(u"Combo1"_s);
    m_period = new QComboBox(this);
    m_period->setObjectName(u"Combo2"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"List1"_s);
    // Entries run down a column and on into the next, as a roll of names is read.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    QPushButton* inClass = Widgets::button(u"在堂教师"_s, u"Command1"_s, this);
    QPushButton* free = Widgets::button(u"无课教师"_s, u"Command2"_s, this);
    QPushButton* exportText = Widgets::button(u"导出文本"_s, u"CmdDao"_s, this);
    QPushButton* quit = Widgets::button(u"退  出"_s, u"Command3"_s, this);

    grid->addWidget(m_day, 0, 0);
    grid->addWidget(m_period, 0, 1);
    grid->addWidget(inClass, 0, 2);
    grid->addWidget(free, 0, 3);
    grid->addWidget(exportText, 0, 4);
    grid->addWidget(quit, 0, 5);
    grid->addWidget(m_list, 1, 0, 1, 6);
    // The list spans columns 0 to 5, so column 6 stays empty. Its stretch takes all spare width,
    // which keeps the combo boxes and buttons at their natural size.
    grid->setColumnStretch(6, 1);

    connect(inClass, &QPushButton::clicked, this, &SlotListFrame::listClassesInLesson);
    connect(free, &QPushButton::clicked, this, &SlotListFrame::listFreeTeachers);
    connect(exportText, &QPushButton::clicked, this, &SlotListFrame::exportList);
    connect(quit, &QPushButton::clicked, this, &SlotListFrame::closeRequested);
}

void SlotListFrame::reload()
{
    // The week is read again on every reload, so a changed number of days or periods reaches the
    // boxes.
    const Week week = TimetableQuery::weekOf(m_ctx.state);
    for (auto [box, choices] : {std::pair{m_day, SlotLists::dayChoices(week)},
                                std::pair{m_period, SlotLists::periodChoices(week)}}) {
        // The index is taken before clear(), because clearing a box leaves it with no current
        // item.
        const int chosen = box->currentIndex();
        box->clear();
        box->addItems(choices);
        // Example: period 7 was chosen (index 6) and the week now has 6 periods, so count is 6 and
        // the box falls back to index 0. With no choices at all, the box keeps no current item,
        // and list() catches that.
        box->setCurrentIndex(chosen >= 0 && chosen < box->count() ? chosen : 0);
    }
}

void SlotListFrame::listClassesInLesson()
{
    list(Kind::InClass);
}

void SlotListFrame::listFreeTeachers()
{
    list(Kind::Free);
}

void SlotListFrame::list(Kind kind)
{
    // The list is emptied before any check, so a refused or failed query never leaves the previous
    // slot's names on show.
    m_list->clear();
    if (m_day->currentIndex() < 0 || m_period->currentIndex() < 0) {
        m_ctx.dialogs.message(u"请先选日次节次。"_s);
        return;
    }
    // The boxes are 0-based and slots are 1-based: the third day and second period give Slot{3,
    // 2}.
    const Slot slot{m_day->currentIndex() + 1, m_period->currentIndex() + 1};
    // Each press reads the whole school snapshot again, so the list reflects the database as it
    // stands now.
    const Result<QuerySnapshot> school = TimetableQuery::read(m_ctx.db, TimetableQuery::weekOf(m_ctx.state));
    if (!school) {
        m_ctx.dialogs.message(school.error());
        return;
    }
    m_list->addItems(kind == Kind::InClass ? SlotLists::inClass(*school, slot) : SlotLists::freeTeachers(*school, slot));
}

void SlotListFrame::exportList()
{
    // Entries are taken in the list's own order: down each column, then on to the next column.
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i)
        entries << m_list->item(i)->text();
    QString text;
    for (const QString& entry : entries)
        text += entry + u"\r\n"_s;
    // The clipboard is set before the file is written, so the text is still there when writing
    // fails, as the error message tells the user.
    QGuiApplication::clipboard()->setText(text);
    const Result<QString> path = SlotLists::writeListFile(m_ctx.state.AppFolder, entries);
    if (!path) {
        m_ctx.dialogs.message(path.error() + u"\n文本已复制到系统剪贴板，可粘贴使用。"_s);
        return;
    }
    m_ctx.opener.open(path.value());
    m_ctx.dialogs.message(FileOpener::savedTextMessage(path.value()));
}

void SlotListFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events that the window system sends on its own, such as a window restored from
    // minimised, are spontaneous and skip the reload; shows the program causes do reload.
    if (!event->spontaneous())
        reload();
}
