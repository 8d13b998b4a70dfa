/*
 * Builds the combined print window: a menu bar with 返回, shared settings pages, and two framed
 * lists holding unit and custom timetable names. Each list has its own print button. fillLists
 * reads both name lists from CombinedTimetableStorage when the window is built, and again whenever
 * a DataChange touches either table. Each print button builds a PrintPress from the settings and
 * that list's selection, with the early-reading row always off. It then runs TimetablePrint for
 * the matching table.
 */
#include "printing/ui/combinedprintwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/pagesurface.h"
#include "platform/tables.h"
#include "printing/ui/printselection.h"
#include "printing/ui/printsettingswidget.h"
#include "timetable/combinedtimetablestorage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Refills a list with names, keeping the selection of names still listed.
void refill(QListWidget& list, const QStringList& names)
{
    // The selection is saved before clear() removes the items. A name is selected again only if it
    // reappears, and every repeat of a selected name comes back selected.
    const QStringList selected = selectedTexts(list);
    list.clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, &list);
        item->setSelected(selected.contains(name));
    }
}

} // namespace

CombinedPrintWindow::CombinedPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_printer(std::move(printer))
{
    setObjectName(u"FrmZHKB"_s);
    setWindowTitle(u"打印组合课表"_s);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(u"MenuBar"_s);
    QAction* exit = bar->addAction(u"返回"_s);
    exit->setObjectName(u"mnuExit"_s);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    PrintSettingsWidget::Variant variant;
    variant.colorHint = true;
    variant.titleFollowsCheck = false;
    variant.remarkMultiLine = false;
    // Empty braces pass default-constructed options as the defaults, where the class window
    // presets a layout and a title.
    m_settings = new PrintSettingsWidget(*m_printer, ctx.dialogs, ctx.settings, QString::fromLatin1(SettingsSection),
                                         {}, variant, this);

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(bar);
    // The two lists beside the settings, not under them: stacked, the "打  印" buttons fell
    // below a 1366 × 768 screen's work area.
    layout->addWidget(m_settings, 0, 0, 2, 1);
    // buildList stores the new list in m_units or m_customs through its reference parameter. It
    // must run before fillLists, which dereferences both pointers.
    layout->addWidget(buildList(u"单元课表"_s, u"Frame3"_s, u"LstDY"_s, u"CmdPrintDY"_s, m_units,
                                &CombinedPrintWindow::printUnits), 0, 1);
    layout->addWidget(buildList(u"自定义课表"_s, u"Frame4"_s, u"LstZD"_s, u"CmdPrintZD"_s, m_customs,
                                &CombinedPrintWindow::printCustoms), 1, 1);
    layout->setColumnStretch(1, 1);
    fillLists();
    // Changes to any other table are ignored, so only saves to the two combined tables refill the
    // lists.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.touches(Tables::UnitTimetable) || change.touches(Tables::CustomTimetable))
            fillLists();
    });
}

CombinedPrintWindow::~CombinedPrintWindow() = default;

QWidget* CombinedPrintWindow::buildList(const QString& caption, const QString& frameName, const QString& listName,
                                        const QString& buttonName, QListWidget*& list,
                                        void (CombinedPrintWindow::*print)())
{
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(frameName);
    list = new QListWidget(frame);
    list->setObjectName(listName);
    // In MultiSelection each click toggles one item without Ctrl. Top-to-bottom flow with wrapping
    // places the names in columns.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    auto* button = new QPushButton(u"打  印"_s, frame);
    button->setObjectName(buttonName);
    // The member-function pointer wires this button to printUnits or printCustoms.
    connect(button, &QPushButton::clicked, this, print);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(list);
    layout->addWidget(button);
    return frame;
}

void CombinedPrintWindow::fillLists()
{
    const CombinedTimetableStorage storage(m_ctx.db);
    for (auto [table, list] : {std::pair{CombinedTimetableStorage::Table::Unit, m_units},
                               std::pair{CombinedTimetableStorage::Table::Custom, m_customs}}) {
        const Result<QStringList> names = storage.names(table);
        // A failed read is reported and the other list is still filled; the failing list keeps its
        // previous contents.
        if (!names) {
            m_ctx.dialogs.message(names.error());
            continue;
        }
        refill(*list, *names);
    }
}

void CombinedPrintWindow::printUnits()
{
    print(PrintedTable::Units, *m_units);
}

void CombinedPrintWindow::printCustoms()
{
    print(PrintedTable::Customs, *m_customs);
}

void CombinedPrintWindow::print(PrintedTable table, const QListWidget& list)
{
    // Combined timetables never ask about the early-reading row, so it is always false. Names come
    // in list order, and the date is read at press time.
    const PrintPress press{m_settings->options(), m_settings->copiesText(), selectedTexts(list), false,
                           m_ctx.today()};
    // A fresh TimetablePrint is built on each press, so the rows are read as they stand at that
    // moment.
    TimetablePrint(m_ctx.db, table)
        .run(press, weekOf(m_ctx.state), *m_printer, [this](const QString& m) { m_ctx.dialogs.message(m); });
}
