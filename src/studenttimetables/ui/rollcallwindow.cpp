/*
 * Shows the roll call of one chosen day and period, one row per unit with home class, room,
 * lesson, teacher and names. It prints that roll, or writes it or the whole week to workbooks.
 * m_grid holds the roll last called together with its slot: showRollCall and exportWholeWeek fill
 * it, moveSelectedRows reorders it, and showGrid copies it into the table. m_classes comes from
 * load() or is reloaded when the unit plan or 学生课表 changes, and any such change, or one to 班级课表,
 * marks the grid stale. Printing and the current-period export first pass gridIsCurrent.
 */
#include "studenttimetables/ui/rollcallwindow.h"

#include "core/changenotifier.h"
#include "platform/tables.h"
#include "choicetables/homeclasses.h"
#include "choicetables/replystorage.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "studenttimetables/weekreadiness.h"
#include "platform/fileopener.h"
#include "platform/pagesurface.h"
#include "studenttimetables/rollcallbook.h"
#include "studenttimetables/rollcallworkbooks.h"
#include "studenttimetables/studentweekcheck.h"
#include "widgets/busypointer.h"
#include "widgets/named.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Appended to the writer's own error by both exports.
const QString kWriteFailed = u"\n工作簿没有写出。请确认该文件没有在其他程序中打开，并且所在位置可以写入。"_s;

} // namespace

RollCallWindow::RollCallWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_printer(std::move(printer))
{
    setObjectName(u"FrmDM"_s);
    setWindowTitle(u"学生走班点名册"_s);

    m_days = new QComboBox(this);
    m_days->setObjectName(u"Combo1"_s);
    // The slot lists are built from the week's shape once, here; later changes to DaysPerWeek or
    // PeriodsPerDay do not reach them.
    m_days->addItems(RollCall::dayNames(m_ctx.state.DaysPerWeek));
    m_days->setMinimumWidth(120);
    m_periods = new QComboBox(this);
    m_periods->setObjectName(u"Combo2"_s);
    m_periods->addItems(RollCall::periodNames(m_ctx.state.PeriodsPerDay));
    m_periods->setMinimumWidth(120);

    auto* show = Widgets::button(u"显 示"_s, u"Command1"_s, this);
    auto* print = Widgets::button(u"打 印"_s, u"Command3"_s, this);
    auto* move = Widgets::button(u"选中行置后显示"_s, u"Command5"_s, this);
    auto* current = Widgets::button(u"导出当前节次"_s, u"Command4"_s, this);
    auto* week = Widgets::button(u"导出全周考勤表及学生走班统计表"_s, u"Command2"_s, this);
    connect(show, &QPushButton::clicked, this, &RollCallWindow::showRollCall);
    connect(print, &QPushButton::clicked, this, &RollCallWindow::printBook);
    connect(move, &QPushButton::clicked, this, &RollCallWindow::moveSelectedRows);
    connect(current, &QPushButton::clicked, this, &RollCallWindow::exportCurrentPeriod);
    connect(week, &QPushButton::clicked, this, &RollCallWindow::exportWholeWeek);

    auto* top = new QHBoxLayout;
    top->addWidget(Widgets::label(u"星期"_s, u"Label1"_s, this));
    top->addWidget(m_days);
    top->addWidget(Widgets::label(u"节序"_s, u"Label2"_s, this));
    top->addWidget(m_periods);
    for (QPushButton* b : {show, print, move, current, week})
        top->addWidget(b);
    top->addStretch();

    // The vertical header stands for the narrow fixed column: a click on it selects a whole row.
    m_table = new QTableWidget(this);
    m_table->setObjectName(u"MSFG"_s);
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels(RollCall::headers());
    m_table->verticalHeader()->setFixedWidth(12);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Allows only one contiguous block, so moveSelectedRows needs only the first range.
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setColumnWidth(1, 67);
    m_table->setColumnWidth(2, 87);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &RollCallWindow::enlarge);

    m_enlarged = new QPlainTextEdit(this);
    m_enlarged->setObjectName(u"Text1"_s);
    m_enlarged->setReadOnly(true);
    m_enlarged->setFont(QFont(u"宋体"_s, 14));
    m_enlarged->setMaximumHeight(160);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    // The note stands over the box it speaks of, so the buttons' row fits a 1024-pixel work area.
    layout->addWidget(Widgets::label(u"注：双击各单元名单可以放大显示到下框"_s, u"Label3"_s, this));
    layout->addWidget(m_enlarged);
    resize(1000, 620);
    // Shows whatever m_grid holds before any roll is called; m_classes is left for load() or the
    // change handler to fill.
    showGrid();
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        // Here the class names are reloaded without showing the message that load() would show.
        const bool plan = change.touches(Tables::UnitPlan) || change.touches(Tables::StudentTimetable);
        if (plan)
            m_classes = RollCall::loadClasses(m_ctx.db).names;
        // The grid was called from the tables as they were: never printed or written after a change.
        if (plan || change.touches(Tables::ClassTimetable))
            m_grid.markStale();
    });
}

RollCallWindow::~RollCallWindow() = default;

void RollCallWindow::load()
{
    const RollCall::Classes loaded = RollCall::loadClasses(m_ctx.db);
    m_classes = loaded.names;
    if (!loaded.message.isEmpty())
        m_ctx.dialogs.message(loaded.message);
}

void RollCallWindow::showGrid()
{
    const QVector<RollCall::Row>& rows = m_grid.rows();
    m_table->clearContents();
    // The table gets one row fewer than the grid's count, and blank labels keep the header free of
    // numbers.
    m_table->setRowCount(m_grid.rowCount() - 1);
    m_table->setVerticalHeaderLabels(QStringList(m_grid.rowCount() - 1, QString()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts{rows[r].homeClass, rows[r].room, rows[r].lesson, rows[r].teacher, rows[r].names};
        for (int c = 0; c < texts.size(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

void RollCallWindow::showRollCall()
{
    using Rows = Result<QVector<RollCall::Row>>;
    QString refusal;
    {
        // The busy pointer lives only in this block, so it is gone before any message box appears.
        const BusyPointer busy;
        const Result<RollCall::Data> data = RollCall::Data::read(m_ctx.db);
        Rows rows = data ? RollCall::call(*data, m_classes, m_days->currentText(), m_periods->currentText(),
                                          m_ctx.state.PeriodsPerDay)
                         : Rows::failure(data.error());
        if (rows) {
            // The grid keeps the day and period it was called for; gridIsCurrent later compares
            // them with the combo boxes.
            m_grid.fill(std::move(rows.value()), static_cast<int>(m_classes.size()), m_days->currentText(),
                        m_periods->currentText());
            showGrid();
        } else {
            refusal = rows.error();
        }
    }
    if (!refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal);
        return;
    }
    // Shown all the same, so the clerk sees what the old table says; printing and writing refuse.
    studentWeekIsCurrent(u"这些学生无法照此点名册上课"_s);
}

void RollCallWindow::moveSelectedRows()
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    RollCall::Grid::Selection s{};
    if (ranges.isEmpty()) {
        // The table counts from 0 and the grid's selection from 1. With no range the current cell
        // alone is selected; with no current cell both values become 0 and are passed on as they
        // are.
        const int row = m_table->currentRow() + 1;
        const int column = m_table->currentColumn() + 1;
        s = {row, column, row, column};
    } else {
        const QTableWidgetSelectionRange& r = ranges.first();
        s = {r.topRow() + 1, r.leftColumn() + 1, r.bottomRow() + 1, r.rightColumn() + 1};
    }
    // The table is redrawn only when moveToEnd returns no refusal text.
    const QString refusal = m_grid.moveToEnd(s);
    if (!refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal);
        return;
    }
    showGrid();
}

void RollCallWindow::enlarge(int row, int column)
{
    // Only 教师 and 学生名单 are worth enlarging.
    if (column < 3)
        return;
    // A cell without an item clears the box, so no earlier text lingers.
    if (const QTableWidgetItem* item = m_table->item(row, column))
        m_enlarged->setPlainText(item->text());
    else
        m_enlarged->clear();
}

void RollCallWindow::printBook()
{
    const QString day = m_days->currentText();
    const QString period = m_periods->currentText();
    if (day.isEmpty() || period.isEmpty()) {
        m_ctx.dialogs.message(RollCallBook::noSlotMessage());
        return;
    }
    // The grid's count is one more than the table's rows, so under 3 means at most one row shown.
    if (m_grid.rowCount() < 3) {
        m_ctx.dialogs.message(RollCallBook::nothingToPrintMessage());
        return;
    }
    // Checked before the question, so the clerk is never asked to print a roll the tables no
    // longer give.
    if (!gridIsCurrent(u"点名册未打印"_s))
        return;
    if (!m_ctx.dialogs.askYesNo(RollCallBook::question()))
        return;
    RollCallBook::print(*m_printer, m_grid.rows(), day, period,
                        [this](const QString& text) { m_ctx.dialogs.message(text); });
}

// Returns nothing when examine fails or the clerk declines to go on over its findings. Returns
// true when the week is clear, and false when the clerk goes on over findings.
std::optional<bool> RollCallWindow::weekIsClear()
{
    const SharedState& state = m_ctx.state;
    const Result<WeekReadiness::Findings> findings =
        WeekReadiness::examine(m_ctx.db, state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods);
    if (!findings) {
        m_ctx.dialogs.message(findings.error());
        return std::nullopt;
    }
    if (findings->clear())
        return true;
    if (!m_ctx.dialogs.askYesNoOverList(findings->heading(u"仍要导出考勤表吗？"_s), findings->lines()))
        return std::nullopt;
    return false;
}

// The checks run in order: the grid holds the slot now chosen, no change has marked it stale, and
// 学生课表 still matches the week. The first one that fails is shown with notDone and ends the check.
bool RollCallWindow::gridIsCurrent(const QString& notDone)
{
    const QString day = m_days->currentText();
    const QString period = m_periods->currentText();
    if (!m_grid.holds(day, period)) {
        m_ctx.dialogs.message(u"下框不是"_s + day + u'第' + period + u"节的点名册（选取的节次在上次显示后已改动），"_s
                              + notDone + u"。请先按“显 示”列出该节次的点名册。"_s);
        return false;
    }
    if (m_grid.stale()) {
        m_ctx.dialogs.message(u"下框的点名册显示后，学生课表、班级课表或走班单元计划又有改动，"_s + notDone
                              + u"。请先按“显 示”重新列出"_s + day + u'第' + period + u"节的点名册。"_s);
        return false;
    }
    return studentWeekIsCurrent(notDone);
}

bool RollCallWindow::studentWeekIsCurrent(const QString& notDone)
{
    // A refusal without lines is the reason the tables could not be read and is shown alone; one
    // with lines is shown over the differences.
    const auto stale = StudentWeekCheck::refusal(m_ctx.db, m_ctx.state.DaysPerWeek, m_ctx.state.PeriodsPerDay, notDone);
    if (stale && stale->lines.isEmpty())
        m_ctx.dialogs.message(stale->text);
    else if (stale)
        m_ctx.dialogs.listMessage(stale->text, stale->lines);
    return !stale;
}

void RollCallWindow::exportCurrentPeriod()
{
    // weekIsClear passes with true or false; only an empty result stops the export.
    if (!gridIsCurrent(u"考勤表未导出"_s) || !weekIsClear())
        return;
    const QString sheet = m_days->currentText() + u'第' + m_periods->currentText() + u'节';
    const QString path = m_ctx.dialogs.workbookFileName(u"导出当前节次"_s, m_ctx.state.AppFolder + sheet + u".xlsx"_s);
    // An empty path ends the export without a message.
    if (path.isEmpty())
        return;
    Status written;
    {
        const BusyPointer busy;
        written = RollCallWorkbooks::writeCurrentPeriod(m_grid.rows(), m_days->currentText(), m_periods->currentText(),
                                                        path);
    }
    if (!written) {
        m_ctx.dialogs.message(written.error() + kWriteFailed);
        return;
    }
    m_ctx.opener.open(path);
}

void RollCallWindow::exportWholeWeek()
{
    namespace W = RollCallWorkbooks;
    Dialogs& dialogs = m_ctx.dialogs;
    const SharedState& state = m_ctx.state;
    const Result<RollCall::Data> data = RollCall::Data::read(m_ctx.db);
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(m_ctx.db);
    if (!data || !replies) {
        // When both reads fail, only the data's error is shown.
        dialogs.message(!data ? data.error() : replies.error());
        return;
    }
    // An incomplete data set only asks; the clerk may go on.
    if (!W::complete(data->rowCount(), *replies, state.PeriodsPerDay) && !dialogs.askYesNo(W::completenessQuestion()))
        return;
    if (!studentWeekIsCurrent(u"考勤表未导出"_s))
        return;
    W::Week week;
    {
        const BusyPointer busy;
        // The week is built before weekIsClear runs, so a refusal from building ends the export
        // first.
        week = W::wholeWeek(*data, m_classes, state.DaysPerWeek, state.PeriodsPerDay);
    }
    if (!week.refusal.isEmpty()) {
        dialogs.message(week.refusal);
        return;
    }
    // Kept for the closing message: true gives the plain one, false the one over findings.
    const std::optional<bool> clear = weekIsClear();
    if (!clear)
        return;
    const QString path =
        dialogs.workbookFileName(u"导出全周考勤表及学生走班统计表"_s, state.AppFolder + u"全周考勤表.xlsx"_s);
    if (path.isEmpty())
        return;
    Status written;
    {
        const BusyPointer busy;
        // Statistics are read only once a path is chosen, and their failure is reported as the
        // write's failure.
        const Result<QVector<W::StatisticsRow>> statistics =
            W::statistics(m_ctx.db, *data, state.DaysPerWeek, state.PeriodsPerDay);
        written = statistics ? W::writeWholeWeek(week.rows, *statistics, path) : Status::failure(statistics.error());
    }
    // The window is left on the week's last period, as the clerk saw the roll calls run.
    m_days->setCurrentIndex(m_days->count() - 1);
    m_periods->setCurrentIndex(m_periods->count() - 1);
    // The last slot is called again from the data read at the start and refilled into the grid,
    // even when writing failed. If that call fails, the grid keeps what it held.
    if (const auto last = RollCall::call(*data, m_classes, m_days->currentText(), m_periods->currentText(),
                                         state.PeriodsPerDay)) {
        m_grid.fill(*last, static_cast<int>(m_classes.size()), m_days->currentText(), m_periods->currentText());
        showGrid();
    }
    // The write's failure is shown only after the grid has been redrawn.
    if (!written) {
        dialogs.message(written.error() + kWriteFailed);
        return;
    }
    m_ctx.opener.open(path);
    dialogs.message(*clear ? W::closingMessage() : W::closingOverFindingsMessage());
}
