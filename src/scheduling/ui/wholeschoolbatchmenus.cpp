// The batch tools of the whole-school board: random fills, copying a class, the double and
// same-period dialog, the reverse import and the sync-group frame.
#include "scheduling/ui/wholeschoolboardwindow.h"

#include "core/helpers.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/workbook.h"
#include "scheduling/ui/slotbatchdialog.h"
#include "scheduling/ui/syncgroupframe.h"
#include "scheduling/ui/wholeschoolgridwidget.h"
#include "scheduling/wholeschoolbatch.h"
#include "widgets/namedaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Progress in a window-modal dialog with a stop button, so the board cannot be touched while a
// run places lessons. The run never waits: after each row the rows that changed are drawn (at
// most every 40 ms, so painting never costs more than placing) and the stop is read.
class ProgressPacer : public BatchPacer {
public:
    // The range 0 to 0 shows a busy bar until showProgress sets the real maximum; a minimum
    // duration of 0 shows the dialog at once.
    ProgressPacer(QWidget* window, Dialogs& dialogs, bool prompt, WholeSchoolGridWidget* grid)
        : m_progress(u"正在进行批量排课，请稍候……"_s, u"停止"_s, 0, 0, window), m_dialogs(dialogs),
          m_prompt(prompt), m_grid(grid)
    {
        m_progress.setWindowModality(Qt::WindowModal);
        m_progress.setMinimumDuration(0);
        m_progress.show();
        m_sincePaint.start();
    }
    bool proceed() override
    {
        // Drawing and the bar update run at most once every 40 ms, however often the run calls
        // proceed.
        if (m_sincePaint.elapsed() >= 40) {
            if (m_grid)
                m_grid->showChangedRows();
            showProgress();
            m_sincePaint.restart();
        }
        // Events run at every call so the stop button is noticed; once it is pressed, proceed
        // returns false.
        QCoreApplication::processEvents();
        return !m_progress.wasCanceled();
    }
    // The bar moves with the grid's drawing (a modal dialog's bar repaints and takes the events
    // at every value), and at once when the run reaches its end.
    void progress(int done, int total) override
    {
        m_done = done;
        m_total = total;
        // Between paints, values are only stored; the final value is shown at once so the bar ends
        // full.
        if (done >= total)
            showProgress();
    }
    void saved(const QString& className) override
    {
        // A message per saved class appears only when the board asks for a prompt after saving.
        if (m_prompt)
            m_dialogs.message(u"已保存 "_s + className + u" 班。"_s);
    }

private:
    void showProgress()
    {
        m_progress.setMaximum(m_total);
        m_progress.setValue(m_done);
    }

    int m_done = 0;
    int m_total = 0;
    QProgressDialog m_progress;
    Dialogs& m_dialogs;
    bool m_prompt;
    // Becomes null if the grid is destroyed during processEvents, and the check in proceed then
    // skips drawing.
    QPointer<WholeSchoolGridWidget> m_grid;
    QElapsedTimer m_sincePaint;
};

} // namespace

void WholeSchoolBoardWindow::addBatchMenus(QMenuBar* bar)
{
    addNamedAction(bar, u"  连堂课"_s, u"mnuLTK"_s, this, &WholeSchoolBoardWindow::openDoubleLessons);
    addNamedAction(bar, u"  统一课"_s, u"mnuTYK"_s, this, &WholeSchoolBoardWindow::openSamePeriodLessons);
    QMenu* fill = bar->addMenu(u"  自动排课"_s);
    fill->menuAction()->setObjectName(u"mnuSJ"_s);
    addNamedAction(fill, u"一个班级"_s, u"mnu1B"_s, this, &WholeSchoolBoardWindow::fillCurrentRow);
    addNamedAction(fill, u"全校各班"_s, u"mnuAllB"_s, this, &WholeSchoolBoardWindow::fillEveryRow);
    addNamedAction(fill, u"抄排"_s, u"mnuCopyPK"_s, this, &WholeSchoolBoardWindow::copyClassTimetable);
    QMenu* reverse = bar->addMenu(u"逆向工程"_s);
    addNamedAction(reverse, u"逆向导入外部总课表"_s, u"mnuNIDAO"_s, this, &WholeSchoolBoardWindow::importMasterWorkbook);
}

void WholeSchoolBoardWindow::fillCurrentRow()
{
    // A negative row means no class has been chosen yet.
    if (m_board.currentRow() < 0) {
        m_ctx.dialogs.message(u"请先点击班级名，选定要排课的班级。"_s);
        return;
    }
    WholeSchoolBatch::FillOutcome out;
    {
        // The pacer lives only in this block, so its dialog closes before the views refresh and
        // the outcome message appears.
        ProgressPacer pacer(this, m_ctx.dialogs, m_board.promptAfterSave(), m_grid);
        out = WholeSchoolBatch::fillRow(m_board, *m_random, pacer);
    }
    // Both views are refreshed after every run, whether it finished or was stopped.
    refreshReference();
    refreshView();
    m_ctx.dialogs.message(out.message());
}

void WholeSchoolBoardWindow::fillEveryRow()
{
    WholeSchoolBatch::FillOutcome out;
    {
        ProgressPacer pacer(this, m_ctx.dialogs, m_board.promptAfterSave(), m_grid);
        out = WholeSchoolBatch::fillAll(m_board, *m_random, pacer);
    }
    refreshReference();
    refreshView();
    m_ctx.dialogs.message(out.message());
}

void WholeSchoolBoardWindow::copyClassTimetable()
{
    Dialogs& d = m_ctx.dialogs;
    // A cancelled input gives an empty name, which the next check refuses.
    const QString source = d.input(u"请指定抄排的源班级名："_s).value_or(QString());
    const QString classList = m_board.classList();
    // Names are stored between slashes, so wrapping the source in slashes matches whole names
    // only; in "/1/12/", "1" matches "/1/" but not "12".
    if (source.isEmpty() || !classList.contains(u'/' + source + u'/')) {
        d.message(u"系统没找到指定的源班级！"_s);
        return;
    }
    QString offered = classList;
    // Removing the source and its trailing slash offers the other classes; for example "/1/2/3/"
    // with source "2" offers "/1/3/".
    offered.remove(source + u'/');
    const QString targets =
        d.input(u"请指定抄排到哪些目标班级：（默认为如下班级串，如修改 请保持班名前后 各有且仅有一个/符号！）"_s,
                u"指定目标班级"_s, offered)
            .value_or(QString());
    if (!d.askYesNo(u"抄排将 以 "_s + source + u"为源班 向 "_s + targets + u" 等目标班级复制（有条件限制则自动规避），继续吗？ "_s))
        return;
    // A name found in the class list may still have no row on the board, which is refused here.
    const int sourceRow = m_board.rowOf(source);
    if (sourceRow < 0) {
        d.message(u"你指定的班级名有误 或不存在 请检查："_s + source);
        return;
    }
    // The default answer lists every course of the source row, so accepting it copies all of them.
    const QString courses = d.input(u"请选择要复制 "_s + source
                                        + u" 中的哪些课程？下栏指定全部，若改动，须保持每门课名的前后 各有且仅有一个/符号！"_s,
                                    QString(), WholeSchoolBatch::sourceCourses(m_board, sourceRow))
                                .value_or(QString());
    WholeSchoolBatch::CopyOutcome out;
    {
        ProgressPacer pacer(this, d, m_board.promptAfterSave(), m_grid);
        out = WholeSchoolBatch::copyRow(m_board, sourceRow, targets, courses, pacer);
    }
    refreshReference();
    refreshView();
    d.message(out.message());
}

void WholeSchoolBoardWindow::openSlotDialog(bool doubles)
{
    // The dialog is built once and reused, so its class list, course list and week are those
    // present at the first opening.
    if (!m_slotDialog) {
        QStringList classes;
        for (int r = 0; r < m_board.rowCount(); ++r)
            classes << m_board.rowName(r);
        // Course names are taken from index 1, CourseCount of them.
        const QStringList courses = m_ctx.state.CourseNames.mid(1, m_ctx.state.CourseCount);
        m_slotDialog = new SlotBatchDialog(
            m_ctx.dialogs, m_board.week(), classes, courses, m_ctx.state.ColorRelated,
            [this](const WholeSchoolBatch::SlotBatch& batch, bool twoPeriods) {
                // The dialog calls back here for each batch; the placement runs under its own
                // pacer, and the result goes back to the dialog to report.
                ProgressPacer pacer(this, m_ctx.dialogs, m_board.promptAfterSave(), m_grid);
                const Result<QString> out = WholeSchoolBatch::placeSlots(m_board, batch, twoPeriods, pacer);
                refreshReference();
                refreshView();
                return out;
            },
            this);
    }
    // One dialog serves both menus, switched between double lessons and same-period lessons.
    m_slotDialog->setMode(doubles);
    m_slotDialog->show();
    m_slotDialog->raise();
}

void WholeSchoolBoardWindow::openDoubleLessons()
{
    openSlotDialog(true);
}

void WholeSchoolBoardWindow::openSamePeriodLessons()
{
    openSlotDialog(false);
}

void WholeSchoolBoardWindow::importMasterWorkbook()
{
    Dialogs& d = m_ctx.dialogs;
    d.message(u"提示：课表来源只支持与Lumo兼容的横向格式的总课表（excel表内回答起止行列号来指定有效区域）。"_s);
    const QString path = d.openFileName(u"打开总课表"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s);
    // Nothing read, nothing to import: the saved timetables stay as they are.
    if (path.isEmpty()) {
        d.message(u"没有读取到总课表，导入已取消。"_s);
        return;
    }
    const Result<WorkbookData> book = WorkbookReader::read(path);
    if (!book || book->sheets.isEmpty()) {
        // A failed read shows its error; a workbook with no sheets is treated like one that was
        // never read.
        d.message(book ? u"没有读取到总课表，导入已取消。"_s : book.error());
        return;
    }
    // Our own master workbook opens on its vertical sheet; the clerk picks the horizontal one.
    int sheet = book->activeSheet;
    if (book->sheets.size() > 1) {
        QStringList names;
        for (const SheetData& s : book->sheets)
            names << s.name;
        const std::optional<QString> chosen =
            d.chooseItem(u"请选择总课表所在的工作表（须是横向格式：每班一行）："_s, u"选择工作表"_s, names,
                         names[WholeSchoolBatch::proposedSheet(*book)]);
        if (!chosen)
            return;
        // The chosen name is mapped back to its sheet index.
        sheet = int(names.indexOf(*chosen));
        if (sheet < 0)
            return;
    }
    const struct {
        QString prompt;
        QString title;
    } questions[] = {
        {u"接下来请指定总课表内容（不含标题）的起始行号:"_s, u"定位总课表行"_s},
        {u"接下来请指定总课表内容的终止行号:"_s, u"定位总课表行"_s},
        {u"接下来请指定总课表内容的（不含班级名号行首）起始列号(数字 A列输入1 类推):"_s, u"定位总课表列"_s},
        {u"接下来请指定总课表内容的终止列号（数字 A列输入1 类推）:"_s, u"定位总课表列"_s},
    };
    // Answers arrive in order: start row, end row, start column, end column; the last two are
    // parsed as columns, and cancelling any question stops the import.
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const std::optional<QString> answer = d.input(questions[i].prompt, questions[i].title);
        if (!answer)
            return;
        const Result<int> number = WholeSchoolBatch::rangeNumber(*answer, i >= 2);
        if (!number) {
            d.message(number.error());
            return;
        }
        values[i] = *number;
    }
    const WholeSchoolBatch::ImportRange range{values[0], values[1], values[2], values[3]};
    // The range is checked against the board's week before any row of the sheet is read.
    if (QString refused = WholeSchoolBatch::rangeRefusal(range, m_board.week()); !refused.isEmpty()) {
        d.message(refused);
        return;
    }
    // Any faulty row stops the import before anything is saved, and every fault is listed
    // together.
    if (const QStringList faults = WholeSchoolBatch::rowFaults(m_board, book->sheets[sheet], range); !faults.isEmpty()) {
        d.listMessage(WholeSchoolBatch::rowFaultHeading(int(faults.size())), faults);
        return;
    }
    d.message(u"已完成总课表的逆向导入。接下来需用较长时间做课表保存工作（注：后续的保存过程中如遇到课表内容凡是与系统当前的分工表设置不一致的部分则放弃保存！）"_s);
    WholeSchoolBatch::ImportOutcome out;
    {
        ProgressPacer pacer(this, d, m_board.promptAfterSave(), m_grid);
        out = WholeSchoolBatch::importSheet(m_board, book->sheets[sheet], range, pacer);
    }
    refreshReference();
    refreshView();
    d.message(out.message());
}

void WholeSchoolBoardWindow::showSyncGroups()
{
    if (!m_syncFrame) {
        // Built once and placed at a fixed offset; later calls only show the current plan and
        // bring the frame to the front.
        m_syncFrame = new SyncGroupFrame(m_ctx.dialogs, this);
        m_syncFrame->move(24, 190);
    }
    m_syncFrame->showPlan(m_board.plan());
    m_syncFrame->show();
    m_syncFrame->raise();
}
