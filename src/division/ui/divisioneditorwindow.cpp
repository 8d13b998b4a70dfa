#include "division/ui/divisioneditorwindow.h"

#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "division/divisionpickers.h"
#include "division/divisiontablecursor.h"
#include "division/divisiontablemodel.h"
#include "division/editlock.h"
#include "division/ui/divisioneditorhintpanels.h"
#include "division/ui/divisioneditorlines.h"
#include "division/ui/divisioneditormarkdelegate.h"
#include "division/ui/divisioneditorstatspanel.h"
#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The table's widths were laid down in twips; 15 twips make a pixel on the screens it was made for.
constexpr int TwipsPerPixel = 15;

int pixels(int twips)
{
    return std::max(1, twips / TwipsPerPixel);
}

template <typename T>
T* named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

DivisionEditorWindow::DivisionEditorWindow(AppContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_courses(ctx.db, ctx.state, ctx.dialogs, &ctx.notifier)
    , m_rows(ctx.db, ctx.state, ctx.dialogs, &ctx.notifier)
{
    setObjectName(u"FrmEditIn"_s);
    // The window itself takes the focus when no control in it can (the grid is disabled while
    // locked), so that its function keys always reach it.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(u"输入Ⅱ--班课程任教分工【开班设课】  表控制功能:按F1 F2-缩放各栏;按F7 F8-移动各栏 F6-增加新列 "
                   u"F9-增加新行 F4-高度调试"_s);
    m_model = new DivisionTableModel(ctx.db, ctx.state, ctx.dialogs, this, &ctx.notifier);
    buildControls();
    buildMenus();
    buildImportPanel();
    loadWindow();
    setLocked(true); // every opening starts locked
}

void DivisionEditorWindow::buildControls()
{
    auto* layout = new QGridLayout(this);
    DataGrid1 = named<QTableView>(this, u"DataGrid1"_s);
    DataGrid1->setModel(m_model);
    // Typing edits a cell; a double-click opens the column's picker instead.
    DataGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(DataGrid1, &QTableView::doubleClicked, this, &DivisionEditorWindow::openPicker);
    DataGrid1->setItemDelegate(new DivisionEditorMarkDelegate(m_marks, DataGrid1));
    DataGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Row selectors wide enough to hit, and for the numbers of up to 150 classes.
    QHeaderView* rowHeader = DataGrid1->verticalHeader();
    rowHeader->setMinimumWidth(rowHeader->fontMetrics().horizontalAdvance(u"150"_s) + 12);
    connect(DataGrid1, &QWidget::customContextMenuRequested, this, &DivisionEditorWindow::showGridPopup);

    SldKC = named<QSlider>(this, u"SldKC"_s);
    SldKC->setOrientation(Qt::Horizontal);
    SldBJ = named<QSlider>(this, u"SldBJ"_s);
    SldBJ->setOrientation(Qt::Vertical);
    SldBJ->setInvertedAppearance(true); // row 1 at the top, as the grid counts
    for (QSlider* s : {SldKC, SldBJ}) {
        s->setPageStep(1);
        s->setTickPosition(QSlider::TicksBothSides);
        s->setTickInterval(1);
    }
    connect(SldBJ, &QSlider::valueChanged, this, &DivisionEditorWindow::SldBJ_Click);
    connect(SldKC, &QSlider::valueChanged, this, &DivisionEditorWindow::SldKC_Click);

    FrameUpdate = named<QFrame>(DataGrid1->viewport(), u"FrameUpdate"_s);
    FrameUpdate->setStyleSheet(u"background-color: #FF0000;"_s);
    FrameUpdate->setGeometry(0, 0, pixels(1095), std::max(2, pixels(50)));

    resize(pixels(21225), pixels(12510));
    Label19 = named<QLabel>(this, u"Label19"_s);
    Label19->setText(u"选目标单元格的方法：鼠标点击上边和左边游标刻度线（多次点击直到指示线移至目标）。按F1 F2键可收放表格宽度"_s);

    layout->addWidget(SldKC, 0, 1);
    layout->addWidget(SldBJ, 1, 0);
    layout->addWidget(DataGrid1, 1, 1);
    buildToolbox();
    // The toolbox floats, so its handles can carry it anywhere; the layout keeps the row right
    // under the grid free for its home place, with the hint text below it.
    m_toolboxRow = new QWidget(this);
    m_toolboxRow->setFixedHeight(FramUpDate->sizeHint().height() + 8);
    layout->addWidget(m_toolboxRow, 2, 1);
    // "走班相关提示" ends the hint line at the right, below the toolbox's row, so the toolbox's
    // handles never cover it.
    m_hints = new DivisionEditorHintPanels(this, m_ctx);
    Label19->setWordWrap(true);
    auto* footer = new QHBoxLayout;
    footer->addWidget(Label19, 1);
    footer->addWidget(m_hints->label(), 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(footer, 3, 1);

    Frame2 = new DivisionEditorStatsPanel(this);
    Frame2->setGeometry(40, 40, 520, 260);
    LstZJS = named<QListWidget>(this, u"LstZJS"_s);
    LstZJS->setFlow(QListView::TopToBottom);
    LstZJS->setWrapping(true);
    LstZJS->hide();

    Combo1 = named<QComboBox>(DataGrid1->viewport(), u"Combo1"_s);
    Combo2 = named<QComboBox>(DataGrid1->viewport(), u"Combo2"_s);
    Combo3 = named<QComboBox>(DataGrid1->viewport(), u"Combo3"_s);
    for (QComboBox* c : {Combo1, Combo2, Combo3}) {
        c->setEditable(true);
        c->hide();
        c->installEventFilter(this);
    }

    List1 = named<QListWidget>(this, u"List1"_s);
    List1->setWindowFlag(Qt::Tool);
    List1->setWindowTitle(u"教师名单"_s);
    List1->setViewMode(QListView::IconMode); // names flow in columns, as the old list box showed them
    List1->hide();
    connect(List1, &QListWidget::itemClicked, this, &DivisionEditorWindow::List1_Click);
}

void DivisionEditorWindow::buildToolbox()
{
    FramUpDate = named<QFrame>(this, u"FramUpDate"_s);
    auto* box = new QHBoxLayout(FramUpDate);
    CmbxB = named<QComboBox>(FramUpDate, u"CmbxB"_s);
    CmbxK = named<QComboBox>(FramUpDate, u"CmbxK"_s);
    Text1 = named<QLineEdit>(FramUpDate, u"Text1"_s);
    Text2 = named<QLineEdit>(FramUpDate, u"Text2"_s);
    Text3 = named<QLineEdit>(FramUpDate, u"Text3"_s);
    Text4 = named<QLineEdit>(FramUpDate, u"Text4"_s);
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    Label11 = named<QLabel>(FramUpDate, u"Label11"_s);
    Label11->setText(u"输入任教名："_s);
    Label17 = named<QLabel>(FramUpDate, u"Label17"_s);
    Label17->setText(u"输入节数："_s);
    CmdUpDate = named<QPushButton>(FramUpDate, u"CmdUpDate"_s);
    CmdUpDate->setText(u"更 新"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{CmbxB, CmbxK, Text1, Text2, Label11, Text3, Label17, Text4,
                                                      CmdUpDate})
        box->addWidget(w);
    // The handles: "—" left, "o" back under the grid, "—" right, "|" down.
    const QList<QPair<QString, QString>> handles{
        {u"Label23"_s, u"—"_s}, {u"Label25"_s, u"o"_s}, {u"Label24"_s, u"—"_s}, {u"Label22"_s, u"|"_s}};
    const QStringList tips{u"左移"_s, u"回归"_s, u"右移"_s, u"下移"_s};
    for (int i = 0; i < handles.size(); ++i) {
        auto* handle = named<QLabel>(FramUpDate, handles[i].first);
        handle->setText(handles[i].second);
        handle->setToolTip(tips[i]);
        handle->installEventFilter(this);
        box->addWidget(handle);
        m_toolboxHandles << handle;
    }
    FramUpDate->adjustSize();
    connect(CmbxB, &QComboBox::activated, this, &DivisionEditorWindow::CmbxB_Click);
    connect(CmbxK, &QComboBox::activated, this, &DivisionEditorWindow::CmbxK_Click);
    connect(CmdUpDate, &QPushButton::clicked, this, &DivisionEditorWindow::CmdUpDate_Click);
    connect(Text4, &QLineEdit::returnPressed, this, &DivisionEditorWindow::CmdUpDate_Click);
}

void DivisionEditorWindow::loadWindow()
{
    // The grade state is refreshed at every opening; an empty 年级表 keeps the former one.
    StateLoader::loadGrades(m_ctx.db, m_ctx.state);
    Combo2->addItems(DivisionPickers::hours());
    reloadLists();
    SetDivisionGridWidths();
    SldKC->setRange(0, m_model->columnCount() + 1);
    SldBJ->setRange(0, m_model->rowCount() + 2);
    fillToolboxLists();
    m_hints->load();
}

// The grade picker and the name list follow 年级表 and 教师表, which a clear can replace.
void DivisionEditorWindow::reloadLists()
{
    Combo1->clear();
    Combo1->addItems(DivisionPickers::grades(m_ctx.db));
    List1->clear();
    List1->addItems(DivisionPickers::teacherList(m_ctx.db));
}

void DivisionEditorWindow::SetDivisionGridWidths()
{
    const int columns = m_model->columnCount();
    m_widths.resize(columns);
    // The drawn widths, widened where a heading ("语文数") would not fit in them.
    const QHeaderView* header = DataGrid1->horizontalHeader();
    for (int c = 0; c < columns; ++c)
        m_widths[c] = c == 0 ? 5 : std::max(c % 2 == 1 ? 620 : 400, header->sectionSizeHint(c) * TwipsPerPixel);
    applyWidths();
}

void DivisionEditorWindow::applyWidths()
{
    for (int c = 0; c < m_widths.size(); ++c) {
        DataGrid1->setColumnHidden(c, m_widths[c] == 0);
        if (m_widths[c] > 0)
            DataGrid1->setColumnWidth(c, pixels(m_widths[c]));
    }
}

bool DivisionEditorWindow::isLocked() const
{
    return !DataGrid1->isEnabled();
}

void DivisionEditorWindow::refreshGrid()
{
    m_model->reload();
    SetDivisionGridWidths();
    fillToolboxLists();
    SldKC->setMaximum(m_model->columnCount() + 1);
    SldBJ->setMaximum(m_model->rowCount() + 2);
}

void DivisionEditorWindow::fillToolboxLists()
{
    CmbxK->clear();
    const QStringList fields = m_model->fields();
    for (int c = DivisionTable::FirstCourseColumn; c < fields.size(); c += 2)
        CmbxK->addItem(fields[c]);
    CmbxB->clear();
    for (int r = 0; r < m_model->rowCount(); ++r)
        CmbxB->addItem(m_model->text(r, 1).trimmed() + m_model->text(r, 2).trimmed());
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
    if (!m_ctx.dialogs.askYesNo(u"关闭前请先进行保存操作，以便保存新近所做的修改内容，现在关闭吗？"_s)) {
        event->ignore();
        return;
    }
    List1->close();
    event->accept();
}

void DivisionEditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picked cell is dropped: both cursors, or both lists, must pick again.
    Text1->clear();
    Text2->clear();
    if (layout())
        layout()->activate();
    if (m_lines)
        m_lines->gridResized();
    m_hints->gridPlaced(DataGrid1->geometry());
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
    m_hints->gridPlaced(DataGrid1->geometry());
}

// ---- pickers ----

void DivisionEditorWindow::openPicker(const QModelIndex& index)
{
    if (!index.isValid() || m_model->rowCount() == 0)
        return;
    QComboBox* picker = nullptr;
    switch (DivisionPickers::kindFor(index.column())) {
    case DivisionPickers::Kind::Grade:
        picker = Combo1;
        break;
    case DivisionPickers::Kind::Hours:
        picker = Combo2;
        break;
    case DivisionPickers::Kind::Teacher:
        picker = Combo3;
        Combo3->clear();
        Combo3->addItems(DivisionPickers::teachersFor(m_ctx.db, m_model->text(index.row(), DivisionTable::GradeColumn)));
        break;
    case DivisionPickers::Kind::None:
        return;
    }
    m_pickerCell = index;
    const QRect cell = DataGrid1->visualRect(index);
    picker->setGeometry(cell.left(), cell.top(), std::max(cell.width(), picker->sizeHint().width()),
                        std::max(cell.height(), picker->sizeHint().height()));
    picker->setEditText(m_model->text(index.row(), index.column()));
    picker->show();
    picker->raise();
    picker->setFocus();
}

bool DivisionEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (toolboxHandleClicked(watched, event))
        return true;
    auto* picker = qobject_cast<QComboBox*>(watched);
    if (picker && (picker == Combo1 || picker == Combo2 || picker == Combo3) && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commitPicker(picker);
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

void DivisionEditorWindow::mnuAdd_Click()
{
    const Result<int> added = m_rows.addRow();
    if (!added) {
        showRefusal(added.error());
        return;
    }
    refreshGrid();
    DataGrid1->setCurrentIndex(m_model->index(added.value(), 1));
    SldBJ->setMaximum(m_model->rowCount() + 2);
}

void DivisionEditorWindow::mnudel_Click()
{
    QList<int> selected;
    for (const QModelIndex& i : DataGrid1->selectionModel()->selectedRows())
        selected << i.row();
    const QModelIndex current = DataGrid1->currentIndex();
    // Without a whole row selected the row of the current cell is meant.
    if (selected.isEmpty() && current.isValid())
        selected << current.row();
    const Result<QString> outcome = m_rows.deleteRow(isLocked(), current.isValid() ? current.row() : -1, selected);
    refreshGrid();
    showOutcome(outcome);
}

void DivisionEditorWindow::mnuUP_Click()
{
    moveRow(-1);
}

void DivisionEditorWindow::mnuDow_Click()
{
    moveRow(1);
}

void DivisionEditorWindow::moveRow(int delta)
{
    const QModelIndex current = DataGrid1->currentIndex();
    const bool anySelected = !DataGrid1->selectionModel()->selectedRows().isEmpty();
    const Result<int> moved = m_rows.moveRow(current.isValid() ? current.row() : -1, delta, isLocked(), anySelected);
    if (!moved) {
        showRefusal(moved.error());
        return;
    }
    // The contents changed places; the rows and the selection stay as they are.
    const QItemSelection selection = DataGrid1->selectionModel()->selection();
    refreshGrid();
    DataGrid1->selectionModel()->select(selection, QItemSelectionModel::Select);
    DataGrid1->selectionModel()->setCurrentIndex(m_model->index(moved.value(), current.column()),
                                                 QItemSelectionModel::NoUpdate);
}

void DivisionEditorWindow::mnuAddLie_Click()
{
    const Result<QString> outcome = m_courses.addCourse();
    if (outcome) {
        refreshGrid();
        SldKC->setMaximum(m_model->columnCount() + 1);
    }
    showOutcome(outcome);
}

void DivisionEditorWindow::mnuDelLie_Click()
{
    int first = -1;
    int last = -1;
    for (const QModelIndex& i : DataGrid1->selectionModel()->selectedColumns()) {
        first = first < 0 ? i.column() : std::min(first, i.column());
        last = std::max(last, i.column());
    }
    const Result<QString> outcome = m_courses.dropCourse(first, last, isLocked());
    if (outcome)
        refreshGrid();
    showOutcome(outcome);
}

void DivisionEditorWindow::mnuADDB_Click()
{
    const Result<QString> outcome = m_rows.addClass();
    if (outcome)
        refreshGrid();
    showOutcome(outcome);
}

void DivisionEditorWindow::mnuDELB_Click()
{
    const Result<QString> outcome = m_rows.deleteClass(isLocked());
    refreshGrid();
    showOutcome(outcome);
}

// ---- teacher list, lock, close ----

void DivisionEditorWindow::mnuMDan_Click()
{
    List1->setVisible(!List1->isVisible());
}

void DivisionEditorWindow::mnuClo_Click()
{
    List1->hide();
}

void DivisionEditorWindow::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item) {
        m_ctx.dialogs.message(u"尚未选取姓名！"_s);
        return;
    }
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(item->text());
    m_ctx.dialogs.message(u"已获取姓名："_s + item->text());
}

void DivisionEditorWindow::mnuUnlock_Click()
{
    Combo3->hide();
    const bool lock = EditLock::pressLocks(mnuUnlock->text());
    if (!lock) {
        // 班级课表 is read at the click, so lessons placed on a board since the opening count.
        const QString refusal = EditLock::unlockRefusal(m_ctx.db);
        if (!refusal.isEmpty()) {
            m_ctx.dialogs.message(refusal);
            return;
        }
    }
    setLocked(lock);
    mnuUnlock->setText(lock ? EditLock::lockedCaption() : EditLock::unlockedCaption());
}

void DivisionEditorWindow::setLocked(bool locked)
{
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    DataGrid1->setEnabled(!locked);
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Text3, Text4, Label11, Label17, CmdUpDate,
                                                      FrameUpdate, SldBJ, SldKC})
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

void DivisionEditorWindow::mnuexit_Click()
{
    close();
}

// ---- cursors while locked ----

void DivisionEditorWindow::SldBJ_Click()
{
    if (!isLocked())
        return;
    const int v = SldBJ->value();
    if (const auto name = DivisionTableCursor::classAt(m_ctx.state, v))
        Text1->setText(*name);
    // The bar sits on the lower edge of the picked row.
    const QRect row = DataGrid1->visualRect(m_model->index(std::max(0, v - 1), 0));
    FrameUpdate->move(FrameUpdate->x(), v > 0 ? row.bottom() - FrameUpdate->height() + 1 : 0);
    FrameUpdate->raise();
    lookupCell(false);
}

void DivisionEditorWindow::SldKC_Click()
{
    if (!isLocked())
        return;
    const int v = SldKC->value();
    if (const auto course = DivisionTableCursor::courseAt(m_ctx.state, v)) {
        Text2->setText(*course);
        FrameUpdate->move(DataGrid1->columnViewportPosition(v), FrameUpdate->y());
    }
    lookupCell(true);
}

void DivisionEditorWindow::CmbxB_Click()
{
    Text1->setText(CmbxB->currentText());
    lookupCell(false);
}

void DivisionEditorWindow::CmbxK_Click()
{
    Text2->setText(CmbxK->currentText());
    lookupCell(false);
}

void DivisionEditorWindow::lookupCell(bool raiseBar)
{
    if (!Text1->text().isEmpty() && !Text2->text().isEmpty() && m_model->rowCount() > 0) {
        const auto cell = DivisionTableCursor::lookup(m_ctx.db, Text1->text(), Text2->text());
        if (!cell)
            return;
        Text3->setText(cell->teacher);
        Text4->setText(cell->hours);
        DataGrid1->setCurrentIndex(m_model->index(cell->row, std::max(0, DataGrid1->currentIndex().column())));
        if (raiseBar)
            FrameUpdate->raise();
    }
    OldTeacher = Text3->text();
}
