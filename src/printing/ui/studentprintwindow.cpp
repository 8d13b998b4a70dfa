/*
 * Builds the student timetable print window: the shared settings pages in the student variant, a
 * student list with search, print and close buttons, and the micro timetable frame. The list is
 * read from StudentList and read again on change notifications. Each refill keeps the selection by
 * student number, not by row. Printing collects the selected students; when there are any, it runs
 * the context's student-week check, then the early-reading question, and passes everything to
 * StudentTimetablePrint.
 */
#include "printing/ui/studentprintwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/tables.h"
#include "platform/dialogs.h"
#include "platform/pagesurface.h"
#include "printing/ui/microtimetableframe.h"
#include "printing/ui/printselection.h"
#include "printing/ui/printsettingswidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The student pages show the colour hint and hide the title and date check boxes. Setting hidden
// from wide leaves only the A4 layouts visible.
PrintSettingsWidget::Variant studentVariant()
{
    PrintSettingsWidget::Variant v;
    v.colorHint = true;
    v.titleAndDateFixed = true;
    v.layouts = PrintSettingsWidget::timetableLayouts();
    for (PrintSettingsWidget::LayoutChoice& choice : v.layouts)
        choice.hidden = choice.wide;
    // The list's caption is Label3 here; the colour page says its own word beside the buttons.
    v.names.colorHint = u"LabelColorMode"_s;
    return v;
}

} // namespace

StudentPrintWindow::StudentPrintWindow(AppContext ctx, std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_printer(std::move(printer))
{
    setObjectName(u"FrmPrintStu"_s);
    setWindowTitle(u"全面走班学生课表打印"_s);
    // These apply only when the section has never been saved.
    PrintOptions defaults;
    defaults.title = u"学生走班课程表"_s;
    defaults.printDate = false;
    m_settings = new PrintSettingsWidget(*m_printer, ctx.dialogs, ctx.settings, QString::fromLatin1(SettingsSection),
                                         defaults, studentVariant(), this);

    auto* caption = new QLabel(u"学生名单"_s, this);
    caption->setObjectName(u"Label3"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"LstJS"_s);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only this first read reports a failure. Later refreshes that fail keep the old list quietly.
    fillStudents(true);
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.touches(Tables::Replies) || change.touches(Tables::StudentTimetable))
            fillStudents(false);
    });

    m_find = new QLineEdit(this);
    m_find->setObjectName(u"Text4"_s);
    auto* find = new QPushButton(u"查找"_s, this);
    find->setObjectName(u"Command2"_s);
    connect(find, &QPushButton::clicked, this, &StudentPrintWindow::findStudent);
    connect(m_find, &QLineEdit::returnPressed, this, &StudentPrintWindow::findStudent);
    auto* print = new QPushButton(u"打 印"_s, this);
    print->setObjectName(u"Cmdjsok"_s);
    connect(print, &QPushButton::clicked, this, &StudentPrintWindow::printSelected);
    auto* close = new QPushButton(u"退 出"_s, this);
    close->setObjectName(u"Command1"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The micro frame shares this window's printer, the dialogs and the context's student-week
    // check.
    m_micro = new MicroTimetableFrame(ctx.state.AppFolder, *m_printer, ctx.dialogs, ctx.studentWeek, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_settings, 0, 0, 5, 1);
    layout->addWidget(caption, 0, 1, 1, 2);
    layout->addWidget(m_list, 1, 1, 1, 2);
    layout->addWidget(m_find, 2, 1);
    layout->addWidget(find, 2, 2);
    layout->addWidget(print, 3, 1, 1, 2);
    layout->addWidget(close, 4, 1, 1, 2);
    layout->addWidget(m_micro, 0, 3, 5, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 2);

    // The notices appear once, after the window is built, each as its own message.
    for (const QString& notice : StudentTimetablePrint(ctx.db).openingNotices())
        ctx.dialogs.message(notice);
}

StudentPrintWindow::~StudentPrintWindow() = default;

void StudentPrintWindow::fillStudents(bool tellFailure)
{
    // value(i) returns a default student for a row outside m_students, so a stray row costs
    // nothing.
    QSet<QString> selected;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            selected.insert(m_students.value(i).number);
    const Result<QVector<ListedStudent>> students = StudentList::read(m_ctx.db);
    if (!students) {
        if (tellFailure)
            m_ctx.dialogs.message(students.error());
        return;
    }
    // A failed read returns early, before this point, so the list and m_students stay as they
    // were.
    m_students = *students;
    m_list->clear();
    for (const ListedStudent& s : m_students) {
        m_list->addItem(s.item());
        // Students that are new since the last read start unselected.
        m_list->item(m_list->count() - 1)->setSelected(selected.contains(s.number));
    }
}

void StudentPrintWindow::printSelected()
{
    // The selection and the early-reading answer start empty and false, and stay so when nothing
    // is selected.
    StudentPrintPress press{m_settings->options(), m_settings->copiesText(), {}, false};
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            press.selected << m_students.value(i);
    // The check and the question come only when there is someone to print.
    if (!press.selected.isEmpty()) {
        // A refusal is shown as one message, or as a message with its lines, and nothing prints.
        if (const auto refused = m_ctx.studentWeek.checkStored(u"学生课表未打印"_s)) {
            refused->lines.isEmpty() ? m_ctx.dialogs.message(refused->text)
                                     : m_ctx.dialogs.listMessage(refused->text, refused->lines);
            return;
        }
        press.earlyReading = m_ctx.dialogs.askYesNo(earlyReadingQuestion());
    }
    // The print runs even with an empty selection, but then without the check or the question. Its
    // messages go to the dialogs, and its yes/no questions are asked over a list of lines.
    StudentTimetablePrint(m_ctx.db).run(
        press, weekOf(m_ctx.state), *m_printer, [this](const QString& m) { m_ctx.dialogs.message(m); },
        [this](const QString& q, const QStringList& lines) { return m_ctx.dialogs.askYesNoOverList(q, lines); });
}

void StudentPrintWindow::findStudent()
{
    findInList(*m_list, m_find->text());
}
