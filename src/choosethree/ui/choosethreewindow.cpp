/*
 * Builds the choose-three window for the six- or seven-subject form and keeps its grids in step
 * with the database. The constructor creates three table models, for the replies, the division and
 * the exclusions. It builds the four pages and the floating frames and wires the action objects to
 * their buttons. Then it loads the models and the capacity and subscribes to change notices. A
 * notice from any other origin reloads the model it touches. The window also records, by row id,
 * the order in which division rows were selected. It keeps the two floating frames beside the
 * planning grid while the planning page is shown.
 */
#include "choosethree/ui/choosethreewindow.h"

#include "basicdata/basicdatastorage.h"
#include "choicetables/choicedivisionstorage.h"
#include "choicetables/exclusionstorage.h"
#include "choosethree/choosethreedivision.h"
#include "choosethree/ui/choosethreeactions.h"
#include "choosethree/ui/divisionbuildingactions.h"
#include "choosethree/ui/exclusiongeneratoractions.h"
#include "choosethree/ui/exclusionframe.h"
#include "choosethree/ui/frameroom.h"
#include "choosethree/ui/handoverpage.h"
#include "choosethree/ui/olderplanningactions.h"
#include "choosethree/ui/planningbasispanel.h"
#include "choosethree/ui/planningtab.h"
#include "choosethree/ui/seataccountingactions.h"
#include "core/changenotifier.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "selection/replytablemodel.h"
#include "widgets/named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Red note under the division grid (Label3).
const QString kLabel3 =
    u"注：系统自动统酬分班结果后，若仍显示学位余缺为负表示该科学位不足。须选取下列三种措施解决： 1、根据余缺情况在上表中修改某一两个开设课程重新计算学位或者修改班级的最大人数（突破上限） 2、对缺学位的少数科目另增设班级教室，命名为加强班（该班上课只上缺位课程，不上语文数学英语课）3、动员相应极少学生修改报名志愿（不推荐）"_s;
// Second red note (Label8), below Label3.
const QString kLabel8 =
    u"*：原则上按照自左到右的顺序操作本表的几个按钮（首先【初始化】）；本表确认合理且无缺位后方可定案，确定或优化走班依据后开始下一环节“学生走班规划”"_s;
// Wide enough for the division page's buttons, narrow enough for the work area of a 1366-pixel
// screen.
constexpr int WindowWidth = 1040;

// One tooltip, shared by the merge frame and the hidden one-key merge button.
const QString kMergeTip = u"须先进行1.初始化2.取整班的操作后配班"_s;

using Widgets::named;

// Notes wrap within the page and are drawn in red.
QLabel* noteLabel(QWidget* parent, const QString& text, const QString& name)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: red;"_s);
    return label;
}

// Row-wise grids with extended selection, so several rows can be picked; rows are 22 pixels high.
QTableView* grid(QWidget* parent, const QString& name)
{
    auto* view = named(new QTableView(parent), name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->verticalHeader()->setDefaultSectionSize(22);
    return view;
}

} // namespace

ChooseThreeWindow::ChooseThreeWindow(AppContext ctx, ChooseThreeForm form, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_session(form)
    , m_replies(std::make_unique<ReplyTableModel>(ctx.db, &ctx.notifier))
    , m_division(std::make_unique<RowTableModel>(ChoiceDivisionStorage::gridRows(ctx.db, &ctx.notifier)))
    , m_exclusions(std::make_unique<RowTableModel>(ExclusionStorage::gridRows(ctx.db, &ctx.notifier)))
    , m_actions(std::make_unique<ChooseThreeActions>(*this))
{
    const bool seven = m_session.sevenSubjects();
    // The object name and the title follow the form; tests find the window by its object name.
    setObjectName(seven ? u"Frm73"_s : u"Frm63"_s);
    setWindowTitle(seven ? u"7选3窗口"_s : u"6选3窗口"_s);
    build();
    new DivisionBuildingActions(*this);
    resize(WindowWidth, 650);
    load();
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &ChooseThreeWindow::dataChanged);
    // A failed write in any of the three models is shown to the clerk as a message.
    for (RowTableModel* model : {m_division.get(), m_exclusions.get()})
        connect(model, &RowTableModel::writeFailed, this, [this](const QString& text) { m_ctx.dialogs.message(text); });
    connect(m_replies.get(), &ReplyTableModel::writeFailed, this,
            [this](const QString& text) { m_ctx.dialogs.message(text); });
}

ChooseThreeWindow::~ChooseThreeWindow() = default;

void ChooseThreeWindow::build()
{
    // The first two tab titles begin with the form, "6选3" or "7选3".
    const QString prefix = m_session.sevenSubjects() ? u"7选3"_s : u"6选3"_s;
    auto* layout = new QVBoxLayout(this);
    m_controls.tabs = named(new QTabWidget(this), u"Tab1"_s);
    layout->addWidget(m_controls.tabs);
    m_controls.tabs->addTab(buildStatisticsPage(), prefix + u"选课统计"_s);
    m_controls.tabs->addTab(buildDivisionPage(), prefix + u"分班操作"_s);

    // Page 3 is built here; its label comes first in planningLayout, before the planning tab.
    m_controls.planningPage = named(new QGroupBox(u"学生走班规划"_s), u"Frame1_3"_s);
    m_controls.planningLayout = new QVBoxLayout(m_controls.planningPage);
    m_controls.replyTotalLabel = named(new QLabel(m_controls.planningPage), u"Label6"_s);
    m_controls.planningLayout->addWidget(m_controls.replyTotalLabel);
    // The planning tab takes the rest of page 3 (planningLayout) and fills the floating
    // planning basis Frame3 (planningBasisLayout); it is added here, after the label.
    m_controls.tabs->addTab(m_controls.planningPage, u"学生走班规划"_s);

    m_controls.handOverPage = named(new QGroupBox(u"排课任务部署"_s), u"Frame1_4"_s);
    m_controls.handOverLayout = new QVBoxLayout(m_controls.handOverPage);
    // The hand-over page is given the same division model that the division grid shows.
    m_controls.handOverLayout->addWidget(new HandOverPage(m_ctx, m_session.sevenSubjects(), m_division.get()));
    m_controls.tabs->addTab(m_controls.handOverPage, u"部署排课任务"_s);

    // Built last, since the floating frames use planningPage, planningLayout and tabs, which must
    // exist by then.
    buildFloatingFrames();
}

QWidget* ChooseThreeWindow::buildStatisticsPage()
{
    ChooseThreeControls& c = m_controls;
    c.statisticsPage = named(new QGroupBox(u"统计表"_s), u"Frame1_1"_s);
    auto* layout = new QHBoxLayout(c.statisticsPage);
    auto* left = new QVBoxLayout;
    // An enabled button, unlike the disabled ones on the division page.
    c.countCombinations = Widgets::button(u"统 计"_s, u"CmdTJ"_s, c.statisticsPage);
    connect(c.countCombinations, &QPushButton::clicked, this, [this] { m_actions->countCombinations(); });
    left->addWidget(c.countCombinations, 0, Qt::AlignLeft);
    c.combinationGrid = named(new QTableWidget(c.statisticsPage), u"MFGKeRs"_s);
    // A read-only grid without headers; columns default to 42 pixels and rows to 22.
    c.combinationGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.combinationGrid->horizontalHeader()->hide();
    c.combinationGrid->verticalHeader()->hide();
    c.combinationGrid->horizontalHeader()->setDefaultSectionSize(42);
    c.combinationGrid->verticalHeader()->setDefaultSectionSize(22);
    left->addWidget(c.combinationGrid);
    // The left column and the reply grid share the page's width 5 to 6.
    layout->addLayout(left, 5);
    c.replyGrid = grid(c.statisticsPage, u"DataGrid1"_s);
    c.replyGrid->setModel(m_replies.get());
    layout->addWidget(c.replyGrid, 6);
    return c.statisticsPage;
}

QWidget* ChooseThreeWindow::buildDivisionPage()
{
    ChooseThreeControls& c = m_controls;
    const bool seven = m_session.sevenSubjects();
    QWidget* page = c.divisionPage = named(new QGroupBox(u"汇总分班"_s), u"Frame1_2"_s);
    auto* layout = new QVBoxLayout(page);

    // The division's buttons, left to right in the order the clerk uses them; those of the
    // building and seat operations wait for their features.
    auto* row = new QHBoxLayout;
    c.capacityLabel = named(new QLabel(page), u"LblMax"_s);
    row->addWidget(c.capacityLabel);
    // Disabled buttons stay that way until their features enable them.
    c.initialise = Widgets::disabledButton(u"1.初始化"_s, u"Command1"_s, page);
    c.initialFill = Widgets::disabledButton(u"原选班"_s, u"CmdFB"_s, page);
    c.wholeClasses = Widgets::disabledButton(u"2.取整班"_s, u"Cmd1"_s, page);
    c.wholeClasses->setToolTip(u"手工将备注栏写成“OK”也可指定此班为整班"_s);
    c.mergeFrame = named(new QGroupBox(page), u"Frame2"_s);
    c.mergeFrame->setToolTip(kMergeTip);
    auto* mergeRow = new QHBoxLayout(c.mergeFrame);
    mergeRow->setContentsMargins(4, 2, 4, 2);
    c.mergeRows = Widgets::disabledButton(u"指定行配班"_s, u"Command16"_s, c.mergeFrame);
    // The button's wording differs between the two forms.
    c.undoMerge = Widgets::disabledButton(seven ? u"撤销配班"_s : u"撤消配班"_s, u"Command15"_s, c.mergeFrame);
    c.seatBalance = Widgets::button(u"统计学位余缺"_s, u"Command10"_s, c.mergeFrame);
    for (QPushButton* b : {c.mergeRows, c.undoMerge, c.seatBalance})
        mergeRow->addWidget(b);
    c.seatCounts = Widgets::button(u"统计学位"_s, u"Command5"_s, page);
    c.reinforcement = Widgets::button(u"增删加强班"_s, u"Command7"_s, page);
    // One seat-accounting object, parented to the window, serves all three seat buttons.
    auto* seats = new SeatAccountingActions(*this, this);
    connect(c.seatBalance, &QPushButton::clicked, seats, &SeatAccountingActions::surplusAndShortage);
    connect(c.seatCounts, &QPushButton::clicked, seats, &SeatAccountingActions::seatCounts);
    connect(c.reinforcement, &QPushButton::clicked, seats, &SeatAccountingActions::reinforcement);
    // The object names of these two buttons differ by form.
    c.saveOrLoad = Widgets::button(u"保存或调入分班结果"_s, seven ? u"Command23"_s : u"Command9"_s, page);
    c.clearDivision = Widgets::button(u"清 空"_s, seven ? u"Command24"_s : u"Command22"_s, page);
    connect(c.saveOrLoad, &QPushButton::clicked, this, [this] { m_actions->saveOrLoad(); });
    connect(c.clearDivision, &QPushButton::clicked, this, [this] { m_actions->clearDivision(); });
    c.pairMerge = Widgets::disabledButton(u"两班相合"_s, u"Command2"_s, page);
    c.tripleMerge = Widgets::disabledButton(u"三班相合"_s, u"Command3"_s, page);
    c.oneKeyMerge = Widgets::disabledButton(u"一键配班并统计余缺"_s, u"Command4"_s, page);
    c.oneKeyMerge->setToolTip(kMergeTip);
    c.planningBasisButton = Widgets::disabledButton(u"走班依据"_s, u"Command17"_s, page);
    row->addWidget(c.initialise);
    row->addWidget(c.wholeClasses);
    row->addWidget(c.mergeFrame);
    for (QPushButton* b : {c.seatCounts, c.reinforcement})
        row->addWidget(b);
    // Hidden as designed: the features behind them are reached from other buttons or not at all.
    for (QPushButton* b : {c.initialFill, c.pairMerge, c.tripleMerge, c.oneKeyMerge, c.planningBasisButton}) {
        row->addWidget(b);
        b->hide();
    }
    row->addStretch();
    layout->addLayout(row);

    c.divisionGrid = grid(page, u"DGdFB"_s);
    c.divisionGrid->setModel(m_division.get());
    // Runs on every selection change and rebuilds m_divisionSelection, the ordered list of
    // selected row ids.
    QObject::connect(c.divisionGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Qt keeps the selection but not its order, which the merges follow.
        QList<qint64> now;
        QList<int> added;
        for (const QModelIndex& index : m_controls.divisionGrid->selectionModel()->selectedRows())
            now << m_division->rowId(index.row());
        // Ids that have left the selection are dropped, and the rest keep their order.
        m_divisionSelection.erase(std::remove_if(m_divisionSelection.begin(), m_divisionSelection.end(),
                                                 [&](qint64 id) { return !now.contains(id); }),
                                  m_divisionSelection.end());
        for (const QModelIndex& index : m_controls.divisionGrid->selectionModel()->selectedRows())
            if (!m_divisionSelection.contains(m_division->rowId(index.row())))
                added << index.row();
        // One change can add several rows at once, as a shift-click does, so new rows are appended
        // in row order. With ids 7 and 4 kept and rows 5 and 2 added together, the list becomes 7,
        // 4, id of row 2, id of row 5.
        std::sort(added.begin(), added.end());
        for (int r : added)
            m_divisionSelection << m_division->rowId(r);
    });
    // The grid takes all the page height the other rows leave.
    layout->addWidget(c.divisionGrid, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(buildSubjectColumns(page));
    auto* check = new QHBoxLayout;
    // Two totals side by side, for checking the count against three choices per student.
    check->addWidget(named(new QLabel(u"3倍校核"_s, page), u"Label9"_s));
    check->addWidget(named(new QLabel(u"选课总人次："_s, page), u"Label10"_s));
    c.choiceTotalBox = named(new QLineEdit(page), u"TxtRc"_s);
    check->addWidget(c.choiceTotalBox);
    check->addWidget(named(new QLabel(u"表内总人数："_s, page), u"Label11"_s));
    c.tableTotalBox = named(new QLineEdit(page), u"TxtRs"_s);
    check->addWidget(c.tableTotalBox);
    // Both total boxes are fixed at 70 pixels.
    for (QLineEdit* box : {c.choiceTotalBox, c.tableTotalBox})
        box->setFixedWidth(70);
    lower->addLayout(check);
    lower->addStretch();
    // The division's copy and its clearing stand apart, at the right.
    lower->addWidget(c.saveOrLoad, 0, Qt::AlignBottom);
    lower->addWidget(c.clearDivision, 0, Qt::AlignBottom);
    layout->addLayout(lower);
    // The notes fill the page's full width under everything else.
    layout->addWidget(noteLabel(page, kLabel3, u"Label3"_s));
    layout->addWidget(noteLabel(page, kLabel8, u"Label8"_s));
    return page;
}

QWidget* ChooseThreeWindow::buildSubjectColumns(QWidget* parent)
{
    ChooseThreeControls& c = m_controls;
    auto* columns = new QWidget(parent);
    auto* g = new QGridLayout(columns);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(2);
    g->addWidget(named(new QLabel(u"选课人数"_s, columns), u"Label1"_s), 1, 0);
    g->addWidget(named(new QLabel(u"学位余缺"_s, columns), u"Label2"_s), 2, 0);
    const QStringList& subjects = m_session.subjects();
    // Subject k occupies column k + 1, with its label in row 0, its choice count in row 1 and its
    // balance in row 2; column 0 holds the row headings. The three vectors are appended in the
    // same order, so index k in each belongs to subjects[k].
    for (int k = 0; k < subjects.size(); ++k) {
        auto* label = named(new QLabel(subjects[k], columns), u"LblKR"_s + QString::number(k));
        label->setAlignment(Qt::AlignCenter);
        auto* count = named(new QLineEdit(columns), u"TxtKR"_s + QString::number(k));
        auto* balance = named(new QLineEdit(columns), u"TxtZHe"_s + QString::number(k));
        // The casts give the initializer list one element type.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(count), static_cast<QWidget*>(balance)})
            w->setFixedWidth(49);
        g->addWidget(label, 0, k + 1);
        g->addWidget(count, 1, k + 1);
        g->addWidget(balance, 2, k + 1);
        c.subjectLabels << label;
        c.choiceCountBoxes << count;
        c.balanceBoxes << balance;
    }
    return columns;
}

void ChooseThreeWindow::buildFloatingFrames()
{
    ChooseThreeControls& c = m_controls;
    const bool seven = m_session.sevenSubjects();
    // The planning basis floats over the pages: shown from the start in the six-subject form,
    // in the seven-subject form only when the planning shows it.
    c.planningBasis = named(new QGroupBox(u"走班规划依据"_s, this), u"Frame3"_s);
    c.planningBasis->setAutoFillBackground(true);
    c.planningBasisLayout = new QVBoxLayout(c.planningBasis);
    // Hidden at first; pageChanged shows the frame when the planning page opens, if it is wanted.
    c.planningBasis->hide();
    // The entries follow the order of frames[] in pageChanged: the basis first, then the
    // exclusions, which are never wanted at the start.
    m_framesWanted = {!seven, false};
    auto* planning = new PlanningTab(m_ctx, seven, *m_replies, c.planningBasis);
    // The frames stand in a column of their own beside the planning grid, never over a grid or
    // a button the clerk needs; they show while the planning page does.
    m_frameRoom = new FrameRoom(c.planningPage);
    planning->placeBesideGrid(m_frameRoom);
    c.planningLayout->addWidget(planning, 1);
    // A change to the room, or a frame asking to go home, places both frames again.
    connect(m_frameRoom, &FrameRoom::placesChanged, this, &ChooseThreeWindow::placeFrames);
    connect(&planning->panel(), &PlanningBasisPanel::homeWanted, this, &ChooseThreeWindow::placeFrames);

    auto* exclusions = new ExclusionFrame(seven, m_exclusions.get(), this);
    c.exclusionFrame = exclusions;
    c.exclusionLayout = static_cast<QVBoxLayout*>(exclusions->layout());
    c.exclusionCountLabel = exclusions->countLabel();
    c.exclusionGrid = exclusions->grid();
    // The exclusion frame's generate button also clears the older planning's log.
    connect(exclusions->generateButton(), &QPushButton::clicked, &planning->olderPlanning(),
            &OlderPlanningActions::clearLog);
    connect(exclusions, &ExclusionFrame::homeWanted, this, &ChooseThreeWindow::placeFrames);
    connect(planning->exclusionButton(), &QPushButton::clicked, this,
            [this, exclusions] { exclusions->showAtHome(m_exclusions->rowCount()); });
    connect(c.tabs, &QTabWidget::currentChanged, this, &ChooseThreeWindow::pageChanged);
    // Created last, once the planning tab, the exclusion frame and the reply model all exist.
    new ExclusionGeneratorActions(m_ctx, seven, *planning, *exclusions, *m_replies);
}

void ChooseThreeWindow::pageChanged(int index)
{
    QWidget* frames[] = {m_controls.planningBasis, m_controls.exclusionFrame};
    const bool planning = m_controls.tabs->widget(index) == m_controls.planningPage;
    // Leaving the planning page records whether each frame was visible, then hides it. Returning
    // shows only the frames recorded as wanted. Because both steps depend on m_onPlanningPage,
    // moving between two other pages neither overwrites the record nor shows a frame.
    for (int i = 0; i < 2; ++i) {
        if (!planning) {
            if (m_onPlanningPage)
                m_framesWanted[i] = frames[i]->isVisibleTo(this);
            frames[i]->hide();
        } else if (!m_onPlanningPage && m_framesWanted[i]) {
            frames[i]->show();
        }
    }
    m_onPlanningPage = planning;
    placeFrames();
}

void ChooseThreeWindow::placeFrames()
{
    QWidget* basis = m_controls.planningBasis;
    QWidget* exclusions = m_controls.exclusionFrame;
    // Off the planning page, frames are not placed.
    if (!m_onPlanningPage) {
        // A frame brought up from elsewhere takes the clerk to the page where it has room.
        if (basis->isVisibleTo(this) || exclusions->isVisibleTo(this))
            m_controls.tabs->setCurrentWidget(m_controls.planningPage);
        return;
    }
    // The exclusion frame takes what it needs below (only its count and buttons in the
    // seven-subject form); the basis the rest of the room, or all of it on its own.
    const int exclusionHeight = !exclusions->isVisibleTo(this) ? 0
        : m_session.sevenSubjects()                      ? exclusions->sizeHint().height()
                                                         : m_frameRoom->height() * 9 / 20;
    basis->setGeometry(m_frameRoom->basisPlace(this, exclusionHeight));
    exclusions->setGeometry(m_frameRoom->exclusionPlace(this, exclusionHeight));
}

void ChooseThreeWindow::load()
{
    // Every table is tried even after one fails, and all failures are reported together in one
    // message.
    QStringList unread;
    if (const Status s = m_replies->reload(); !s)
        unread << Tables::Replies + u"："_s + s.error();
    if (const Status s = m_division->reload(); !s)
        unread << Tables::ChoiceDivision + u"："_s + s.error();
    if (const Status s = m_exclusions->reload(); !s)
        unread << Tables::Exclusions + u"："_s + s.error();
    // The capacity as 参数 holds it now; without a value there, what the program loaded at start.
    const BasicDataStorage basicData(m_ctx.db);
    m_session.load(basicData.classCapacity(), m_ctx.state.ClassCapacity);
    // The caption is set after the session has taken its capacity.
    m_controls.capacityLabel->setText(m_session.capacityCaption());
    showReplyTotal();
    if (!unread.isEmpty())
        m_ctx.dialogs.message(u"以下数据表无法读取，窗口内显示为空：\n"_s + unread.join(u'\n'));
}

void ChooseThreeWindow::showReplyTotal()
{
    // The total is the reply model's row count, so it follows every reload.
    m_controls.replyTotalLabel->setText(u"总人数： "_s + QString::number(m_replies->rowCount()));
}

QList<int> ChooseThreeWindow::selectedDivisionRows() const
{
    QList<int> rows;
    // The recorded selection order is kept; ids whose rows are gone are skipped.
    for (const qint64 id : m_divisionSelection)
        if (const int r = m_division->rowOfId(id); r >= 0)
            rows << r;
    return rows;
}

void ChooseThreeWindow::selectDivisionRows(const QList<int>& rows)
{
    QItemSelectionModel* selection = m_controls.divisionGrid->selectionModel();
    // Select adds to the current selection rather than replacing it. The selection handler then
    // appends these rows in row order.
    for (const int r : rows)
        selection->select(m_division->index(r, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString ChooseThreeWindow::classNameOf(const QString& number) const
{
    // Reads the table as stored, not the grid's model; if the read fails, the name is empty.
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(m_ctx.db).rows();
    return rows ? ChooseThreeDivision::classNameOf(*rows, number) : QString();
}

void ChooseThreeWindow::dataChanged(const DataChange& change)
{
    // A grid that cannot be read again keeps what it showed, and the clerk is told why.
    if (change.touches(Tables::Replies) && change.origin != m_replies.get()) {
        m_ctx.dialogs.messageIfFailed(m_replies->reload());
        // The total is refreshed even when the reload failed.
        showReplyTotal();
    }
    if (change.touches(Tables::ChoiceDivision) && change.origin != m_division.get())
        m_ctx.dialogs.messageIfFailed(m_division->reload());
    if (change.touches(Tables::Exclusions) && change.origin != m_exclusions.get())
        m_ctx.dialogs.messageIfFailed(m_exclusions->reload());
}
