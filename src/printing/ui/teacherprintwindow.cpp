/*
 * Builds the teacher timetable print window: the settings pages with the default variant, a
 * teacher list and print and close buttons. The list is refilled from the shared state's teacher
 * names whenever a change touches the teacher table or the plan is replaced. refillList keeps the
 * earlier selections. Printing asks the early-reading question, then passes the options, the copy
 * count, the selected names and today's date to TimetablePrint for the teacher table.
 */
#include "printing/ui/teacherprintwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/pagesurface.h"
#include "printing/timetableprint.h"
#include "printing/ui/printselection.h"
#include "printing/ui/printsettingswidget.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TeacherPrintWindow::TeacherPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_printer(std::move(printer))
{
    setObjectName(u"frmPrintJs"_s);
    setWindowTitle(u"设置教师课表的打印选项"_s);
    PrintOptions defaults;
    defaults.title = u"教师课程表"_s;
    PrintSettingsWidget::Variant variant;
    // These are only suggestions; the combo stays editable.
    variant.copiesItems = {u"1"_s, u"2"_s, u"3"_s};
    m_settings = new PrintSettingsWidget(*m_printer, ctx.dialogs, ctx.settings, QString::fromLatin1(SettingsSection),
                                         defaults, variant, this);

    m_teachers = new QListWidget(this);
    m_teachers->setObjectName(u"LstJS"_s);
    m_teachers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Names start at index 1 and TeacherCount of them are taken. For example, a count of 3 takes
    // names 1 to 3, and a negative count is clamped to 0, which gives an empty list.
    const auto follow = [this] {
        refillList(*m_teachers, m_ctx.state.TeacherNames.mid(1, std::max(m_ctx.state.TeacherCount, 0)));
    };
    follow();
    // The shared state reads the teachers back before the windows hear of the write.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [follow](const DataChange& change) {
        if (change.touches(Tables::Teachers))
            follow();
    });
    // Replacing the plan refills the list even when no teacher-table change is announced.
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, follow);

    auto* print = new QPushButton(u"打 印"_s, this);
    print->setObjectName(u"Cmdjsok"_s);
    connect(print, &QPushButton::clicked, this, &TeacherPrintWindow::printSelected);
    auto* close = new QPushButton(u"退 出"_s, this);
    close->setObjectName(u"Command1"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_settings, 0, 0, 3, 1);
    layout->addWidget(m_teachers, 0, 1);
    layout->addWidget(print, 1, 1);
    layout->addWidget(close, 2, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
}

TeacherPrintWindow::~TeacherPrintWindow() = default;

void TeacherPrintWindow::printSelected()
{
    // Asked at every press, even when no teacher is selected.
    const bool earlyReading = m_ctx.dialogs.askYesNo(earlyReadingQuestion());
    const PrintPress press{m_settings->options(), m_settings->copiesText(), selectedTexts(*m_teachers),
                           earlyReading, m_ctx.today()};
    TimetablePrint(m_ctx.db, PrintedTable::Teachers)
        .run(press, weekOf(m_ctx.state), *m_printer, [this](const QString& m) { m_ctx.dialogs.message(m); });
}
