/*
 * Builds the course-choice statistics window around a ReplyTableModel of reply rows. The model is
 * shown in a grid and shared with ReplyTableTools, which handles import, backup export, filling a
 * column and sorting. The settings frame picks seven- or six-subject choice and which subjects
 * count. Clicking either option copies the ticked subject names, and recount lists their
 * combinations along with how many rows fit none of them. ReplyCollection gathers replies from the
 * SMS inbox in the chosen format and asks the clerk about each message it finds doubtful. Change
 * notifications refresh the inbox count; reply changes reread the model when another writer made
 * them, then recount.
 */
#include "selection/ui/choicestatisticswindow.h"

#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "selection/choicestatistics.h"
#include "selection/choicestring.h"
#include "selection/replycollection.h"
#include "selection/replytablemodel.h"
#include "selection/ui/replytabletools.h"
#include "widgets/named.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Widgets::named;

namespace {

const QString kNote =
    u"注：若为7选3则须在方格内钩选7门课程，若为6选3则钩选6门；如果要定义新的课程名则鼠标右击课程名可修改。（课程名须与发送给学生的候选课程名严格一致，7或6门选3门课的编写顺序必须和符合左侧所排顺序。例如/历史/化学/物理/不合法，须改为/物理/化学/历史/）"_s;

} // namespace

ChoiceStatisticsWindow::ChoiceStatisticsWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_model(new ReplyTableModel(ctx.db, &ctx.notifier, this)),
      m_tools(new ReplyTableTools(ctx, *m_model, this))
{
    setObjectName(u"FrmXHTJ"_s);
    setWindowTitle(u"选课统计处理"_s);
    auto* outer = new QVBoxLayout(this);
    // This call comes after the outer layout is set on the window, because buildMenus places its
    // menu bar through layout().
    buildMenus();

    auto* formats = new QHBoxLayout;
    m_formatOne = named(new QRadioButton(u"选课回信采用格式一"_s, this), u"Option3"_s);
    m_formatTwo = named(new QRadioButton(u"选课回信采用格式二"_s, this), u"Option4"_s);
    m_formatOne->setChecked(true);
    formats->addWidget(m_formatOne);
    formats->addWidget(m_formatTwo);
    m_mailbox = named(new QLabel(this), u"lblMailbox"_s);
    formats->addStretch(1);
    formats->addWidget(m_mailbox);
    outer->addLayout(formats);
    outer->addWidget(buildSettings());

    auto* body = new QHBoxLayout;
    m_grid = named(new QTableView(this), u"DataGrid1"_s);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(m_grid, 3);
    auto* right = new QVBoxLayout;
    m_listCaption = named(new QLabel(this), u"Label2"_s);
    m_combinations = named(new QListWidget(this), u"List1"_s);
    // The list stays hidden until showCombinations first fills it, which the constructor does
    // below.
    m_combinations->hide();
    right->addWidget(m_listCaption);
    right->addWidget(m_combinations, 1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
    outer->addWidget(buildButtons());

    // Failed writes from grid edits reach the clerk as a message.
    connect(m_model, &ReplyTableModel::writeFailed, this, [this](const QString& text) { m_ctx.dialogs.message(text); });
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &ChoiceStatisticsWindow::dataChanged);
    // A failed first read is reported, and the window still opens.
    if (const Status s = m_model->reload(); !s)
        m_ctx.dialogs.message(s.error());
    // Builds the first combination list from the initial settings: 7选3 with every subject box
    // ticked.
    showCombinations();
    showMailboxCount();
    resize(1200, 700);
}

void ChoiceStatisticsWindow::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    auto entry = [this, bar](const QString& caption, const QString& name, auto handler) {
        named(bar->addAction(caption, this, handler), name);
    };
    entry(u"收信汇总"_s, u"mnuHuiZong"_s, [this] { collectReplies(); });
    // The table's rows are added and deleted here; each deletion asks first.
    entry(u"添加删除行"_s, u"mnuEdit"_s, [this] { editRows(); });
    entry(u"导出备份（选课报告）"_s, u"mnuDao"_s, [this] { m_tools->exportBackup(); });
    entry(u"返回"_s, u"mnuExit"_s, [this] { close(); });
}

QWidget* ChoiceStatisticsWindow::buildSettings()
{
    auto* frame = named(new QGroupBox(u"选课设定"_s, this), u"Frame1"_s);
    auto* g = new QGridLayout(frame);
    m_seven = named(new QRadioButton(u"7选3"_s, frame), u"Option1"_s);
    m_six = named(new QRadioButton(u"6选3"_s, frame), u"Option2"_s);
    m_seven->setChecked(true);
    g->addWidget(m_seven, 0, 0);
    g->addWidget(m_six, 1, 0);
    const QStringList names = ChoiceString::subjectNames();
    for (int i = 0; i < names.size(); ++i) {
        // Each box captures its index i, so a right-click renames that same box whatever text it
        // carries then.
        auto* box = named(new QCheckBox(names[i], frame), u"Check1_%1"_s.arg(i));
        box->setChecked(true);
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, i] { renameSubject(i); });
        g->addWidget(box, 0, i + 1);
        m_subjects << box;
    }
    auto* note = new QLabel(kNote, frame);
    note->setWordWrap(true);
    // The note spans row 1 from column 1 across one column per subject box, beside the 6选3 option.
    g->addWidget(note, 1, 1, 1, int(names.size()));
    // Ticking a box counts at the next click on 7选3 or 6选3, as the note tells.
    connect(m_seven, &QRadioButton::clicked, this, &ChoiceStatisticsWindow::showCombinations);
    // clicked fires even on the option already checked, so clicking it again re-reads the boxes.
    connect(m_six, &QRadioButton::clicked, this, &ChoiceStatisticsWindow::showCombinations);
    return frame;
}

QWidget* ChoiceStatisticsWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    ReplyTableTools* tools = m_tools;
    const auto button = [&](const QString& caption, const QString& name, auto handler) {
        QPushButton* b = Widgets::button(caption, name, row);
        connect(b, &QPushButton::clicked, this, handler);
        h->addWidget(b);
    };
    button(u"清空"_s, u"CmdQK"_s, [this] { clearTable(); });
    button(u"直接导入选课结果/恢复备份"_s, u"CmdDrExample"_s, [tools] { tools->importReplies(); });
    button(u"导出备份"_s, u"Command1"_s, [tools] { tools->exportBackup(); });
    button(u"添加单列内容"_s, u"CmdLie"_s, [tools] { tools->fillColumn(); });
    button(u"排序"_s, u"Command2"_s, [tools] { tools->sort(); });
    h->addStretch(1);
    return row;
}

ChoiceReply::Format ChoiceStatisticsWindow::format() const
{
    // Format two applies only when its button is checked; any other state counts as format one.
    return m_formatTwo->isChecked() ? ChoiceReply::Format::Two : ChoiceReply::Format::One;
}

QStringList ChoiceStatisticsWindow::combinationLines() const
{
    // Returns the item texts in list order, as recount last wrote them.
    QStringList lines;
    for (int i = 0; i < m_combinations->count(); ++i)
        lines << m_combinations->item(i)->text();
    return lines;
}

void ChoiceStatisticsWindow::showCombinations()
{
    // The ticked names and the seven/six choice are copied here, and recount uses only this copy.
    // Recounts triggered by data changes therefore keep the set chosen at the last click, even if
    // boxes were ticked since.
    m_listedSubjects.clear();
    for (QCheckBox* box : std::as_const(m_subjects))
        if (box->isChecked())
            m_listedSubjects << box->text();
    m_listedSeven = m_seven->isChecked();
    recount();
    m_combinations->show();
}

void ChoiceStatisticsWindow::recount()
{
    QVector<ChoiceStatistics::Combination> list = ChoiceStatistics::combinations(m_listedSubjects, m_listedSeven);
    // count gets the model's choices and returns how many rows fit none of the listed
    // combinations; the caption mentions them only when there is at least one.
    const int other = ChoiceStatistics::count(list, m_model->choices());
    // The current row is restored after the refill; when none is current it is -1, and
    // setCurrentRow(-1) leaves none current again.
    const int current = m_combinations->currentRow();
    m_combinations->clear();
    for (const ChoiceStatistics::Combination& c : std::as_const(list))
        m_combinations->addItem(c.text());
    m_combinations->setCurrentRow(current);
    m_listCaption->setText(u"选课回信种类："_s + (other > 0 ? u"（另有 %1 行不属以下组合）"_s.arg(other) : QString()));
}

void ChoiceStatisticsWindow::renameSubject(int box)
{
    const std::optional<QString> name = m_ctx.dialogs.input(u"输入新名："_s);
    // The typed name is trimmed. It enters the combinations only at the next click on 7选3 or 6选3,
    // when showCombinations reads the box texts.
    m_subjects[box]->setText(name.value_or(QString()).trimmed());
}

void ChoiceStatisticsWindow::collectReplies()
{
    const ChoiceReply::Format f = format();
    const QString question = f == ChoiceReply::Format::One ? u"从收件箱中汇总含 XK 的格式一选课短信吗?"_s
                                                           : u"从收件箱中汇总含 XM 的格式二选课短信吗?"_s;
    if (!m_ctx.dialogs.askYesNo(question))
        return;
    using Decision = ReplyCollection::Decision;
    const auto decide = [this](const ReplyCollection::Finding& finding) {
        // Each finding's phone and text go to the clipboard before its question, so the clerk can
        // paste the message elsewhere to check it.
        QGuiApplication::clipboard()->setText(finding.message.phone + finding.message.text);
        // A refused finding offers only yes or no: yes rejects it and collection goes on, no stops
        // the run.
        if (finding.kind == ReplyCollection::Finding::Kind::Refused)
            return m_ctx.dialogs.askYesNo(finding.question()) ? Decision::Reject : Decision::Stop;
        // For other findings, Yes accepts and No rejects; Cancel, or any other answer, stops the
        // run.
        switch (m_ctx.dialogs.askYesNoCancel(finding.question())) {
        case Dialogs::Answer::Yes: return Decision::Accept;
        case Dialogs::Answer::No: return Decision::Reject;
        case Dialogs::Answer::Cancel: break;
        }
        return Decision::Stop;
    };
    const Result<ReplyCollection::Outcome> outcome =
        ReplyCollection(m_ctx.db, &m_ctx.notifier).collect(f, decide);
    if (!outcome) {
        m_ctx.dialogs.message(outcome.error());
        return;
    }
    QString text = outcome->stopped ? u"汇总已停止，此前接受的回信已保存。"_s
                                    : u"祝贺，已完成信箱内容汇总。（汇总中若有同一学生所发不同的选课回信，则按时间以后者为准!若学校确有两个或多个学生同名同姓则请事先在信箱里手工进行别名处理.）"_s;
    // stored counts the students saved, whether the run finished or was stopped.
    text += u"\n共保存 %1 名学生的选课回信。"_s.arg(outcome->stored);
    QStringList detail;
    // Refused and rejected findings go to the detail text under their own headings; the detail
    // stays empty when there are none.
    if (!outcome->refused.isEmpty())
        detail << u"不合规范未汇总："_s << ReplyCollection::describe(outcome->refused);
    if (!outcome->rejected.isEmpty())
        detail << u"未接受："_s << ReplyCollection::describe(outcome->rejected);
    m_ctx.dialogs.messageWithDetail(text, detail.join(u"\n"_s));
}

void ChoiceStatisticsWindow::clearTable()
{
    if (!m_ctx.dialogs.askYesNo(u"确定要清空上表吗，请慎重考虑。继续清空？"_s))
        return;
    // A failed clear is shown, and the grid keeps whatever the model still holds.
    if (const Status s = m_model->clear(); !s)
        m_ctx.dialogs.message(s.error());
}

void ChoiceStatisticsWindow::editRows()
{
    const Dialogs::Answer answer =
        m_ctx.dialogs.askYesNoCancel(u"需要添加行还是删除行？回答是则添加行;回答否  则删除指定行。"_s);
    // Yes adds a placeholder row and selects it, No deletes one selected row, and Cancel does
    // nothing.
    if (answer == Dialogs::Answer::Yes) {
        const Result<int> row = m_model->addPlaceholder();
        if (!row) {
            m_ctx.dialogs.message(row.error());
            return;
        }
        m_ctx.dialogs.message(u"已添加！"_s);
        m_grid->selectRow(row.value());
        return;
    }
    if (answer != Dialogs::Answer::No)
        return;
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    // Exactly one row must be selected; none or several both stop here.
    if (rows.size() != 1) {
        m_ctx.dialogs.message(u"请先在表内选择一行才能进行删除。"_s);
        return;
    }
    const int row = rows.first().row();
    // The question names the student and the reply of that row, read from the 姓名 and 选课回信 columns.
    if (!m_ctx.dialogs.askYesNo(u"确认要删除"_s + m_model->text(row, u"姓名"_s) + m_model->text(row, u"选课回信"_s)
                                + u" 吗？"_s))
        return;
    if (const Status s = m_model->removeRow(row); !s)
        m_ctx.dialogs.message(s.error());
}

void ChoiceStatisticsWindow::dataChanged(const DataChange& change)
{
    if (change.touches(Tables::Mailbox))
        showMailboxCount();
    if (!change.touches(Tables::Replies))
        return;
    // The grid's own writes are in the model already; any other writer's are read again (a grid
    // that cannot be read keeps what it showed, and the clerk is told why).
    if (change.origin != m_model)
        m_ctx.dialogs.messageIfFailed(m_model->reload());
    // Recount runs for every replies change, the model's own included, because the counts depend
    // on the rows' choices.
    recount();
}

void ChoiceStatisticsWindow::showMailboxCount()
{
    const Result<QList<MailboxRow>> rows = MailboxStorage(m_ctx.db).list(MailboxStorage::Direction::Received);
    // When the inbox cannot be read, the label is blanked rather than showing a count.
    m_mailbox->setText(rows ? u"收件箱现有 %1 条短信"_s.arg(rows->size()) : QString());
}
