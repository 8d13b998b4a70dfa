// The division editor's 外部文件 commands: the import instruction panel, the full, supplementary
// and text imports, and the text and workbook exports. The questions are asked here; reading,
// checking and writing are the division logic's.
#include "division/ui/divisioneditorwindow.h"

#include "core/sharedstate.h"
#include "division/divisionexport.h"
#include "division/divisionimport.h"
#include "division/divisiontable.h"
#include "division/ui/divisionimportpanel.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/textfile.h"
#include "widgets/busypointer.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// importWorkbook asks this question before a full import, and the supplementary variant below
// before a supplementary one.
const QString kCheckQuestion =
    u"接下来对排课任务单的内容进行检查,并逐项提示需要改正的不合格内容,请耐心配合,按项修改后再重新导入!继续吗?"_s;
const QString kSupplementCheckQuestion =
    u"接下来对排课任务单的内容进行检查,并逐项提示需要改正的不合格内容,请耐心配合,若有错误提示 则须按项修改并保存EXCEL文件后再重新进行补充导入操作!继续吗?"_s;
const QString kLoadQuestion =
    u"祝贺你已通过排课任务单的检查，接下来装入排课任务单的内容,这需要一段时间,请在这期间耐心等待,不要进行任何键盘和鼠标的操作,直到出现完整的输入屏内容"_s;
// Asked only when the text import starts from the panel; the menu entry skips it.
const QString kTextQuestion =
    u"请先把在EXCEL里编辑好的教学任务分工表打开，并使用鼠标拖拽选取全表内容：从内容为“序”的A1单元格起到最后一个班级最后一门课内容为止全部高亮度选取后，点取“编辑”菜单下的“复制”子菜单 将内容复制到剪切板待用。打开记事本(NotePad程序，一般在系统附件菜单里)，点击其中编辑菜单里的“粘贴”后将第一步所选表格内容复制到此文本文件中，并命名保存到电脑硬盘。(如果要对此文本进行修改，注意每行各列间须用TAB符分隔)，如果已按此准备好了TXT文本文件，就可以继续。现在继续吗？"_s;

// Shows the checks' messages, or asks whether to load; true goes on to the write.
bool passedAndConfirmed(Dialogs& dialogs, const DivisionImport::Checked& checked, const QString& stopped)
{
    // An empty file means the checks failed: each message is shown in turn and nothing is written.
    // Answering No to the load question shows the stopped text instead.
    if (!checked.file) {
        for (const QString& text : checked.messages)
            dialogs.message(text);
        return false;
    }
    if (!dialogs.askYesNo(kLoadQuestion)) {
        dialogs.message(stopped);
        return false;
    }
    return true;
}

} // namespace

void DivisionEditorWindow::buildImportPanel()
{
    // The panel is built once. Its three requests call the import methods with their entry kind,
    // and the two show methods reuse it, with true for the supplementary import.
    m_importPanel = new DivisionImportPanel(m_ctx, this);
    connect(m_importPanel, &DivisionImportPanel::workbookImportRequested, this,
            [this] { importWorkbook(DivisionEntry::Workbook); });
    connect(m_importPanel, &DivisionImportPanel::supplementImportRequested, this,
            [this] { importWorkbook(DivisionEntry::Supplement); });
    connect(m_importPanel, &DivisionImportPanel::textImportRequested, this,
            [this] { importText(DivisionEntry::TextPanel); });
}

void DivisionEditorWindow::showWorkbookImport()
{
    m_importPanel->showFor(false);
}

void DivisionEditorWindow::showSupplementImport()
{
    m_importPanel->showFor(true);
}

void DivisionEditorWindow::importTextFromMenu()
{
    importText(DivisionEntry::TextMenu);
}

void DivisionEditorWindow::importWorkbook(DivisionEntry entry)
{
    const bool supplement = entry == DivisionEntry::Supplement;
    // The grid is unlocked before the refusal test, so even a refused import leaves it unlocked.
    // Only a successful supplementary import locks it again.
    m_importPanel->hide();
    setLocked(false);
    DivisionImport import(m_ctx.db, m_ctx.state, &m_ctx.notifier);
    if (const QString refused = import.refusal(entry); !refused.isEmpty()) {
        m_ctx.dialogs.message(refused);
        return;
    }
    const QString path = m_ctx.dialogs.openFileName(u"打开分工表工作簿"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s,
                                                    m_ctx.state.AppFolder);
    if (path.isEmpty())
        return;
    // The workbook is read before the check question, so a file that cannot be read is reported
    // without asking.
    Result<DivisionFile> file = DivisionFile::readWorkbook(path);
    if (!file) {
        m_ctx.dialogs.message(file.error());
        return;
    }
    if (!m_ctx.dialogs.askYesNo(supplement ? kSupplementCheckQuestion : kCheckQuestion)) {
        m_ctx.dialogs.message(supplement ? u"按照您的选择将不进行任务单的补充导入,请自行关闭任务单的EXCEL表!"_s
                                         : u"按照您的选择将不进行任务单的导入,请自行关闭任务单的EXCEL表!"_s);
        return;
    }
    const DivisionImport::Checked checked = import.check(entry, std::move(file.value()));
    if (!passedAndConfirmed(m_ctx.dialogs, checked, u"按照你的选择终止任务单的导入，请自行关闭EXCEL任务单."_s))
        return;
    // The grid and lists are refreshed whether or not the write succeeded, so after a failure the
    // window still shows what the database holds.
    const Status written = BusyPointer::during([&] { return import.write(entry, *checked.file); });
    refreshGrid();
    reloadLists();
    if (!written) {
        m_ctx.dialogs.message(written.error());
        return;
    }
    if (supplement) {
        setLocked(true);
        m_ctx.dialogs.message(u"EXCEL分工表补充导入操作已完成。提示：关闭本对话框后请立即进行分工表的保存操作。"_s);
        return;
    }
    m_ctx.dialogs.message(u"EXCEL分工表导入操作已完成。由于系统EXCEL兼容性原因，过程中可能会出现报错。但若关闭排课软件并重运行后再继续其他操作，则并不受影响。提示：【切记】关闭本对话框后请立即进行分工表的保存操作。"_s);
}

void DivisionEditorWindow::importText(DivisionEntry entry)
{
    const bool panel = entry == DivisionEntry::TextPanel;
    // Only the panel entry asks for the preparation first.
    if (panel && !m_ctx.dialogs.askYesNo(kTextQuestion))
        return;
    DivisionImport import(m_ctx.db, m_ctx.state, &m_ctx.notifier);
    if (const QString refused = import.refusal(entry); !refused.isEmpty()) {
        m_ctx.dialogs.message(refused);
        return;
    }
    m_ctx.dialogs.message(u"提示:导入需要你的配合 可能需要较长时间的等待 过程中除非提示请不要进行其他鼠标和键盘的操作,以免引发异常.若有异常发生 请关闭程序后重新启动排课软件."_s);
    const QString path = m_ctx.dialogs.openFileName(
        u"打开分工表文本"_s, TextFile::DialogFilter, m_ctx.state.AppFolder);
    // Unlike the workbook import, which returns silently, an empty path here is reported.
    if (path.isEmpty()) {
        m_ctx.dialogs.message(u"未指定文件名！"_s);
        return;
    }
    // Reading and checking happen in one step, with no separate check question as in the workbook
    // import.
    const DivisionImport::Checked checked = import.readChecked(entry, path);
    if (!passedAndConfirmed(m_ctx.dialogs, checked, u"按照你的选择终止任务单的导入。"_s))
        return;
    // The panel is hidden only once the checks have passed and loading is confirmed.
    m_importPanel->hide();
    const Status written = BusyPointer::during([&] { return import.write(entry, *checked.file); });
    refreshGrid();
    reloadLists();
    if (!written) {
        m_ctx.dialogs.message(written.error());
        return;
    }
    // The menu entry leaves the window open; the panel entry closes it after telling the clerk to
    // confirm in the 开班设课 window.
    if (!panel) {
        m_ctx.dialogs.message(u"已完成TXT文本格式的分工表导入。请进行确认保存。"_s);
        return;
    }
    m_ctx.dialogs.message(u"已完成TXT文本格式的分工表导入。将关闭本窗，随后请您打开【开班设课】窗口 进行确认。"_s);
    close();
}

namespace {

// The table to send out; nullopt, with the message shown, when it cannot be read or is empty.
std::optional<RowSet> tableToExport(const AppContext& ctx)
{
    const Result<RowSet> table = DivisionTable(ctx.db, ctx.state).read();
    // A read error and an empty table both end in the same shown message and a nullopt.
    const QString refused = table ? DivisionExport::emptyRefusal(*table) : table.error();
    if (!refused.isEmpty()) {
        ctx.dialogs.message(refused);
        return std::nullopt;
    }
    return *table;
}

} // namespace

void DivisionEditorWindow::exportText()
{
    const std::optional<RowSet> table = tableToExport(m_ctx);
    if (!table)
        return;
    // The text export goes to a fixed name in AppFolder, with no file dialog, and the file is
    // opened once written.
    const QString path = m_ctx.state.AppFolder + QString::fromUtf8(DivisionExport::TextFileName);
    if (const Status s = DivisionExport::writeText(*table, path); !s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    m_ctx.opener.open(path);
}

void DivisionEditorWindow::exportWorkbook()
{
    const std::optional<RowSet> table = tableToExport(m_ctx);
    if (!table)
        return;
    // The file dialog proposes SheetName with ".xlsx" in AppFolder; cancelling exports nothing.
    const QString path = m_ctx.dialogs.workbookFileName(
        u"导出分工表"_s, m_ctx.state.AppFolder + QString::fromUtf8(DivisionExport::SheetName) + u".xlsx"_s);
    if (path.isEmpty())
        return;
    if (const Status s = DivisionExport::writeWorkbook(*table, path); !s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    m_ctx.opener.open(path);
}
