/*
 * Runs the lesson swap window. It reads two marked lessons from the class board through SwapBoard,
 * judges whether they may be swapped, and saves, deletes, copies, draws or prints swap records.
 * check() fills m_checked and the two lesson fields, which saveRecord and printNotice then use,
 * and a replaced plan clears them through forgetSwap. The records grid is a RowTableModel over
 * LessonSwap::records that reloads when another writer announces a change to the swaps table.
 * Lines drawn on the board are hidden on close and before each new drawing.
 */
#include "substitution/ui/lessonswapwindow.h"

#include "core/rowtablemodel.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/printrun.h"
#include "platform/tables.h"
#include "scheduling/schoolplan.h"
#include "substitution/swapnotice.h"
#include "timetable/timetablestorage.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The two verdict texts. check() writes them to the label, and saveRecord passes the label's text
// on with the record.
const QString kCanSwap = u"可否互换： 可以互换。"_s;
const QString kCannotSwap = u"可否互换： 不能互换。"_s;

QString guideText()
{
    const QStringList paragraphs{
        u"     换课操作是在本班级课表内，指定两节可换的节次实现对换。（并不改变班级课表本身；但可打印换课通知和换课课表及保存历史记录）"_s,
        u"     方法：先按住Shift键再用鼠标点击两节要换课的课程单元使其呈斜体字显示，再点击【换课】按钮进行换课操作："_s,
        u"     系统会提示：两节课程详情及是否能够互换。若能互换则输入换课有效日期，并保存换课信息到数据库。"_s,
        u"     使用【打印】按钮可以打印出换课通知单以供分发，通知单有存根部分和换课课表组成。也可以【复制】换课信息再粘帖到其他媒介（例如QQ群 微信群）上做发布使用"_s,
        u"     换课信息记录同时保存当前日期备查或供统计工作量作为工资报酬依据使用。用【删除】按钮也可删除无用的换课记录信息 "_s,
        u"     如果涉及不同班级课表调课，单一换课不能满足需求时，可以使用代课操作 来进行一些不对等的课程调换安排。"_s};
    QString text = u"提示：\r\n"_s;
    // Paragraphs one, two and five are followed by a blank line, and the others by a single line
    // break.
    for (int i = 0; i < paragraphs.size(); ++i)
        text += paragraphs[i] + (i == 0 || i == 1 || i == 4 ? u"\r\n\r\n"_s : u"\r\n"_s);
    return text;
}

// Builds the week's shape from the shared state, for reading teacher timetables and drawing the
// notice.
Week weekOf(const SharedState& s)
{
    return Week{s.DaysPerWeek, s.PeriodsPerDay, s.MorningPeriods};
}

} // namespace

LessonSwapWindow::LessonSwapWindow(const AppContext& ctx, std::unique_ptr<SwapBoard> board,
                                   std::unique_ptr<Printer> printer, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_board(std::move(board))
    , m_printer(std::move(printer))
{
    setObjectName(u"Frame3"_s);
    setWindowTitle(u"换课"_s);
    // The clerk marks the lessons on the board with Shift-clicks while this window is open: it
    // stays above the board and, narrow and tall, beside its week grid rather than over it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildLessons());

    // A failed first load is shown here. Later failed writes reach say() through writeFailed.
    m_model = new RowTableModel(LessonSwap::records(m_ctx.db, &m_ctx.notifier), this);
    if (const Status loaded = m_model->reload(); !loaded)
        say(loaded.error());
    connect(m_model, &RowTableModel::writeFailed, this, &LessonSwapWindow::say);
    m_records = new QTableView(this);
    m_records->setObjectName(u"DataGrid5"_s);
    m_records->setModel(m_model);
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_records->horizontalHeader()->setStretchLastSection(true);
    // Hovering the grid shows the swap text of the current row. An invalid index leaves the last
    // tooltip in place.
    connect(m_records->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_records->setToolTip(m_model->text(current.row(), u"换课信息"_s));
            });
    layout->addWidget(m_records, 1);
    layout->addWidget(buildButtons());

    connect(&m_ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        // The grid's own writes are in it already; one that cannot be read again says why.
        if (change.touches(Tables::Swaps) && change.origin != m_model)
            m_ctx.dialogs.messageIfFailed(m_model->reload());
    });
    connect(&m_ctx.notifier, &ChangeNotifier::planReplaced, this, &LessonSwapWindow::forgetSwap);
    resize(440, 640);
}

LessonSwapWindow::~LessonSwapWindow() = default;

QWidget* LessonSwapWindow::buildLessons()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Puts a label in column 0 and an edit spanning columns 1 and 2 on the given row, and returns
    // the edit.
    const auto field = [&](const QString& label, const QString& labelName, const QString& name, int row) {
        auto* l = new QLabel(label, box);
        l->setObjectName(labelName);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(name);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1, 1, 2);
        return edit;
    };
    m_firstLesson = field(u"拟换课1："_s, u"Label10"_s, u"Text1"_s, 0);
    m_secondLesson = field(u"拟换课2："_s, u"Label9"_s, u"Text2"_s, 1);
    auto* check = new QPushButton(u"换 课"_s, box);
    check->setObjectName(u"Command13"_s);
    connect(check, &QPushButton::clicked, this, &LessonSwapWindow::check);
    m_verdict = new QLabel(u"可否互换："_s, box);
    m_verdict->setObjectName(u"Label8"_s);
    grid->addWidget(check, 2, 0);
    grid->addWidget(m_verdict, 2, 1, 1, 2);

    auto* dates = new QGroupBox(u"换课有效时间："_s, box);
    dates->setObjectName(u"Frame4"_s);
    auto* dateGrid = new QGridLayout(dates);
    // The placeholder only shows a form. The date texts reach LessonSwap::save as typed.
    const auto dateField = [&](const QString& label, const QString& labelName, const QString& name, int row) {
        auto* l = new QLabel(label, dates);
        l->setObjectName(labelName);
        auto* edit = new QLineEdit(dates);
        edit->setObjectName(name);
        edit->setPlaceholderText(u"2024-03-05"_s);
        dateGrid->addWidget(l, row, 0);
        dateGrid->addWidget(edit, row, 1);
        return edit;
    };
    m_start = dateField(u"起始日期："_s, u"Label6"_s, u"Text3"_s, 0);
    m_end = dateField(u"结束日期："_s, u"Label5"_s, u"Text4"_s, 1);
    grid->addWidget(dates, 3, 0, 1, 2);

    auto* modes = new QVBoxLayout;
    const QStringList captions{u"1换2被换"_s, u"2换1被换"_s, u"双方换课"_s, u"双方被换"_s};
    // The radio buttons' order must stay that of LessonSwap::Mode, because saveRecord casts the
    // checked index straight to it.
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], box);
        option->setObjectName(u"Option"_s + QString::number(i + 1));
        modes->addWidget(option);
        m_modes << option;
    }
    // The first mode starts checked, so one is always chosen.
    m_modes.first()->setChecked(true);
    grid->addLayout(modes, 3, 2);
    return box;
}

QWidget* LessonSwapWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    int placed = 0;
    // Lays the buttons out four to a row. The fifth, with placed = 4, lands at row 1, column 0.
    const auto add = [&](const QString& text, const QString& name, void (LessonSwapWindow::*slot)()) {
        auto* b = new QPushButton(text, row);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b, placed / 4, placed % 4);
        ++placed;
        return b;
    };
    add(u"换课指引"_s, u"Command12"_s, &LessonSwapWindow::showGuide);
    add(u"关 闭"_s, u"Command10"_s, &LessonSwapWindow::closeFrame);
    add(u"图 示"_s, u"CmdShow"_s, &LessonSwapWindow::showStoredSwaps)->setToolTip(u"图示前须点选换课记录表内一行"_s);
    add(u"保存换课记录"_s, u"Command9"_s, &LessonSwapWindow::saveRecord);
    add(u"打印换课单"_s, u"Command11"_s, &LessonSwapWindow::printNotice);
    add(u"删除换课记录"_s, u"Command8"_s, &LessonSwapWindow::deleteRecords);
    add(u"复制换课信息"_s, u"Command7"_s, &LessonSwapWindow::copyRecords);
    return row;
}

// Empty texts are dropped, so callers can pass any result's message unchecked.
void LessonSwapWindow::say(const QString& text)
{
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void LessonSwapWindow::check()
{
    // With no classes counted, the check stops without a message.
    if (m_ctx.state.ClassCount <= 0)
        return;
    const std::optional<SwapBoardView> board = m_board->view();
    // Exactly two marks are needed. None, one, or three all get the same instruction.
    if (!board || board->marks.size() != 2) {
        say(u"班级课表内所选的拟换课程必须是两节课（以斜体字标识），请重新标选。标选方法：按住Shift键后用鼠标点击课程单元。"_s);
        return;
    }
    if (board->className.trimmed().isEmpty() || !board->plan) {
        say(u"未选中班级！"_s);
        return;
    }
    const SchoolPlan& plan = *board->plan;
    // Pairs the slot of a marked cell with the lesson in it. A cell index beyond the week's cells
    // gives a default Lesson.
    const auto lessonAt = [&](int cell) {
        const Lesson l = board->week.cells.value(cell);
        return LessonSwap::Lesson{plan.week.slotAt(cell), l.course, l.teacher};
    };
    const Checked checked{lessonAt(board->marks[0]), lessonAt(board->marks[1]), board->className.trimmed(),
                          board->earlyReading};
    const bool early = checked.earlyReading;
    m_firstLesson->setText(LessonSwap::lessonText(checked.first, checked.className, early));
    m_secondLesson->setText(LessonSwap::lessonText(checked.second, checked.className, early));
    // Kept before the verdict is decided, so a pair judged unswappable can still be printed.
    m_checked = checked;
    if (!LessonSwap::canSwap(plan, checked.className, checked.first, checked.second)) {
        m_verdict->setText(kCannotSwap);
        return;
    }
    m_verdict->setText(kCanSwap);
    // Earlier swaps are looked up by the lesson texts just written to the two fields.
    const auto questions = LessonSwap::earlierSwapQuestions(m_ctx.db, m_firstLesson->text(), m_secondLesson->text());
    if (!questions) {
        say(questions.error());
        return;
    }
    // Each question answered yes sets the verdict to cannot-swap and each no sets it back, so the
    // last answer decides.
    for (const QString& q : questions.value())
        m_verdict->setText(m_ctx.dialogs.askYesNo(q) ? kCannotSwap : kCanSwap);
}

// The whole plan was replaced (one-key clear or restore): the lessons checked, their verdict and
// the lines drawn belong to a plan that is gone, so none of them may be saved or printed.
void LessonSwapWindow::forgetSwap()
{
    m_checked.reset();
    m_firstLesson->clear();
    m_secondLesson->clear();
    m_verdict->setText(u"可否互换："_s);
    m_board->showLines({});
    m_board->clearMarks();
}

void LessonSwapWindow::showGuide()
{
    m_ctx.dialogs.message(guideText());
}

void LessonSwapWindow::closeFrame()
{
    m_board->showLines({});
    // The lines are hidden in every case. Marks are cleared and the window is closed only when
    // classes exist.
    if (m_ctx.state.ClassCount <= 0)
        return;
    m_board->clearMarks();
    close();
}

void LessonSwapWindow::closeEvent(QCloseEvent* event)
{
    // The lines belong to this window's drawing; the board keeps its marks for the next opening.
    m_board->showLines({});
    QWidget::closeEvent(event);
}

void LessonSwapWindow::showStoredSwaps()
{
    // Earlier lines are hidden first, so a failure or a missing selection leaves the board without
    // lines.
    m_board->showLines({});
    const std::optional<SwapBoardView> board = m_board->view();
    const QModelIndex current = m_records->currentIndex();
    // This needs an open board with a plan and a current record row. Otherwise nothing is drawn
    // and nothing is said.
    if (!board || !board->plan || !current.isValid())
        return;
    const Result<QVector<LessonSwap::Line>> lines =
        LessonSwap::storedLines(m_ctx.db, m_model->text(current.row(), u"换课信息"_s),
                                m_model->value(current.row(), u"日期"_s), board->className, board->plan->week,
                                board->earlyReading);
    if (!lines) {
        say(lines.error());
        return;
    }
    m_board->showLines(lines.value());
}

void LessonSwapWindow::saveRecord()
{
    // Defaults to the first mode. The buttons share one parent, so at most one is checked and its
    // index decides.
    LessonSwap::Mode mode = LessonSwap::Mode::FirstSwaps;
    for (int i = 0; i < m_modes.size(); ++i)
        if (m_modes[i]->isChecked())
            mode = static_cast<LessonSwap::Mode>(i);
    const LessonSwap::Record record{m_firstLesson->text(), m_secondLesson->text(), m_start->text(), m_end->text(),
                                    m_verdict->text(), mode};
    // Today's date is stored in the yyyy年MM月dd日 form that the statistics range compares against.
    const Status saved = LessonSwap::save(m_ctx.db, record, m_ctx.today().toString(u"yyyy年MM月dd日"_s),
                                          &m_ctx.notifier);
    if (!saved)
        say(saved.error());
}

QList<int> LessonSwapWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_records->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

void LessonSwapWindow::deleteRecords()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The question names the number of selected rows.
    if (!m_ctx.dialogs.askYesNo(u"确认要删除所选的  "_s + QString::number(rows.size()) + u" 行吗?"_s, u"Edit records"_s))
        return;
    if (const Status removed = m_model->removeGridRows(rows); !removed)
        say(removed.error());
}

void LessonSwapWindow::copyRecords()
{
    QString text;
    // Each selected row gives its swap text, two spaces and its note, ended by CRLF. With no
    // selection nothing is copied and no message is shown.
    for (int row : selectedRows())
        text += m_model->text(row, u"换课信息"_s) + u"  "_s + m_model->text(row, u"注"_s) + u"\r\n"_s;
    if (text.isEmpty())
        return;
    say(u"已复制到系统剪切板!可以提供粘贴到其他文本中使用."_s);
    QApplication::clipboard()->setText(text);
}

void LessonSwapWindow::printNotice()
{
    // Printing needs a check first, because the teachers and lessons on the notice come from
    // m_checked.
    if (!m_checked) {
        say(u"请先标选两节课并点击【换 课】。"_s);
        return;
    }
    const Checked& c = *m_checked;
    const SharedState& s = m_ctx.state;
    const Week week = weekOf(s);
    // Reads both teachers' timetables in one call; a failure stops the notice with its message.
    const auto teachers = TimetableStorage(m_ctx.db).readTeachers(week, {c.first.teacher, c.second.teacher});
    if (!teachers) {
        say(teachers.error());
        return;
    }
    // An empty name, or one with no stored timetable, gets a grid built from a null timetable.
    const auto gridOf = [&](const QString& t) {
        const auto found = teachers->constFind(t);
        return SwapNotice::gridOf(t, t.isEmpty() || found == teachers->constEnd() ? nullptr : &found.value(), week);
    };
    // The lesson and date texts are taken from the fields as they read now, so any edits made
    // after the check are printed.
    const SwapNotice::Swap swap{c.className, m_firstLesson->text(), m_secondLesson->text(), m_start->text(), m_end->text(),
                                c.first,     c.second,        gridOf(c.first.teacher), gridOf(c.second.teacher)};
    // The notice prints in black with its own headings; only the early-reading row follows the board.
    SwapNotice::Style style;
    // The board's choice now, or the one it had at the check once it is closed.
    const std::optional<SwapBoardView> board = m_board->view();
    style.earlyReading = board ? board->earlyReading : c.earlyReading;
    // A notice printed says nothing after it: the done text is empty, which say() passes over.
    printDocument(
        *m_printer, u"换课单"_s, PageOrientation::Portrait,
        [&](PageSurface& page) { SwapNotice::drawPage(page, swap, week, style); }, QString(),
        [this](const QString& text) { say(text); });
}
