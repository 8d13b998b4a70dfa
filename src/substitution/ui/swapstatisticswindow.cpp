/*
 * Builds the statistics window: a menu bar, six date boxes and two read-only tables. On opening,
 * the work table is cleared and its rows are shown. Counting, whether over all records or over a
 * parsed date range, writes counts through SwapStatistics and then reads the rows back. summarize
 * keeps its result in m_lastSummary, and exportSummary writes only that cached result, so
 * summarize must run before a summary can be exported. exportRows instead reads the table afresh
 * each time. When the plan is replaced, the cached summary is dropped and the rows are shown
 * again.
 */
#include "substitution/ui/swapstatisticswindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "substitution/swapstatistics.h"
#include "widgets/busypointer.h"
#include "widgets/namedaction.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QTableWidget* table(const QString& name, QWidget* parent)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void fillTable(QTableWidget* t, const RowSet& rows)
{
    // clear() also removes the header labels, so the headers are set again from rows.fields.
    t->clear();
    t->setColumnCount(static_cast<int>(rows.fields.size()));
    t->setHorizontalHeaderLabels(rows.fields);
    t->setRowCount(static_cast<int>(rows.rows.size()));
    for (int r = 0; r < rows.rows.size(); ++r)
        for (int c = 0; c < rows.fields.size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows.rows[r].value(c).toString()));
}

} // namespace

SwapStatisticsWindow::SwapStatisticsWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
{
    setObjectName(u"FrmDHTJ"_s);
    setWindowTitle(u"代课换课记录统计"_s);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* counting = bar->addMenu(u"统计"_s);
    addNamedAction(counting, u"全部"_s, u"mnuAll"_s, this, &SwapStatisticsWindow::countAll);
    addNamedAction(counting, u"按日期"_s, u"mnuDate"_s, this, &SwapStatisticsWindow::countRange);
    addNamedAction(bar, u"汇总"_s, u"mnuZong"_s, this, &SwapStatisticsWindow::summarize);
    QMenu* out = bar->addMenu(u"导出"_s);
    addNamedAction(out, u"EXCEL汇总节数表"_s, u"mnujb"_s, this, &SwapStatisticsWindow::exportSummary);
    addNamedAction(out, u"EXCEL统计表"_s, u"mnuexcel1"_s, this, &SwapStatisticsWindow::exportRows);
    auto* back = bar->addAction(u"返回"_s);
    back->setObjectName(u"mnuExit"_s);
    connect(back, &QAction::triggered, this, &QWidget::close);

    auto* dates = new QHBoxLayout;
    const QStringList units{u"年"_s, u"月"_s, u"日"_s};
    // Index 0–2 are the start year, month and day, and 3–5 are the end ones. A caption goes before
    // boxes 0 and 3, and the year boxes are wider.
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 0)
            dates->addWidget(new QLabel(i == 0 ? u"起始日期："_s : u"终止日期："_s, this));
        auto* box = new QLineEdit(this);
        // Gives the boxes the names Text1 to Text6.
        box->setObjectName(u"Text"_s + QString::number(i + 1));
        box->setMaximumWidth(i % 3 == 0 ? 70 : 40);
        dates->addWidget(box);
        dates->addWidget(new QLabel(units[i % 3], this));
        m_boxes << box;
    }
    dates->addStretch();
    layout->addLayout(dates);

    auto* grids = new QGridLayout;
    grids->addWidget(new QLabel(u"统计表："_s, this), 0, 0);
    grids->addWidget(new QLabel(u"汇总表："_s, this), 0, 1);
    m_rows = table(u"DataGrid1"_s, this);
    m_summary = table(u"DataGrid2"_s, this);
    grids->addWidget(m_rows, 1, 0);
    grids->addWidget(m_summary, 1, 1);
    layout->addLayout(grids, 1);

    // If clearing fails, the message is shown, but the window is still built and whatever rows
    // remain are listed.
    if (Status s = SwapStatistics::clear(m_ctx.db); !s)
        say(s.error());
    showRows();
    // The counts and their sum were made of the records of a plan since replaced whole: neither is
    // shown, nor exported, as the new plan's.
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, [this] {
        m_lastSummary.reset();
        fillTable(m_summary, RowSet{});
        // The rows are only read again when a database is open.
        if (m_ctx.db.isOpen())
            showRows();
    });
    resize(900, 560);
}

void SwapStatisticsWindow::say(const QString& text)
{
    // An empty text shows nothing, so callers can pass an error without checking it first.
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void SwapStatisticsWindow::showRows()
{
    const Result<RowSet> read = SwapStatistics::rows(m_ctx.db);
    if (!read) {
        say(read.error());
        return;
    }
    fillTable(m_rows, read.value());
}

void SwapStatisticsWindow::run(bool byDate)
{
    const SharedState& s = m_ctx.state;
    if (s.TeacherCount <= 0) {
        say(u"系统内没有可统计的教师。请确认已完成输入。"_s);
        return;
    }
    std::optional<SwapStatistics::DateRange> range;
    if (byDate) {
        QStringList texts;
        for (const QLineEdit* box : std::as_const(m_boxes))
            texts << box->text();
        const auto parsed = SwapStatistics::parseRange(texts);
        if (!parsed) {
            say(parsed.error());
            return;
        }
        // The month and day boxes are padded only after a successful parse; for example, "3"
        // becomes "03". Year boxes are left as typed.
        for (int i : {1, 2, 4, 5})
            m_boxes[i]->setText(m_boxes[i]->text().rightJustified(2, u'0'));
        range = parsed.value();
    }
    const Result<int> counted = BusyPointer::during(
        [&] { return SwapStatistics::count(m_ctx.db, s.TeacherNames.mid(1, s.TeacherCount), range); });
    // The rows are refreshed even after a failed count, so the table shows what the store now
    // holds.
    if (!counted)
        say(counted.error());
    showRows();
}

void SwapStatisticsWindow::countAll()
{
    run(false);
}

void SwapStatisticsWindow::countRange()
{
    run(true);
}

void SwapStatisticsWindow::summarize()
{
    const Result<RowSet> made = SwapStatistics::summary(m_ctx.db);
    if (!made) {
        say(made.error());
        return;
    }
    // Cached for exportSummary, which writes this copy rather than reading again.
    m_lastSummary = made.value();
    fillTable(m_summary, made.value());
}

QString SwapStatisticsWindow::askPath(const QString& name)
{
    // The suggested file is the application folder plus the table name with ".xlsx".
    return m_ctx.dialogs.workbookFileName(u"导出"_s, m_ctx.state.AppFolder + name + u".xlsx"_s);
}

void SwapStatisticsWindow::exportSummary()
{
    // This covers both a summary that was never made and one with no rows.
    if (!m_lastSummary || m_lastSummary->rows.isEmpty()) {
        say(u"没有汇总记录。"_s);
        return;
    }
    const QString path = askPath(u"代换课节数汇总表"_s);
    if (path.isEmpty())
        return;
    if (Status s = SwapStatistics::writeWorkbook(path, u"代换课节数汇总表"_s, *m_lastSummary); !s) {
        say(u"汇总表没有导出："_s + s.error());
        return;
    }
    // The written workbook is only opened after a successful write.
    m_ctx.opener.open(path);
}

void SwapStatisticsWindow::exportRows()
{
    // Read afresh, so the export matches the table as it stands now, not what is on screen.
    const Result<RowSet> read = SwapStatistics::rows(m_ctx.db);
    if (!read) {
        say(read.error());
        return;
    }
    const QString path = askPath(u"代课统计表"_s);
    if (path.isEmpty())
        return;
    if (Status s = SwapStatistics::writeWorkbook(path, u"代课统计表"_s, read.value()); !s) {
        say(u"统计表没有导出："_s + s.error());
        return;
    }
    m_ctx.opener.open(path);
}
