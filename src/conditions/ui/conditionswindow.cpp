/*
 * Builds the conditions window: a frame holding the name, kind, range lists, week of limits and
 * help column, then the conditions table bound to the editor's model, a button row and a menu bar.
 * Each button and menu entry reads the draft from the widgets, hands it to ConditionEditor and
 * shows the reply: messages, cell marks, rows to select or lists to fill. Changes announced from
 * other origins go to the editor and then into the lists and the week; a plan replacement deletes
 * the window. buildEditor must run before buildButtons, which puts the check buttons into the hint
 * column buildEditor creates.
 */
#include "conditions/ui/conditionswindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "conditions/conditionaids.h"
#include "conditions/ui/slotgridwidget.h"
#include "conditions/ui/teachernamepanel.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "widgets/namedaction.h"
#include "widgets/named.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
using Widgets::named;

// Widths of the editor's columns, in pixels; the rest of the width goes to the conditions list.
constexpr int kNameWidth = 80;
constexpr int kRangeWidth = 180;   // the course and class lists side by side, or the teacher list
// Width of each common-setting label in the hint column; the two labels under the week take the
// grid's width instead.
constexpr int kHintWidth = 150;

// A column of the editor under its heading (none for the common settings).
QVBoxLayout* column(QWidget* heading)
{
    // The layout has no parent; the layout it is added to takes it over.
    auto* c = new QVBoxLayout;
    c->setContentsMargins(0, 0, 0, 0);
    if (heading)
        c->addWidget(heading);
    return c;
}
} // namespace

ConditionsWindow::ConditionsWindow(AppContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_editor(ctx.db, ctx.state, &ctx.notifier)
{
    setObjectName(u"FrmTj"_s);
    setWindowTitle(u"排课条件"_s);
    // The editor opens before any widget is built, so the lists and the week read its state; a
    // failure is shown only once the window is complete.
    const Status loaded = m_editor.open();
    // Rows of 条件 written elsewhere (a clear empties them, a deleted joint teaching shortens
    // them) are read again, the draft above kept: a save then names a condition stored no more.
    // A plan replaced underneath closes the window: what it shows belongs to another file.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        // A change whose origin is this window's own editor is not followed again.
        if (change.origin != &m_editor)
            follow(change);
    });
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, &QObject::deleteLater);
    // Laid out rather than placed: the editor keeps the height its lists and week need, the
    // buttons stay under the conditions list, and the list takes the height that is left, so
    // every control shows on a 1366 × 768 screen without scrolling.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    auto* bar = named(new QMenuBar(this), u"MenuBar"_s);
    layout->setMenuBar(bar);
    m_editorFrame = named(new QWidget(this), u"Frame1"_s);
    // Mouse tracking and the event filter let every move over the frame reach eventFilter, which
    // drags the name panel.
    m_editorFrame->setMouseTracking(true);
    m_editorFrame->installEventFilter(this);
    buildEditor();
    layout->addWidget(m_editorFrame);
    m_conditionTable = named(new QTableView(this), u"DataGrid1"_s);
    // The table shows the editor's model, so the row numbers this window passes to the editor are
    // rows of that model.
    m_conditionTable->setModel(m_editor.model());
    m_conditionTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_conditionTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_conditionTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Stretch 1 gives the table all the height left after the editor and the buttons.
    layout->addWidget(m_conditionTable, 1);
    layout->addLayout(buildButtons());
    // Menus come last: their entries call m_slotGrid and open m_namePanel, which buildEditor made.
    buildMenus(bar);
    // The drawn size; the main window fits it into its work area.
    resize(1295, 755);
    if (!loaded)
        m_ctx.dialogs.message(loaded.error());
}

ConditionsWindow::~ConditionsWindow() = default;

void ConditionsWindow::buildEditor()
{
    const QStringList headings{u"条件名："_s, u"类型："_s, u"课名："_s, u"范围："_s, u"条件值："_s};
    QVector<QLabel*> heads;
    for (int i = 0; i < headings.size(); ++i)
        heads << named(new QLabel(headings[i], m_editorFrame), u"Label%1"_s.arg(i + 1));
    auto* row = new QHBoxLayout(m_editorFrame);
    row->setContentsMargins(0, 6, 0, 6);

    m_name = named(new QPlainTextEdit(m_editorFrame), u"Text1"_s);
    m_name->setFixedWidth(kNameWidth);
    QVBoxLayout* nameColumn = column(heads[0]);
    nameColumn->addWidget(m_name, 1);
    row->addLayout(nameColumn);

    m_courseKind = named(new QRadioButton(u"课程条件"_s, m_editorFrame), u"Option1"_s);
    m_teacherKind = named(new QRadioButton(u"教师条件"_s, m_editorFrame), u"Option2"_s);
    connect(m_courseKind, &QRadioButton::clicked, this, [this] { setKind(ConditionKind::Course); });
    connect(m_teacherKind, &QRadioButton::clicked, this, [this] { setKind(ConditionKind::Teacher); });
    QVBoxLayout* kindColumn = column(heads[1]);
    kindColumn->addWidget(m_courseKind);
    kindColumn->addSpacing(90);
    kindColumn->addWidget(m_teacherKind);
    kindColumn->addStretch(1);
    row->addLayout(kindColumn);

    // buildRange takes headings 2 and 3 (course, range) and buildLimits heading 4; buildLimits
    // also fills m_helpLabels, which the loop below reads.
    row->addWidget(buildRange(heads[2], heads[3]));
    row->addLayout(buildLimits(heads[4]));
    row->addStretch(1);
    // The common settings on the right; the buttons that test and add go under them.
    m_hintColumn = column(nullptr);
    // Labels 0 and 1 stay under the week; from 2 on, the common settings go into the right-hand
    // column, each kHintWidth wide.
    for (int i = 2; i < m_helpLabels.size(); ++i) {
        m_helpLabels[i]->setFixedWidth(kHintWidth);
        m_hintColumn->addWidget(m_helpLabels[i]);
    }
    m_hintColumn->addStretch(1);
    row->addLayout(m_hintColumn);

    // openNamePanel shows the panel; its addRequested signal feeds addEditedNames.
    m_namePanel = new TeacherNamePanel(m_editor.pickupText(), m_editorFrame);
    connect(m_namePanel, &TeacherNamePanel::addRequested, this, &ConditionsWindow::addEditedNames);
    // The window starts on a course condition: setKind shows the course and class lists and hides
    // the teacher list.
    m_courseKind->setChecked(true);
    setKind(ConditionKind::Course);
}

// The week of limits with, under it and as wide as it, how to enter them and what they mean;
// builds every help label.
QVBoxLayout* ConditionsWindow::buildLimits(QLabel* heading)
{
    // The grid is shaped by the editor's week and morning periods and painted in the shared free
    // and blocked colours.
    m_slotGrid = new SlotGridWidget(m_editor.week(), m_editor.morningPeriods(), m_ctx.state.ColorFree,
                                    m_ctx.state.ColorBlocked, m_editorFrame);
    QVBoxLayout* limits = column(heading);
    limits->addWidget(m_slotGrid, 0, Qt::AlignLeft);
    const QStringList help{
        u"*上表内各单元格条件值的输入方法：单击变-1值，右击变0值，按Ctrl再单击则增1,鼠标点击列首标题对整列操作，点击行首标题则对整行操作。"_s,
        u"注：格内的值就是保存的值，新条件各格先为0。0表示范围内教师或班级在该节都不能排课；1表示范围内教师或班级在该节合计最多排1节（正整数N则最多N节）；-1表示不限制。"_s,
        u"常用条件设置："_s, u"教研活动：按课程 范围全校或某些班 节次值0 其他值-1"_s,
        u"行政会：按教师 范围班主任或某些人 节次值0 其他值-1"_s, u"场地类：体育或专用教室 按课程 全部节次值正数 "_s,
        u"互斥：按教师 范围两人或多人 节次值1 其他值-1"_s, u"外聘或特殊教师：同行政会。"_s};
    for (int i = 0; i < help.size(); ++i) {
        auto* l = named(new QLabel(help[i], m_editorFrame), u"Label%1"_s.arg(i + 6));
        l->setWordWrap(true);
        m_helpLabels << l;
    }
    // Only the first two labels get the grid's width here; buildEditor places the rest.
    for (QLabel* l : {m_helpLabels[0], m_helpLabels[1]}) {
        l->setFixedWidth(m_slotGrid->sizeHint().width());
        limits->addWidget(l);
    }
    limits->addStretch(1);
    return limits;
}

// The course and class lists of a course condition, or in their place the teacher list of a
// teacher condition: the week beside them stands still when the kind changes.
QWidget* ConditionsWindow::buildRange(QLabel* courseHeading, QLabel* rangeHeading)
{
    auto* range = new QWidget(m_editorFrame);
    range->setFixedWidth(kRangeWidth);
    auto* grid = new QGridLayout(range);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(courseHeading, 0, 0);
    grid->addWidget(rangeHeading, 0, 1);
    m_courses = named(new QListWidget(range), u"Lstkc"_s);
    m_courses->addItems(m_editor.courseItems());
    m_classes = named(new QListWidget(range), u"LstBJ"_s);
    m_classes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_classes->addItems(m_editor.classItems());
    m_teachers = named(new QListWidget(range), u"LstJS"_s);
    m_teachers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Flowing top to bottom with wrapping, the teacher names fill columns across the range's
    // width.
    m_teachers->setFlow(QListView::TopToBottom);
    m_teachers->setWrapping(true);
    m_teachers->setResizeMode(QListView::Adjust);
    m_teachers->addItems(m_editor.teacherItems());
    grid->addWidget(m_courses, 1, 0);
    grid->addWidget(m_classes, 1, 1);
    // The teacher list takes the same row as the course and class lists, spanning both columns;
    // setKind shows either the pair or it, so the range keeps its place.
    grid->addWidget(m_teachers, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return range;
}

QHBoxLayout* ConditionsWindow::buildButtons()
{
    struct Button { const char* name; const char* caption; void (ConditionsWindow::*handler)(); };
    const auto make = [this](const Button& b, QWidget* parent) {
        auto* w = named(new QPushButton(QString::fromUtf8(b.caption), parent), QString::fromUtf8(b.name));
        // Each button is tied to a member function of this window, so the tables below keep name,
        // caption and handler together.
        connect(w, &QPushButton::clicked, this, b.handler);
        return w;
    };
    const Button checks[] = {
        {"Command3", "新增前条件检查", &ConditionsWindow::checkBeforeAdd},
        {"Command1", "新 增", &ConditionsWindow::addCondition},
        {"Command2", "回显后条件检查", &ConditionsWindow::checkShownCondition},
    };
    // These buttons join m_hintColumn, so buildEditor must already have created it.
    for (const Button& b : checks)
        m_hintColumn->addWidget(make(b, m_editorFrame));
    // The list's own operations on the left, the whole-list ones on the right.
    const Button listButtons[] = {
        {"CmdDEL", "删  除", &ConditionsWindow::deleteSelectedConditions},
        {"CmdRShow", "回  显", &ConditionsWindow::showSelectedCondition},
        {"CmdSave", "保  存", &ConditionsWindow::saveShownCondition},
        {"Command4", "全部条件检查", &ConditionsWindow::checkAllConditions},
        {"Command5", "另存为文本条件备用", &ConditionsWindow::exportTextFile},
        {"Command6", "文本条件导入", &ConditionsWindow::importTextFile},
    };
    auto* row = new QHBoxLayout;
    row->addSpacing(140);
    // A stretch before the third and the fourth button makes three groups: delete and show, save
    // alone, then check, export and import.
    for (int i = 0; i < 6; ++i) {
        if (i == 2 || i == 3)
            row->addStretch(1);
        row->addWidget(make(listButtons[i], this));
    }
    row->addStretch(1);
    return row;
}

void ConditionsWindow::buildMenus(QMenuBar* bar)
{
    // The blank entries only space the bar out.
    addNamedAction(bar, u"操作指引"_s, u"mnuCY"_s, [this] { m_ctx.dialogs.message(ConditionAids::guideText()); });
    addNamedAction(bar, QString(), u"mnuCt"_s);
    QMenu* km = named(bar->addMenu(u"课名辅助"_s), u"mnuHelpKM"_s);
    addNamedAction(km, u"添加"_s, u"mnuKadd"_s, this, &ConditionsWindow::addCourseName);
    addNamedAction(bar, QString(), u"mnuN"_s);
    addNamedAction(bar, u"姓名表辅助"_s, u"mnuLi1"_s, [this] { openNamePanel(); });
    addNamedAction(bar, QString(), u"mnukf"_s);
    addNamedAction(bar, u"清空条件值设置区"_s, u"mnuClear"_s, [this] { m_slotGrid->clearCaptions(); });
    QMenu* by = named(bar->addMenu(u"备用操作"_s), u"mnuBY"_s);
    // F11 and F12 reach previousCondition and nextCondition.
    addNamedAction(by, u"上一条件"_s, u"mnuLast"_s, this, &ConditionsWindow::previousCondition)
        ->setShortcut(QKeySequence(Qt::Key_F11));
    addNamedAction(by, u"下一条件"_s, u"mnuNext"_s, this, &ConditionsWindow::nextCondition)
        ->setShortcut(QKeySequence(Qt::Key_F12));
    addNamedAction(by, u"删除条件"_s, u"mnuBYdel"_s, this, &ConditionsWindow::deleteSelectedConditions);
    addNamedAction(by, u"回显条件"_s, u"mnuBYhx"_s, this, &ConditionsWindow::showSelectedCondition);
    addNamedAction(by, u"保存条件"_s, u"mnuBYbc"_s, this, &ConditionsWindow::saveShownCondition);
    addNamedAction(by, u"全部条件检查"_s, u"mnuBYchk"_s, this, &ConditionsWindow::checkAllConditions);
    addNamedAction(by, u"另存为文本条件备用"_s, u"mnuBYsaveTxt"_s, this, &ConditionsWindow::exportTextFile);
    addNamedAction(by, u"文本文件导入"_s, u"mnuBYdy"_s, this, &ConditionsWindow::importTextFile);
    addNamedAction(bar, u"提示"_s, u"mnuHelp"_s, [this] { toggleHints(); });
    addNamedAction(bar, u"返回"_s, u"mnuExit"_s, [this] { close(); });
}

void ConditionsWindow::setKind(ConditionKind kind)
{
    const bool course = kind == ConditionKind::Course;
    m_classes->setVisible(course);
    m_courses->setVisible(course);
    m_teachers->setVisible(!course);
    m_helpLabels.last()->setVisible(course);
    (course ? m_classes : m_teachers)->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    if (course)
        m_courses->setCurrentRow(-1);
}

// Every item's text in list order, selected or not; showSelectedCondition passes these lists so
// the editor can answer with indices into them.
QStringList ConditionsWindow::items(const QListWidget* list) const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

ConditionDraft ConditionsWindow::draft() const
{
    ConditionDraft d;
    d.name = m_name->toPlainText();
    d.kind = m_teacherKind->isChecked() ? ConditionKind::Teacher : ConditionKind::Course;
    // The course comes from the current row, whichever kind is chosen; with no current row it
    // stays empty.
    if (m_courses->currentRow() >= 0)
        d.course = m_courses->currentItem()->text();
    const QListWidget* range = d.kind == ConditionKind::Teacher ? m_teachers : m_classes;
    // The range is every selected item of the chosen kind's list, in list order.
    for (int i = 0; i < range->count(); ++i)
        if (range->item(i)->isSelected())
            d.range << range->item(i)->text();
    d.captions = m_slotGrid->captions();
    return d;
}

// What another window saved reaches the lists, the week and the timetables the checks read, so
// nothing it removed is offered or saved here; what the clerk chose stays chosen where it still is.
void ConditionsWindow::follow(const DataChange& change)
{
    // The editor takes in the change and reports which parts it touched; only those parts are
    // reshaped or refilled.
    const ConditionEditor::FollowReply reply = m_editor.follow(change);
    if (reply.week) {
        // A reshaped week changes the grid's width, so the two labels under it are sized to it
        // again.
        m_slotGrid->reshape(m_editor.week(), m_editor.morningPeriods());
        for (QLabel* l : {m_helpLabels[0], m_helpLabels[1]})
            l->setFixedWidth(m_slotGrid->sizeHint().width());
    }
    if (reply.classes) {
        refill(m_courses, m_editor.courseItems());
        refill(m_classes, m_editor.classItems());
    }
    if (reply.teachers)
        refill(m_teachers, m_editor.teacherItems());
    // After the conditions were read again, the row the editor reports is selected.
    if (reply.conditions && reply.shownRow >= 0)
        selectRow(reply.shownRow);
    // show skips an empty failure, so a follow with nothing to report shows no message.
    show({reply.failure});
}

// The list as the editor offers it now, followed by the names the clerk added by hand.
void ConditionsWindow::refill(QListWidget* list, const QStringList& items) const
{
    // The current item and the selected items are remembered by text; a name that is missing from
    // the new items and that offered() rejects is kept as added by hand.
    const QString current = list->currentItem() ? list->currentItem()->text() : QString();
    QStringList chosen;
    QStringList byHand;
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        if (list->item(i)->isSelected())
            chosen << text;
        if (!items.contains(text) && !m_editor.offered(text))
            byHand << text;
    }
    // Blocking the list's signals keeps the clear and refill from reaching connected slots as if
    // the clerk had changed them.
    const QSignalBlocker blocked(list);
    list->clear();
    list->addItems(items + byHand);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->text() == current)
            list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        // A chosen name that is gone is dropped: with 1班 and 2班 chosen and 2班 removed, only 1班
        // stays selected.
        item->setSelected(chosen.contains(item->text()));
    }
}

void ConditionsWindow::show(const QStringList& messages)
{
    // Empty texts are skipped, so a reply with nothing to say can be passed straight in.
    for (const QString& m : messages)
        if (!m.isEmpty())
            m_ctx.dialogs.message(m);
}

int ConditionsWindow::currentRow() const
{
    // Highlighting a row by its selector makes it current.
    const QModelIndex current = m_conditionTable->currentIndex();
    // The current index comes first; without one the first highlighted row stands in, and -1 means
    // neither exists.
    if (current.isValid())
        return current.row();
    const QModelIndexList highlighted = m_conditionTable->selectionModel()->selectedRows();
    return highlighted.isEmpty() ? -1 : highlighted.first().row();
}

int ConditionsWindow::highlightedCount() const
{
    return static_cast<int>(m_conditionTable->selectionModel()->selectedRows().size());
}

void ConditionsWindow::selectRow(int row)
{
    // A row out of range, such as -1, or rowCount() − 1 on an empty list, clears the selection
    // instead.
    if (row < 0 || row >= m_editor.model()->rowCount()) {
        m_conditionTable->selectionModel()->clear();
        return;
    }
    // ClearAndSelect with Rows makes the row current and the only one highlighted, so currentRow()
    // and highlightedCount() agree on it afterwards.
    m_conditionTable->selectionModel()->setCurrentIndex(m_editor.model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ConditionsWindow::runCheck(ConditionCheck::Mode mode)
{
    // Marks from an earlier check are cleared first, so only this check's colours show.
    m_slotGrid->resetColours();
    const auto reply = m_editor.check(draft(), mode);
    if (reply.marks)
        m_slotGrid->applyMarks(*reply.marks);
    show({reply.message});
}

void ConditionsWindow::checkBeforeAdd() { runCheck(ConditionCheck::Mode::BeforeAdd); }
void ConditionsWindow::checkShownCondition() { runCheck(ConditionCheck::Mode::AfterShow); }

void ConditionsWindow::addCondition()
{
    m_slotGrid->resetColours();
    // The question points at the red cells: they are painted before it is put.
    const auto reply = m_editor.add(draft(), [this](const QString& question, const ConditionCheck::Outcome& marks) {
        m_slotGrid->applyMarks(marks);
        return m_ctx.dialogs.askYesNo(question);
    });
    if (reply.marks)
        m_slotGrid->applyMarks(*reply.marks);
    show({reply.message});
    // A non-negative newRow is selected in the table.
    if (reply.newRow >= 0)
        selectRow(reply.newRow);
    // An empty closeQuestion asks nothing; a yes closes the window.
    if (!reply.closeQuestion.isEmpty() && m_ctx.dialogs.askYesNo(reply.closeQuestion))
        close();
}

void ConditionsWindow::showSelectedCondition()
{
    // The editor gets the highlighted count, the current row and the lists' texts, and answers
    // with indices into those lists.
    const auto reply =
        m_editor.show(highlightedCount(), currentRow(), items(m_courses), items(m_classes), items(m_teachers));
    // An accepted request first empties the name, the course and the cells, so a loaded condition
    // replaces the one shown before rather than merging with it.
    if (reply.accepted) {
        m_slotGrid->clearCaptions();
        m_name->clear();
        m_courses->setCurrentRow(-1);
    }
    if (reply.loaded) {
        m_name->setPlainText(reply.name);
        const bool teacher = reply.kind == ConditionKind::Teacher;
        (teacher ? m_teacherKind : m_courseKind)->setChecked(true);
        // setChecked from code emits no clicked signal, so setKind must be called here or the
        // lists would keep showing the old kind.
        setKind(reply.kind);
        QListWidget* range = teacher ? m_teachers : m_classes;
        // Each item is selected exactly when the editor's range holds its index, which also clears
        // any earlier selection.
        for (int i = 0; i < range->count(); ++i)
            range->item(i)->setSelected(reply.range.contains(i));
        if (!teacher && reply.course >= 0)
            m_courses->setCurrentRow(reply.course);
        m_slotGrid->setCaptions(reply.captions);
    }
    show({reply.message});
}

void ConditionsWindow::saveShownCondition()
{
    // A no answer returns before the draft is read or anything is saved.
    if (!m_ctx.dialogs.askYesNo(ConditionEditor::saveQuestion()))
        return;
    show({m_editor.save(highlightedCount(), currentRow(), draft())});
}

void ConditionsWindow::deleteSelectedConditions()
{
    QVector<int> rows;
    for (const QModelIndex& index : m_conditionTable->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows comes in no promised order, so the rows are sorted before their count is asked
    // about and they are passed on.
    std::sort(rows.begin(), rows.end());
    // With nothing highlighted, no question is asked and nothing is removed.
    if (rows.isEmpty()
        || !m_ctx.dialogs.askYesNo(ConditionEditor::removeQuestion(int(rows.size())), ConditionEditor::removeTitle()))
        return;
    show({m_editor.remove(rows)});
}

void ConditionsWindow::checkAllConditions()
{
    const int count = m_editor.model()->rowCount();
    // Each row is selected, shown into the editor and checked in turn, so every check shows its
    // message and its marks.
    for (int row = 0; row < count; ++row) {
        selectRow(row);
        showSelectedCondition();
        checkShownCondition();
    }
    if (count > 0) {
        selectRow(-1);
        m_pastLast = true;   // the run ends past the last row, so 上一条件 comes back to it
    }
}

void ConditionsWindow::exportTextFile()
{
    show({m_editor.exportText()});
}

void ConditionsWindow::importTextFile()
{
    const ConditionEditor::TextImportReply reply =
        m_editor.importText(m_ctx.dialogs.openFileName(QString(), ConditionEditor::importFilter()));
    show(reply.messages);
    if (!reply.faults.isEmpty())
        m_ctx.dialogs.listMessage(reply.faultHeading, reply.faults);
    // The last row is selected after any import: 5 rows with 3 added selects row 7, and an empty
    // list gives -1, which clears the selection.
    selectRow(m_editor.model()->rowCount() - 1);
}

void ConditionsWindow::previousCondition()
{
    const int count = m_editor.model()->rowCount();
    // After a run past the end the position counts as rowCount, so stepping by -1 lands on the
    // last row.
    const int current = currentRow() < 0 && m_pastLast ? count : currentRow();
    m_pastLast = false;
    selectRow(ConditionEditor::stepRow(current, count, -1));
}

void ConditionsWindow::nextCondition()
{
    const int count = m_editor.model()->rowCount();
    // With no current row the list stands before its first row unless it ran past the last.
    const int current = currentRow() < 0 && m_pastLast ? count : currentRow();
    const int next = ConditionEditor::stepRow(current, count, 1);
    // m_pastLast records that the step left the list, so a later step back returns to the last
    // row.
    m_pastLast = next >= count;
    selectRow(next);
}

void ConditionsWindow::openNamePanel()
{
    // The panel adds teachers to the range, so it opens only for a teacher condition.
    if (!m_teacherKind->isChecked()) {
        m_ctx.dialogs.message(u"设置类型为教师条件时才有效。"_s);
        return;
    }
    m_namePanel->show();
    m_namePanel->raise();
}

void ConditionsWindow::addCourseName()
{
    const Result<QString> course = ConditionAids::courseToAdd(m_ctx.dialogs.input(u"请输入要添加的课名：（两个汉字）"_s));
    if (!course) {
        m_ctx.dialogs.message(course.error());
        return;
    }
    // The course joins this list only; refill later keeps it as a name added by hand unless
    // offered() claims it.
    m_courses->addItem(*course);
}

void ConditionsWindow::toggleHints()
{
    // Every label takes the opposite of the first label's state, so all of them show or hide
    // together.
    const bool shown = !m_helpLabels.first()->isHidden();
    for (QLabel* l : m_helpLabels)
        l->setVisible(!shown);
}

void ConditionsWindow::addEditedNames()
{
    const Result<QString> names = ConditionAids::editedNames(m_namePanel->editedText());
    if (!names) {
        m_ctx.dialogs.message(names.error());
        return;
    }
    if (!m_ctx.dialogs.askYesNo(ConditionAids::addNamesQuestion(*names)))
        return;
    // pickNames works from the teacher texts as they stand; appending adds at the end, so earlier
    // rows keep their indices.
    const ConditionAids::NamePick pick = ConditionAids::pickNames(*names, items(m_teachers));
    m_teachers->addItems(pick.append);
    for (int i : pick.select)
        m_teachers->item(i)->setSelected(true);
    show(pick.warnings);
}

bool ConditionsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While the panel is visible and reports moving, each mouse move over the frame puts the
    // panel's top-left at the pointer's frame position; the event still goes on to QWidget's
    // filter.
    if (watched == m_editorFrame && event->type() == QEvent::MouseMove && m_namePanel->isVisible() && m_namePanel->moving())
        m_namePanel->move(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}
