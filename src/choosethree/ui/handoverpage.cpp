/*
 * Lays out the hand-over page with two read-only grids and two buttons. "双表对照" binds the window's
 * teaching-class model to the upper grid and a division-of-labour model to the lower one. "双表校核"
 * runs HandOverCheck with the database, notifier and dialogs; when it returns true, the lower grid
 * is reloaded and the end message shown. The lower model is made on first use, reloaded
 * afterwards, and owned by the page.
 */
#include "choosethree/ui/handoverpage.h"

#include "choosethree/handovercheck.h"
#include "division/divisiontablemodel.h"
#include "platform/dialogs.h"
#include "widgets/named.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

const QString HandOverPage::Warning =
    u"警示：经过双表对照和校核后，分班表内的每一行年级和班别须在分工表内有唯一的匹配对应， 所开设的走班课程也须在设课分工表中准确开设。为避免异常不支持在框内两表直接编辑，请打开【开班设课分工表】窗口编辑相应课程节数和任课教师名。正式排课前，还须在正确完成走班规划后，生成正确和足购的走班互斥条件！如果开设课程有新变动或者走班规划有变动则须重新生成条件！"_s;

namespace {

QTableView* readOnlyGrid(QWidget* parent, const QString& name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    // The label says the two tables are edited in their own windows, not here.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setDefaultSectionSize(22);
    // Columns start at the width binding gives them; the factors then narrow some of them.
    view->horizontalHeader()->setMinimumSectionSize(8);
    return view;
}

} // namespace

HandOverPage::HandOverPage(AppContext ctx, bool sevenSubjects, QAbstractItemModel* teachingClasses, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_sevenSubjects(sevenSubjects), m_teachingClasses(teachingClasses)
{
    setObjectName(u"handOverPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Widgets::label(sevenSubjects ? u"开班设课："_s : u"分班表："_s, u"Label4"_s, this));
    buttons->addStretch();
    m_show = new QPushButton(u"双表对照"_s, this);
    m_show->setObjectName(u"Command11"_s);
    m_check = new QPushButton(u"双表校核"_s, this);
    m_check->setObjectName(u"Command13"_s);
    buttons->addWidget(m_show);
    buttons->addWidget(m_check);
    layout->addLayout(buttons);
    m_classGrid = readOnlyGrid(this, u"DataGrid2"_s);
    layout->addWidget(m_classGrid, 1);
    layout->addWidget(Widgets::label(u"设课分工表："_s, u"Label17"_s, this));
    m_divisionGrid = readOnlyGrid(this, u"DataGrid3"_s);
    layout->addWidget(m_divisionGrid, 1);
    auto* warning = Widgets::label(Warning, u"Label5"_s, this);
    warning->setWordWrap(true);
    warning->setStyleSheet(u"color: red;"_s);
    layout->addWidget(warning);
    connect(m_show, &QPushButton::clicked, this, &HandOverPage::showBoth);
    connect(m_check, &QPushButton::clicked, this, &HandOverPage::check);
}

HandOverPage::~HandOverPage() = default;

void HandOverPage::showBoth()
{
    m_classGrid->setModel(m_teachingClasses);
    QHeaderView* header = m_classGrid->horizontalHeader();
    // Column 1 is widened to twice its current width, and columns 3 and 4 of the teaching classes
    // are hidden.
    header->resizeSection(1, 2 * header->sectionSize(1));
    for (const int hidden : {3, 4})
        m_classGrid->setColumnHidden(hidden, true);
    showDivision();
}

void HandOverPage::showDivision()
{
    // The model is created on the first call, whichever button makes it, and reloaded on every
    // later call, so the grid shows the stored data after a check.
    if (!m_division)
        m_division = std::make_unique<DivisionTableModel>(
            m_ctx.db, m_ctx.state, [](const QString&) { return false; }, nullptr, &m_ctx.notifier);
    else
        m_division->reload();
    m_divisionGrid->setModel(m_division.get());
    m_divisionGrid->setColumnHidden(0, true);
    QHeaderView* header = m_divisionGrid->horizontalHeader();
    // Column 1's width is the unit. With a unit of 100, odd columns from 3 on get 65 and even ones
    // get 35, so columns 3, 4, 5 and 6 become 65, 35, 65 and 35.
    const int unit = header->sectionSize(1);
    for (int c = 3; c < m_division->columnCount(); ++c)
        header->resizeSection(c, int(std::lround((c % 2 == 0 ? 0.35 : 0.65) * unit)));
}

void HandOverPage::check()
{
    // HandOverCheck::Talk takes its ask function first and its inform function second, the reverse
    // of PlanTalk.
    const HandOverCheck::Talk talk{[this](const QString& text) { return m_ctx.dialogs.askYesNo(text); },
                                   [this](const QString& text) { m_ctx.dialogs.message(text); }};
    // On a false result the lower grid keeps its contents and no end message is shown.
    if (HandOverCheck::run(m_ctx.db, &m_ctx.notifier, m_sevenSubjects, talk, this)) {
        showDivision();
        talk.inform(HandOverCheck::endMessage());
    }
}
