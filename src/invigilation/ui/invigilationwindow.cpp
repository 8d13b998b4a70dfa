/*
 * Builds and runs the invigilation window. The left side holds a teacher tree and count buttons;
 * the right side holds a grade tab bar, the limits frame, one grid per grade, the rule boxes and
 * the action buttons. The window owns the plan built from the basics it reads at start. Each grid
 * gets a GradeTableModel over that plan and a grade index, so edits, placements and runs all
 * change the one plan. The tree is rebuilt from the basics whenever limits are confirmed or the
 * teacher table changes, and closing asks before a modified plan is dropped.
 */
#include "invigilation/ui/invigilationwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "invigilation/gradetablemodel.h"
#include "invigilation/invigilationlimits.h"
#include "invigilation/ui/limitsframe.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "scheduling/randomsource.h"
#include "widgets/namedaction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTime>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The date and time rows are edited in a box that offers today's date and the present minute.
class ExamTimeDelegate : public QStyledItemDelegate {
public:
    ExamTimeDelegate(const AppContext& ctx, QObject* parent) : QStyledItemDelegate(parent), m_ctx(ctx) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Room rows keep the plain text editor. The subject, date, start and end rows get an
        // editable box offering the yyyy/MM/dd and HH:mm forms, which the plan's date and time
        // checks accept.
        if (GradeTableModel::tableRow(index) >= GradeTable::FirstRoomRow)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setObjectName(u"CmbSS"_s);
        box->setEditable(true);
        box->addItems({m_ctx.today().toString(u"yyyy/MM/dd"_s), m_ctx.timeOfDay().toString(u"HH:mm"_s)});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The box opens on the cell's present text rather than on an offer, so pressing Enter
        // without choosing keeps the old value.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(GradeTableModel::MarkedRole).toBool())
            option->backgroundBrush = QColor(Qt::yellow);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The currentText of an editable box is whatever its edit line holds, whether typed or
        // picked from the offers.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    AppContext m_ctx;
};

// Shown whole by the guide menu entry. Its paragraphs are separated by carriage-return and
// line-feed pairs.
const QString kGuide =
    u"提示：\r\n"
    u"     本窗实现监考表自动或手动编排：以年级为单位通过行列的增删可编排各学科的监考名单。以一列为单元 可定义考试课程的考试日期和开考终考时间及各师室的监考人。\r\n\r\n"
    u"     通过添加列或删除列的操作，确定各年级考试的课程（一列为一个考试课程科目，多余的列请删净），各年级每科需设置各自的考试日期、开考时间、终考时间 。\r\n\r\n"
    u"     事先确定监考选项：不监考本人任教班级、一个试室两名监考、教师只监考本年级等设置后可自动编排或用鼠标点选教师名单并在试室对应单元用鼠标右击的方法手动放置监考人名。\r\n"
    u"     如果想删除某单元内已有的监考人，则可点选单元格后使用【撤销监考】按钮操作。\r\n\r\n"
    u"     考试时间和开考 终考时间的各单元格可通过鼠标双击单元格选取弹出列表内容后按回车键获取。时间精确到分钟， 日期可包含或不包星期。获取过程中也可进行编辑，以回车时内容为准输入。\r\n\r\n"
    u"     科目间如有考试日期和时间相同时，可使用按列复制和按列粘帖菜单进行复制粘帖。\r\n\r\n"
    u"     如要扩展任课教师名单可添加其他教师名单作为候选监考人。编排完成后 ，要使用【验查】菜单验查监考人是否冲突、时间是否冲突。点击【显示监考次数】按钮可显示各教师的监考次数已掌控工作量均衡。\r\n"
    u"     最后，使用[导出监考表]可保存到EXCEL供打印。使用[导出监考短信]可发送到短信平台传给监考教师手机。\r\n\r\n"_s;

} // namespace

InvigilationWindow::InvigilationWindow(const AppContext& ctx, std::unique_ptr<RandomSource> random, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_random(random ? std::move(random) : std::make_unique<SystemRandom>())
{
    setObjectName(u"FrmJKB"_s);
    setWindowTitle(u"教师监考表"_s);
    // A failed read leaves the default basics. The error is posted to the event loop, so the
    // message appears after construction rather than from inside the constructor.
    if (Result<InvigilationBasics> basics = InvigilationBasics::read(ctx.db, ctx.state))
        m_basics = std::move(basics.value());
    else
        QMetaObject::invokeMethod(this, [this, text = basics.error()] { say(text); }, Qt::QueuedConnection);
    // The plan and the limit model must exist before buildRight, which makes a grid per grade of
    // the plan and hands the model to the limits frame.
    m_plan = m_basics.freshPlan();
    m_limitModel = new TeacherLimitModel(ctx.db, &ctx.notifier, this);

    // The layout is set on the window here because buildMenus puts its menu bar into layout().
    // buildTree needs the tree made in buildLeft, and selectGrade(0) runs once the stack is
    // filled.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildLeft());
    layout->addWidget(buildRight(), 1);
    buildMenus();
    buildTree();
    selectGrade(0);
    // A limit typed in the frame counts at once for the placements by hand, and a teacher deleted
    // in another window leaves the tree at once.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.touches(Tables::Teachers))
            followTeachers();
    });
    resize(1280, 700);
}

InvigilationWindow::~InvigilationWindow() = default;

void InvigilationWindow::addButton(QBoxLayout* layout, const QString& text, const QString& name, void (InvigilationWindow::*handler)())
{
    auto* b = new QPushButton(text, layout->parentWidget());
    b->setObjectName(name);
    layout->addWidget(b);
    connect(b, &QPushButton::clicked, this, handler);
}

QWidget* InvigilationWindow::buildLeft()
{
    auto* left = new QWidget(this);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(u"可选监考教师名单："_s, left);
    caption->setObjectName(u"Label1"_s);
    m_expand = new QPushButton(u">"_s, left);
    m_expand->setObjectName(u"Command6"_s);
    m_expand->setToolTip(u"展开/收缩"_s);
    auto* head = new QHBoxLayout;
    head->addWidget(caption, 1);
    head->addWidget(m_expand);
    l->addLayout(head);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setHeaderHidden(true);
    l->addWidget(m_tree, 1);
    m_otherName = new QLineEdit(left);
    m_otherName->setObjectName(u"Text3"_s);
    l->addWidget(m_otherName);
    addButton(l, u"添加其他教师"_s, u"CmdAdd"_s, &InvigilationWindow::addOtherTeacher);
    addButton(l, u"显示监考次数"_s, u"Command3"_s, &InvigilationWindow::showCounts);
    addButton(l, u"取消显示"_s, u"Command4"_s, &InvigilationWindow::hideCounts);
    left->setFixedWidth(220);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { chooseNode(item); });
    // The button text tells the next action. While it reads >, a click collapses every node and
    // turns it to <; the next click expands them again.
    connect(m_expand, &QPushButton::clicked, this, [this] {
        const bool collapse = m_expand->text() == u">"_s;
        collapse ? m_tree->collapseAll() : m_tree->expandAll();
        m_expand->setText(collapse ? u"<"_s : u">"_s);
    });
    return left;
}

QWidget* InvigilationWindow::buildRight()
{
    auto* right = new QWidget(this);
    auto* l = new QVBoxLayout(right);
    l->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(right);
    m_tabs->setObjectName(u"TabS1"_s);
    l->addWidget(m_tabs);
    m_limits = new LimitsFrame(*m_limitModel, m_ctx.dialogs, right);
    l->addWidget(m_limits, 1);
    m_stack = new QStackedWidget(right);
    l->addWidget(m_stack, 3);
    buildGrids();

    auto* options = new QHBoxLayout;
    auto* label6 = new QLabel(u"当前教师："_s, right);
    label6->setObjectName(u"Label6"_s);
    m_teacherLabel = new QLabel(right);
    m_teacherLabel->setObjectName(u"Label3"_s);
    options->addWidget(label6);
    options->addWidget(m_teacherLabel);
    // options() reads these three boxes whenever the rules are needed, so no other copy of the
    // rules is kept.
    const auto check = [&](const QString& text, const QString& name) {
        auto* box = new QCheckBox(text, right);
        box->setObjectName(name);
        options->addWidget(box);
        return box;
    };
    m_notOwnClass = check(u"不监考本人任教班级"_s, u"ChkNoBenBJ"_s);
    m_twoPerRoom = check(u"一个试室两名监考"_s, u"ChkTowJK"_s);
    m_ownGrade = check(u"教师只监考本年级考试"_s, u"ChkBenNJ"_s);
    options->addStretch(1);
    l->addLayout(options);

    m_note = new QLabel(
        u"注：监考表单元格可自动编排，也可鼠标右击粘贴选自左侧的教师名，也可双击进行键盘编辑后按回车键确认。"_s, right);
    m_note->setObjectName(u"Label4"_s);
    m_note->setWordWrap(true);
    l->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    addButton(buttons, u"撤销监考"_s, u"CmdClear"_s, &InvigilationWindow::withdrawInvigilator);
    addButton(buttons, u"自动编排"_s, u"CmdPJK"_s, &InvigilationWindow::assignAutomatically);
    addButton(buttons, u"导出监考表"_s, u"CmdExcel"_s, &InvigilationWindow::exportWorkbook);
    addButton(buttons, u"导出监考短信"_s, u"Command5"_s, &InvigilationWindow::exportNotices);
    buttons->addStretch(1);
    l->addLayout(buttons);

    connect(m_tabs, &QTabBar::currentChanged, this, &InvigilationWindow::selectGrade);
    // Ticking two per room widens every grid's default column to 150, and unticking narrows it to
    // 100.
    connect(m_twoPerRoom, &QCheckBox::toggled, this, [this](bool two) {
        for (QTableView* grid : std::as_const(m_grids))
            grid->horizontalHeader()->setDefaultSectionSize(two ? 150 : 100);
    });
    // Confirmed limits re-read the teachers, so the tree drops or regains those whose limit now
    // forbids or allows invigilating.
    connect(m_limits, &LimitsFrame::limitsConfirmed, this, &InvigilationWindow::rebuildTree);
    return right;
}

void InvigilationWindow::buildGrids()
{
    for (int g = 0; g < m_plan.grades.size(); ++g) {
        m_tabs->addTab(m_plan.grades[g].grade());
        // Each model works on the plan by grade index g, so the tab, the stack page, the grid and
        // the model all carry the same index.
        auto* model = new GradeTableModel(m_plan, g, this);
        // The model is given a check that asks the basics for a refusal over the names being
        // written. Its refused signal is shown through say.
        model->setNameCheck(
            [this](const QStringList& names) { return m_basics.removedRefusal(names, u"没有写入监考表"_s); });
        connect(model, &GradeTableModel::refused, this, &InvigilationWindow::say);
        auto* grid = new QTableView(m_stack);
        grid->setObjectName(u"MSGrid1_"_s + QString::number(g));
        grid->setModel(model);
        grid->setItemDelegate(new ExamTimeDelegate(m_ctx, grid));
        grid->setEditTriggers(QAbstractItemView::DoubleClicked);
        grid->setToolTip(u"表内单元格内容可双击后编辑，按回车键确认。"_s);
        grid->horizontalHeader()->setDefaultSectionSize(150);
        // The filter on the viewport lets eventFilter see right presses before the view handles
        // them.
        grid->viewport()->installEventFilter(this);
        m_stack->addWidget(grid);
        m_grids << grid;
        m_models << model;
    }
}

void InvigilationWindow::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    addNamedAction(bar, u"添加行"_s, u"mnuADD"_s, this, &InvigilationWindow::addRoom);
    addNamedAction(bar, u"删除行"_s, u"mnuDEL"_s, this, &InvigilationWindow::deleteRows);
    addNamedAction(bar, u"添加列"_s, u"mnuADDL"_s, this, &InvigilationWindow::addColumn);
    addNamedAction(bar, u"删除列"_s, u"mnuDELL"_s, this, &InvigilationWindow::deleteColumns);
    QMenu* times = bar->addMenu(u"考试日期时间"_s);
    times->setObjectName(u"mnuri"_s);
    addNamedAction(times, u"按列复制"_s, u"mnuCopy"_s, this, &InvigilationWindow::copyExamTimes);
    addNamedAction(times, u"按列粘帖"_s, u"mnuPLace"_s, this, &InvigilationWindow::pasteExamTimes);
    QMenu* current = bar->addMenu(u"当前监考人"_s);
    current->setObjectName(u"mnuJKR"_s);
    addNamedAction(current, u"标示"_s, u"mnuShow"_s, this, &InvigilationWindow::markCurrentTeacher);
    addNamedAction(current, u"取消标示"_s, u"mnuNoShow"_s, this, &InvigilationWindow::clearMarks);
    m_autoMark = current->addAction(u"自动标识"_s);
    m_autoMark->setObjectName(u"mnuAB"_s);
    m_autoMark->setCheckable(true);
    addNamedAction(bar, u"监考场数"_s, u"mnuJKS"_s, [this] { m_limits->toggle(); });
    QMenu* check = bar->addMenu(u"验查"_s);
    check->setObjectName(u"mnuCHECK"_s);
    addNamedAction(check, u"监考时间是否冲突"_s, u"mnuBiao"_s, this, &InvigilationWindow::checkTimes);
    addNamedAction(check, u"监考本人任课班级情况"_s, u"mnuGou"_s, this, &InvigilationWindow::checkOwnClasses);
    addNamedAction(bar, u"操作指引"_s, u"mnuCaoYin"_s, [this] { say(kGuide); });
    addNamedAction(bar, u"返回"_s, u"mnuExit"_s, [this] { close(); });
}

void InvigilationWindow::buildTree()
{
    m_tree->clear();
    // Teacher and course nodes carry their kind and name in the item data. Grade and other nodes
    // carry only their kind.
    const auto node = [](QTreeWidgetItem* parent, const QString& text, NodeKind kind) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setData(0, KindRole, kind);
        item->setData(0, NameRole, text);
        return item;
    };
    for (const QString& grade : std::as_const(m_basics.grades)) {
        auto* g = new QTreeWidgetItem(m_tree, {grade});
        g->setData(0, KindRole, GradeNode);
        for (const QString& course : std::as_const(m_basics.courses)) {
            QTreeWidgetItem* c = node(g, course, CourseNode);
            // A teacher of several courses in one grade appears under each of those course nodes.
            for (const QString& teacher : m_basics.teachersOf(grade, course)) {
                // Only a teacher 教师表 holds now: 任课表 keeps the rows of one deleted there.
                const InvigilationTeacher* t = m_basics.teacher(teacher);
                if (t && t->mayInvigilate())
                    node(c, teacher, TeacherNode);
            }
        }
        g->setExpanded(true);
    }
    auto* other = new QTreeWidgetItem(m_tree, {u"其他"_s});
    other->setData(0, KindRole, OtherNode);
    // Other teachers since removed from the basics are left out here but stay in m_otherTeachers.
    for (const QString& name : std::as_const(m_otherTeachers))
        if (!m_basics.removed(name))
            node(other, name, TeacherNode);
    other->setExpanded(true);
    // A fresh tree shows no counts, so the shown flag is reset with it.
    m_countsShown = false;
}

void InvigilationWindow::followTeachers()
{
    // The teachers the tree may offer: entered again, or given a limit of 0 elsewhere, changes
    // it as surely as a deletion does.
    const auto offerable = [this] {
        QStringList out;
        for (const InvigilationTeacher& t : std::as_const(m_basics.teachers))
            if (t.mayInvigilate())
                out << t.name;
        return out;
    };
    // Both lists are taken before the re-read so they can be compared after it. A teacher whose
    // limit went from 2 to 0 leaves the offerable list without being gone, and still forces a
    // rebuild.
    QStringList before;
    for (const InvigilationTeacher& t : std::as_const(m_basics.teachers))
        before << t.name;
    const QStringList offeredBefore = offerable();
    // After a failed read, the tree and the current teacher are left as they were.
    if (const Status s = m_basics.readTeachers(m_ctx.db); !s) {
        say(s.error());
        return;
    }
    QStringList gone;
    for (const QString& name : std::as_const(before))
        if (m_basics.removed(name))
            gone << name;
    // The comparison covers order as well as content, so a reordered teacher list also rebuilds
    // the tree.
    if (gone.isEmpty() && offerable() == offeredBefore)
        return;
    buildTree();
    if (gone.contains(m_currentTeacher)) {
        m_currentTeacher.clear();
        m_teacherLabel->clear();
    }
    // His placements stay for the clerk to take back: named once, when he goes.
    if (const QStringList placed = InvigilationBasics::placementsOf(m_plan, gone); !placed.isEmpty())
        m_ctx.dialogs.listMessage(m_basics.removedPlacementsMessage(), placed);
}

void InvigilationWindow::rebuildTree()
{
    if (const Status s = m_basics.readTeachers(m_ctx.db); !s)
        say(s.error());
    buildTree();
}

int InvigilationWindow::currentGrade() const
{
    // This is -1 while the tab bar has no tabs, which happens when the plan has no grades.
    return m_tabs->currentIndex();
}

QTableView* InvigilationWindow::grid(int grade) const
{
    // value returns null for an index out of range.
    return m_grids.value(grade);
}

GradeTableModel* InvigilationWindow::model(int grade) const
{
    return m_models.value(grade);
}

void InvigilationWindow::selectGrade(int grade)
{
    // An out-of-range index, such as 0 for a plan with no grades, is ignored.
    if (grade >= 0 && grade < m_grids.size())
        m_stack->setCurrentIndex(grade);
}

InvigilationOptions InvigilationWindow::options() const
{
    return {m_notOwnClass->isChecked(), m_twoPerRoom->isChecked(), m_ownGrade->isChecked()};
}

void InvigilationWindow::say(const QString& text)
{
    m_ctx.dialogs.message(text);
}

void InvigilationWindow::refreshAll()
{
    for (GradeTableModel* m : std::as_const(m_models))
        m->refresh();
}

bool InvigilationWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The right button places the current teacher into the cell already chosen, without moving it.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        for (QTableView* g : std::as_const(m_grids))
            if (g->viewport() == watched) {
                // Switching the tab first makes the clicked grid's grade the current one, through
                // currentChanged, before the placement runs. Returning true keeps the view from
                // handling the press.
                m_tabs->setCurrentIndex(int(m_grids.indexOf(g)));
                placeCurrentTeacher();
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void InvigilationWindow::closeEvent(QCloseEvent* event)
{
    // Only a modified plan asks first. Declining ignores the event and keeps the window open.
    if (m_plan.modified
        && !m_ctx.dialogs.askYesNo(u"监考表尚未导出监考表或监考短信，关闭窗口后本次编排的内容不再保留。确定关闭吗？"_s)) {
        event->ignore();
        return;
    }
    event->accept();
}
