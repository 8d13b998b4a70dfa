#include "division/ui/divisioneditorwindow.h"

#include "core/changenotifier.h"
#include "core/classorder.h"
#include "core/sharedstate.h"
#include "division/consolidation.h"
#include "division/divisionpickers.h"
#include "division/divisiontablecursor.h"
#include "division/divisiontablemodel.h"
#include "division/editlock.h"
#include "division/ui/divisioneditorhintpanels.h"
#include "division/ui/divisioneditorlines.h"
#include "division/ui/divisioneditormarkdelegate.h"
#include "division/ui/divisioneditorstatspanel.h"
#include "platform/dialogs.h"
#include "widgets/named.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The table's widths are laid down in twips; 15 twips make a pixel on a 96-dot screen.
constexpr int TwipsPerPixel = 15;

int pixels(int twips)
{
    return std::max(1, twips / TwipsPerPixel);
}

} // namespace

DivisionEditorWindow::DivisionEditorWindow(AppContext ctx, CopiedColumn& copied, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_copied(copied)
    , m_questions(ctx.dialogs)
    , m_courses(ctx.db, ctx.state, m_questions, &ctx.notifier)
    , m_rows(ctx.db, ctx.state, m_questions, &ctx.notifier)
{
    setObjectName(u"FrmEditIn"_s);
    // The window itself takes the focus when no control in it can (the grid is disabled while
    // locked), so that its function keys always reach it.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(u"输入Ⅱ--班课程任教分工【开班设课】  表控制功能:按F1 F2-缩放各栏;按F7 F8-移动各栏 F6-增加新列 "
                   u"F9-增加新行 F4-高度调试"_s);
    m_model = new DivisionTableModel(
        ctx.db, ctx.state, [this](const QString& question) { return m_ctx.dialogs.askYesNo(question); }, this,
        &ctx.notifier);
    connect(m_model, &DivisionTableModel::editRefused, this, [this](const QString& m) { m_ctx.dialogs.message(m); });
    // After the refusal the grid shows the table as it now stands; not inside the model's own
    // write, whose editor is still closing.
    connect(m_model, &DivisionTableModel::rowChangedUnderneath, this, &DivisionEditorWindow::reloadKeepingTyping,
            Qt::QueuedConnection);
    buildControls();
    buildMenus();
    buildImportPanel();
    loadWindow();
    setLocked(true); // every opening starts locked
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &DivisionEditorWindow::followChange);
}

void DivisionEditorWindow::buildControls()
{
    auto* layout = new QGridLayout(this);
    m_grid = Widgets::named(new QTableView(this), u"DataGrid1"_s);
    m_grid->setModel(m_model);
    // Typing edits a cell; a double-click opens the column's picker instead.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(m_grid, &QTableView::doubleClicked, this, &DivisionEditorWindow::openPicker);
    auto* delegate = new DivisionEditorMarkDelegate(m_marks, m_grid);
    m_grid->setItemDelegate(delegate);
    connect(delegate, &DivisionEditorMarkDelegate::returnCommitted, this, &DivisionEditorWindow::returnPressedInCell);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Row selectors wide enough to hit, and for the numbers of up to 150 classes.
    QHeaderView* rowHeader = m_grid->verticalHeader();
    rowHeader->setMinimumWidth(rowHeader->fontMetrics().horizontalAdvance(u"150"_s) + 12);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &DivisionEditorWindow::showGridPopup);

    m_columnRuler = Widgets::named(new QSlider(this), u"SldKC"_s);
    m_columnRuler->setOrientation(Qt::Horizontal);
    m_rowRuler = Widgets::named(new QSlider(this), u"SldBJ"_s);
    m_rowRuler->setOrientation(Qt::Vertical);
    m_rowRuler->setInvertedAppearance(true); // row 1 at the top, as the grid counts
    for (QSlider* s : {m_columnRuler, m_rowRuler}) {
        s->setPageStep(1);
        s->setTickPosition(QSlider::TicksBothSides);
        s->setTickInterval(1);
    }
    connect(m_rowRuler, &QSlider::valueChanged, this, &DivisionEditorWindow::rowRulerMoved);
    connect(m_columnRuler, &QSlider::valueChanged, this, &DivisionEditorWindow::columnRulerMoved);

    m_cellMarker = Widgets::named(new QFrame(m_grid->viewport()), u"FrameUpdate"_s);
    m_cellMarker->setStyleSheet(u"background-color: #FF0000;"_s);
    m_cellMarker->setGeometry(0, 0, pixels(1095), std::max(2, pixels(50)));

    resize(pixels(21225), pixels(12510));
    m_gridHint = Widgets::named(new QLabel(this), u"Label19"_s);
    m_gridHint->setText(u"选目标单元格的方法：鼠标点击上边和左边游标刻度线（多次点击直到指示线移至目标）。按F1 F2键可收放表格宽度"_s);

    // The window opens locked, where the grid greys and takes no clicks: the line says so, and how
    // to unlock, before the clerk tries.
    m_lockNotice = Widgets::named(new QLabel(this), u"lockNotice"_s);
    m_lockNotice->setWordWrap(true);
    m_lockNotice->setStyleSheet(u"color: #C00000;"_s);
    m_lockNotice->installEventFilter(this);
    // The cursors keep their room while unlocked, so the grid stays where the clerk aimed at it.
    for (QSlider* s : {m_columnRuler, m_rowRuler}) {
        QSizePolicy policy = s->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        s->setSizePolicy(policy);
    }
    layout->addWidget(m_lockNotice, 0, 0, 1, 2);
    layout->addWidget(m_columnRuler, 1, 1);
    layout->addWidget(m_rowRuler, 2, 0);
    layout->addWidget(m_grid, 2, 1);
    buildToolbox();
    // The toolbox floats, so its handles can carry it anywhere; the layout keeps the row right
    // under the grid free for its home place, with the hint text below it.
    m_toolboxRow = new QWidget(this);
    m_toolboxRow->setFixedHeight(m_toolbox->sizeHint().height() + 8);
    layout->addWidget(m_toolboxRow, 3, 1);
    // "走班相关提示" ends the hint line at the right, below the toolbox's row, so the toolbox's
    // handles never cover it.
    m_hints = new DivisionEditorHintPanels(this, m_ctx);
    m_gridHint->setWordWrap(true);
    auto* footer = new QHBoxLayout;
    footer->addWidget(m_gridHint, 1);
    footer->addWidget(m_hints->label(), 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(footer, 4, 1);

    m_statsPanel = new DivisionEditorStatsPanel(this);
    m_statsPanel->setGeometry(40, 40, 520, 260);
    m_weeklyTotals = Widgets::named(new QListWidget(this), u"LstZJS"_s);
    m_weeklyTotals->setFlow(QListView::TopToBottom);
    m_weeklyTotals->setWrapping(true);
    m_weeklyTotals->hide();

    m_gradePicker = Widgets::named(new QComboBox(m_grid->viewport()), u"Combo1"_s);
    m_hoursPicker = Widgets::named(new QComboBox(m_grid->viewport()), u"Combo2"_s);
    m_teacherPicker = Widgets::named(new QComboBox(m_grid->viewport()), u"Combo3"_s);
    for (QComboBox* c : {m_gradePicker, m_hoursPicker, m_teacherPicker}) {
        c->setEditable(true);
        c->hide();
        c->installEventFilter(this);
    }

    m_teacherNames = Widgets::named(new QListWidget(this), u"List1"_s);
    m_teacherNames->setWindowFlag(Qt::Tool);
    m_teacherNames->setWindowTitle(u"教师名单"_s);
    m_teacherNames->setViewMode(QListView::IconMode); // names flow in columns
    m_teacherNames->hide();
    connect(m_teacherNames, &QListWidget::itemClicked, this, &DivisionEditorWindow::copyTeacherName);
}

void DivisionEditorWindow::buildToolbox()
{
    m_toolbox = Widgets::named(new QFrame(this), u"FramUpDate"_s);
    auto* box = new QHBoxLayout(m_toolbox);
    m_toolboxClassPicker = Widgets::named(new QComboBox(m_toolbox), u"CmbxB"_s);
    m_toolboxCoursePicker = Widgets::named(new QComboBox(m_toolbox), u"CmbxK"_s);
    m_toolboxClass = Widgets::named(new QLineEdit(m_toolbox), u"Text1"_s);
    m_toolboxCourse = Widgets::named(new QLineEdit(m_toolbox), u"Text2"_s);
    m_toolboxTeacher = Widgets::named(new QLineEdit(m_toolbox), u"Text3"_s);
    m_toolboxHours = Widgets::named(new QLineEdit(m_toolbox), u"Text4"_s);
    m_toolboxClass->setReadOnly(true);
    m_toolboxCourse->setReadOnly(true);
    m_teacherLabel = Widgets::named(new QLabel(m_toolbox), u"Label11"_s);
    m_teacherLabel->setText(u"输入任教名："_s);
    m_hoursLabel = Widgets::named(new QLabel(m_toolbox), u"Label17"_s);
    m_hoursLabel->setText(u"输入节数："_s);
    m_toolboxUpdate = Widgets::named(new QPushButton(m_toolbox), u"CmdUpDate"_s);
    m_toolboxUpdate->setText(u"更 新"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{m_toolboxClassPicker, m_toolboxCoursePicker, m_toolboxClass, m_toolboxCourse, m_teacherLabel, m_toolboxTeacher, m_hoursLabel, m_toolboxHours,
                                                      m_toolboxUpdate})
        box->addWidget(w);
    // The handles: "—" left, "o" back under the grid, "—" right, "|" down.
    const QList<QPair<QString, QString>> handles{
        {u"Label23"_s, u"—"_s}, {u"Label25"_s, u"o"_s}, {u"Label24"_s, u"—"_s}, {u"Label22"_s, u"|"_s}};
    const QStringList tips{u"左移"_s, u"回归"_s, u"右移"_s, u"下移"_s};
    const ToolboxMove moves[] = {ToolboxMove::Left, ToolboxMove::Back, ToolboxMove::Right, ToolboxMove::Down};
    for (int i = 0; i < handles.size(); ++i) {
        auto* handle = Widgets::named(new QLabel(m_toolbox), handles[i].first);
        handle->setText(handles[i].second);
        handle->setToolTip(tips[i]);
        handle->installEventFilter(this);
        box->addWidget(handle);
        m_toolboxHandles.insert(handle, moves[i]);
    }
    m_toolbox->adjustSize();
    connect(m_toolboxClassPicker, &QComboBox::activated, this, &DivisionEditorWindow::toolboxClassChosen);
    connect(m_toolboxCoursePicker, &QComboBox::activated, this, &DivisionEditorWindow::toolboxCourseChosen);
    connect(m_toolboxUpdate, &QPushButton::clicked, this, &DivisionEditorWindow::updateFromToolbox);
    connect(m_toolboxHours, &QLineEdit::returnPressed, this, &DivisionEditorWindow::updateFromToolbox);
}

void DivisionEditorWindow::loadWindow()
{
    m_hoursPicker->addItems(DivisionPickers::hours());
    reloadLists();
    resetColumnWidths();
    m_columnRuler->setRange(0, m_model->columnCount() + 1);
    m_rowRuler->setRange(0, m_model->rowCount() + 2);
    fillToolboxLists();
    m_hints->load();
}

// The grade picker and the name list follow 年级表 and 教师表, which a clear can replace.
void DivisionEditorWindow::reloadLists()
{
    m_gradePicker->clear();
    m_gradePicker->addItems(DivisionPickers::grades(m_ctx.db));
    m_teacherNames->clear();
    m_teacherNames->addItems(DivisionPickers::teacherList(m_ctx.db));
}

void DivisionEditorWindow::resetColumnWidths()
{
    const int columns = m_model->columnCount();
    m_widths.resize(columns);
    // The drawn widths, widened where a heading ("语文数") or a teacher's name of the four characters
    // the name rule allows would not fit in them.
    const QHeaderView* header = m_grid->horizontalHeader();
    const int nameWidth = (m_grid->fontMetrics().horizontalAdvance(u"欧阳文华"_s) + 10) * TwipsPerPixel;
    for (int c = 0; c < columns; ++c)
        m_widths[c] = c == 0 ? 5
                             : std::max(c % 2 == 1 ? std::max(620, nameWidth) : 400,
                                        header->sectionSizeHint(c) * TwipsPerPixel);
    // The grade picker lies over its own cell, not over the 班别 beside it.
    if (columns > DivisionTable::GradeColumn)
        m_widths[DivisionTable::GradeColumn] =
            std::max(m_widths[DivisionTable::GradeColumn], m_gradePicker->sizeHint().width() * TwipsPerPixel);
    applyWidths();
}

void DivisionEditorWindow::applyWidths()
{
    for (int c = 0; c < m_widths.size(); ++c) {
        m_grid->setColumnHidden(c, m_widths[c] == 0);
        if (m_widths[c] > 0)
            m_grid->setColumnWidth(c, c == 0 ? std::max(pixels(m_widths[c]), keyColumnWidth()) : pixels(m_widths[c]));
    }
}

// 编号 whole, however many rows the table has had: at least three digits, more for larger keys.
int DivisionEditorWindow::keyColumnWidth() const
{
    qsizetype digits = 3;
    for (int r = 0; r < m_model->rowCount(); ++r)
        digits = std::max(digits, m_model->text(r, 0).trimmed().size());
    return m_grid->fontMetrics().horizontalAdvance(QString(digits, u'8')) + 12;
}

bool DivisionEditorWindow::isLocked() const
{
    return !m_grid->isEnabled();
}

void DivisionEditorWindow::refreshGrid()
{
    m_model->reload();
    resetColumnWidths();
    fillToolboxLists();
    m_columnRuler->setMaximum(m_model->columnCount() + 1);
    m_rowRuler->setMaximum(m_model->rowCount() + 2);
}

void DivisionEditorWindow::fillToolboxLists()
{
    QStringList courses;
    const QStringList fields = m_model->fields();
    for (int c = DivisionTable::FirstCourseColumn; c < fields.size(); c += 2)
        courses << fields[c];
    QStringList classes;
    for (int r = 0; r < m_model->rowCount(); ++r)
        classes << m_model->text(r, 1).trimmed() + m_model->text(r, 2).trimmed();
    ClassOrder::sort(classes);
    refillKeepingPick(m_toolboxCoursePicker, courses);
    refillKeepingPick(m_toolboxClassPicker, classes);
}

// A picker read again (after an update, or another window's write) keeps the class or course it
// showed while that is still listed, so it names the same cell as the box beside it.
void DivisionEditorWindow::refillKeepingPick(QComboBox* picker, const QStringList& items)
{
    const QString picked = picker->currentText();
    picker->clear();
    picker->addItems(items);
    picker->setCurrentIndex(std::max(0, static_cast<int>(items.indexOf(picked))));
}

void DivisionEditorWindow::showOutcome(const Result<QString>& outcome)
{
    showRefusal(outcome ? outcome.value() : outcome.error());
}

void DivisionEditorWindow::showRefusal(const QString& text)
{
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void DivisionEditorWindow::closeEvent(QCloseEvent* event)
{
    // A value still in a picker or a cell editor is written first, so the question weighs it too.
    for (QComboBox* picker : {m_gradePicker, m_hoursPicker, m_teacherPicker})
        commitPicker(picker);
    if (m_grid->indexWidget(m_grid->currentIndex()))
        setFocus(Qt::OtherFocusReason);
    // Only what a check and save would still write is worth the question: an update stored
    // through the toolbox or the 更新 menu is not.
    const QString question = Consolidation(m_ctx.db).closingQuestion(isLocked());
    if (!question.isEmpty() && !m_ctx.dialogs.askYesNo(question)) {
        event->ignore();
        return;
    }
    m_teacherNames->close();
    event->accept();
}

void DivisionEditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picked cell is dropped: both cursors, or both lists, must pick again.
    m_toolboxClass->clear();
    m_toolboxCourse->clear();
    if (layout())
        layout()->activate();
    if (m_lines)
        m_lines->gridResized();
    m_hints->gridPlaced(m_grid->geometry());
}

void DivisionEditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepFocus();
    if (!m_toolboxPlaced) {
        layout()->activate();
        returnToolbox(0);
        m_toolboxPlaced = true;
    }
    m_hints->gridPlaced(m_grid->geometry());
}

// ---- pickers ----

void DivisionEditorWindow::openPicker(const QModelIndex& index)
{
    if (!index.isValid() || m_model->rowCount() == 0)
        return;
    QComboBox* picker = nullptr;
    switch (DivisionPickers::kindFor(index.column())) {
    case DivisionPickers::Kind::Grade:
        picker = m_gradePicker;
        break;
    case DivisionPickers::Kind::Hours:
        picker = m_hoursPicker;
        break;
    case DivisionPickers::Kind::Teacher:
        picker = m_teacherPicker;
        m_teacherPicker->clear();
        m_teacherPicker->addItems(DivisionPickers::teachersFor(m_ctx.db, m_model->text(index.row(), DivisionTable::GradeColumn)));
        break;
    case DivisionPickers::Kind::None:
        return;
    }
    m_pickerCell = index;
    const QRect cell = m_grid->visualRect(index);
    const int width = picker == m_gradePicker ? cell.width() : std::max(cell.width(), picker->sizeHint().width());
    picker->setGeometry(cell.left(), cell.top(), width, std::max(cell.height(), picker->sizeHint().height()));
    picker->setEditText(m_model->text(index.row(), index.column()));
    picker->show();
    picker->raise();
    picker->setFocus();
}

bool DivisionEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lockNotice && event->type() == QEvent::Resize)
        fitLockNotice();
    if (toolboxHandleClicked(watched, event))
        return true;
    auto* picker = qobject_cast<QComboBox*>(watched);
    if (!picker || (picker != m_gradePicker && picker != m_hoursPicker && picker != m_teacherPicker))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commitPicker(picker);
    // Return takes the picked or typed value, as leaving the cell does, and hands the keys back to
    // the grid on the same cell. (With the list open, Return first picks from the list.)
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QPersistentModelIndex cell = m_pickerCell;
            commitPicker(picker);
            if (cell.isValid())
                m_grid->setCurrentIndex(cell);
            m_grid->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DivisionEditorWindow::commitPicker(QComboBox* picker)
{
    if (!picker->isVisible())
        return;
    picker->hide();
    const QPersistentModelIndex cell = m_pickerCell;
    m_pickerCell = QPersistentModelIndex();
    if (cell.isValid())
        m_model->setData(cell, picker->currentText());
}

// ---- rows, classes and course columns ----

void DivisionEditorWindow::addRow()
{
    const Result<int> added = m_rows.addRow();
    if (!added) {
        showRefusal(added.error());
        return;
    }
    refreshGrid();
    m_grid->setCurrentIndex(m_model->index(added.value(), 1));
    m_rowRuler->setMaximum(m_model->rowCount() + 2);
}

void DivisionEditorWindow::deleteRow()
{
    QList<int> selected;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        selected << i.row();
    const QModelIndex current = m_grid->currentIndex();
    // Without a whole row selected the row of the current cell is meant.
    if (selected.isEmpty() && current.isValid())
        selected << current.row();
    const Result<QString> outcome =
        m_rows.deleteRow(isLocked(), current.isValid() ? current.row() : -1, selected, m_model->shownRows());
    refreshGrid();
    showOutcome(outcome);
}

void DivisionEditorWindow::moveRowUp()
{
    moveRow(-1);
}

void DivisionEditorWindow::moveRowDown()
{
    moveRow(1);
}

void DivisionEditorWindow::moveRow(int delta)
{
    const QModelIndex current = m_grid->currentIndex();
    const bool anySelected = !m_grid->selectionModel()->selectedRows().isEmpty();
    const Result<int> moved =
        m_rows.moveRow(current.isValid() ? current.row() : -1, delta, isLocked(), anySelected, m_model->shownRows());
    if (!moved) {
        showRefusal(moved.error());
        return;
    }
    // The contents changed places; the rows and the selection stay as they are.
    const QItemSelection selection = m_grid->selectionModel()->selection();
    refreshGrid();
    m_grid->selectionModel()->select(selection, QItemSelectionModel::Select);
    m_grid->selectionModel()->setCurrentIndex(m_model->index(moved.value(), current.column()),
                                                 QItemSelectionModel::NoUpdate);
}

void DivisionEditorWindow::addCourseColumn()
{
    const std::optional<QString> name = m_ctx.dialogs.input(u"请输入两个汉字的课程名："_s);
    const Status added = m_courses.addCourse(name.value_or(QString()));
    if (added) {
        refreshGrid();
        m_columnRuler->setMaximum(m_model->columnCount() + 1);
    }
    showRefusal(added ? QString() : added.error());
}

void DivisionEditorWindow::deleteCourseColumns()
{
    int first = -1;
    int last = -1;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedColumns()) {
        first = first < 0 ? i.column() : std::min(first, i.column());
        last = std::max(last, i.column());
    }
    const Result<QString> outcome = m_courses.dropCourse(first, last, isLocked());
    if (outcome)
        refreshGrid();
    showOutcome(outcome);
}

void DivisionEditorWindow::addClass()
{
    const std::optional<QString> answer = m_ctx.dialogs.input(
        u"请在下栏输入要添加的年级（两个汉字）和班别:（二者用/符分隔开来，例如：高一/5）\n"_s);
    const Status added = m_rows.addClass(answer.value_or(QString()));
    if (added)
        refreshGrid();
    showRefusal(added ? QString() : added.error());
}

void DivisionEditorWindow::deleteClass()
{
    const Result<QString> outcome = m_rows.deleteClass(isLocked());
    refreshGrid();
    showOutcome(outcome);
}

// ---- teacher list, lock, close ----

void DivisionEditorWindow::showTeacherNames()
{
    m_teacherNames->setVisible(!m_teacherNames->isVisible());
}

void DivisionEditorWindow::hideTeacherNames()
{
    m_teacherNames->hide();
}

void DivisionEditorWindow::copyTeacherName()
{
    QListWidgetItem* item = m_teacherNames->currentItem();
    if (!item) {
        m_ctx.dialogs.message(u"尚未选取姓名！"_s);
        return;
    }
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(item->text());
    m_ctx.dialogs.message(u"已获取姓名："_s + item->text());
}

void DivisionEditorWindow::toggleLock()
{
    m_teacherPicker->hide();
    const bool lock = EditLock::pressLocks(m_lockEntry->text());
    if (!lock) {
        // 班级课表 is read at the click, so lessons placed on a board since the opening count.
        const QString refusal = EditLock::unlockRefusal(m_ctx.db);
        if (!refusal.isEmpty()) {
            m_ctx.dialogs.message(refusal);
            return;
        }
    }
    setLocked(lock);
    m_lockEntry->setText(lock ? EditLock::lockedCaption() : EditLock::unlockedCaption());
}

// Both notices take the height of the taller at the line's width, so the grid below stays put when
// one replaces the other.
void DivisionEditorWindow::fitLockNotice()
{
    const int width = m_lockNotice->contentsRect().width() - 2 * m_lockNotice->margin();
    if (width <= 0)
        return;
    const QFontMetrics metrics(m_lockNotice->font());
    int tallest = 0;
    for (const bool locked : {true, false})
        tallest = std::max(tallest, metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, EditLock::notice(locked)).height());
    const QMargins margins = m_lockNotice->contentsMargins();
    m_lockNotice->setMinimumHeight(tallest + margins.top() + margins.bottom() + 2 * m_lockNotice->margin());
}

void DivisionEditorWindow::setLocked(bool locked)
{
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    m_grid->setEnabled(!locked);
    m_lockNotice->setText(EditLock::notice(locked));
    for (QWidget* w : std::initializer_list<QWidget*>{m_toolboxClass, m_toolboxCourse, m_toolboxTeacher, m_toolboxHours, m_teacherLabel, m_hoursLabel, m_toolboxUpdate,
                                                      m_cellMarker, m_rowRuler, m_columnRuler})
        w->setVisible(locked);
    if (focused)
        keepFocus();
}

// A disabled grid or a hidden cursor drops the focus; the window takes it back.
void DivisionEditorWindow::keepFocus()
{
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void DivisionEditorWindow::returnToMain()
{
    close();
}

// ---- cursors while locked ----

void DivisionEditorWindow::rowRulerMoved()
{
    if (!isLocked())
        return;
    const int v = m_rowRuler->value();
    if (const auto name = DivisionTableCursor::classAt(m_ctx.state, v))
        m_toolboxClass->setText(*name);
    // The bar sits on the lower edge of the picked row.
    const QRect row = m_grid->visualRect(m_model->index(std::max(0, v - 1), 0));
    m_cellMarker->move(m_cellMarker->x(), v > 0 ? row.bottom() - m_cellMarker->height() + 1 : 0);
    m_cellMarker->raise();
    lookupCell(false);
}

void DivisionEditorWindow::columnRulerMoved()
{
    if (!isLocked())
        return;
    const int v = m_columnRuler->value();
    if (const auto course = DivisionTableCursor::courseAt(m_ctx.state, v)) {
        m_toolboxCourse->setText(*course);
        m_cellMarker->move(m_grid->columnViewportPosition(v), m_cellMarker->y());
    }
    lookupCell(true);
}

void DivisionEditorWindow::toolboxClassChosen()
{
    m_toolboxClass->setText(m_toolboxClassPicker->currentText());
    lookupCell(false);
}

void DivisionEditorWindow::toolboxCourseChosen()
{
    m_toolboxCourse->setText(m_toolboxCoursePicker->currentText());
    lookupCell(false);
}

void DivisionEditorWindow::lookupCell(bool raiseBar)
{
    if (!m_toolboxClass->text().isEmpty() && !m_toolboxCourse->text().isEmpty() && m_model->rowCount() > 0) {
        const auto cell = DivisionTableCursor::lookup(m_ctx.db, m_toolboxClass->text(), m_toolboxCourse->text());
        if (!cell)
            return;
        m_toolboxTeacher->setText(cell->teacher);
        m_toolboxHours->setText(cell->hours);
        m_grid->setCurrentIndex(m_model->index(cell->row, std::max(0, m_grid->currentIndex().column())));
        if (raiseBar)
            m_cellMarker->raise();
    }
    m_oldTeacher = m_toolboxTeacher->text();
}
