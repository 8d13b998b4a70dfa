/*
 * The teacher-mode scheduling window. m_board, a TeacherModeBoard, holds the chosen teacher,
 * units, placements and the painting of slots. The window turns presses into board calls and then
 * redraws its parts from the board. Unit labels run along the top in wrapped lines. The centre
 * holds the teacher list, which gives way to a lock notice while changes are unsaved, then the
 * teacher's week, a class week below it, and two lists of set and placed lines. On the right sit
 * the teacher timetable table and the class list. A left press on a unit or week cell selects, and
 * another press on a week cell places or removes a lesson. Signals from the change notifier bring
 * in edits from other windows through dataChanged, and a wholly replaced plan through
 * followReplacedPlan.
 */
#include "scheduling/ui/teacherboardwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/classtimetablemodel.h"
#include "scheduling/divisionfit.h"
#include "scheduling/teacherunits.h"
#include "scheduling/ui/conflictnotes.h"
#include "widgets/choicelistwidget.h"
#include "widgets/named.h"
#include "widgets/namedaction.h"
#include "widgets/weekgridwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The upper limit on units per line, however wide the window is.
constexpr int kUnitsPerRow = 12;
// The smallest unit label. layOutUnits widens all labels to fit the longest caption.
const QSize kUnitSize(105, 19);

// Sizes laid down in twips, 15 to a pixel.
WeekGridWidget::Look weekLook(int cellWidth)
{
    WeekGridWidget::Look look;
    look.cell = QSize(cellWidth, 19);
    look.columnPitch = 81;
    look.numberWidth = 28;
    look.afternoonGap = 7;
    look.smallestRows = 0.6;
    return look;
}

// A grey oval that says from where the class under the teacher's week was chosen.
QLabel* oval(const QString& name, const QSize& size, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(size);
    // A radius of half the shorter side rounds the ends fully: 153 by 33 gives 16 pixels.
    l->setStyleSheet(u"QLabel { background: #e0e0e0; border: 1px solid #c0c0c0; border-radius: %1px; }"_s.arg(
        qMin(size.width(), size.height()) / 2));
    return l;
}

QString labelStyle(quint32 bgr)
{
    // Colours are held as BGR integers and converted by colourOf.
    return u"QLabel { background: %1; border: 1px solid black; }"_s.arg(WeekGridWidget::colourOf(bgr).name());
}

// Unit labels take their presses here, so a right press reaches the board too.
class UnitLabel : public QLabel {
public:
    // The index is 1-based, since showUnits passes n + 1, so labels are named LK1, LK2 and so on.
    UnitLabel(int index, TeacherBoardWindow* window, QWidget* parent) : QLabel(parent), m_index(index), m_window(window)
    {
        setObjectName(u"LK"_s + QString::number(index));
        setAlignment(Qt::AlignCenter);
        setFixedSize(kUnitSize);
    }

protected:
    // Every button reaches unitPressed, which takes one off the index before calling the board.
    void mousePressEvent(QMouseEvent* event) override { m_window->unitPressed(m_index, event->button()); }

private:
    int m_index;
    TeacherBoardWindow* m_window;
};

const QString kHelp =
    u"提示：\r\n"
    u"     在左侧教师列表选中教师，待排单元区显示对应教师的任教课程并列出待排节数于前，设置节数于后;排课单元区内显示该教师已排课表;"
    u"\r\n\r\n"
    u"     鼠标点选上方待排单元（或点击任一节已排课），则显示对应教师所任班级的课表于下方班级表内。排课单元区内除列示该教师完成课表外还用不同颜色标注不同单元："
    u"\r\n"
    u"     淡红色表示----该节有关班级已排故不能排课，绿色表示----此门课在教师表中已排的节次，紫红色表示----待排课受条件限制不能排的节次。不变色表示可排。 "
    u"\r\n\r\n"
    u"排课方法：点击待排单元后（变绿色背景），在可排课单元内鼠标右击可获得排课。撤销排课：鼠标右键点击以排课单元即可撤消此节课。"
    u"\r\n\r\n"
    u"右上方为教师课表供参考，右下为班级列表供点击后在左下方显示班级课表参考。"
    u"\r\n"
    u"点击“保存”，则保存当前教师排课操作方案到记录中。点击“清除”则清除当前教师的已排课表。"_s;

} // namespace

TeacherBoardWindow::TeacherBoardWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_board(ctx.db, ctx.state, &ctx.notifier)
{
    setObjectName(u"FrmjsPK"_s);
    setWindowTitle(u"教师模式"_s);
    // Both connections are made before the first load, so no notifier signal is missed once the
    // board exists.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &TeacherBoardWindow::dataChanged);
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, &TeacherBoardWindow::followReplacedPlan);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    addNamedAction(bar, u"保存"_s, u"mnuSave"_s, this, &TeacherBoardWindow::saveTeacher);
    addNamedAction(bar, QString(), u"mnubq"_s);
    addNamedAction(bar, u"清除"_s, u"mnuDel"_s, this, &TeacherBoardWindow::clearTeacher);
    addNamedAction(bar, QString(), u"mnuqc"_s);
    addNamedAction(bar, u"操作指引"_s, u"mnuHelp"_s, this, &TeacherBoardWindow::showGuide);
    addNamedAction(bar, QString(), u"mnuCt"_s);
    addNamedAction(bar, u"返回"_s, u"mnuExti"_s, this, &TeacherBoardWindow::closeBoard);
    layout->setMenuBar(bar);

    m_unitArea = new QWidget(this);
    // The grid belongs to m_unitArea. layOutUnits reaches it later by casting layout() back to
    // QGridLayout.
    new QGridLayout(m_unitArea);
    m_unitArea->layout()->setContentsMargins(27, 2, 0, 2);
    m_unitArea->layout()->setSpacing(0);
    layout->addWidget(m_unitArea);
    layout->addWidget(buildCentre(), 1);
    // Loading comes after buildCentre, because showLoaded writes to every widget built there.
    loadBoard();
    resize(1340, 700);
}

QWidget* TeacherBoardWindow::buildCentre()
{
    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);

    m_teacherSide = new QStackedWidget(centre);
    m_teacherSide->setFixedWidth(110);
    m_teachers = new ChoiceListWidget(m_teacherSide);
    m_teachers->setObjectName(u"LstJS"_s);
    // The week follows the highlighted line, however it got there (a click, the arrow keys, a
    // name typed); a click on the line already highlighted reads the teacher again.
    connect(m_teachers, &QListWidget::currentItemChanged, this, &TeacherBoardWindow::selectTeacher);
    connect(m_teachers, &QListWidget::itemClicked, this, &TeacherBoardWindow::selectTeacher);
    // The lock notice takes the teacher list's place while the board is dirty (see showLock), so
    // no other teacher can be picked.
    m_lock = new QGroupBox(m_teacherSide);
    m_lock->setObjectName(u"Frame1"_s);
    m_lock->setToolTip(u"保存后才能切换他班"_s);
    auto* lockText = new QLabel(u"若要切换到其他教师须先保存当前教师排课"_s, m_lock);
    lockText->setObjectName(u"Label1"_s);
    lockText->setWordWrap(true);
    (new QVBoxLayout(m_lock))->addWidget(lockText, 0, Qt::AlignTop);
    m_teacherSide->addWidget(m_teachers);
    m_teacherSide->addWidget(m_lock);
    row->addWidget(m_teacherSide);

    auto* middle = new QVBoxLayout;
    m_teacherName = Widgets::label(QString(), u"LblTeacher"_s, centre);
    m_teacherName->setStyleSheet(u"QLabel { font-weight: bold; }"_s);
    middle->addWidget(m_teacherName);
    // Both weeks share one look, and only the cell width differs: 78 for the teacher's week and 62
    // for the class week.
    m_week = new WeekGridWidget(weekLook(78), centre);
    m_week->setObjectName(u"jsK"_s);
    connect(m_week, &WeekGridWidget::cellPressed, this, &TeacherBoardWindow::weekCellPressed);
    middle->addWidget(m_week, 0, Qt::AlignLeft);
    m_toTeacher = oval(u"Shape3"_s, QSize(153, 33), centre);
    middle->addWidget(m_toTeacher, 0, Qt::AlignHCenter);
    auto* shape1 = new QFrame(centre);
    shape1->setObjectName(u"Shape1"_s);
    shape1->setStyleSheet(u"QFrame#Shape1 { border: 1px solid #c0c0c0; }"_s);
    auto* inFrame = new QHBoxLayout(shape1);
    m_classWeek = new WeekGridWidget(weekLook(62), shape1);
    m_classWeek->setObjectName(u"PK"_s);
    inFrame->addWidget(m_classWeek);
    m_toClassList = oval(u"Shape2"_s, QSize(17, 81), shape1);
    inFrame->addWidget(m_toClassList, 0, Qt::AlignBottom);
    middle->addWidget(shape1, 0, Qt::AlignLeft);
    auto* lists = new QHBoxLayout;
    m_setList = new QListWidget(centre);
    m_setList->setObjectName(u"lstShe"_s);
    m_placedList = new QListWidget(centre);
    m_placedList->setObjectName(u"lstPai"_s);
    for (QListWidget* l : {m_setList, m_placedList}) {
        l->setMinimumHeight(60);
        lists->addWidget(l);
    }
    middle->addLayout(lists, 1);
    row->addLayout(middle);

    auto* right = new QVBoxLayout;
    m_table = new QTableView(centre);
    m_table->setObjectName(u"DataGrid1"_s);
    // The model is parented to the table, so both are deleted together.
    m_tableModel = new ClassTimetableModel(m_table);
    m_table->setModel(m_tableModel);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(m_table, 3);
    m_classes = new ChoiceListWidget(centre);
    m_classes->setObjectName(u"List1"_s);
    // Names side by side in lines, each as wide as its text (icon cells cut "高一10" to "高…").
    m_classes->setViewMode(QListView::ListMode);
    m_classes->setFlow(QListView::LeftToRight);
    m_classes->setWrapping(true);
    m_classes->setMovement(QListView::Static);
    m_classes->setResizeMode(QListView::Adjust);
    m_classes->setSpacing(6);
    connect(m_classes, &QListWidget::itemClicked, this, &TeacherBoardWindow::selectClass);
    right->addWidget(m_classes, 1);
    row->addLayout(right, 1);
    return centre;
}

void TeacherBoardWindow::loadBoard()
{
    // A successful load returns a message for the user, which is empty when there is nothing to
    // say.
    const Result<QString> loaded = m_board.load();
    if (!loaded) {
        m_ctx.dialogs.message(loaded.error());
        return;
    }
    if (!loaded->isEmpty())
        m_ctx.dialogs.message(*loaded);
    showLoaded();
}

// The board shows nothing of a plan replaced whole (cleared afresh, restored): no teacher, week
// or list of it, placements not saved given up with a word to the clerk. The new plan is shown
// when it can be; one without a week yet (a plan just cleared) leaves the board empty, unasked.
void TeacherBoardWindow::followReplacedPlan()
{
    // The warning goes out before forgetPlan, while the teacher's name is still known.
    if (m_board.dirty())
        m_ctx.dialogs.message(u"排课方案已整体替换（一键清空或一键恢复），"_s + m_board.teacher() + u" 未保存的排课已放弃。"_s);
    m_board.forgetPlan();
    const Result<QString> loaded = m_board.load();
    if (loaded && !loaded->isEmpty())
        m_ctx.dialogs.message(*loaded);
    // The lock title named the teacher that was just dropped.
    m_lock->setTitle(QString());
    showLoaded();
}

void TeacherBoardWindow::showLoaded()
{
    const Week& week = m_board.week();
    m_week->setWeek(week, m_ctx.state.ColorFree);
    m_classWeek->setWeek(week, m_ctx.state.ColorFree);
    {
        // Signals are blocked so that refilling the list does not call selectTeacher through
        // currentItemChanged.
        const QSignalBlocker quiet(m_teachers);
        m_teachers->clear();
        m_teachers->addItems(m_board.teacherItems());
    }
    highlightShownTeacher();
    m_classes->clear();
    m_classes->addItems(m_board.classEntries());
    fitClassList();
    m_toClassList->show();
    m_toTeacher->show();
    // Order: teacher table, unit labels, teacher week, class view, then lock state, all read from
    // the freshly loaded board.
    refreshTeacherTable();
    showUnits();
    paintWeek();
    showClassView();
    showLock();
}

QString TeacherBoardWindow::selectedLine() const
{
    const QListWidgetItem* item = m_teachers->currentItem();
    // No current line gives an empty name to the board.
    return item ? item->text() : QString();
}

void TeacherBoardWindow::selectTeacher()
{
    // An error means the read failed, false means the teacher did not change, and true means the
    // board switched.
    const Result<bool> chosen = m_board.selectTeacher(selectedLine());
    if (!chosen) {
        m_ctx.dialogs.message(chosen.error());
        return;
    }
    if (!*chosen) {
        // Another teacher is refused while the week shown is unsaved: the highlight goes back.
        if (m_board.dirty())
            highlightShownTeacher();
        return;
    }
    // The lock notice names the teacher whose unsaved week keeps the list locked.
    m_lock->setTitle(m_board.teacher());
    m_toTeacher->hide();
    showUnits();
    paintWeek();
    // No class has been chosen for the new teacher yet, so the class week is blanked.
    m_classWeek->clearTexts();
    m_classWeek->setAllColours(m_ctx.state.ColorFree);
}

void TeacherBoardWindow::showUnits()
{
    // The old labels are deleted before new ones are built. Resetting m_unitsPerRow to 0 makes
    // layOutUnits place the new labels even when the number per line is unchanged.
    qDeleteAll(m_units);
    m_units.clear();
    const QVector<TeacherUnit>& units = m_board.units();
    for (int n = 0; n < units.size(); ++n) {
        auto* l = new UnitLabel(n + 1, this, m_unitArea);
        l->setText(units[n].caption());
        // A label is highlighted only when the board reports a painted unit and it is the selected
        // one.
        const bool selected = m_board.unitPainted() && m_board.selectedUnit() == n;
        l->setStyleSheet(labelStyle(selected ? m_ctx.state.ColorRelated : m_ctx.state.ColorFree));
        m_units << l;
    }
    m_unitsPerRow = 0;
    layOutUnits();
}

void TeacherBoardWindow::layOutUnits()
{
    // Each caption whole, and as many units to a line as the window is wide (twelve fixed to a
    // line made the board wider than a 1366-pixel screen's work area).
    int unitWidth = kUnitSize.width();
    for (const QLabel* l : m_units)
        unitWidth = std::max(unitWidth, l->fontMetrics().horizontalAdvance(l->text()) + 10);
    auto* grid = static_cast<QGridLayout*>(m_unitArea->layout());
    // room is the window width minus the outer layout's and the unit grid's side margins.
    const int room = width() - layout()->contentsMargins().left() - layout()->contentsMargins().right()
        - grid->contentsMargins().left() - grid->contentsMargins().right();
    // Example: a room of 1300 with units 105 wide gives 12, which is also the cap. A room of 600
    // gives 5. A room narrower than one unit still gives 1.
    const int perRow = std::clamp(room / unitWidth, 1, kUnitsPerRow);
    if (perRow == m_unitsPerRow)
        return;
    m_unitsPerRow = perRow;
    for (int n = 0; n < m_units.size(); ++n) {
        grid->removeWidget(m_units[n]);
        m_units[n]->setFixedSize(unitWidth, kUnitSize.height());
        // Example: with 5 per line, unit n = 7 goes to row 1, column 2.
        grid->addWidget(m_units[n], n / perRow, n % perRow, Qt::AlignLeft);
    }
    // Room for the teacher with the most units, whoever is shown: the list below stays put.
    const qsizetype reserved = std::max<qsizetype>(m_units.size(), TeacherUnits::most(m_board.plan().assignments));
    // Example: 13 units reserved at 5 per line need 3 lines of 22 pixels, so 66 pixels, which is
    // the 19-pixel label plus a gap.
    m_unitArea->setMinimumHeight(reserved == 0 ? 0 : int((reserved - 1) / perRow + 1) * 22);
}

void TeacherBoardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // These checks let a resize that arrives before the widgets exist do nothing.
    if (m_classes)
        fitClassList();
    if (m_unitArea)
        layOutUnits();
}

void TeacherBoardWindow::highlightShownTeacher()
{
    const QList<QListWidgetItem*> lines = m_board.teacher().isEmpty()
        ? QList<QListWidgetItem*>{}
        : m_teachers->findItems(m_board.teacher(), Qt::MatchExactly);
    // Signals are blocked so that moving the highlight does not re-run selectTeacher.
    const QSignalBlocker quiet(m_teachers);
    m_teachers->setCurrentItem(lines.isEmpty() ? nullptr : lines.first());
}

void TeacherBoardWindow::paintWeek()
{
    const SharedState& s = m_ctx.state;
    m_teacherName->setText(m_board.weekCaption());
    const TeacherTimetable& week = m_board.teacherWeek();
    const QVector<SlotState>& painting = m_board.painting();
    for (int i = 0; i < m_board.week().slotCount(); ++i) {
        m_week->setCellText(i, week.cells.value(i));
        quint32 colour = s.ColorFree;
        // A slot beyond the painting vector counts as free. Blocked and Exclusive slots share one
        // colour.
        switch (painting.value(i, SlotState::Free)) {
        case SlotState::Related: colour = s.ColorRelated; break;
        case SlotState::TimeConflict: colour = s.ColorTimeConflict; break;
        case SlotState::Blocked:
        case SlotState::Exclusive: colour = s.ColorBlocked; break;
        case SlotState::Apart: colour = s.ColorApart; break;
        case SlotState::Free: break;
        }
        m_week->setCellColour(i, colour);
        m_week->setCellTip(i, m_board.apartNotes().value(i));
    }
}

void TeacherBoardWindow::showClassView()
{
    const TeacherClassView& view = m_board.classView();
    for (int i = 0; i < m_board.week().slotCount(); ++i) {
        const Lesson l = view.week.cells.value(i);
        m_classWeek->setCellText(i, l.course);
        // The tip is the 1-based slot number followed by the teacher: slot index 2 taught by T
        // reads "3T".
        m_classWeek->setCellTip(i, QString::number(i + 1) + l.teacher);
        m_classWeek->setCellColour(i, view.related.contains(i) ? m_ctx.state.ColorRelated : m_ctx.state.ColorFree);
    }
    for (const auto& [list, lines] : {std::pair{m_setList, view.setLines}, std::pair{m_placedList, view.placedLines}}) {
        list->clear();
        list->addItems(lines);
        // The last line becomes current. An empty list gets row -1, which means no current line.
        list->setCurrentRow(list->count() - 1);
    }
    // Only one oval shows, and it marks whether the class came from a unit or from the class list.
    m_toTeacher->setVisible(view.fromUnit);
    m_toClassList->setVisible(!view.fromUnit);
}

void TeacherBoardWindow::showLock()
{
    // The cast gives both branches one type, QWidget*.
    m_teacherSide->setCurrentWidget(m_board.dirty() ? static_cast<QWidget*>(m_lock) : m_teachers);
}

void TeacherBoardWindow::unitPressed(int index, Qt::MouseButton button)
{
    // The index goes back to 0-based. The second argument is true for any button except the right
    // one.
    const Status s = m_board.pressUnit(index - 1, button != Qt::RightButton);
    if (!s)
        m_ctx.dialogs.message(s.error());
    showUnits();
    // A right press redraws only the unit labels. Any other press also repaints the week and the
    // class view.
    if (button != Qt::RightButton) {
        paintWeek();
        showClassView();
        if (const QString missing = m_board.classView().teacherMissing; !missing.isEmpty())
            m_ctx.dialogs.message(missing);
    }
}

void TeacherBoardWindow::weekCellPressed(int slot, Qt::MouseButton button)
{
    // A left press selects. Every other button goes to placeOrRemove.
    if (button == Qt::LeftButton) {
        const Status s = m_board.selectFromSlot(slot);
        if (!s)
            m_ctx.dialogs.message(s.error());
        showUnits();
        paintWeek();
        // The class view is redrawn only when the board now has a painted unit.
        if (m_board.unitPainted())
            showClassView();
        return;
    }
    const Result<PlacementChange> change = m_board.placeOrRemove(slot);
    if (!change) {
        m_ctx.dialogs.message(change.error());
        return;
    }
    // An unchanged board leaves the window as it is.
    if (*change == PlacementChange::None)
        return;
    const int sel = m_board.selectedUnit();
    // Only the selected unit's caption changes here, since its count of placed periods moved. A
    // selection of -1 or one past the labels is skipped.
    if (sel >= 0 && sel < m_units.size())
        m_units[sel]->setText(m_board.units()[sel].caption());
    paintWeek();
    // A placement can make the board dirty or clean again, which switches between the teacher list
    // and the lock notice.
    showLock();
}

void TeacherBoardWindow::selectClass()
{
    const QListWidgetItem* item = m_classes->currentItem();
    if (!item)
        return;
    m_board.showClass(item->text());
    showClassView();
}

void TeacherBoardWindow::saveTeacher()
{
    const Status s = m_board.save();
    if (!s)
        m_ctx.dialogs.message(s.error());
    // The window is redrawn even when saving fails, so it always shows the board's state.
    refreshTeacherTable();
    showUnits();
    paintWeek();
    showClassView();
    showLock();
}

void TeacherBoardWindow::clearTeacher()
{
    // With no classes for the current teacher, clearing does nothing and asks nothing.
    if (m_board.classCount() <= 0)
        return;
    if (!m_ctx.dialogs.askYesNo(u"确实要删除当前教师的排课吗？"_s))
        return;
    const Status s = m_board.clear();
    if (!s)
        m_ctx.dialogs.message(s.error());
    refreshTeacherTable();
    paintWeek();
    showClassView();
    showLock();
}

void TeacherBoardWindow::showGuide()
{
    m_ctx.dialogs.message(kHelp);
}

void TeacherBoardWindow::closeBoard()
{
    close();
}

void TeacherBoardWindow::fitClassList()
{
    // Eight classes to a line where the list is wide enough, and never a cell narrower than the
    // longest name and a gap: a share of the width alone ran the names together ("二年10二年11").
    const QFontMetrics metrics = m_classes->fontMetrics();
    int widest = 0;
    for (int i = 0; i < m_classes->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_classes->item(i)->text()));
    // Example: the widest name is 60 pixels and the average character is 7, so the name needs 74.
    // A viewport of 800 gives (800 - 4) / 8 = 99, and 99 wins. A viewport of 400 gives 49, so 74
    // wins.
    const int width = std::max(widest + 2 * metrics.averageCharWidth(), (m_classes->viewport()->width() - 4) / 8);
    m_classes->setGridSize(QSize(width, metrics.height() + 6));
}

void TeacherBoardWindow::refreshTeacherTable()
{
    const Result<RowSet> rows = m_board.teacherTimetableRows();
    // A failed read shows an empty table with no message.
    m_tableModel->setRows(rows ? *rows : RowSet{});
    fitClassTableColumns();
}

void TeacherBoardWindow::fitClassTableColumns()
{
    // Each column as wide as what it holds: a share of the grid's width cut every cell to "…"
    // on a 1366-pixel screen. The grid scrolls sideways when the columns need more room.
    m_table->resizeColumnsToContents();
}

void TeacherBoardWindow::dataChanged(const DataChange& change)
{
    // A change that does not touch this board leaves the window unchanged.
    if (m_board.applyChange(change) == TeacherModeBoard::ChangeEffect::None)
        return;
    // What the unsaved week holds that the division no longer gives is put to the clerk at once:
    // the save would refuse it.
    if (const QStringList misfits = m_board.misfits(); !misfits.isEmpty()) {
        // Yes drops the misfits from the unsaved week. No throws the week back to what is stored,
        // and a failed revert is reported.
        if (m_ctx.dialogs.askYesNoOverList(DivisionFit::question(m_board.teacher()), misfits))
            m_board.dropMisfits();
        else if (Status s = m_board.revertToStored(); !s)
            m_ctx.dialogs.message(s.error());
        showLock();
    }
    // The class list follows the division (a class added, deleted or restored in another order),
    // the teacher list the teachers (a plan cleared or restored whole has others, or none).
    const auto itemsOf = [](const QListWidget* list) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        return shown;
    };
    // The lists are rebuilt only when their contents differ, so an unchanged list keeps its
    // highlight and scroll position.
    if (itemsOf(m_classes) != m_board.classEntries()) {
        m_classes->clear();
        m_classes->addItems(m_board.classEntries());
        fitClassList();
    }
    if (itemsOf(m_teachers) != m_board.teacherItems()) {
        {
            const QSignalBlocker quiet(m_teachers);
            m_teachers->clear();
            m_teachers->addItems(m_board.teacherItems());
        }
        highlightShownTeacher();
    }
    refreshTeacherTable();
    // An unsaved week took in what the other window saved: it is shown as it now stands.
    showUnits();
    paintWeek();
    showClassView();
    // The board hands over its conflict notes here, and they are reported after the window is
    // redrawn.
    tellConflicts(m_ctx.dialogs, m_board.takeConflictNotes());
}
