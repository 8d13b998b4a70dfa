/*
 * Window for adjusting students' choices. It shows table one as a view over the adjustment model,
 * a working grid of the last lookup, a grid of student timetables, and two bands for table two
 * (pairs) and table three (fill-ins). Menu actions and buttons forward to m_adjustment and then
 * redraw the parts the action may have changed. Messages go through say, which drops empty text.
 * The usual sequence, as the red note tells the clerk, is: fill table one, mark pairs, build and
 * apply table two, build table three, fill in through its context menu, then apply it. Changes
 * written from elsewhere reload table one and the timetables.
 */
#include "selection/ui/choiceadjustmentwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/tables.h"
#include "selection/adjustmentimport.h"
#include "widgets/busypointer.h"
#include "widgets/columnmappingquestions.h"
#include "widgets/named.h"
#include "widgets/namedaction.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A read-only table widget, named so it can be found by object name.
QTableWidget* grid(const QString& name, QWidget* parent)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

// clear removes items and headers; the counts are then reset, and cells missing from a short row
// stay empty.
void fill(QTableWidget* t, const QStringList& headers, const QVector<QStringList>& rows)
{
    t->clear();
    t->setColumnCount(static_cast<int>(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

// Each value becomes its QVariant::toString text.
QVector<QStringList> texts(const RowSet& rows)
{
    QVector<QStringList> cells;
    for (const QVariantList& r : rows.rows) {
        QStringList line;
        for (const QVariant& v : r)
            line << v.toString();
        cells << line;
    }
    return cells;
}

using Widgets::button;

const QString kNote = u"说明：部分学生变更选课志愿可在此添加删除直接编辑或导入学生选课变更表（表一 其备注栏为原选课志愿），经过菜单操作“标记互换志愿”后表一各行可分成两类：一类是可以直接成对互换志愿的学生（操作【生成表二】;另一类是未在表二成对解决而需要调整到新目标班级的学生（操作【生成表三】）；表三每行内的补进走班和补进无走班级两列可鼠标右击弹出菜单，通过补进操作（合适的单元格填写1值）后解决学生志愿调整问题。若根据班级和单元人数的适当增加 都能顺利补进则志愿课实现全部调整。若仍有很多学生不能实现调整，则需要整体重新编排走班及排课方案。"_s;
const QString kFillInNote = u"注：表三内每行必须且只须补进一次(要么选择补进走班,要么选择补进无走班,选中列的单元格填1)，补进操作须利用右键鼠标弹出菜单 参考原单元释放人数和新志愿单元放宽人数限额的情况动态进行。"_s;
// Grid columns of table three: the fill-in moving cell, the fill-in staying cell, and the release
// column the cursor goes to after a redraw.
constexpr int kMovingColumn = 7;
constexpr int kStayingColumn = 10;
constexpr int kReleaseColumn = 13;

} // namespace

ChoiceAdjustmentWindow::ChoiceAdjustmentWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_adjustment(ctx.db, &ctx.notifier, ctx.state.PeriodsPerDay, this)
{
    setObjectName(u"FrmGaiXK"_s);
    setWindowTitle(u"学生选课志愿调整"_s);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    // Adds a named action to a menu or the menu bar and connects it. The slot may be a member
    // function or a lambda.
    const auto entry = [this](QWidget* menu, const QString& text, const QString& name, auto slot) {
        QAction* a = addNamedAction(menu, text, name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    entry(bar, u"导入"_s, u"mnuDaoRu"_s, &ChoiceAdjustmentWindow::importChanges);
    entry(bar, u"清空"_s, u"mnuClr"_s, &ChoiceAdjustmentWindow::clearTable);
    entry(bar, u"添加"_s, u"mnuAdd"_s, &ChoiceAdjustmentWindow::addRow);
    entry(bar, u"删除"_s, u"mnuDel"_s, &ChoiceAdjustmentWindow::deleteSelectedRows);
    entry(bar, u"验学号"_s, u"mnuYXH"_s, &ChoiceAdjustmentWindow::verifyNumbers);
    entry(bar, u"排序"_s, u"mnuSort"_s, &ChoiceAdjustmentWindow::chooseOrder);
    QMenu* out = bar->addMenu(u"导出"_s);
    out->setObjectName(u"mnuOut"_s);
    entry(out, u"表一"_s, u"mnuBiao1"_s, [this] { exportTable(ChoiceAdjustment::Table::One); });
    entry(out, u"表二"_s, u"mnuBiao2"_s, [this] { exportTable(ChoiceAdjustment::Table::Two); });
    entry(out, u"表三"_s, u"mnuBiao3"_s, [this] { exportTable(ChoiceAdjustment::Table::Three); });
    entry(bar, u"标记互换志愿"_s, u"mnuHH"_s, &ChoiceAdjustmentWindow::markPairs);

    auto* note = new QHBoxLayout;
    auto* noteText = new QLabel(kNote, this);
    noteText->setObjectName(u"Label4"_s);
    noteText->setWordWrap(true);
    noteText->setStyleSheet(u"color: red"_s);
    note->addWidget(noteText, 1);
    auto* check = button(u"检 查"_s, u"CMDCHK"_s, this);
    connect(check, &QPushButton::clicked, this, &ChoiceAdjustmentWindow::checkTable);
    note->addWidget(check);
    layout->addLayout(note);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);

    m_upper = new QWidget(splitter);
    auto* upper = new QVBoxLayout(m_upper);
    upper->setContentsMargins(0, 0, 0, 0);
    m_tableOneCaption = new QLabel(m_upper);
    m_tableOneCaption->setObjectName(u"Label1"_s);
    upper->addWidget(m_tableOneCaption);
    m_tableOne = new QTableView(m_upper);
    m_tableOne->setObjectName(u"DGdGaiXK"_s);
    m_tableOne->setModel(&m_adjustment.tableOne());
    m_tableOne->setSelectionMode(QAbstractItemView::ExtendedSelection);
    upper->addWidget(m_tableOne, 1);
    connect(&m_adjustment.tableOne(), &AdjustmentTableModel::failed, this, &ChoiceAdjustmentWindow::say);
    auto* lookup = new QHBoxLayout;
    m_working = grid(u"DataGrid1"_s, m_upper);
    m_working->setToolTip(u"工作表：显示最近一次检查、生成表或更新课表时查到的记录"_s);
    lookup->addWidget(m_working, 1);
    m_students = grid(u"DataGrid2"_s, m_upper);
    m_students->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_students->setSelectionMode(QAbstractItemView::MultiSelection);
    lookup->addWidget(m_students, 3);
    auto* locate = button(u"定位学生供查看"_s, u"Command2"_s, m_upper);
    connect(locate, &QPushButton::clicked, this, &ChoiceAdjustmentWindow::locateStudent);
    lookup->addWidget(locate);
    upper->addLayout(lookup, 1);

    // Builds one splitter band: a caption row, then the grid with a column of buttons. The caption
    // row comes back so more can be added to it, and the buttons come back in the order of texts,
    // so index 0, 1 and 2 match the three texts.
    const auto band = [&](QWidget*& bandWidget, QLabel*& caption, const QString& captionName, QTableWidget*& table,
                          const QString& tableName, const QStringList& texts, const QStringList& names) {
        bandWidget = new QWidget(splitter);
        auto* v = new QVBoxLayout(bandWidget);
        v->setContentsMargins(0, 0, 0, 0);
        auto* top = new QHBoxLayout;
        caption = new QLabel(bandWidget);
        caption->setObjectName(captionName);
        top->addWidget(caption);
        v->addLayout(top);
        auto* row = new QHBoxLayout;
        table = grid(tableName, bandWidget);
        row->addWidget(table, 1);
        auto* buttons = new QVBoxLayout;
        QVector<QPushButton*> made;
        for (int i = 0; i < texts.size(); ++i) {
            made << button(texts[i], names[i], bandWidget);
            buttons->addWidget(made.last());
        }
        buttons->addStretch();
        row->addLayout(buttons);
        v->addLayout(row, 1);
        return std::make_pair(top, made);
    };
    auto [swapTop, swapButtons] = band(m_swapBand, m_swapCaption, u"Label2"_s, m_swaps, u"MFGd1"_s,
                                       {u"生成表二"_s, u"表二缩放"_s, u"按表二更新学生课表"_s},
                                       {u"CmdAuto"_s, u"Cmd2Size"_s, u"CmdStuKB2"_s});
    Q_UNUSED(swapTop);
    connect(swapButtons[0], &QPushButton::clicked, this, &ChoiceAdjustmentWindow::buildSwapTable);
    connect(swapButtons[1], &QPushButton::clicked, this, [this] { toggleZoom(m_swaps); });
    connect(swapButtons[2], &QPushButton::clicked, this, &ChoiceAdjustmentWindow::updateFromSwaps);
    auto [fillTop, fillButtons] = band(m_fillInBand, m_fillInCaption, u"Label3"_s, m_fillIns, u"MFGd2"_s,
                                       {u"生成表三"_s, u"表三缩放"_s, u"按表三更新学生课表"_s},
                                       {u"CmdTiao"_s, u"Cmd3Size"_s, u"CmdStuKB3"_s});
    auto* fillNote = new QLabel(kFillInNote, m_fillInBand);
    fillNote->setObjectName(u"Label5"_s);
    fillNote->setWordWrap(true);
    fillTop->addWidget(fillNote, 1);
    connect(fillButtons[0], &QPushButton::clicked, this, &ChoiceAdjustmentWindow::buildFillInTable);
    connect(fillButtons[1], &QPushButton::clicked, this, [this] { toggleZoom(m_fillIns); });
    connect(fillButtons[2], &QPushButton::clicked, this, &ChoiceAdjustmentWindow::updateFromFillIns);
    // The menu is built once and shown at the click point, which arrives in viewport coordinates
    // and is mapped to global ones.
    m_fillInMenu = buildFillInMenu();
    m_fillIns->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fillIns, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_fillInMenu->popup(m_fillIns->viewport()->mapToGlobal(at)); });
    // Splitter children are the upper part, the swap band and the fill-in band, in a 3:2:2 ratio.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 2);

    // Changes this window wrote itself are skipped, since each action already redraws afterwards.
    // The caption is refreshed only when the reload succeeds.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.origin == this)
            return;
        if (change.touches(Tables::Adjustments))
            if (Status s = m_adjustment.reload(true); s)
                showCaption();
        if (change.touches(Tables::StudentTimetable))
            showStudentTimetables();
    });

    // A failed first load is reported, but the window still draws its captions and grids.
    if (Status s = m_adjustment.reload(false); !s)
        say(s.error());
    showCaption();
    showStudentTimetables();
    m_swapCaption->setText(m_adjustment.swapCaption());
    m_fillInCaption->setText(m_adjustment.fillInCaption());
    resize(1240, 640);
}

QMenu* ChoiceAdjustmentWindow::buildFillInMenu()
{
    auto* menu = new QMenu(u"学生补进"_s, this);
    menu->setObjectName(u"mnuInto"_s);
    const auto item = [&](const QString& text, const QString& name, void (ChoiceAdjustmentWindow::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    item(u"补进走班"_s, u"mnuZu"_s, &ChoiceAdjustmentWindow::fillMoving);
    item(u"补进无走班"_s, u"mnuWuZu"_s, &ChoiceAdjustmentWindow::fillStaying);
    item(u"撤销补进"_s, u"mnuCan"_s, &ChoiceAdjustmentWindow::undoFillIn);
    return menu;
}

void ChoiceAdjustmentWindow::say(const QString& text)
{
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void ChoiceAdjustmentWindow::sayOutcome(const Result<QString>& outcome)
{
    say(outcome ? outcome.value() : outcome.error());
}

void ChoiceAdjustmentWindow::showCaption()
{
    m_tableOneCaption->setText(m_adjustment.tableOneCaption());
}

void ChoiceAdjustmentWindow::showStudentTimetables()
{
    // On failure the grid keeps its previous contents.
    const Result<RowSet> rows = m_adjustment.studentTimetables();
    if (!rows) {
        say(rows.error());
        return;
    }
    fill(m_students, rows->fields, texts(rows.value()));
}

void ChoiceAdjustmentWindow::showLookup()
{
    fill(m_working, m_adjustment.lookup().fields, texts(m_adjustment.lookup()));
}

void ChoiceAdjustmentWindow::addRow()
{
    if (Status s = m_adjustment.addRow(); !s)
        say(s.error());
    showCaption();
}

void ChoiceAdjustmentWindow::deleteSelectedRows()
{
    // selectedRows lists only rows whose every column is selected.
    const QModelIndexList selected = m_tableOne->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (!m_ctx.dialogs.askYesNo(u"确认要删除所选的 "_s + AdjustmentTables::signed_(static_cast<int>(selected.size())) + u" 行吗?"_s,
                                u"输入编辑"_s))
        return;
    QVector<qint64> ids;
    // Ids are gathered before anything is deleted, because deleting shifts model rows.
    for (const QModelIndex& index : selected)
        ids << m_adjustment.tableOne().rows().at(index.row()).id;
    if (Status s = m_adjustment.deleteRows(ids); !s)
        say(s.error());
    showCaption();
}

void ChoiceAdjustmentWindow::clearTable()
{
    if (!m_ctx.dialogs.askYesNo(u"确认要清空下面的学生选课志愿变更表吗？"_s))
        return;
    if (Status s = m_adjustment.clear(); !s)
        say(s.error());
    showCaption();
}

void ChoiceAdjustmentWindow::chooseOrder()
{
    const QVector<AdjustmentSort::Order> orders = m_adjustment.sortOrders();
    const std::optional<QString> answer = m_ctx.dialogs.input(AdjustmentSort::prompt(orders));
    if (!answer)
        return;
    // A cancelled dialog or an answer naming no order leaves the table as it is.
    if (const auto order = AdjustmentSort::chosen(orders, *answer))
        m_adjustment.tableOne().sortBy(order->keys);
}

void ChoiceAdjustmentWindow::checkTable()
{
    if (m_adjustment.tableOne().rowCount() == 0)
        return;
    sayOutcome(m_adjustment.check());
    showLookup();
}

void ChoiceAdjustmentWindow::verifyNumbers()
{
    // The model asks its yes/no questions through this callback.
    sayOutcome(m_adjustment.verifyNumbers([this](const QString& q) { return m_ctx.dialogs.askYesNo(q); }));
    showLookup();
}

void ChoiceAdjustmentWindow::markPairs()
{
    sayOutcome(m_adjustment.markPairs());
}

void ChoiceAdjustmentWindow::importChanges()
{
    // Import only goes into an empty table one.
    if (m_adjustment.tableOne().rowCount() > 0) {
        say(u"须先清空才能导入！"_s);
        return;
    }
    const std::optional<MappedSheet> mapped = ColumnMappingQuestions(m_ctx.dialogs).askImport(
        {u"先要选变更志愿的的EXCEL表文件，现在指定吗?"_s,
         u"导入前请确定你的名单EXCEL表内至少有： “学号” “班级” “姓名” “选课回信”  “备注” 等内容（说明：“选课回信” 为固定了格式的选课志愿，这里是新申请目标新志愿，“备注”也是固定了格式的选课志愿，是指排课前的原志愿！），接下来对名单的内容进行检查,并逐项提示需要改正的不合格内容,请耐心配合,按项修改后再重新导入!继续吗?"_s,
         u"按照您的选择将不进行变更志愿名单的导入。"_s},
        AdjustmentRow::fieldNames(), AdjustmentImport::requiredFields(),
        {u"变更志愿学生表"_s, AdjustmentImport::leaveOutLine(), AdjustmentImport::requiredRefusal()});
    if (!mapped)
        return;
    const Result<QVector<AdjustmentRow>> rows = AdjustmentImport::rows(mapped->sheet, mapped->mapping);
    if (!rows) {
        say(rows.error());
        return;
    }
    say(AdjustmentImport::endMessage(mapped->sheet.endRow()));
    say(u"将开始逐行导入变更志愿学生..."_s);
    const Status added = BusyPointer::during([&] { return m_adjustment.importRows(rows.value()); });
    showCaption();
    say(added ? u"已完成导入变更志愿学生。 "_s : added.error());
}

void ChoiceAdjustmentWindow::locateStudent()
{
    const std::optional<QString> name = m_ctx.dialogs.input(u"输入要找的学生姓名：（以便浏览其课表）"_s);
    if (!name || name->isEmpty())
        return;
    const Result<RowSet> rows = m_adjustment.studentTimetables();
    if (!rows)
        return;
    // The row found in a fresh read may not exist in the grid shown, hence the bounds check.
    const int row = ChoiceAdjustment::rowOfStudent(rows.value(), *name);
    if (row < 0 || row >= m_students->rowCount())
        return;
    m_students->setCurrentCell(row, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_students->scrollToItem(m_students->item(row, 0));
}

void ChoiceAdjustmentWindow::buildSwapTable()
{
    if (Status s = m_adjustment.buildSwapTable(); !s)
        say(s.error());
    showSwapTable();
    showLookup();
}

void ChoiceAdjustmentWindow::buildFillInTable()
{
    if (Status s = m_adjustment.buildFillInTable(); !s)
        say(s.error());
    showFillInTable();
    showLookup();
}

void ChoiceAdjustmentWindow::showSwapTable()
{
    fill(m_swaps, SwapTable::headers(), m_adjustment.swapTable().cells());
    m_swaps->setColumnWidth(3, 200);
    m_swapCaption->setText(m_adjustment.swapCaption());
}

void ChoiceAdjustmentWindow::showFillInTable()
{
    // The current row is kept across the redraw, with the cursor placed in the release column.
    const int row = m_fillIns->currentRow();
    fill(m_fillIns, FillInTable::headers(), m_adjustment.fillInTable().cells());
    m_fillIns->setColumnWidth(0, 20);
    m_fillIns->setColumnWidth(6, 130);
    m_fillInCaption->setText(m_adjustment.fillInCaption());
    if (row >= 0 && row < m_fillIns->rowCount())
        m_fillIns->setCurrentCell(row, kReleaseColumn);
}

void ChoiceAdjustmentWindow::fillMoving()
{
    // A fill-in is accepted only from a cell in its own column and only when the table takes it;
    // otherwise nothing is redrawn.
    if (m_fillIns->currentColumn() == kMovingColumn && m_adjustment.fillInTable().fillMoving(m_fillIns->currentRow()))
        showFillInTable();
}

void ChoiceAdjustmentWindow::fillStaying()
{
    if (m_fillIns->currentColumn() == kStayingColumn && m_adjustment.fillInTable().fillStaying(m_fillIns->currentRow()))
        showFillInTable();
}

void ChoiceAdjustmentWindow::undoFillIn()
{
    // The current cell moves to the released place after a fill-in, so the undo takes back
    // whatever fill-in the current row holds, wherever in the row the cell stands.
    if (m_adjustment.fillInTable().undo(m_fillIns->currentRow()))
        showFillInTable();
}

void ChoiceAdjustmentWindow::updateFromSwaps()
{
    if (!m_ctx.dialogs.askYesNo(ChoiceAdjustment::swapQuestion()))
        return;
    sayOutcome(m_adjustment.updateFromSwaps());
    showCaption();
    showStudentTimetables();
    showLookup();
}

void ChoiceAdjustmentWindow::updateFromFillIns()
{
    if (!m_ctx.dialogs.askYesNo(ChoiceAdjustment::fillInWarning()))
        return;
    // A second confirmation, built from the table; if it cannot be built, its error is shown and
    // nothing runs.
    const Result<QString> question = m_adjustment.fillInQuestion();
    if (!question) {
        say(question.error());
        return;
    }
    if (!m_ctx.dialogs.askYesNo(question.value()))
        return;
    sayOutcome(m_adjustment.updateFromFillIns());
    showCaption();
    showStudentTimetables();
    showLookup();
}

void ChoiceAdjustmentWindow::exportTable(ChoiceAdjustment::Table table)
{
    // Indexed by the table's enum value, so the order must stay One, Two, Three.
    static const QStringList names{u"学生选课志愿变更表"_s, u"学生课表成对互换统计"_s, u"学生课表调整统计"_s};
    const QString path = m_ctx.dialogs.workbookFileName(
        u"导出"_s, m_ctx.state.AppFolder + names.at(static_cast<int>(table)) + u".xlsx"_s);
    if (path.isEmpty())
        return;
    if (Status s = m_adjustment.exportTable(table, path); !s) {
        say(u"没有导出："_s + s.error());
        return;
    }
    m_ctx.opener.open(path);
}

void ChoiceAdjustmentWindow::toggleZoom(QTableWidget* table)
{
    // Enlarged, the table takes the room of table one and the timetables; pressed again, the
    // window is laid out as before.
    QWidget* other = table == m_swaps ? m_fillInBand : m_swapBand;
    // While table one's part is visible the table is not enlarged. Hiding that part and the other
    // band enlarges it; the next press shows both again.
    const bool enlarge = m_upper->isVisible();
    m_upper->setVisible(!enlarge);
    other->setVisible(!enlarge);
}
