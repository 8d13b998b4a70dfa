/*
 * Dialog-driven workbook tools for the reply table. Each slot asks its questions through
 * `m_ctx.dialogs`, stops silently at the first cancel, and shows every refusal or failure as a
 * message rather than returning it. `importReplies` runs only on an empty table: it maps workbook
 * columns to the model's fields, then stores the rows under a busy pointer. `fillColumn` asks for
 * a target heading, a workbook and three positive numbers, then writes through `ReplyWorkbook`
 * with the notifier, so listeners read the table again. `sort` and `exportBackup` hand off to the
 * model and to `ReplyWorkbook`.
 */
#include "selection/ui/replytabletools.h"

#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/workbook.h"
#include "selection/replyimport.h"
#include "selection/replytablemodel.h"
#include "selection/replyworkbook.h"
#include "widgets/busypointer.h"
#include "widgets/columnmappingquestions.h"

#include <QDir>
#include <QApplication>

using namespace Qt::StringLiterals;

namespace {
const QString kWorkbookFilter = u"EXCEL工作簿 (*.xlsx *.xls)"_s;
const QString kNotImported = u"按照您的选择将不进行名单的导入,请自行关闭名单的EXCEL表!"_s;
} // namespace

ReplyTableTools::ReplyTableTools(const AppContext& ctx, ReplyTableModel& model, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_model(model)
{
}

// Gives nullopt both on cancel and on bad input, and shows a message first in the second case, so
// callers only need to stop. For example, " 3 " trims to 3, while "0", "-2" or "abc" show the
// message and give nullopt.
std::optional<int> ReplyTableTools::askPositive(const QString& prompt)
{
    const std::optional<QString> typed = m_ctx.dialogs.input(prompt);
    if (!typed)
        return std::nullopt;
    bool ok = false;
    const int n = typed->trimmed().toInt(&ok);
    if (!ok || n < 1) {
        m_ctx.dialogs.message(u"请键入正整数。"_s);
        return std::nullopt;
    }
    return n;
}

void ReplyTableTools::importReplies()
{
    // Rows are only ever added to an empty table, so any existing row stops the import before any
    // file is asked for.
    if (m_model.rowCount() > 0) {
        m_ctx.dialogs.message(u"须先清空才能导入！"_s);
        return;
    }
    const std::optional<MappedSheet> mapped = ColumnMappingQuestions(m_ctx.dialogs).askImport(
        {u"先要选名单的EXCEL文件，现在指定吗?"_s,
         u"导入前请确定你的名单EXCEL表内至少有： “选课回信” “班级” “姓名”  “” 等内容，接下来对名单的内容进行检查,并逐项提示需要改正的不合格内容,请耐心配合,按项修改后再重新导入!继续吗?"_s,
         kNotImported},
        m_model.fields(), ReplyImport::requiredFields(),
        {u"选课回信表"_s, u"(输入空值或点击 取消 则不导入任何内容到该列)"_s, u"班级和姓名不能为空， 请重新选择！"_s});
    if (!mapped)
        return;
    const MappedRows rows = ReplyImport::rows(mapped->sheet, mapped->mapping);
    // A single refused row blocks the whole import, and nothing is stored.
    if (!rows.refused.isEmpty()) {
        m_ctx.dialogs.message(ReplyImport::refusal(rows));
        return;
    }
    if (rows.rows.isEmpty()) {
        m_ctx.dialogs.message(u"EXCEL表内没有可以导入的行。"_s);
        return;
    }
    m_ctx.dialogs.message(u"将开始逐行导入回信..."_s);
    // `during` hands back the lambda's `Result`, and its value is the count of added rows reported
    // below.
    const Result<int> added = BusyPointer::during([&] { return ReplyImport::store(m_model, mapped->mapping, rows.rows); });
    m_ctx.dialogs.message(added ? u"已导入 %1 行。"_s.arg(added.value()) : added.error());
}

void ReplyTableTools::fillColumn()
{
    const std::optional<QString> typed = m_ctx.dialogs.input(
        u"本操作将你的EXCEL表某列内容按姓名对应导入到当前统计表的某一列（若统计表该列有值则覆盖原值不提醒！）。请指定：选课统计表内哪列内容需要导入？（请键入列标题）"_s);
    if (!typed)
        return;
    // The trimmed heading must match one of the model's fields; a miss stops here, before any file
    // is chosen.
    const std::optional<QString> field = ReplyWorkbook::fillTarget(m_model.fields(), typed->trimmed());
    if (!field) {
        m_ctx.dialogs.message(u"统计表内不存在指定的列标题！"_s);
        return;
    }
    if (!m_ctx.dialogs.askYesNo(u"先要指定含有选课学生名单和欲导入列内容的EXCEL文件，现在指定吗?"_s))
        return;
    const QString path = m_ctx.dialogs.openFileName(u"选择EXCEL文件"_s, kWorkbookFilter);
    if (path.isEmpty())
        return;
    const Result<WorkbookData> book = WorkbookReader::read(path);
    // A read error and a workbook without sheets both end here, each with its own message.
    if (!book || book->sheets.isEmpty()) {
        m_ctx.dialogs.message(book ? u"EXCEL表内没有工作表。"_s : book.error());
        return;
    }
    if (!m_ctx.dialogs.askYesNo(u"导入前请确定你的名单EXCEL表内至少有： “姓名”  内容!继续吗?"_s)) {
        m_ctx.dialogs.message(kNotImported);
        return;
    }
    ReplyWorkbook::FillSource source;
    // The three questions are chained: each is asked only if the previous one gave a number. A
    // cancel or bad answer at any of them leaves `first` empty, which ends the step at the check
    // below.
    const auto value = askPositive(u"请指定：EXCEL表内第几列 内容进行导入？（键入列序的数字 1 、2 、3  等等）"_s);
    const auto name = value ? askPositive(u"请指定：EXCEL表内第几列 为学生姓名？（键入列序的数字 1 、2 、3  等等）"_s)
                            : std::nullopt;
    const auto first = name ? askPositive(
                                  u"请指定：EXCEL表内第几行 内容开始导入？（键入数据开始行的行号数字【数据行不包括可能存在的标题行】）"_s)
                            : std::nullopt;
    if (!first)
        return;
    source = {*name, *value, *first};
    const SheetData& sheet = book->active();
    // The preview cell is read at `first - 1` and `value - 1`, so the typed 1-based numbers become
    // zero-based indexes. For example, column 2 and row 3 read `cell(2, 1)`.
    if (!m_ctx.dialogs.askYesNo(u"将从外部EXCEL表的第"_s + QString::number(*value) + u"列 第"_s + QString::number(*first)
                                + u"行 内容 "_s + sheet.cell(*first - 1, *value - 1) + u" 开始进行导入，继续吗？"_s))
        return;
    // Announced as the tools' write, so the window reads the table again and recounts.
    const Result<ReplyWorkbook::Fill> fill =
        ReplyWorkbook::fillColumn(m_ctx.db, *field, sheet, source, &m_ctx.notifier, this);
    if (!fill) {
        m_ctx.dialogs.message(fill.error());
        return;
    }
    // Faults are listed instead of the success report, and nothing more is shown.
    if (!fill->faults.isEmpty()) {
        m_ctx.dialogs.listMessage(ReplyWorkbook::faultHeading(int(fill->faults.size())), fill->faults);
        return;
    }
    m_ctx.dialogs.message(u"“"_s + *field + u"”列："_s + fill->report());
}

void ReplyTableTools::sort()
{
    const std::optional<QString> answer = m_ctx.dialogs.input(
        u"请输入排序方式：（有4种可选 选定某种就输入其数字编号）\r\n1 选课回信\r\n2 班级\r\n3 选课回信,班级\r\n4 班级,选课回信\r\n5 姓名"_s);
    if (!answer)
        return;
    // An answer that `sortFields` does not recognise gives nullopt, and the table stays as it is
    // without any message.
    if (const std::optional<QString> fields = ReplyTableModel::sortFields(*answer))
        m_ctx.dialogs.messageIfFailed(m_model.sortBy(*fields));
}

void ReplyTableTools::exportBackup()
{
    // The proposed name sits in `AppFolder`. A cancelled dialog gives an empty path and ends the
    // step.
    const QString path =
        m_ctx.dialogs.saveFileName(u"导出备份"_s, u"EXCEL工作簿 (*.xlsx)"_s, QDir(m_ctx.state.AppFolder).filePath(u"选课回信备份.xlsx"_s));
    if (path.isEmpty())
        return;
    if (const Status s = ReplyWorkbook::exportBackup(m_model, path); !s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    // The file is opened only after the export succeeded.
    m_ctx.opener.open(path);
}
