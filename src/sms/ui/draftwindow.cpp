/*
 * One window type serves the three draft kinds; designOf supplies each kind's object name,
 * caption, draft kind, guide text and hand-over order. Drafts live in DraftStorage and are shown
 * through a DraftModel in a table view. Every button handler first commits any open cell editor,
 * then works on the model's rows or the store, then calls reload. Failures come back as Status or
 * Result and go to a message box through report. Store changes announced by the notifier are fed
 * into the model, and handOver moves the selected drafts into the SendQueue that the window owns.
 */
#include "sms/ui/draftwindow.h"

#include "core/changenotifier.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "sms/drafthandover.h"
#include "sms/draftmodel.h"
#include "sms/draftrules.h"
#include "sms/noticecomposer.h"
#include "sms/terminalframes.h"
#include "widgets/named.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The grid, able to store what an open cell editor holds before the window acts or closes.
class DraftGridView : public QTableView {
public:
    using QTableView::QTableView;

    // Called first by every action and by closeEvent, so a half-typed cell reaches the model
    // before rows are read or the window closes.
    void commitOpenEditor()
    {
        // Outside editing state there is no open editor and nothing to commit.
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            // commitData has the delegate write the editor's text into the model. Closing the
            // editor with NoHint keeps the cursor where it is.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

namespace {

using Widgets::named;

struct Design {
    QString objectName;
    QString caption;
    QString kind;
    QString guide;
    // Passed to DraftHandOver::refusal, so the three kinds can check their hand-over conditions in
    // different orders.
    DraftHandOver::Order order;
};

Design designOf(DraftWindow::Kind kind)
{
    switch (kind) {
    case DraftWindow::Kind::Timetable:
        return {u"FrmKBmsg"_s, u"课表短信"_s, u"课表"_s,
                u"操作指引：本表可通过单个【添加】或批量【课表短信导入】方式汇总编辑各位老师的常规课表短信。"
                u"可根据姓名【匹配手机号】，选择所需的教师后点击【转批量发送】可将其课表短信拷贝到发送窗口进行发送。"_s,
                DraftHandOver::Order::SelectionFirst};
    case DraftWindow::Kind::Swap:
        return {u"FrmTKMSG"_s, u"调课短信"_s, u"调课"_s,
                u"操作指引：本表可通过单个【添加】或批量【从自定义课表导入】方式汇总编辑各位老师的临时调课短信。"
                u"可根据姓名【匹配手机号】，选择所需的教师后点击【转批量发送】可相关调课短信拷贝到发送窗口进行发送。"_s,
                DraftHandOver::Order::QueueFirst};
    // Invigilation, and any value the switch does not name, falls through to the 监考 design below.
    case DraftWindow::Kind::Invigilation:
        break;
    }
    return {u"FrmJKMSG"_s, u"监考短信"_s, u"监考"_s,
            u"操作指引：本表可通过单个【添加】或批量【监考短信导入】方式汇总编辑各位老师的监考短信。"
            u"可根据姓名【匹配手机号】，选择所需的监考人后点击【转批量发送】可将其监考短信拷贝到发送窗口进行发送。"_s,
            DraftHandOver::Order::QueueFirst};
}

// 调课短信's recipient cells take a teacher from the list, or any name typed.
class RecipientDelegate : public QStyledItemDelegate {
public:
    // The teacher list is copied once, when the window is built. Names added later do not appear
    // in the combo.
    RecipientDelegate(QStringList teachers, QObject* parent) : QStyledItemDelegate(parent), m_teachers(std::move(teachers)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = named(new QComboBox(parent), u"Combo1"_s);
        // The combo is editable, so a name that is not in the list can also be typed.
        combo->setEditable(true);
        combo->addItems(m_teachers);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // currentText is stored as typed, whether or not it matches a listed teacher.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    QStringList m_teachers;
};

} // namespace

DraftWindow::DraftWindow(const AppContext& ctx, Kind kind, std::unique_ptr<SendQueue> queue, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_kind(kind), m_queue(std::move(queue)), m_store(ctx.db, &ctx.notifier)
{
    const Design design = designOf(kind);
    setObjectName(design.objectName);
    setWindowTitle(design.caption);

    // The model shows only drafts of this design's kind. Its refused signal carries a message the
    // model produced itself.
    m_model = new DraftModel(m_store, design.kind, this);
    connect(m_model, &DraftModel::refused, this, [this](const QString& message) { m_ctx.dialogs.message(message); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // m_count is created in buildButtons, which runs before the first reload resets the model.
        m_count->setToolTip(QString::number(m_model->rowCount()));
    });
    connect(&ctx.notifier, &ChangeNotifier::changed, this,
            [this](const DataChange& change) { report(m_model->applyChange(change)); });

    m_grid = named(new DraftGridView(this), u"DataGrid1"_s);
    m_grid->setModel(m_model);
    // A row is selected by its header; a cell alone selects no row.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // SelectItems lets single cells be highlighted. selectedRows still counts each row that has a
    // highlighted cell.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // Only 调课 gets the teacher combo on the recipient column. The list takes TeacherCount names
    // starting at index 1 of TeacherNames.
    if (kind == Kind::Swap)
        m_grid->setItemDelegateForColumn(static_cast<int>(DraftField::Recipient),
                                         new RecipientDelegate(ctx.state.TeacherNames.mid(1, ctx.state.TeacherCount), this));

    auto* buttons = new QWidget(this);
    buildButtons(buttons);
    auto* guide = named(new QLabel(design.guide, this), u"Label1"_s);
    guide->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    layout->addWidget(guide);
    // The columns are laid out after the first reload, so the model already has its columns when
    // they are hidden and sized.
    reload();
    layOutColumns();
    resize(1000, 560);
}

DraftWindow::~DraftWindow() = default;

void DraftWindow::buildButtons(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_count = named(new QLabel(u"草稿"_s, row), u"Adodc1"_s);
    m_count->setFrameShape(QFrame::Panel);
    layout->addWidget(m_count);
    // Every button is connected even when it is hidden. visible only controls whether it is shown.
    const auto button = [&](const QString& name, const QString& caption, auto handler, bool visible = true) {
        QPushButton* b = Widgets::button(caption, name, row);
        connect(b, &QPushButton::clicked, this, handler);
        layout->addWidget(b);
        b->setVisible(visible);
        return b;
    };
    const bool swap = m_kind == Kind::Swap;
    const bool exams = m_kind == Kind::Invigilation;
    button(u"CmdAdd"_s, u"添 加"_s, &DraftWindow::addDraft);
    button(u"CmdDel"_s, u"删 除"_s, &DraftWindow::deleteSelected);
    button(u"CmdDelAll"_s, u"清 空"_s, &DraftWindow::deleteAll);
    button(u"CmdSel"_s, u"选 择"_s, &DraftWindow::selectByText);
    button(u"cmdOK"_s, u"保 存"_s, &DraftWindow::saveEdits);
    // The object names depend on the kind: 调课 uses Command4 here, Command5 for closing and CmdIN
    // for 添入到发送区; the other kinds use CmdIN here and Command4 for closing.
    button(swap ? u"Command4"_s : u"CmdIN"_s, u"匹配手机号"_s, &DraftWindow::matchPhones);
    if (swap)
        button(u"Command1"_s, u"从自定义课表导入"_s, &DraftWindow::composeSwapNotices);
    else
        button(u"Command1"_s, u"课表短信导入"_s, &DraftWindow::composeTimetableNotices, !exams);
    button(u"Command3"_s, u"监考短信导入"_s, &DraftWindow::explainInvigilationNotices, exams);
    m_handOver = button(u"CmdAutoSend"_s, u"转批量发送"_s, &DraftWindow::handOver);
    button(swap ? u"Command5"_s : u"Command4"_s, m_kind == Kind::Timetable ? u"关 闭 "_s : u"关 闭"_s,
           [this] { close(); });
    // Hidden in all three kinds, as is 添入到发送区 for 调课.
    button(u"Command2"_s, u"发送区内容保存到草稿"_s, &DraftWindow::saveSendArea, false);
    if (swap)
        button(u"CmdIN"_s, u"添入到发送区"_s, &DraftWindow::addToSendArea, false);
}

void DraftWindow::layOutColumns()
{
    // The kind column is hidden because each window lists only one kind.
    m_grid->setColumnHidden(static_cast<int>(DraftField::Kind), true);
    const int phone = static_cast<int>(DraftField::Phone);
    m_grid->setColumnWidth(phone, 110);
    // The text column of 调课 is 440 pixels wide; the other kinds use 500.
    m_grid->setColumnWidth(static_cast<int>(DraftField::Text), m_kind == Kind::Swap ? 4 * 110 : 500);
}

void DraftWindow::reload()
{
    report(m_model->reload());
}

void DraftWindow::report(const Status& status)
{
    // A successful status shows nothing.
    if (!status)
        m_ctx.dialogs.message(status.error());
}

// The rows of every highlighted cell: a clerk who drags over a few cells of six rows means those
// six drafts as much as one who clicks the row headers.
QList<int> DraftWindow::selectedRows() const
{
    // Several cells of one row give that row once. Sorting puts the rows in table order, whichever
    // cell was selected first.
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DraftWindow::selectRows(const QList<int>& rows)
{
    // Rows are added to the current selection, which is not cleared first.
    for (int row : rows)
        m_grid->selectionModel()->select(m_model->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DraftWindow::closeEvent(QCloseEvent* event)
{
    // What the clerk was typing when he closed the window is stored, not dropped.
    m_grid->commitOpenEditor();
    // The close is always accepted; the commit above cannot stop it.
    event->accept();
}

void DraftWindow::addDraft()
{
    m_grid->commitOpenEditor();
    // While a row still has the new draft's default title, no further draft is added.
    if (DraftRules::hasUnrenamedNew(m_model->rows())) {
        m_ctx.dialogs.message(u"请先将表内‘新短信’更名后才能再继续添加！"_s);
        return;
    }
    Draft draft;
    draft.kind = m_model->kind();
    draft.title = DraftRules::newTitle();
    const Result<qint64> id = m_store.add(draft);
    if (!id) {
        m_ctx.dialogs.message(id.error());
        return;
    }
    reload();
    // The cursor moves to the title cell of the last row; an empty table leaves it where it was.
    const int last = m_model->rowCount() - 1;
    if (last >= 0)
        m_grid->setCurrentIndex(m_model->index(last, static_cast<int>(DraftField::Title)));
}

void DraftWindow::deleteSelected()
{
    m_grid->commitOpenEditor();
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        m_ctx.dialogs.message(u"先在草稿列表内选中短信，才能删除！"_s);
        return;
    }
    if (!m_ctx.dialogs.askYesNo(u"确认要删除所选的 "_s + QString::number(rows.size()) + u" 条短信吗?"_s, u"Edit records"_s))
        return;
    QList<qint64> ids;
    // Row numbers become stored row ids before removing, because the row numbers change once the
    // model reloads.
    for (int row : rows)
        ids << m_model->rows().at(row).rowId;
    report(m_store.remove(ids));
    reload();
}

void DraftWindow::deleteAll()
{
    m_grid->commitOpenEditor();
    // The question comes before the empty check, so an empty table still asks and then does
    // nothing.
    if (!m_ctx.dialogs.askYesNo(u"确实要删除所有内容吗？"_s) || m_model->rowCount() == 0)
        return;
    report(m_store.removeKind(m_model->kind()));
    reload();
}

void DraftWindow::saveEdits()
{
    // Only the open editor is committed to the model; this handler writes nothing else.
    m_grid->commitOpenEditor();
}

void DraftWindow::selectByText()
{
    m_grid->commitOpenEditor();
    // Cancelling either prompt gives an empty string, which is then passed on as the search text
    // or the field answer.
    const QString searched = m_ctx.dialogs
                                 .input(u"本操作可按照任意字符信息来定位你所需找的草稿，请在下框中输入要查找的字符信息内容："
                                        u"（若这些文字被包含在短信表指定栏目中，则将选定该条短信。）"_s)
                                 .value_or(QString());
    const QString answer = m_ctx.dialogs.input(DraftRules::fieldPrompt(searched)).value_or(QString());
    const std::optional<DraftField> field = DraftRules::fieldByNumber(answer);
    if (!field) {
        m_ctx.dialogs.message(u"输入错误！"_s);
        return;
    }
    // The field answer is checked even when there is nothing to select.
    if (m_model->rowCount() == 0)
        return;
    selectRows(DraftRules::matching(m_model->rows(), *field, searched));
    // The count covers every selected row, including any that were selected before this search.
    m_ctx.dialogs.message(u"已在草稿箱选择 "_s + QString::number(selectedRows().size()) + u" 条短信！"_s);
}

void DraftWindow::matchPhones()
{
    m_grid->commitOpenEditor();
    if (m_model->rowCount() == 0)
        return;
    const Result<QList<TeacherPhone>> teachers = DraftStorage::teacherPhones(m_ctx.db);
    if (!teachers) {
        m_ctx.dialogs.message(teachers.error());
        return;
    }
    // DraftRules turns the teacher list into phone edits for the current rows, and the store
    // applies them. The grid is then read again.
    report(m_store.apply(DraftRules::phoneEdits(m_model->rows(), teachers.value())));
    reload();
}

void DraftWindow::composeTimetableNotices()
{
    m_grid->commitOpenEditor();
    NoticeComposer composer(m_ctx.db, m_store);
    // The composer calls this lambda for the batch title only when it needs one. A cancelled
    // prompt gives an empty title.
    const auto outcome = composer.timetableNotices(m_ctx.state, [this] {
        return m_ctx.dialogs.input(u"请为添入到草稿箱内的该批课表短信输入一个标题："_s).value_or(QString());
    });
    showComposed(outcome, true);
}

void DraftWindow::composeSwapNotices()
{
    m_grid->commitOpenEditor();
    NoticeComposer composer(m_ctx.db, m_store);
    const auto outcome = composer.swapNotices(m_ctx.state);
    showComposed(outcome);
}

void DraftWindow::showComposed(const Result<NoticeComposer::Outcome>& outcome, bool timetables)
{
    // The list is read again whether composing succeeded or failed.
    reload();
    if (!outcome) {
        m_ctx.dialogs.message(outcome.error());
        return;
    }
    // Only timetable imports report their count. When some teachers got no notice, the list
    // message names them.
    if (timetables && outcome->withoutLessons.isEmpty())
        m_ctx.dialogs.message(NoticeComposer::timetableSummary(*outcome));
    else if (timetables)
        m_ctx.dialogs.listMessage(NoticeComposer::timetableSummary(*outcome), outcome->withoutLessons);
    // Both kinds warn about notices too long for one message, when longWarning returns any text.
    if (const QString warning = NoticeComposer::longWarning(outcome->tooLong); !warning.isEmpty())
        m_ctx.dialogs.message(warning);
}

void DraftWindow::explainInvigilationNotices()
{
    // The invigilation window writes these drafts itself; they already stand in this list.
    reload();
    const Result<QList<Draft>> drafts = m_store.rowsOfKind(u"监考"_s);
    // If reading the store fails, the count is 0 and the "no drafts yet" message is shown.
    const int count = drafts ? static_cast<int>(drafts->size()) : 0;
    if (count > 0)
        m_ctx.dialogs.message(u"草稿箱中已有 "_s + QString::number(count)
                              + u" 条监考短信，均已列在监考短信表中。新的监考通知请在【监考表】窗口点击【导出监考短信】生成。"_s);
    else
        m_ctx.dialogs.message(u"草稿箱中还没有监考短信。请先在【监考表】窗口点击【导出监考短信】，"
                              u"生成的监考通知短信会自动列在监考短信表中。"_s);
}

void DraftWindow::handOver()
{
    m_grid->commitOpenEditor();
    // The send window is shown before the checks, so it stays visible even when the hand-over is
    // refused.
    m_queue->showForQueueing();
    const QList<int> rows = selectedRows();
    // The refusal weighs an open port, a non-empty selection and an empty queue, in the order this
    // kind's design gives.
    const QString refusal = DraftHandOver::refusal(designOf(m_kind).order, m_queue->portOpen(),
                                                   m_model->rowCount() > 0 && !rows.isEmpty(),
                                                   m_queue->waitingItems() == 0);
    if (!refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal);
        return;
    }
    QList<Draft> selected;
    for (int row : rows)
        selected << m_model->rows().at(row);
    const DraftHandOver::Plan plan = DraftHandOver::plan(selected, TerminalFrames::UnicodeLimit);
    // Declining the re-queue question stops everything, including the drafts that were never
    // queued.
    if (!plan.alreadyQueued.isEmpty() && !m_ctx.dialogs.askYesNo(DraftHandOver::requeueQuestion(plan.alreadyQueued)))
        return;
    // The button is disabled while the items are appended and marked, so a second press cannot
    // queue them again.
    m_handOver->setEnabled(false);
    m_queue->append(plan.items);
    // The stamp is the clerk's date and time of day, with month and day written without leading
    // zeros.
    const Status marked =
        m_store.markQueued(plan.queuedRows, QDateTime(m_ctx.today(), m_ctx.timeOfDay()).toString(u"yyyy/M/d HH:mm"_s));
    reload();
    // After reload the same row numbers are selected again. The marking error, if any, is shown
    // only after that.
    selectRows(rows);
    m_handOver->setEnabled(true);
    report(marked);
    m_ctx.dialogs.message(DraftHandOver::summary(static_cast<int>(rows.size()), plan));
}

void DraftWindow::saveSendArea()
{
    m_grid->commitOpenEditor();
    const SendQueue::SendArea area = m_queue->sendArea();
    const QString text = area.text.trimmed();
    if (text.isEmpty()) {
        m_ctx.dialogs.message(u"主窗口内发送内容为空！无需保存。"_s);
        return;
    }
    // A draft of no kind would stand in none of the three windows, out of the clerk's reach.
    Draft draft;
    // The new draft takes this window's kind.
    draft.kind = m_model->kind();
    draft.text = text;
    // NameRules::taken decides the number used, and phoneRefusal may reject it. A refusal stops
    // the save with nothing stored.
    const QString phone = NameRules::taken(area.phone);
    if (const QString refusal = NameRules::phoneRefusal(u"发送区的手机号"_s, phone); !refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal + u"草稿未保存。"_s);
        return;
    }
    // With no number, the draft's phone stays unset, and the final message asks the clerk to add
    // one.
    if (!phone.isEmpty())
        draft.phone = phone;
    const Result<qint64> id = m_store.add(draft);
    if (!id) {
        m_ctx.dialogs.message(id.error());
        return;
    }
    reload();
    m_ctx.dialogs.message(u"发送区内容已存到草稿箱中，请添写"_s + u"该草稿的标题、类型、收信人、"_s
                          + (phone.isEmpty() ? u"手机号码"_s : QString()) + u"等内容到该行！"_s);
}

void DraftWindow::addToSendArea()
{
    m_grid->commitOpenEditor();
    const QList<int> rows = selectedRows();
    // Exactly one row must be selected; no rows, or two or more, are refused.
    if (rows.size() != 1) {
        m_ctx.dialogs.message(u"须先选一行草稿内容！"_s);
        return;
    }
    const Draft& draft = m_model->rows().at(rows.first());
    m_grid->setCurrentIndex(m_model->index(rows.first(), static_cast<int>(DraftField::Title)));
    SendQueue::SendArea area = m_queue->sendArea();
    // The draft text is appended to what the send area already holds.
    area.text += draft.text;
    // A null phone leaves the send area's number alone. An empty but non-null phone replaces it.
    if (!draft.phone.isNull())
        area.phone = draft.phone;
    m_queue->setSendArea(area);
    if (m_ctx.dialogs.askYesNo(u"已将选定的草稿内容加入到发送区，现在关闭草稿箱窗口吗？"_s))
        close();
}
