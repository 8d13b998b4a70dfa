/*
 * A window over the student roster. A `RosterStorage` on the database, built with the change
 * notifier, feeds a `RosterModel`, which is shown in a grid with column 0 hidden; two read-only
 * boxes list duplicate names and duplicate phone numbers. Each menu action runs a dialog-driven
 * step and reports a failing `Status` through `say`. Changes announced by the notifier are applied
 * to the model, and every model reset hides column 0 again. `m_storage` must be declared before
 * `m_model`, because the model's constructor receives it.
 */
#include "selection/ui/rosterwindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "selection/rosterimport.h"
#include "selection/rosterworkbooks.h"
#include "selection/ui/rosterpickers.h"
#include "widgets/busypointer.h"
#include "widgets/columnmappingquestions.h"
#include "widgets/namedaction.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A read-only, unwrapped box at most 60 pixels tall, used for the duplicate lists filled by
// `checkData`.
QPlainTextEdit* listBox(const QString& name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setMaximumHeight(60);
    return box;
}

// The typed answers are turned into a sort key or a find mode by `RosterRules`; an answer they
// reject does nothing.
const QString kSortPrompt = u"请输入排序方式：（有多种方式可选 选定某种就输入其数字编号）\r\n1 姓名\r\n2 手机号\r\n3 备注\r\n"_s;
const QString kFindPrompt = u"请输入对应的数字：\r\n1 姓名等于...\r\n2 姓名包含...\r\n3 手机号等于...\r\n"_s;

} // namespace

RosterWindow::RosterWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_storage(ctx.db, &ctx.notifier), m_model(m_storage, this)
{
    setObjectName(u"FRMSTU"_s);
    setWindowTitle(u"学生"_s);
    resize(1180, 690);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    // Each action gets an object name, so tests can find it by that name.
    const auto entry = [this](QWidget* menu, const QString& text, const QString& name, void (RosterWindow::*slot)()) {
        addNamedAction(menu, text, name, this, slot);
    };
    entry(bar, u"添加"_s, u"mnuAdd"_s, &RosterWindow::addStudent);
    entry(bar, u"删除"_s, u"mnuDel"_s, &RosterWindow::deleteSelected);
    entry(bar, u"EXCEL导入"_s, u"mnuIN"_s, &RosterWindow::importWorkbook);
    entry(bar, u"数据检查"_s, u"mnuCHECK"_s, &RosterWindow::checkData);
    entry(bar, u"排序"_s, u"mnuSort"_s, &RosterWindow::sortRows);
    entry(bar, u"查找行"_s, u"mnuFind"_s, &RosterWindow::findRows);
    QMenu* out = bar->addMenu(u"导出"_s);
    out->setObjectName(u"mnudAo"_s);
    entry(out, u"当前表内容"_s, u"mnuCurBiao"_s, &RosterWindow::exportTable);
    entry(out, u"家长签字回执"_s, u"mnuJia"_s, &RosterWindow::exportReceipt);
    entry(bar, u"清空"_s, u"mnuDelAll"_s, &RosterWindow::clearAll);
    auto* back = bar->addAction(u"返回"_s);
    back->setObjectName(u"mnuExit"_s);
    connect(back, &QAction::triggered, this, &QWidget::close);

    m_grid = new QTableView(this);
    m_grid->setObjectName(u"DataGrid1"_s);
    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // The picker lists skip entry 0 of `GradeNames` and `ClassNames` and take `GradeCount` and
    // `ClassCount` entries; with `GradeCount` 3, entries 1 to 3 are used. The grid is the
    // delegate's parent.
    m_grid->setItemDelegate(new RosterPickers(ctx.state.GradeNames.mid(1, ctx.state.GradeCount),
                                              ctx.state.ClassNames.mid(1, ctx.state.ClassCount), m_grid));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    auto* lists = new QHBoxLayout;
    m_sameNames = listBox(u"Text1"_s, this);
    m_samePhones = listBox(u"Text2"_s, this);
    lists->addWidget(m_sameNames);
    lists->addWidget(m_samePhones);
    layout->addLayout(lists);

    connect(&m_model, &RosterModel::editRefused, this, [this](const QString& message) { m_ctx.dialogs.message(message); });
    // After a reset the grid's column state is set again, so the hidden id column stays hidden
    // after every reload or clear.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { m_grid->setColumnHidden(0, true); });
    connect(&ctx.notifier, &ChangeNotifier::changed, this,
            [this](const DataChange& change) { m_ctx.dialogs.messageIfFailed(m_model.applyChange(change)); });
    // The first load is reported like any other `Status`, and column 0 is also hidden here
    // directly.
    say(m_model.reload());
    m_grid->setColumnHidden(0, true);
}

void RosterWindow::addStudent()
{
    const Result<int> row = m_model.addStudent();
    if (!row) {
        m_ctx.dialogs.message(row.error());
        return;
    }
    // The new row's current cell is put in column 3, ready for typing.
    m_grid->setCurrentIndex(m_model.index(*row, 3));
}

void RosterWindow::deleteSelected()
{
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The question names the number of selected rows.
    if (!m_ctx.dialogs.askYesNo(u"确认要删除所选的 "_s + QString::number(rows.size()) + u" 行吗?"_s, u"列表编辑"_s))
        return;
    say(m_model.removeRows(rows));
}

void RosterWindow::importWorkbook()
{
    // The check reads the storage, not the grid, so any stored row refuses the import; a failed
    // read also stops it.
    const Result<bool> empty = m_storage.isEmpty();
    if (!empty) {
        m_ctx.dialogs.message(empty.error());
        return;
    }
    if (!*empty) {
        m_ctx.dialogs.message(RosterImport::refusedWhileFilled());
        return;
    }
    BusyPointer busy;
    const std::optional<MappedSheet> mapped = ColumnMappingQuestions(m_ctx.dialogs).askImport(
        {RosterImport::firstQuestion(), RosterImport::contentsQuestion(), RosterImport::declinedMessage()},
        RosterImport::mappedFields(), RosterImport::requiredFields(),
        {u"学生表"_s, u"(输入空值或点击 取消 则不导入内容到该列)"_s, RosterImport::requiredRefusal()});
    if (!mapped)
        return;
    const RosterImport::Prepared prepared = RosterImport::prepare(mapped->sheet, mapped->mapping);
    if (!prepared.refused.isEmpty()) {
        m_ctx.dialogs.message(RosterImport::refusal(prepared));
        return;
    }
    // The end-row message is shown even when no student was prepared; in that case the step then
    // stops.
    m_ctx.dialogs.message(RosterImport::endRowMessage(prepared.endRow));
    if (prepared.students.isEmpty())
        return;
    if (!m_ctx.dialogs.askYesNo(RosterImport::confirmQuestion(prepared)))
        return;
    // The model is reloaded even if the insert failed, so the grid shows whatever was stored.
    say(m_storage.insert(prepared.students));
    say(m_model.reload());
    if (m_model.rowCount() > 0)
        m_grid->setCurrentIndex(m_model.index(0, 1));
}

void RosterWindow::checkData()
{
    m_grid->clearSelection();
    const QVector<RosterStudent>& rows = m_model.rows();
    // Each finding is put as a yes/no question, and a No ends the check before duplicates are
    // looked for.
    for (const RosterRules::RowFinding& f : RosterRules::rowFindings(rows, m_ctx.state.GradeList))
        if (!m_ctx.dialogs.askYesNo(f.question))
            return;
    const RosterRules::Duplicates names = RosterRules::duplicateNames(rows);
    const RosterRules::Duplicates phones = RosterRules::duplicatePhones(rows);
    // The first rows of duplicate names and of duplicate phone numbers are selected together; the
    // selection was cleared at the start of the check.
    selectRows(names.firstRows + phones.firstRows);
    m_sameNames->setPlainText(names.values.isEmpty() ? QString() : names.list());
    if (!names.values.isEmpty())
        m_ctx.dialogs.message(RosterRules::duplicateNamesMessage(names));
    m_samePhones->setPlainText(phones.values.isEmpty() ? QString() : phones.list());
    if (!phones.values.isEmpty())
        m_ctx.dialogs.message(RosterRules::duplicatePhonesMessage(phones));
    m_ctx.dialogs.message(u"已完成检查，除提示外，数据合呼规范。"_s);
}

void RosterWindow::sortRows()
{
    // A cancelled input reaches `sortKeyFromAnswer` as an empty optional, so it sorts nothing,
    // just like an unknown answer.
    if (const auto key = RosterRules::sortKeyFromAnswer(m_ctx.dialogs.input(kSortPrompt)))
        m_model.sortBy(*key);
}

void RosterWindow::findRows()
{
    if (m_model.rowCount() == 0)
        return;
    m_grid->clearSelection();
    const auto mode = RosterRules::findModeFromAnswer(m_ctx.dialogs.input(kFindPrompt));
    if (!mode)
        return;
    static const QStringList second{u"姓名等于什么？"_s, u"姓名包含什么？"_s, u"手机号等于什么？"_s};
    // The mode's numeric value, 1 to 3, picks the follow-up question, so mode 1 asks for a name
    // equal to the typed text.
    const std::optional<QString> text = m_ctx.dialogs.input(second[static_cast<int>(*mode) - 1]);
    // An empty answer is treated like a cancel.
    if (!text || text->isEmpty())
        return;
    const QVector<int> found = RosterRules::find(m_model.rows(), *mode, *text);
    selectRows(found);
    m_ctx.dialogs.message(u"当前选中行数为："_s + QString::number(found.size()));
}

void RosterWindow::exportTable()
{
    writeWorkbook(u"当前表内容"_s, &RosterWorkbooks::writeTable);
}

void RosterWindow::exportReceipt()
{
    writeWorkbook(u"家长回执"_s, &RosterWorkbooks::writeReceipt);
}

// Shared by both exports: an empty table exports nothing. The proposed name is `AppFolder`
// followed by `name` and ".xlsx", and the file is opened only after a successful write.
void RosterWindow::writeWorkbook(const QString& name, Status (*write)(const QString&, const QVector<RosterStudent>&))
{
    if (m_model.rowCount() == 0)
        return;
    const QString path = m_ctx.dialogs.workbookFileName(u"导出"_s, m_ctx.state.AppFolder + name + u".xlsx"_s);
    if (path.isEmpty())
        return;
    if (const Status written = write(path, m_model.rows()); !written) {
        m_ctx.dialogs.message(u"没有导出："_s + written.error());
        return;
    }
    m_ctx.opener.open(path);
}

void RosterWindow::clearAll()
{
    if (!m_ctx.dialogs.askYesNo(u"提示：确定要删除学生表吗(慎重)？"_s))
        return;
    say(m_model.clearAll());
}

// Sorted ascending before being handed to `removeRows`.
QVector<int> RosterWindow::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RosterWindow::selectRows(const QVector<int>& rows)
{
    QItemSelection selection;
    // Each row is selected from column 0 through the last column.
    for (int r : rows)
        selection.select(m_model.index(r, 0), m_model.index(r, m_model.columnCount() - 1));
    // The new rows are added to any existing selection, which is why both callers clear the
    // selection first.
    m_grid->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void RosterWindow::say(const Status& status)
{
    if (!status)
        m_ctx.dialogs.message(status.error());
}
