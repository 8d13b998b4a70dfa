/*
 * Builds the SMS course-choice window. The left half has a tab bar that switches between the
 * seven-subject and six-subject parent notice samples and a page that pairs the choice explanation
 * with a read-only grid of the unit plan summary. The right half holds the SMS text, the student
 * roster and the action buttons. The roster sits in a RecipientListModel, reloaded on any students
 * change, and the summary sits in a QStandardItemModel, refilled on any unit plan change. The
 * clerk picks recipients by selecting roster rows, by hand or through chooseRecipients;
 * queueMessages then passes those rows and the SMS text to ChoiceNotice::send over the owned
 * SendQueue.
 */
#include "selection/ui/choicenoticewindow.h"

#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/pagesurface.h"
#include "platform/tables.h"
#include "selection/choicenotice.h"
#include "selection/recipientlistmodel.h"
#include "widgets/named.h"
#include "widgets/busypointer.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Widgets::named;

namespace {

const QString kChooseTitle = u"选课通知发送对象"_s;

} // namespace

ChoiceNoticeWindow::ChoiceNoticeWindow(const AppContext& ctx, std::unique_ptr<SendQueue> queue,
                                       std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_queue(std::move(queue)), m_printer(std::move(printer))
{
    setObjectName(u"FrmXuanKe"_s);
    setWindowTitle(u"短信选课"_s);
    auto* h = new QHBoxLayout(this);
    h->addWidget(buildLeft(), 1);
    h->addWidget(buildRight(), 1);
    // No signal reached showTab while the tabs were being added, so index 0 is set and shown here
    // to hide the other two pages at start.
    m_tabs->setCurrentIndex(0);
    showTab(0);
    reloadStudents();
    // The notice goes to the students as stored now, never to those of a plan since replaced or
    // cleared; the units' summary is the plan's as it stands.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.touches(Tables::Students))
            reloadStudents();
        if (change.touches(Tables::UnitPlan))
            reloadUnits();
    });
    resize(1200, 680);
}

ChoiceNoticeWindow::~ChoiceNoticeWindow() = default;

QWidget* ChoiceNoticeWindow::buildLeft()
{
    auto* left = new QWidget(this);
    auto* v = new QVBoxLayout(left);
    m_tabs = named(new QTabBar(left), u"TabStrip1"_s);
    for (const QString& t : {u"7选3"_s, u"6选3"_s, u"教学单元举例"_s})
        m_tabs->addTab(t);
    v->addWidget(m_tabs);
    v->addWidget(new QLabel(u"【家长通知例文：】"_s, left));
    m_seven = named(new QPlainTextEdit(ChoiceNotice::sample(true).join(u'\n') + u'\n', left), u"Text1"_s);
    m_six = named(new QPlainTextEdit(ChoiceNotice::sample(false).join(u'\n') + u'\n', left), u"Text2"_s);
    v->addWidget(m_seven, 1);
    v->addWidget(m_six, 1);
    auto* unitRow = new QWidget(left);
    auto* g = new QGridLayout(unitRow);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(u"编写选课说明："_s, unitRow), 0, 0);
    g->addWidget(new QLabel(u"分层教学计划摘要："_s, unitRow), 0, 1);
    m_explanation = named(new QPlainTextEdit(ChoiceNotice::unitExplanation().join(u'\n') + u'\n', unitRow), u"Text3"_s);
    m_unitModel = new QStandardItemModel(this);
    // The model is filled before the view exists; the view shows these rows once the model is set
    // on it below.
    reloadUnits();
    m_units = named(new QTableView(unitRow), u"DataGrid1"_s);
    m_units->setModel(m_unitModel);
    m_units->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(m_explanation, 1, 0);
    g->addWidget(m_units, 1, 1);
    v->addWidget(unitRow, 1);
    // This is connected only after all three tabs are added. Adding the first tab to an empty
    // QTabBar emits currentChanged, and showTab would then touch text edits not yet created.
    connect(m_tabs, &QTabBar::currentChanged, this, &ChoiceNoticeWindow::showTab);
    return left;
}

QWidget* ChoiceNoticeWindow::buildRight()
{
    auto* right = new QWidget(this);
    auto* v = new QVBoxLayout(right);
    auto* caption = new QLabel(u"编写选课通知短信（连同学生姓名共70个字符以内 以下为举例）："_s, right);
    caption->setWordWrap(true);
    v->addWidget(caption);
    m_message = named(new QPlainTextEdit(ChoiceNotice::defaultMessage(), right), u"TexSend"_s);
    m_message->setMaximumHeight(110);
    v->addWidget(m_message);
    m_recipients = new RecipientListModel(this);
    m_students = named(new QTableView(right), u"DataGrid2"_s);
    m_students->setModel(m_recipients);
    m_students->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_students->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_students->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_students->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_students, 1);
    auto* buttons = new QHBoxLayout;
    // Creates a named button in the row, connects its click to the given member slot and returns
    // it so the caller can add a tooltip.
    const auto button = [&](const QString& text, const QString& name, void (ChoiceNoticeWindow::*slot)()) {
        QPushButton* b = Widgets::button(text, name, right);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(u"成批选择发送对象"_s, u"CmdSel"_s, &ChoiceNoticeWindow::chooseRecipients)
        ->setToolTip(u"也可以在上表内用鼠标高亮（黑）度选取所需行"_s);
    button(u"转批量发送"_s, u"CmdSend"_s, &ChoiceNoticeWindow::queueMessages);
    button(u"导出文本"_s, u"CmdDao"_s, &ChoiceNoticeWindow::exportText);
    button(u"打  印"_s, u"CmdPrint"_s, &ChoiceNoticeWindow::printNotice);
    auto* close = named(new QPushButton(u"关 闭"_s, right), u"Command1"_s);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    v->addLayout(buttons);
    return right;
}

void ChoiceNoticeWindow::showTab(int tab)
{
    m_seven->setVisible(tab == 0);
    m_six->setVisible(tab == 1);
    // The explanation and the units grid share one parent row, so hiding that parent hides both on
    // the two sample tabs.
    m_explanation->parentWidget()->setVisible(tab == 2);
}

QPlainTextEdit* ChoiceNoticeWindow::shownSample() const
{
    switch (m_tabs->currentIndex()) {
    case 0: return m_seven;
    case 1: return m_six;
    // Index 2, the teaching-unit tab, has no sample; exportText and printNotice treat nullptr as
    // nothing to use.
    default: return nullptr;
    }
}

void ChoiceNoticeWindow::reloadStudents()
{
    const Result<QList<NoticeRecipient>> students = ChoiceNotice::recipients(m_ctx.db);
    if (!students) {
        // On a failed read the error is shown and the roster keeps the students it already held.
        m_ctx.dialogs.message(students.error());
        return;
    }
    m_recipients->setStudents(students.value());
}

void ChoiceNoticeWindow::reloadUnits()
{
    // Clearing first also drops the old headers, so if the summary cannot be read the grid stays
    // empty and nothing is reported.
    m_unitModel->clear();
    const Result<RowSet> summary = UnitPlanStorage(m_ctx.db).summary();
    if (!summary)
        return;
    m_unitModel->setHorizontalHeaderLabels(summary->fields);
    for (const QVariantList& row : summary->rows) {
        QList<QStandardItem*> items;
        for (const QVariant& cell : row)
            items << new QStandardItem(Helpers::valueText(cell));
        m_unitModel->appendRow(items);
    }
}

void ChoiceNoticeWindow::selectAllShown()
{
    auto* selection = m_students->selectionModel();
    // Select without Clear adds every row the model now holds to any rows already selected.
    for (int r = 0; r < m_recipients->rowCount(); ++r)
        selection->select(m_recipients->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ChoiceNoticeWindow::chooseRecipients()
{
    const std::optional<QString> way =
        m_ctx.dialogs.input(u"请选择：\r\n1-全校\r\n2-某年级\r\n3-某班级\r\n"_s, kChooseTitle, u"1"_s);
    // Cancel, or any answer other than 1, 2 or 3, leaves the selection unchanged.
    if (!way || (*way != u"1"_s && *way != u"2"_s && *way != u"3"_s))
        return;
    if (*way == u"1"_s) {
        selectAllShown();
        return;
    }
    const bool byGrade = *way == u"2"_s;
    const SharedState& s = m_ctx.state;
    const int count = byGrade ? s.GradeCount : s.ClassCount;
    QString prompt = u"请选择：\r\n"_s;
    // Menu numbers start at 1 and index GradeNames or ClassNames directly, so the number typed
    // later maps to the same name; a missing name gives an empty entry.
    for (int i = 1; i <= count; ++i)
        prompt += QString::number(i) + u"-"_s + (byGrade ? s.GradeNames.value(i) : s.ClassNames.value(i)) + u"\r\n"_s;
    // The roster is read again before the number is asked, so the restriction below works on the
    // students as stored now. This happens even if the clerk then cancels.
    reloadStudents();
    const std::optional<QString> typed = m_ctx.dialogs.input(prompt + u"\r\n"_s, kChooseTitle, u"1"_s);
    bool ok = false;
    const int n = typed ? typed->trimmed().toInt(&ok) : 0;
    // Cancel leaves ok false. The text is trimmed before conversion, so " 2 " with count 3 picks
    // entry 2, while 0, 4 or non-numeric text returns with no change.
    if (!ok || n < 1 || n > count)
        return;
    if (byGrade)
        m_recipients->restrictToGrade(s.GradeNames.value(n));
    else
        m_recipients->restrictToClass(s.ClassNames.value(n));
    selectAllShown();
}

void ChoiceNoticeWindow::queueMessages()
{
    QList<NoticeRecipient> chosen;
    // Each selected row gives the recipient at that row of the model, which may be restricted to a
    // grade or class.
    for (const QModelIndex& i : m_students->selectionModel()->selectedRows())
        chosen << m_recipients->at(i.row());
    const auto ask = [this](const QString& q) { return m_ctx.dialogs.askYesNo(q); };
    // send runs under the busy pointer and receives two yes/no callbacks. The second holds a
    // BusyPointer::Pause while its question is open, so the normal pointer shows during that
    // question.
    const Result<ChoiceNotice::Queued> queued = BusyPointer::during([&] {
        return ChoiceNotice::send(*m_queue, chosen, m_message->toPlainText(), ask, [&](const QString& q) {
            const BusyPointer::Pause pause;
            return ask(q);
        });
    });
    // Either the queue summary or the error is shown; an empty text shows no message.
    const QString text = queued ? queued->summary : queued.error();
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void ChoiceNoticeWindow::exportText()
{
    const QPlainTextEdit* sample = shownSample();
    if (!sample)
        return;
    // The text goes to the clipboard before the file is written, so on a write failure the clerk
    // can still paste it.
    QApplication::clipboard()->setText(sample->toPlainText());
    const Result<QString> path = ChoiceNotice::writeNotice(m_ctx.state.AppFolder, sample->toPlainText());
    if (!path) {
        m_ctx.dialogs.message(u"书面通知未能写入："_s + path.error() + u"文本已复制到在系统剪贴板。可粘贴使用。"_s);
        return;
    }
    // On success the written file is opened, and its path is reported through the shared
    // saved-text message.
    m_ctx.opener.open(path.value());
    m_ctx.dialogs.message(FileOpener::savedTextMessage(path.value()));
}

void ChoiceNoticeWindow::printNotice()
{
    const QPlainTextEdit* sample = shownSample();
    if (!sample) {
        m_ctx.dialogs.message(u"请先选择“7选3”或“6选3”的通知例文。"_s);
        return;
    }
    // print receives the sample text, the owned printer and a callback through which it reports to
    // the clerk.
    ChoiceNotice::print(sample->toPlainText(), *m_printer, [this](const QString& t) { m_ctx.dialogs.message(t); });
}
