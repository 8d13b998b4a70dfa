/*
 * Builds every widget of the teaching-unit plan window into a PlanWindowControls, then resizes
 * parts of it on command. build() lays out the menu bar and a horizontal splitter. The splitter
 * holds the choice side beside a vertical splitter, which in turn holds the plan side over the
 * lower side. build() then places the floating overlays. buildMenus() fills the menu bar that
 * build() created, so it must run after build(). Measures are written in designed units and passed
 * through pixels(). The toggles and steps read the splitters' current sizes and keep their totals.
 * setPlanColumnWidths ends by fitting the student-list column into the width the other columns
 * leave.
 */
#include "unitplan/ui/planwindowlayout.h"

#include "choicetables/planlayout.h"
#include "unitplan/ui/planwindowcontrols.h"
#include "widgets/namedaction.h"
#include "widgets/named.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Room beside a heading's text for the header's margins and its sort arrow.
constexpr int kHeadingPadding = 20;

constexpr int kStep = 300;          // boundary and frame moves
constexpr int kColumnStep = 50;     // column widths
constexpr int kWidePlanLeft = 1500; // the plan grid's left edge when widened
// kShortPlan and kLongPlan are used only through their difference, which is how far toggleLongPlan
// moves the plan split.
constexpr int kShortPlan = 6735;
constexpr int kLongPlan = 8735;
// kShortLists is the height cap on the exclusion grid and the requirement list while they are
// short.
constexpr int kShortLists = 3135;
constexpr int kNameListWidth = 1335;

using Widgets::named;

// Cells are selected one at a time, with extended selection. Editing starts on a double-click, the
// edit key or any typed key. Rows are 22 pixels high, and columns default to pixels(1000).
QTableView* grid(QWidget* parent, const QString& name)
{
    auto* view = named(new QTableView(parent), name);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setDefaultSectionSize(PlanWindowLayout::pixels(1000));
    return view;
}

// Every menu entry starts disabled. The feature group that handles an entry enables it.
QAction* entry(QWidget* menu, const QString& text, const QString& name)
{
    QAction* action = addNamedAction(menu, text, name);
    action->setEnabled(false);
    return action;
}

} // namespace

PlanWindowLayout::PlanWindowLayout(QWidget& window, PlanWindowControls& controls)
    : m_window(window)
    , m_c(controls)
{
}

// buildMenus reads m_menuBar, which only this method sets, so build() must come first.
void PlanWindowLayout::build()
{
    auto* root = new QVBoxLayout(&m_window);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);
    m_menuBar = named(new QMenuBar(&m_window), u"menuBar"_s);
    root->setMenuBar(m_menuBar);

    m_sides = named(new QSplitter(Qt::Horizontal, &m_window), u"sides"_s);
    // Either side can be dragged down to nothing. toggleWidePlan and moveBoundary may also push a
    // pane to zero.
    m_sides->setChildrenCollapsible(true);
    m_sides->addWidget(buildChoiceSide());
    m_planSplit = named(new QSplitter(Qt::Vertical, m_sides), u"planSplit"_s);
    m_planSplit->addWidget(buildPlanSide());
    m_planSplit->addWidget(buildLowerSide());
    // When the window resizes, the plan side takes 3 parts to the lower side's 2, and the choice
    // side takes 2 parts to the plan's 3.
    m_planSplit->setStretchFactor(0, 3);
    m_planSplit->setStretchFactor(1, 2);
    m_sides->addWidget(m_planSplit);
    m_sides->setStretchFactor(0, 2);
    m_sides->setStretchFactor(1, 3);
    root->addWidget(m_sides, 1);
    // The overlays are parented to the window itself and never added to a layout. They float at
    // fixed geometry above the splitters and do not move when the window is resized.
    buildOverlays();
    // A window of its own: on a 1366 × 768 screen it stands whole under a 30-pixel panel and its
    // 33-pixel title bar.
    m_window.resize(1340, 700);
    // These are only the starting sizes. The splitter may adjust them to fit its actual width.
    m_sides->setSizes({pixels(7815), pixels(13095)});
}

QWidget* PlanWindowLayout::buildChoiceSide()
{
    auto* side = new QWidget(m_sides);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(named(new QLabel(u"选课回信表：（选课计划表）"_s, side), u"Label12"_s));
    head->addStretch();
    m_c.widenReplyColumns = Widgets::disabledButton(u" <  >"_s, u"Command37"_s, side);
    m_c.widenReplyColumns->setToolTip(u"扩展列宽"_s);
    m_c.narrowReplyColumns = Widgets::disabledButton(u" > <"_s, u"Command38"_s, side);
    m_c.narrowReplyColumns->setToolTip(u"收缩列宽"_s);
    head->addWidget(m_c.widenReplyColumns);
    head->addWidget(m_c.narrowReplyColumns);
    v->addLayout(head);
    m_c.choiceGrid = grid(side, u"DataGrid2"_s);
    v->addWidget(m_c.choiceGrid, 1);

    auto* below = new QHBoxLayout;
    auto* tools = named(new QGroupBox(u"分班工具"_s, side), u"Frame1"_s);
    m_c.choiceTools = tools;
    auto* g = new QGridLayout(tools);
    g->setContentsMargins(4, 2, 4, 2);
    g->setSpacing(2);
    m_c.startDivision = Widgets::disabledButton(u"启动分班"_s, u"Command5"_s, tools);
    m_c.showDivision = Widgets::disabledButton(u"查看分班"_s, u"Command17"_s, tools);
    m_c.selectReplies = Widgets::disabledButton(u"选 行"_s, u"Command1"_s, tools);
    m_c.sortReplies = Widgets::disabledButton(u"排 序"_s, u"CmdSort"_s, tools);
    m_c.fillReplyColumn = Widgets::disabledButton(u"赋列值"_s, u"CmdValue"_s, tools);
    m_c.copyNames = Widgets::disabledButton(u"复制姓名"_s, u"Command2"_s, tools);
    m_c.checkSameNames = Widgets::disabledButton(u"检查同名"_s, u"Command25"_s, tools);
    m_c.hideReplyColumns = Widgets::disabledButton(u"隐藏列"_s, u"Command34"_s, tools);
    m_c.printPlanningTable = Widgets::disabledButton(u"打 印"_s, u"Command26"_s, tools);
    const QList<QPushButton*> order{m_c.startDivision, m_c.showDivision,   m_c.selectReplies,
                                    m_c.sortReplies,   m_c.fillReplyColumn, m_c.copyNames,
                                    m_c.checkSameNames, m_c.hideReplyColumns, m_c.printPlanningTable};
    // Index i goes to row i / 3 and column i % 3, so the nine buttons fill three rows of three.
    // For example, index 7 (hideReplyColumns) lands in row 2, column 1.
    for (int i = 0; i < order.size(); ++i)
        g->addWidget(order[i], i / 3, i % 3);
    below->addWidget(tools, 1);
    m_c.replyCountLabel = named(new QLabel(side), u"Label10"_s);
    below->addWidget(m_c.replyCountLabel);
    v->addLayout(below);
    return side;
}

QWidget* PlanWindowLayout::buildPlanSide()
{
    auto* side = new QWidget(m_planSplit);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(named(new QLabel(u"走班单元计划表：（即 走班规划表）"_s, side), u"Label13"_s));
    m_c.lengthenPlan = Widgets::disabledButton(u"向下显示"_s, u"Command46"_s, side);
    m_c.widenPlanColumns = Widgets::disabledButton(u"< >"_s, u"Command35"_s, side);
    m_c.widenPlanColumns->setToolTip(u"扩展列宽"_s);
    m_c.narrowPlanColumns = Widgets::disabledButton(u"> <"_s, u"Command36"_s, side);
    m_c.narrowPlanColumns->setToolTip(u"收缩列宽"_s);
    m_c.hidePlanColumn = Widgets::disabledButton(u"隐藏所选列"_s, u"Command39"_s, side);
    m_c.showPlanColumns = Widgets::disabledButton(u"显示所有列"_s, u"Command40"_s, side);
    for (QPushButton* b : {m_c.lengthenPlan, m_c.widenPlanColumns, m_c.narrowPlanColumns, m_c.hidePlanColumn,
                           m_c.showPlanColumns})
        head->addWidget(b);
    head->addStretch();
    v->addLayout(head);
    m_c.planGrid = grid(side, u"DataGrid1"_s);
    // One unit's names stand beside the grid, as tall as it: the grid gives up their width (its
    // 学生名单 column fits what is left), so neither the column nor the buttons below are covered.
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(2);
    gridRow->addWidget(m_c.planGrid, 1);
    m_c.nameList = named(new QListWidget(side), u"LstMD"_s);
    m_c.nameList->setToolTip(u"鼠标右击可关闭名单显示。"_s);
    // The fixed width is what the stretching grid gives up whenever the list is shown.
    m_c.nameList->setFixedWidth(pixels(kNameListWidth));
    // The list starts hidden, so until it is shown the layout gives its space back to the grid.
    m_c.nameList->hide();
    gridRow->addWidget(m_c.nameList);
    v->addLayout(gridRow, 1);

    auto* frame = named(new QFrame(side), u"Frame3"_s);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(4, 2, 4, 2);
    g->setSpacing(2);
    m_c.planTotalLabel = named(new QLabel(frame), u"Label11"_s);
    // In Frame3, the total label spans columns 0–1 and widenPlan spans both rows of column 2. The
    // other buttons fill columns 3–10 in pairs above and below each other.
    g->addWidget(m_c.planTotalLabel, 0, 0, 1, 2);
    g->addWidget(named(new QLabel(u"教室人数上限"_s, frame), u"Label23"_s), 1, 0);
    m_c.capacityBox = named(new QLineEdit(u"55"_s, frame), u"TxtBsMax"_s);
    m_c.capacityBox->setEnabled(false);
    m_c.capacityBox->setMaximumWidth(pixels(600));
    g->addWidget(m_c.capacityBox, 1, 1);
    m_c.widenPlan = Widgets::disabledButton(u"扩缩/显示"_s, u"Command27"_s, frame);
    // The minimum height lets the button stand as tall as the two rows it spans.
    m_c.widenPlan->setMinimumHeight(pixels(660));
    g->addWidget(m_c.widenPlan, 0, 2, 2, 1);
    m_c.sortPlan = Widgets::disabledButton(u"排序"_s, u"Command23"_s, frame);
    m_c.prefillPlaces = Widgets::disabledButton(u"初写上课地点"_s, u"Command22"_s, frame);
    m_c.planTotal = Widgets::disabledButton(u"统计"_s, u"Command21"_s, frame);
    m_c.fillAcademicPlaces = Widgets::disabledButton(u"填写学业考课\n固定上课地点"_s, u"Command43"_s, frame);
    m_c.planMovingRooms = Widgets::disabledButton(u"[走一课]拟定"_s, u"CmdzKplan"_s, frame);
    m_c.planAcademicRooms = Widgets::disabledButton(u"[业走课]拟定"_s, u"CmdyKplan"_s, frame);
    m_c.generateExclusions = Widgets::disabledButton(u"生成相应走班条件"_s, u"Command28"_s, frame);
    m_c.generateRequirements = Widgets::disabledButton(u"生成相应开课要求"_s, u"Command49"_s, frame);
    m_c.printPlan = Widgets::disabledButton(u"打印"_s, u"CmdPrint"_s, frame);
    m_c.findStudent = Widgets::disabledButton(u"名单查找"_s, u"Command31"_s, frame);
    m_c.clearPlan = Widgets::disabledButton(u"清空"_s, u"Command20"_s, frame);
    m_c.showNames = Widgets::disabledButton(u"名单详情"_s, u"Command24"_s, frame);
    m_c.closeNames = Widgets::disabledButton(u"名单关闭"_s, u"Command41"_s, frame);
    g->addWidget(m_c.sortPlan, 0, 3);
    g->addWidget(m_c.prefillPlaces, 1, 3);
    g->addWidget(m_c.planTotal, 0, 4);
    // This button spans both rows because its text breaks onto two lines.
    g->addWidget(m_c.fillAcademicPlaces, 0, 5, 2, 1);
    g->addWidget(m_c.planMovingRooms, 0, 6);
    g->addWidget(m_c.planAcademicRooms, 1, 6);
    g->addWidget(m_c.generateExclusions, 0, 7);
    g->addWidget(m_c.generateRequirements, 1, 7);
    g->addWidget(m_c.printPlan, 0, 8);
    g->addWidget(m_c.findStudent, 1, 8);
    g->addWidget(m_c.clearPlan, 0, 9);
    g->addWidget(m_c.showNames, 0, 10);
    g->addWidget(m_c.closeNames, 1, 10);
    // Stretching the empty column 11 keeps every button packed to the left.
    g->setColumnStretch(11, 1);
    v->addWidget(frame);
    return side;
}

QWidget* PlanWindowLayout::buildLowerSide()
{
    auto* side = new QWidget(m_planSplit);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    m_c.instructionLabel = named(
        new QLabel(u"【重要环节】走班单元计划：为每单元配置上课地点，方法是---以年级+班别构成班级名称手动填入【上课地点】一栏，"
                   u"指明走班（亦称走班规划）。基本原则是，人数较少的单元走班上课地点填写其他班名，人数较多的单元走班上课地点填写本班名。"
                   u"完成上课地点配置后点击【排课前生成。。。】，则系统相应地生成走班排课条件如下表：（下表已自动生成的多单元配班的选考课走班和"
                   u"2单元配班情况的学业考课程走班条件。若有其他特殊情况或有3个及多于3个单元配班的学业考课程则须手工酌情为其添加修改走班条件表！）"
                   u"表内每行(除写明互斥外)都指定两门班级课同步（同时上课）。开课要求列表内容均为自动生成。计划表的自习配置列须手工制定：格式为 "
                   u"“对应班/科目名/上课地点班” 例如  高二1/业历/高二12  表示在对应于高二1班的业历课节次本单元学生到高二12班上自习。"_s,
                   side),
        u"Label7"_s);
    m_c.instructionLabel->setWordWrap(true);
    m_c.instructionLabel->setStyleSheet(u"color: red;"_s);
    // Shown again on every hover, as the label is long and the hint is the part a clerk needs.
    m_c.instructionLabel->setToolTip(u"计划表的自习配置列须手工制定：格式为 “对应班/科目名/上课地点班” 例如  高二1/业历/高二12  "
                                     u"表示在对应于高二1班的业历课节次本单元学生到高二12班上自习。"_s);
    v->addWidget(m_c.instructionLabel);

    auto* row = new QHBoxLayout;
    m_c.exclusionGrid = grid(side, u"DataGrid4"_s);
    // This cap holds until toggleLongLists lifts it. The requirement list below carries the same
    // cap.
    m_c.exclusionGrid->setMaximumHeight(pixels(kShortLists));
    row->addWidget(m_c.exclusionGrid, 3);
    auto* buttons = new QVBoxLayout;
    m_c.clearExclusions = Widgets::disabledButton(u"清空"_s, u"Command42"_s, side);
    m_c.addExclusion = Widgets::disabledButton(u"添加"_s, u"Command29"_s, side);
    m_c.deleteExclusion = Widgets::disabledButton(u"删除"_s, u"Command30"_s, side);
    m_c.save = Widgets::disabledButton(u"保存"_s, u"CmdSave"_s, side);
    m_c.lengthenLists = Widgets::disabledButton(u"扩/缩"_s, u"cmdKS"_s, side);
    // The stretch comes before the exclusion buttons, so they sit at the bottom. The list buttons
    // put their stretch after, so they sit at the top.
    buttons->addStretch();
    for (QPushButton* b : {m_c.clearExclusions, m_c.addExclusion, m_c.deleteExclusion, m_c.save, m_c.lengthenLists})
        buttons->addWidget(b);
    row->addLayout(buttons);
    auto* listButtons = new QVBoxLayout;
    m_c.clearRequirements = Widgets::disabledButton(u"清 空"_s, u"Command47"_s, side);
    m_c.exportRequirements = Widgets::disabledButton(u"导出"_s, u"Command48"_s, side);
    listButtons->addWidget(m_c.clearRequirements);
    listButtons->addWidget(m_c.exportRequirements);
    listButtons->addStretch();
    row->addLayout(listButtons);
    m_c.requirementList = named(new QListWidget(side), u"List1"_s);
    m_c.requirementList->setMaximumHeight(pixels(kShortLists));
    row->addWidget(m_c.requirementList, 3);
    v->addLayout(row, 1);
    m_c.handOverLabel = named(new QLabel(side), u"Label6"_s);
    m_c.handOverLabel->setWordWrap(true);
    v->addWidget(m_c.handOverLabel);
    return side;
}

void PlanWindowLayout::buildOverlays()
{
    m_c.roomPlanner = named(new QFrame(&m_window), u"FramZb"_s);
    m_c.roomPlanner->setFrameShape(QFrame::Box);
    m_c.roomPlanner->setAutoFillBackground(true);
    // The empty layout is installed now so that content added to the frame later has something to
    // go into.
    new QVBoxLayout(m_c.roomPlanner);
    // These coordinates are relative to the window, since no layout manages the frame.
    m_c.roomPlanner->setGeometry(pixels(14880), pixels(1200), pixels(6975), pixels(6735));
    m_c.roomPlanner->hide();

    auto* division = named(new QGroupBox(u"分班过程：(右击鼠标开启移动)"_s, &m_window), u"frame2"_s);
    division->setAutoFillBackground(true);
    m_c.divisionFrame = division;
    auto* dv = new QVBoxLayout(division);
    m_c.divisionCapacity = named(new QLineEdit(division), u"Text1"_s);
    // It shows the plan's 班容量; the division reads the plan's, so a number typed here would
    // change nothing while seeming to: the capacity is set with the week parameters.
    m_c.divisionCapacity->setReadOnly(true);
    m_c.divisionCapacity->setMaximumWidth(pixels(600));
    dv->addWidget(m_c.divisionCapacity);
    m_c.processGrid = grid(division, u"DataGrid3"_s);
    dv->addWidget(m_c.processGrid, 1);
    // Wholly inside the window, where a clerk can see it.
    division->setGeometry(8, pixels(2760), pixels(13455), pixels(8895));
    division->hide();

    m_c.importFrame = named(new QFrame(&m_window), u"FraDaoRu"_s);
    m_c.importFrame->setAutoFillBackground(true);
    new QVBoxLayout(m_c.importFrame);
    m_c.importFrame->hide();
    // hiddenText is parented to the window and hidden, so it holds text without ever appearing.
    m_c.hiddenText = named(new QLineEdit(&m_window), u"Text2"_s);
    m_c.hiddenText->hide();
}

void PlanWindowLayout::buildMenus()
{
    QMenuBar* bar = m_menuBar;
    QMenu* view = bar->addMenu(u"走班规划表显示控制"_s);
    view->setObjectName(u"mnuTU"_s);
    m_c.boundaryLeft = entry(view, u"向左"_s, u"mnuLeft"_s);
    m_c.boundaryLeft->setShortcut(QKeySequence(u"Ctrl+Z"_s));
    m_c.boundaryRight = entry(view, u"向右"_s, u"mnuRight"_s);
    m_c.boundaryRight->setShortcut(QKeySequence(u"Ctrl+X"_s));
    m_c.divisionFrameLeft = entry(view, u"分班框左移"_s, u"mnuZ"_s);
    m_c.divisionFrameLeft->setShortcut(QKeySequence(u"Ctrl+C"_s));
    m_c.divisionFrameRight = entry(view, u"分班框右移"_s, u"mnuY"_s);
    m_c.divisionFrameRight->setShortcut(QKeySequence(u"Ctrl+V"_s));
    // The four entries are also added to the window itself, so the window holds these shortcuts
    // alongside the menu.
    for (QAction* a : {m_c.boundaryLeft, m_c.boundaryRight, m_c.divisionFrameLeft, m_c.divisionFrameRight})
        m_window.addAction(a);

    // The forced import, like guide, example and close below, is an action placed directly on the
    // bar with no submenu.
    m_c.forcedImport = entry(bar, u"外部分班强制导入"_s, u"mnuQZDao"_s);

    QMenu* add = bar->addMenu(u"添加行"_s);
    add->setObjectName(u"mnuADD"_s);
    QMenu* toPlan = add->addMenu(u"到走班单元计划表"_s);
    toPlan->setObjectName(u"mnuRightAdd"_s);
    m_c.addAdministrativeRows = entry(toPlan, u"常规行政班级数据行"_s, u"mnuMoreLine"_s);
    m_c.addPlanRow = entry(toPlan, u"单行"_s, u"mnuOneHang"_s);
    m_c.addReplyRow = entry(add, u"到选课回信表"_s, u"mnuLeftAdd"_s);

    QMenu* remove = bar->addMenu(u"删除行"_s);
    remove->setObjectName(u"mnuDel"_s);
    m_c.deletePlanRows = entry(remove, u"走班单元计划表的已选定行"_s, u"mnuDelRight"_s);
    m_c.deleteReplyRows = entry(remove, u"选课回信表的已选定行"_s, u"mnuDelLeft"_s);

    QMenu* edit = bar->addMenu(u"编辑"_s);
    edit->setObjectName(u"mnuEdit"_s);
    m_c.moveUp = entry(edit, u"单元计划表 行上移"_s, u"mnuUP"_s);
    m_c.moveDown = entry(edit, u"单元计划表 行下移"_s, u"mnuDown"_s);
    QMenu* sorts = edit->addMenu(u"单元计划表 排序"_s);
    sorts->setObjectName(u"mnuPx"_s);
    m_c.sortByMoving = entry(sorts, u"按走一"_s, u"mnuZ1"_s);
    m_c.sortByFixedTwo = entry(sorts, u"按固二"_s, u"mnuG2"_s);
    m_c.sortByClass = entry(sorts, u"按年级 班别"_s, u"mnuNb"_s);
    m_c.sortByGrade = entry(sorts, u"年级"_s, u"mnuYxu"_s);
    const QStringList highlightNames{u"mnuWz"_s, u"mnuHz"_s, u"mnuSz"_s, u"mnuLz"_s, u"mnuDz"_s, u"mnuZz"_s, u"mnuXz"_s};
    // Entry s takes the s-th initial's moving label and the s-th object name, so the menu order
    // follows PlanLayout::initials().
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s)
        m_c.highlight[s] = entry(edit, u"高亮显示 "_s + PlanLayout::movingLabel(PlanLayout::initials().at(s)) + u" 相关行"_s,
                                 highlightNames[s]);
    edit->addSeparator();
    m_c.clearColumn = entry(edit, u"清空选定列内容"_s, u"mnuDelLieN"_s);
    m_c.widenColumns = entry(edit, u"增列宽"_s, u"mnuLieKuan1"_s);
    m_c.narrowColumns = entry(edit, u"减列宽"_s, u"mnuLieKuan2"_s);
    m_c.fillAcademicPlacesEntry = entry(edit, u"填学业考科目列的固定上课地点"_s, u"mnuFillyK"_s);

    QMenu* out = bar->addMenu(u"导出"_s);
    out->setObjectName(u"mnuDao"_s);
    m_c.handOver = entry(out, u"更新到分工表"_s, u"mnuFG"_s);
    m_c.backupReplies = entry(out, u"Excel备份[左表-选课回信统计]"_s, u"mnuCopy"_s);
    m_c.backupPlan = entry(out, u"Excel备份[右表-走班单元计划]"_s, u"mnuFB"_s);

    m_c.guide = entry(bar, u"操作指引"_s, u"mnuTip"_s);
    m_c.example = entry(bar, u"实例参考"_s, u"mnuLi"_s);
    m_c.close = entry(bar, u"返回"_s, u"mnuExit"_s);
    // Kept hidden, as the window was designed: no click or key reaches it.
    m_c.pasteNames = entry(bar, u"串入名单"_s, u"mnuRuMD"_s);
    m_c.pasteNames->setVisible(false);
}

void PlanWindowLayout::toggleWidePlan()
{
    QList<int> sizes = m_sides->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // "Wide" is judged by the choice side's width alone. A boundary dragged below the threshold by
    // hand therefore also counts as wide, and the next toggle restores the sizes.
    if (!planIsWide()) {
        m_narrowSides = sizes;
        // Going wide saves the current sizes first, then shrinks the choice side to
        // pixels(kWidePlanLeft), or to the whole total if that is smaller.
        const int left = std::min(pixels(kWidePlanLeft), total);
        m_sides->setSizes({left, total - left});
    } else {
        // If no pair of sizes was saved, the split falls back to 2/5 and 3/5. For example, a total
        // of 1000 becomes 400 and 600.
        m_sides->setSizes(m_narrowSides.size() == 2 ? m_narrowSides : QList<int>{total * 2 / 5, total - total * 2 / 5});
    }
    // Passing false resets only the fixed columns and the name column, leaving any other widths as
    // they are.
    setPlanColumnWidths(false);
}

bool PlanWindowLayout::planIsWide() const
{
    return choiceWidth() <= pixels(kWidePlanLeft);
}

int PlanWindowLayout::choiceWidth() const
{
    return m_sides->sizes().value(0);
}

void PlanWindowLayout::toggleLongPlan()
{
    // The button's text holds the state: "向上显示" means the plan is already lengthened, so the next
    // press shortens it.
    const bool lengthen = m_c.lengthenPlan->text() != u"向上显示"_s;
    m_c.lengthenPlan->setText(lengthen ? u"向上显示"_s : u"向下显示"_s);
    const QList<int> sizes = m_planSplit->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The grid's own height grows by the difference of the two designed heights.
    const int grow = pixels(kLongPlan - kShortPlan);
    // The grid grows or shrinks by pixels(kLongPlan - kShortPlan), clamped to the split's total.
    // For example, with a total of 600, a top of 500 and a grow of 200, the top becomes 600 and
    // the lower pane becomes 0.
    const int top = std::clamp(sizes.value(0) + (lengthen ? grow : -grow), 0, total);
    m_planSplit->setSizes({top, total - top});
}

void PlanWindowLayout::toggleLongLists()
{
    // Lengthening lifts the cap on both lists. Shortening only restores the cap and leaves the
    // splitter sizes alone.
    m_longLists = !m_longLists;
    const int limit = m_longLists ? QWIDGETSIZE_MAX : pixels(kShortLists);
    m_c.exclusionGrid->setMaximumHeight(limit);
    m_c.requirementList->setMaximumHeight(limit);
    if (m_longLists) {
        const QList<int> sizes = m_planSplit->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The lower pane gets at least half the split. For example, a total of 600 with a lower
        // pane of 200 becomes 300 and 300.
        const int lower = std::max(sizes.value(1), total / 2);
        m_planSplit->setSizes({total - lower, lower});
    }
}

void PlanWindowLayout::moveBoundary(int direction)
{
    QList<int> sizes = m_sides->sizes();
    // The method acts only when the splitter has exactly its two panes.
    if (sizes.size() != 2)
        return;
    const int step = pixels(kStep) * direction;
    const int total = sizes[0] + sizes[1];
    // A direction of +1 moves the boundary right by pixels(kStep), and -1 moves it left. The
    // result is clamped so that neither pane goes below zero.
    const int left = std::clamp(sizes[0] + step, 0, total);
    m_sides->setSizes({left, total - left});
}

void PlanWindowLayout::moveDivisionFrame(int direction)
{
    // Only the x position changes, by pixels(kStep) per step in the given direction; y stays the
    // same.
    m_c.divisionFrame->move(m_c.divisionFrame->x() + pixels(kStep) * direction, m_c.divisionFrame->y());
}

void PlanWindowLayout::setPlanColumnWidths(bool all)
{
    QTableView* plan = m_c.planGrid;
    // With no model, columns is 0, so every set call returns and nothing is resized.
    const int columns = plan->model() ? plan->model()->columnCount() : 0;
    // Never narrower than its heading: the designed widths cut "学生数" and "上课地点" short.
    const QHeaderView* header = plan->horizontalHeader();
    const auto set = [&](int column, int twips) {
        if (column >= columns)
            return;
        const QString heading = plan->model()->headerData(column, Qt::Horizontal).toString();
        // A width of 0 is kept as is. Otherwise the column is at least as wide as its heading plus
        // padding: a heading 44 pixels wide needs 64, even if pixels(400) comes to less.
        const int least = twips == 0 ? 0 : header->fontMetrics().horizontalAdvance(heading) + kHeadingPadding;
        plan->setColumnWidth(column, std::max(pixels(twips), least));
    };
    // With all set, every column from 1 first gets 700, or 3000 for the student list. The fixed
    // columns below then overwrite their own widths.
    if (all)
        for (int c = 1; c < columns; ++c)
            set(c, c == PlanLayout::StudentList ? 3000 : 700);
    set(PlanLayout::Key, 0);
    set(PlanLayout::Description, 1000);
    set(PlanLayout::Count, 400);
    for (int c : {PlanLayout::Place, PlanLayout::Teachers, PlanLayout::Periods})
        set(c, 600);
    // Academic columns come in pairs, starting at FirstAcademic and stepping by 2 while below
    // LastAcademic. The first of each pair gets 400 and the second 600. The test c < columns - 1
    // keeps c + 1 inside the model.
    for (int c = PlanLayout::FirstAcademic; c < PlanLayout::LastAcademic && c < columns - 1; c += 2) {
        set(c, 400);
        set(c + 1, 600);
    }
    // fitNameColumn runs last so it measures the final widths of the other columns.
    fitNameColumn();
}

void PlanWindowLayout::stepColumnWidths(QTableView* grid, int direction)
{
    if (!grid->model())
        return;
    const int step = pixels(kColumnStep) * direction;
    // Every column moves by the same step, and none goes below 0.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, std::max(0, grid->columnWidth(c) + step));
}

void PlanWindowLayout::widenToTexts(QTableView* grid, int column)
{
    const QAbstractItemModel* model = grid->model();
    // With no model, or a column outside the model, nothing changes.
    if (!model || column < 0 || column >= model->columnCount())
        return;
    const QFontMetrics values = grid->fontMetrics();
    int widest = grid->horizontalHeader()->fontMetrics().horizontalAdvance(
        model->headerData(column, Qt::Horizontal).toString());
    for (int r = 0; r < model->rowCount(); ++r)
        widest = std::max(widest, values.horizontalAdvance(model->index(r, column).data().toString()));
    // The column is only ever widened. The target is the widest of the heading (in the header's
    // font) and each row's text (in the grid's font), plus kHeadingPadding.
    grid->setColumnWidth(column, std::max(grid->columnWidth(column), widest + kHeadingPadding));
}

void PlanWindowLayout::fitNameColumn()
{
    QTableView* plan = m_c.planGrid;
    // The method needs a model that actually has the student-list column.
    if (!plan->model() || plan->model()->columnCount() <= PlanLayout::StudentList)
        return;
    int before = 0;
    // The widths of columns 0 through Periods are summed.
    for (int c = 0; c <= PlanLayout::Periods; ++c)
        before += plan->columnWidth(c);
    const int width = plan->viewport()->width() - before - pixels(100);
    // The list column takes the viewport width left after those columns, less pixels(100), but
    // never less than pixels(1500). For example, with a viewport of 900, a sum of 600 and
    // pixels(100) equal to 7, the width would be 293, unless pixels(1500) is larger.
    plan->setColumnWidth(PlanLayout::StudentList, std::max(pixels(1500), width));
}
