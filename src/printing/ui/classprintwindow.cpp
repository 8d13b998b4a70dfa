/*
 * Builds the class timetable print window: settings pages set up for four class layouts, a class
 * list, and print and exit buttons. The list is filled from PrintedClass::offered on the shared
 * state. It is refilled whenever the notifier announces reshaped classes, an emptied division or a
 * replaced plan, and selections of names still offered are kept. Pressing print asks about the
 * early-reading row, then packs the options, the copies text and the chosen classes into a
 * ClassPrintPress. That press goes to ClassTimetablePrint with the week taken from the shared
 * state at that moment.
 */
#include "printing/ui/classprintwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/pagesurface.h"
#include "printing/classtimetableprint.h"
#include "printing/ui/printselection.h"
#include "printing/ui/printsettingswidget.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

PrintSettingsWidget::Variant classVariant()
{
    PrintSettingsWidget::Variant v;
    v.colorHint = true;
    v.copiesItems = {u"1"_s, u"2"_s, u"3"_s};
    // The codes bj2b, bj1b, bjkd2b and bjkd4b appear here; the constructor's defaults select bj2b.
    v.layouts = {
        {u"Opt2b"_s, u"每页二表"_s, u"bj2b"_s, 1, false, false},
        {u"Opt1b"_s, u"每页一表"_s, u"bj1b"_s, 0, false, false},
        {u"Optkd2b"_s, u"宽行打印机每页二表"_s, u"bjkd2b"_s, 1, true, false},
        {u"Optkd4b"_s, u"宽行打印机每页四表"_s, u"bjkd4b"_s, 2, true, false},
    };
    v.previews = {{u"Pic1b"_s, true, 1, 1}, {u"Pic2b"_s, false, 1, 2}, {u"Pic4b"_s, false, 2, 2}};
    v.dateOrHeadTeacher = true;
    v.names.tabs = u"SSTbjoption"_s;
    v.names.pages = u"frameYS"_s;
    v.names.a4Frame = u"A4"_s;
    v.names.remarkCheck = u"Chkbz"_s;
    v.names.fonts = u"Combjfont"_s;
    v.names.samples = {u"Texbtcolor"_s, u"Texttcolor"_s, u"texzwcolor"_s, u"Texbg"_s};
    v.names.lineSample = u"————"_s;
    return v;
}

} // namespace

ClassPrintWindow::ClassPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_printer(std::move(printer))
{
    setObjectName(u"FrmPrintBj"_s);
    setWindowTitle(u"打印班级课表"_s);
    // These defaults are handed to the settings pages: the two-per-page class layout, the title
    // 班级课程表 and an empty remark.
    PrintOptions defaults;
    defaults.layoutCode = u"bj2b"_s;
    defaults.title = u"班级课程表"_s;
    defaults.remark.clear();
    m_settings = new PrintSettingsWidget(*m_printer, ctx.dialogs, ctx.settings, QString::fromLatin1(SettingsSection),
                                         defaults, classVariant(), this);

    m_classes = new QListWidget(this);
    m_classes->setObjectName(u"Lstpbj"_s);
    // Extended selection lets the user pick several classes with Shift and Ctrl.
    m_classes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // refillList keeps the selection of classes that are still offered. The lambda runs once here,
    // so the list is filled as soon as the window opens.
    const auto follow = [this] { refillList(*m_classes, PrintedClass::offered(m_ctx.state)); };
    follow();
    // The shared state takes the new classes before the windows hear of them; the head teachers
    // are looked up when the print is pressed.
    connect(&ctx.notifier, &ChangeNotifier::classesReshaped, this, follow);
    connect(&ctx.notifier, &ChangeNotifier::divisionEmptied, this, follow);
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, follow);

    auto* print = new QPushButton(u"打  印"_s, this);
    print->setObjectName(u"Command1"_s);
    connect(print, &QPushButton::clicked, this, &ClassPrintWindow::printSelected);
    auto* close = new QPushButton(u"退  出"_s, this);
    close->setObjectName(u"Command2"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The settings pages span all three rows of column 0, and the list, print and exit buttons
    // stack in column 1. Column 0 gets twice the stretch of column 1.
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_settings, 0, 0, 3, 1);
    layout->addWidget(m_classes, 0, 1);
    layout->addWidget(print, 1, 1);
    layout->addWidget(close, 2, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
}

ClassPrintWindow::~ClassPrintWindow() = default;

void ClassPrintWindow::printSelected()
{
    // The early-reading question is asked on every press, before the press is built and handed
    // over.
    const bool earlyReading = m_ctx.dialogs.askYesNo(earlyReadingQuestion());
    // The selected list texts are turned into classes through PrintedClass::chosen against the
    // current shared state. The date is read at press time.
    const ClassPrintPress press{m_settings->options(), m_settings->copiesText(),
                                PrintedClass::chosen(m_ctx.state, selectedTexts(*m_classes)), earlyReading,
                                m_ctx.today()};
    ClassTimetablePrint(m_ctx.db)
        .run(press, weekOf(m_ctx.state), *m_printer, [this](const QString& m) { m_ctx.dialogs.message(m); });
}
