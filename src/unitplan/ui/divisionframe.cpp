/*
 * Drives the floating class-division frame. It lays its tool buttons, the capacity box, the
 * process grid and four numbered hints into the frame's existing layout, wires each button to a
 * handler, and lets a right click make the frame follow the pointer. Each handler reads the
 * division rows afresh from the database in the grid's current order and hands them, with the
 * clerk's answers, to one logic call. It then saves the result through DivisionRowStore or shows
 * the error. The order in which whole grid rows are selected is kept by id, because the merge and
 * split questions follow it.
 */
#include "unitplan/ui/divisionframe.h"

#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "core/rowtablemodel.h"
#include "division/movinghints.h"
#include "platform/dialogs.h"
#include "selection/replytablemodel.h"
#include "unitplan/classdivision.h"
#include "unitplan/divisionacceptance.h"
#include "unitplan/divisionmerge.h"
#include "unitplan/divisionsplit.h"
#include "unitplan/plantablemodel.h"
#include "unitplan/threewaydivision.h"
#include "unitplan/wholeclasses.h"
#include "unitplan/ui/planwindowlayout.h"
#include "unitplan/ui/processordermodel.h"
#include "unitplan/ui/unitplanwindow.h"
#include "widgets/named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QElapsedTimer>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The frame's title doubles as its state: eventFilter compares it with kFollowing to decide
// whether mouse moves drag the frame, so the two texts must stay different.
const QString kAtRest = u"分班过程：(右击鼠标开启移动)"_s;
const QString kFollowing = u"分班过程：(右击鼠标停止移动)"_s;
// Both steps are converted to pixels by PlanWindowLayout::pixels once, in connectAll.
constexpr int VerticalStep = 300;   // twips
constexpr int HorizontalStep = 500; // twips
constexpr int HintWidth = 3800;     // twips: the hints beside the grid leave it its nine columns
// The choice grid's columns 物理班 to 信息班, hidden once students are enrolled.
constexpr int FirstClassColumn = 5;
// Inclusive, so accept hides seven columns.
constexpr int LastClassColumn = 11;

const QStringList kHints{
    u"可以按系统推荐方案，也可以自行分班后按【走一排序】接受结果。自行分班方法是输入各选课单元行的班号及【固二】【走一】值，走一值规定用课名首字+“走”。"_s,
    u"自行分班的快捷方式是选定合适的行操作【指定行配班】"_s,
    u"分班后每个班号须对应地手工输入一个年级名和班别。年级名+班别组成一个排课班级，与排课系统设课分工表相对应。"_s,
    u"分班过程表内，若在没有设置走班的班级行班号栏内手动输入“常规班” 三个字，则此班将不列入右侧走班计划表。此时须手工自行处理常规班级的学生名单。若要纳入单元计划表则班号栏不能填“常规班”，且在【走一】栏目内须填写“无”"_s,
};

// The window keeps the frame as a plain widget; it is cast here so build can reach the group box's
// title and layout.
QGroupBox* frameOf(const UnitPlanWindow& window)
{
    return static_cast<QGroupBox*>(window.controls().divisionFrame);
}

} // namespace

// The model is set before trackSelection because setModel gives the grid a new selection model,
// and the connection must be made to that one.
DivisionFrame::DivisionFrame(UnitPlanWindow& window)
    : QObject(&window)
    , m_window(window)
{
    m_order = new ProcessOrderModel(window.process(), this);
    window.controls().processGrid->setModel(m_order);
    build();
    connectAll();
    trackSelection();
}

// Controls the window already made are moved: the capacity box and the grid leave the frame's
// layout and go back in inside new rows.
void DivisionFrame::build()
{
    QGroupBox* frame = frameOf(m_window);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    // Every button starts disabled; connectAll enables the ones it wires.
    const auto button = [frame](const QString& text, const QString& name) {
        return Widgets::disabledButton(text, name, frame);
    };
    Buttons& b = m_buttons;
    b.statistics = button(u"统计"_s, u"Command18"_s);
    b.wholeClasses = button(u"整班预处理"_s, u"Command16"_s);
    b.split = button(u"拆分"_s, u"Command4"_s);
    b.rejoin = button(u"恢复拆分"_s, u"Command19"_s);
    b.recommend = button(u"系统推荐方案..."_s, u"CmdFAN"_s);
    b.merge = button(u"指定行配班"_s, u"Cmd2B"_s);
    b.undo = button(u"撤消配班"_s, u"Command3"_s);
    b.sort = button(u"按要素排序"_s, u"Command7"_s);
    b.accept = button(u"接受分班并录取学生名单"_s, u"Command8"_s);
    b.threeWay = button(u"系统推荐方案..."_s, u"Command9"_s);
    b.movingSubject = button(u"Command15"_s, u"Command15"_s);
    b.up = button(u"^"_s, u"Command10"_s);
    b.down = button(u"v"_s, u"Command11"_s);
    b.left = button(u"<"_s, u"Command12"_s);
    b.right = button(u">"_s, u"Command13"_s);
    b.clear = button(u"清 空"_s, u"Command14"_s);
    b.close = button(u"关 闭"_s, u"Command6"_s);
    // These three are built, placed and connected, but stay hidden.
    for (QPushButton* hidden : {b.wholeClasses, b.threeWay, b.movingSubject})
        hidden->hide();

    // Row one: the capacity, the frame's moves and its close; row two: the division tools.
    auto* top = new QHBoxLayout;
    auto* capacityLabel = new QLabel(u"班级人数最大容量："_s, frame);
    capacityLabel->setObjectName(u"Label2"_s);
    layout->removeWidget(m_window.controls().divisionCapacity);
    top->addWidget(capacityLabel);
    top->addWidget(m_window.controls().divisionCapacity);
    top->addStretch(1);
    for (QPushButton* arrow : {b.up, b.down, b.left, b.right}) {
        arrow->setFixedWidth(PlanWindowLayout::pixels(450));
        top->addWidget(arrow);
    }
    top->addWidget(b.clear);
    top->addWidget(b.close);
    // Inserted at 0 and 1, the two button rows sit above whatever the frame's layout already held.
    layout->insertLayout(0, top);
    auto* tools = new QHBoxLayout;
    for (QPushButton* tool : {b.statistics, b.wholeClasses, b.split, b.rejoin, b.recommend, b.threeWay, b.merge,
                              b.undo, b.sort, b.accept, b.movingSubject})
        tools->addWidget(tool);
    tools->addStretch(1);
    layout->insertLayout(1, tools);

    auto* hintPanel = new QWidget(frame);
    hintPanel->setMaximumWidth(PlanWindowLayout::pixels(HintWidth));
    auto* hints = new QGridLayout(hintPanel);
    hints->setContentsMargins(0, 0, 0, 0);
    // The headings are numbered from 1, red and top-aligned beside their wrapped texts.
    for (int i = 0; i < kHints.size(); ++i) {
        auto* heading = new QLabel(u"必读提示"_s + QString::number(i + 1) + u"："_s, frame);
        heading->setStyleSheet(u"color: red;"_s);
        auto* text = new QLabel(kHints[i], frame);
        text->setWordWrap(true);
        hints->addWidget(heading, i, 0, Qt::AlignTop);
        hints->addWidget(text, i, 1);
    }
    hints->setColumnStretch(1, 1);
    // An empty stretching row after the last hint keeps the hints packed at the top.
    hints->setRowStretch(kHints.size(), 1);
    // The hints stand beside the grid, so the whole frame fits the window's height.
    QTableView* grid = m_window.controls().processGrid;
    // The grid's old index is read before removal so the grid-and-hints row takes its place with
    // stretch 1; if the grid was not in this layout, the index is -1 and the row is appended.
    const int at = layout->indexOf(grid);
    layout->removeWidget(grid);
    auto* body = new QHBoxLayout;
    body->addWidget(grid, 1);
    body->addWidget(hintPanel);
    layout->insertLayout(at, body, 1);

    // The frame starts at rest. Mouse tracking lets moves reach the filter without a button held,
    // and m_filtered records the frame for eventFilter's comparison.
    frame->setTitle(kAtRest);
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    m_filtered = frame;
}

void DivisionFrame::connectAll()
{
    const PlanWindowControls& c = m_window.controls();
    const Buttons& b = m_buttons;
    // on enables and connects in one step; the arrows and close are enabled separately because
    // they connect to lambdas and to hide.
    const auto on = [this](QPushButton* button, void (DivisionFrame::*handler)()) {
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, handler);
    };
    on(c.startDivision, &DivisionFrame::startDivision);
    on(c.showDivision, &DivisionFrame::show);
    on(b.recommend, &DivisionFrame::recommend);
    on(b.accept, &DivisionFrame::accept);
    on(b.sort, &DivisionFrame::sort);
    on(b.statistics, &DivisionFrame::statistics);
    on(b.clear, &DivisionFrame::clear);
    on(b.merge, &DivisionFrame::merge);
    on(b.split, &DivisionFrame::split);
    on(b.undo, &DivisionFrame::undo);
    on(b.rejoin, &DivisionFrame::rejoin);
    on(b.threeWay, &DivisionFrame::threeWay);
    on(b.wholeClasses, &DivisionFrame::wholeClasses);
    on(b.movingSubject, &DivisionFrame::showMovingSubject);
    for (QPushButton* own : {b.up, b.down, b.left, b.right, b.close})
        own->setEnabled(true);
    // For example, up and down move by the pixel width of 300 twips, and left and right by that of
    // 500 twips.
    const int vertical = PlanWindowLayout::pixels(VerticalStep);
    const int horizontal = PlanWindowLayout::pixels(HorizontalStep);
    connect(b.up, &QPushButton::clicked, this, [this, vertical] { step(0, -vertical); });
    connect(b.down, &QPushButton::clicked, this, [this, vertical] { step(0, vertical); });
    connect(b.left, &QPushButton::clicked, this, [this, horizontal] { step(-horizontal, 0); });
    connect(b.right, &QPushButton::clicked, this, [this, horizontal] { step(horizontal, 0); });
    // Close only hides; the next show re-fits the frame to the window.
    connect(b.close, &QPushButton::clicked, c.divisionFrame, &QWidget::hide);
}

void DivisionFrame::show()
{
    QWidget* frame = m_window.controls().divisionFrame;
    // Wholly inside the window: at its designed height its bottom rows and the grid's scroll bar
    // ran below the window, and the wheel had nothing to scroll. Moved up first, then shortened.
    const QSize room = m_window.size();
    // The size is capped by the window and raised to the frame's minimum hint, then the corner is
    // clamped into 0..room-size. For example, a 1000x700 window and an 800x900 frame at (400,100)
    // give 800x700 at (200,0). The std::max keeps the clamp range valid when the minimum is larger
    // than the window, putting the frame at 0.
    QRect g = frame->geometry();
    g.setSize(g.size().boundedTo(room).expandedTo(frame->minimumSizeHint()));
    g.moveLeft(std::clamp(g.left(), 0, std::max(0, room.width() - g.width())));
    g.moveTop(std::clamp(g.top(), 0, std::max(0, room.height() - g.height())));
    frame->setGeometry(g);
    frame->show();
    frame->raise();
}

void DivisionFrame::step(int dx, int dy)
{
    QWidget* frame = m_window.controls().divisionFrame;
    // Arrow steps are not bounded, so they can push the frame past the window's edges until show
    // runs again.
    frame->move(frame->pos() + QPoint(dx, dy));
}

bool DivisionFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only the frame's mouse events matter, and the frame is known by the object it was when the
    // filter went on: it still hears of its children going while it and the window are being
    // destroyed, when neither may be asked anything.
    if (watched != m_filtered || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove))
        return false;
    // Only the frame set in build gets this far, so the cast refers to the group box.
    auto* frame = static_cast<QGroupBox*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Any press brings the frame to the front; only a right press is consumed, so other
        // buttons still reach the frame.
        frame->raise();
        if (press->button() == Qt::RightButton) {
            // Each right press toggles the title, so one press starts following and the next stops
            // it; the press point is recorded in frame coordinates either way.
            frame->setTitle(frame->title() == kFollowing ? kAtRest : kFollowing);
            m_pressPoint = press->position().toPoint();
            return true;
        }
    } else if (event->type() == QEvent::MouseMove && frame->title() == kFollowing) {
        // The frame moves by the pointer's offset from where the following began, so the
        // pointer keeps its place on the frame.
        const QPoint offset = static_cast<QMouseEvent*>(event)->position().toPoint() - m_pressPoint;
        // MovingHints::followedPosition takes the current geometry, the offset and the window's
        // size, and the frame moves to the point it returns.
        frame->move(MovingHints::followedPosition(frame->geometry(), offset, m_window.size()));
        return true;
    }
    return false;
}

Result<DivisionRows> DivisionFrame::rowsInGridOrder() const
{
    // The rows come from the database each time; the model supplies only their order.
    const Result<DivisionRows> stored = DivisionRowStore::read(m_window.context().db);
    if (!stored)
        return stored;
    QHash<qint64, int> at;
    for (int i = 0; i < stored->size(); ++i)
        at.insert((*stored)[i].id, i);
    DivisionRows out;
    // take removes each id as it is used, so an id listed twice by the grid is added once, and ids
    // the grid shows but the store no longer holds are skipped.
    for (const qint64 id : m_order->idsInOrder())
        if (at.contains(id))
            out << (*stored)[at.take(id)];
    // For example, stored ids 7, 8, 9 and grid order 9, 7 give 9, 7, 8.
    for (const DivisionRow& row : *stored) // rows the grid has not read yet
        if (at.contains(row.id))
            out << row;
    return out;
}

void DivisionFrame::startDivision()
{
    const AppContext& ctx = m_window.context();
    // If the start fails, nothing else happens. Otherwise the reply table's sort is reset with an
    // empty key (a failure there is only reported), the frame is shown, and the grid is sorted by
    // 选课回信.
    if (const Status s = ClassDivision::start(ctx.db, &ctx.notifier, this); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    ctx.dialogs.messageIfFailed(m_window.replies().sortBy(QString()));
    show();
    m_order->sortByField(u"选课回信"_s);
}

void DivisionFrame::recommend()
{
    const AppContext& ctx = m_window.context();
    const std::optional<QString> answer =
        ctx.dialogs.input(ClassDivision::parametersPrompt(), {}, ClassDivision::parametersDefault());
    // A cancel or an empty answer ends quietly; only an answer that parameters() rejects gets a
    // message.
    if (!answer || answer->isEmpty())
        return;
    const std::optional<ClassDivision::Parameters> p = ClassDivision::parameters(*answer, ctx.state.ClassCapacity);
    if (!p) {
        ctx.dialogs.message(ClassDivision::badParametersMessage());
        return;
    }
    const Result<DivisionRows> rows = rowsInGridOrder();
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return;
    }
    // With no rows there is nothing to propose: nothing is saved and no message is shown.
    if (rows->isEmpty())
        return;
    const Result<DivisionRows> proposed = ClassDivision::recommend(*rows, ctx.state.ClassCapacity, *p);
    if (!proposed) {
        ctx.dialogs.message(proposed.error());
        return;
    }
    // This path saves directly rather than through store, so the recorded selection order is kept.
    if (const Status s = DivisionRowStore::save(ctx.db, &ctx.notifier, this, *rows, *proposed); !s)
        ctx.dialogs.message(s.error());
}

void DivisionFrame::accept()
{
    const AppContext& ctx = m_window.context();
    const Result<DivisionAcceptance::Inputs> read = DivisionAcceptance::read(ctx.db);
    const Result<DivisionRows> ordered = rowsInGridOrder();
    // Both reads are made before either is checked; when both fail, the inputs' error is the one
    // shown.
    if (!read || !ordered) {
        ctx.dialogs.message(!read ? read.error() : ordered.error());
        return;
    }
    DivisionAcceptance::Inputs inputs = *read;
    // The rows read with the inputs are replaced by the grid-ordered ones, so acceptance follows
    // the order the clerk sees.
    inputs.rows = *ordered;
    const DivisionAcceptance::Inputs* in = &inputs;
    // With no rows, acceptance only refreshes the counts and still shows the done message.
    if (!in->rows.isEmpty()) {
        // A refusal or a No to either question stops the acceptance before anything is written.
        if (const std::optional<QString> why = DivisionAcceptance::refusal(in->rows, in->plan)) {
            ctx.dialogs.message(*why);
            return;
        }
        const Result<QVector<ReplyPlacement>> placed = ReplyPlacements::read(ctx.db.connection());
        if (!placed) {
            ctx.dialogs.message(placed.error());
            return;
        }
        if (const QString question = DivisionAcceptance::otherPathQuestion(*placed);
            !question.isEmpty() && !ctx.dialogs.askYesNo(question))
            return;
        // The grid is re-sorted by 班号 before the electives question, so the sort stays even if a
        // later No or a failed apply stops the acceptance.
        m_order->sortByField(u"班号"_s);
        // The answer only sets `six` for build; either answer lets acceptance continue.
        const bool six = ctx.dialogs.askYesNo(DivisionAcceptance::electivesQuestion());
        const DivisionAcceptance::Changes changes = DivisionAcceptance::build(in->rows, in->replies, in->plan, six);
        if (const QString question = DivisionAcceptance::gradesQuestion(changes, in->replies);
            !question.isEmpty() && !ctx.dialogs.askYesNo(question))
            return;
        // If apply fails, the class columns stay visible and the counts are not refreshed.
        if (const Status s = DivisionAcceptance::apply(ctx.db, &ctx.notifier, this, changes); !s) {
            ctx.dialogs.message(s.error());
            return;
        }
        for (int column = FirstClassColumn; column <= LastClassColumn; ++column)
            m_window.controls().choiceGrid->hideColumn(column);
        // The current plan row moves to the last row; an empty plan passes -1.
        m_window.setCurrentPlanRow(m_window.plan().rowCount() - 1);
        m_window.showCounts();
        if (const QString note = DivisionAcceptance::shortUnitsMessage(changes); !note.isEmpty())
            ctx.dialogs.message(note);
    } else {
        m_window.showCounts();
    }
    ctx.dialogs.message(DivisionAcceptance::doneMessage());
}

void DivisionFrame::sort()
{
    const std::optional<QString> answer = m_window.context().dialogs.input(ClassDivision::sortPrompt());
    // A cancel ends, and an answer sortField does not recognise changes nothing, with no message.
    if (!answer)
        return;
    if (const std::optional<QString> field = ClassDivision::sortField(*answer))
        m_order->sortByField(*field);
}

void DivisionFrame::statistics()
{
    const AppContext& ctx = m_window.context();
    // The process model is reloaded and its order reset by an empty key. The totals are then
    // counted from rows read from the database, not from the grid.
    if (const Status read = m_window.process().reload(); !read) {
        ctx.dialogs.message(read.error());
        return;
    }
    m_order->sortByField(QString());
    const Result<DivisionRows> rows = DivisionRowStore::read(ctx.db);
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return;
    }
    ctx.dialogs.message(ClassDivision::totalsMessage(ClassDivision::totals(*rows)));
}

void DivisionFrame::clear()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(ClassDivision::clearQuestion()))
        return;
    // The clear runs only after a Yes, and a failure is shown.
    if (const Status s = ClassDivision::clear(ctx.db, &ctx.notifier, this); !s)
        ctx.dialogs.message(s.error());
}

// Qt keeps the grid's selection but not its order, which the merge's questions follow.
void DivisionFrame::trackSelection()
{
    QTableView* grid = m_window.controls().processGrid;
    // On each change, newly selected rows are appended by id in ascending row order, so a block
    // selected at once is recorded top to bottom. Deselected ids are not removed here: selectedIn
    // filters them out, and store clears the list. A row that is deselected and then selected
    // again keeps its first position.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, grid] {
        QList<int> added;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            if (!m_selection.contains(m_order->rowId(index.row())))
                added << index.row();
        std::sort(added.begin(), added.end());
        for (const int row : added)
            m_selection << m_order->rowId(row);
    });
}

QList<int> DivisionFrame::selectedIn(const DivisionRows& rows) const
{
    QTableView* grid = m_window.controls().processGrid;
    QList<qint64> now;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        now << m_order->rowId(index.row());
    QList<qint64> ordered;
    // The recorded order is kept, but only for rows that are still selected.
    for (const qint64 id : m_selection)
        if (now.contains(id))
            ordered << id;
    for (const qint64 id : now) // selected without a signal, as after a re-read
        if (!ordered.contains(id))
            ordered << id;
    QHash<qint64, int> at;
    for (int i = 0; i < rows.size(); ++i)
        at.insert(rows[i].id, i);
    QList<int> out;
    // Ids missing from `rows` are dropped. For example, a recorded 5, 2, 9 and a live 2, 5, 7,
    // where 2 is at index 0, 5 at 3 and 7 is absent, give [3, 0].
    for (const qint64 id : ordered)
        if (at.contains(id))
            out << at.value(id);
    return out;
}

HandDivisionQuestions DivisionFrame::questions() const
{
    Dialogs& dialogs = m_window.context().dialogs;
    // Both lambdas hold a reference to the context's dialogs, so the returned questions must not
    // outlive the window's context.
    return {[&dialogs](const QString& text) { return dialogs.askYesNo(text); },
            [&dialogs](const QString& prompt, const QString& title) { return dialogs.input(prompt, title); }};
}

void DivisionFrame::store(const DivisionRows& before, const Result<DivisionRows>& after)
{
    const AppContext& ctx = m_window.context();
    if (!after) {
        if (!after.error().isEmpty())
            ctx.dialogs.message(after.error());
        return;
    }
    // The recorded selection order is dropped whenever a tool returns rows, even if the save then
    // fails.
    m_selection.clear();
    if (const Status s = DivisionRowStore::save(ctx.db, &ctx.notifier, this, before, *after); !s)
        ctx.dialogs.message(s.error());
}

// Every hand tool works on the rows as the grid shows them and saves what it returns.
void DivisionFrame::reshape(const std::function<Result<DivisionRows>(const DivisionRows&)>& tool)
{
    const Result<DivisionRows> rows = rowsInGridOrder();
    if (!rows) {
        m_window.context().dialogs.message(rows.error());
        return;
    }
    // The same rows go to the tool and as `before`, so the save starts from exactly what the tool
    // saw.
    store(*rows, tool(*rows));
}

void DivisionFrame::merge()
{
    // selectedIn runs against the rows just read, so its indexes match them; the lambda runs
    // inside reshape, before merge returns.
    reshape([&](const DivisionRows& rows) { return DivisionMerge::merge(rows, selectedIn(rows), m_window.context().state.ClassCapacity, questions()); });
}

void DivisionFrame::split()
{
    reshape([&](const DivisionRows& rows) { return DivisionSplit::split(rows, selectedIn(rows), m_window.context().state.ClassCapacity, questions()); });
}

void DivisionFrame::undo()
{
    reshape([&](const DivisionRows& rows) { return DivisionSplit::undo(rows, selectedIn(rows)); });
}

void DivisionFrame::rejoin()
{
    reshape([&](const DivisionRows& rows) { return DivisionSplit::rejoin(rows, selectedIn(rows)); });
}

void DivisionFrame::threeWay()
{
    const AppContext& ctx = m_window.context();
    const std::optional<QString> answer =
        ctx.dialogs.input(ThreeWayDivision::parametersPrompt(), {}, ThreeWayDivision::parametersDefault());
    if (!answer || answer->isEmpty())
        return;
    const std::optional<ThreeWayDivision::Parameters> p =
        ThreeWayDivision::parameters(*answer, ctx.state.ClassCapacity);
    if (!p) {
        ctx.dialogs.message(ClassDivision::badParametersMessage());
        return;
    }
    // The order question is asked before the rows are read, so a failing read is reported only
    // after the clerk answers.
    const bool triplesFirst = ctx.dialogs.askYesNo(ThreeWayDivision::orderQuestion());
    const Result<DivisionRows> rows = rowsInGridOrder();
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return;
    }
    if (rows->isEmpty())
        return;
    // The caption shows what is being tried a few times a second, and is given back at the end.
    constexpr qint64 CaptionEveryMs = 250;
    const QString caption = m_window.windowTitle();
    QElapsedTimer sinceCaption; // started at the first text shown
    // The first text is always shown because the timer starts invalid; later texts arriving within
    // 250 ms of the last one shown are dropped.
    const auto tried = [this, &sinceCaption](const QString& text) {
        if (sinceCaption.isValid() && sinceCaption.elapsed() < CaptionEveryMs)
            return;
        m_window.setWindowTitle(text);
        sinceCaption.start();
    };
    const Result<DivisionRows> proposed =
        ThreeWayDivision::recommend(*rows, ctx.state.ClassCapacity, *p, triplesFirst, tried);
    // The caption is given back whether or not the recommendation succeeded; store then saves the
    // result or shows why not.
    m_window.setWindowTitle(caption);
    store(*rows, proposed);
}

void DivisionFrame::wholeClasses()
{
    const AppContext& ctx = m_window.context();
    const Result<DivisionRows> rows = rowsInGridOrder();
    if (!rows) {
        ctx.dialogs.message(rows.error());
        return;
    }
    const Result<WholeClasses::Outcome> outcome = WholeClasses::prepare(*rows, ctx.state.ClassCapacity);
    if (!outcome) {
        ctx.dialogs.message(outcome.error());
        return;
    }
    // Here the save is direct: a failed prepare keeps the selection order, while a successful one
    // clears it before saving.
    m_selection.clear();
    if (const Status s = DivisionRowStore::save(ctx.db, &ctx.notifier, this, *rows, outcome->rows); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    // A failed reload is only reported; the sort reset and the done message still follow.
    ctx.dialogs.messageIfFailed(m_window.process().reload());
    m_order->sortByField(QString());
    ctx.dialogs.message(WholeClasses::doneMessage(*outcome));
}

void DivisionFrame::showMovingSubject()
{
    const QModelIndex current = m_window.controls().processGrid->currentIndex();
    // The tool needs a current cell, and a failed read of the rows ends it without a message.
    if (!current.isValid())
        return;
    const Result<DivisionRows> rows = rowsInGridOrder();
    if (!rows)
        return;
    const qint64 id = m_order->rowId(current.row());
    // The current row is matched by id, and an unset fixedTwo is passed as an empty string; if no
    // stored row matches, nothing is shown.
    for (const DivisionRow& row : *rows)
        if (row.id == id)
            m_window.context().dialogs.message(
                ClassDivision::MovingSubjectOf(row.choice, row.fixedTwo.value_or(QString())));
}
