/*
 * Builds the window for copying a plan from outside files. It holds a drawn sample of the expected
 * sheet, the format instructions, four buttons and a progress bar that keeps its space while
 * hidden. The two workbook buttons go through runImport, which checks for a refusal before asking
 * for a file, then runs MasterWorkbookImport with a DialogImportQuestions. That object turns each
 * question into a dialog and each progress report into a bar update. The day-block text button
 * does the same with DayBlockTextImport. In both paths the questions object lives only inside a
 * lambda, so the bar is hidden and the busy pointer dropped before the closing message appears.
 */
#include "masterimport/ui/masterimportframe.h"

#include "core/sharedstate.h"
#include "masterimport/dayblocktextimport.h"
#include "platform/dialogs.h"
#include "timetable/lessontext.h"
#include "widgets/busypointer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The import's questions asked over the dialogs; the progress goes to the frame's bar.
class DialogImportQuestions : public ImportQuestions {
public:
    // Holds the dialogs by reference and the bar by pointer; both must outlive this object, which
    // lives for one import call only.
    DialogImportQuestions(Dialogs& dialogs, QProgressBar* bar) : m_dialogs(dialogs), m_bar(bar) {}
    // Hiding the bar here ends every import, whether it succeeded or failed, with the bar gone.
    ~DialogImportQuestions() override { m_bar->setVisible(false); }
    bool confirm(const QString& text) override { return m_dialogs.askYesNo(text); }
    std::optional<QString> ask(const QString& prompt) override { return m_dialogs.input(prompt); }
    void tell(const QString& text) override { m_dialogs.message(text); }
    // Every question has been asked once the writing reports progress: the pointer turns busy.
    void progress(int value, int maximum) override
    {
        // The BusyPointer is created on the first report and kept until destruction, so later
        // reports only move the bar.
        if (!m_busy)
            m_busy.emplace();
        m_bar->setVisible(true);
        // The maximum is set before the value, so that a value above the old maximum is not
        // ignored by the bar.
        m_bar->setMaximum(maximum);
        m_bar->setValue(value);
        // The replay runs in this thread: without painting, the last question box stayed on the
        // screen where it closed, and the bar never moved. Clicks wait until the replay ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    Dialogs& m_dialogs;
    QProgressBar* m_bar;
    std::optional<BusyPointer> m_busy;
};

// The layout to follow, drawn as the first rows of a master timetable sheet.
QTableWidget* sampleLayout(QWidget* parent)
{
    // Four rows of five columns: a time row with weekday names, a row of period numbers, then two
    // class rows whose cells hold a course, two spaces and a teacher, the form the instruction
    // asks for.
    const QVector<QStringList> rows{
        {u"时间"_s, LessonText::weekdayName(1), QString(), QString(), LessonText::weekdayName(2)},
        {u"班级"_s, u"1"_s, u"2"_s, u"3"_s, u"1"_s},
        {u"高一1"_s, u"语文  张三"_s, u"数学  李四"_s, u"英语  王五"_s, u"物理  赵六"_s},
        {u"高一2"_s, u"数学  李四"_s, u"语文  张三"_s, QString(), u"英语  王五"_s},
    };
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 5, parent);
    table->setObjectName(u"Picture2"_s);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // The first weekday spans columns 1 to 3, over its three periods in row 2; the second weekday
    // sits alone in column 4.
    table->setSpan(0, 1, 1, 3);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
    table->resizeColumnsToContents();
    // Fixed to four times the first row's height plus a small margin, so that every sample row
    // shows.
    table->setFixedHeight(table->rowHeight(0) * static_cast<int>(rows.size()) + 4);
    return table;
}

} // namespace

void MasterImportFrame::closeWith(QObject& owner)
{
    // The previous owner's connection is dropped first, so that only the latest owner's
    // destruction closes the frame; on the first call the connection is empty and nothing is
    // disconnected.
    disconnect(m_ownerGone);
    m_ownerGone = connect(&owner, &QObject::destroyed, this, &QWidget::close);
}

MasterImportFrame::MasterImportFrame(const AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"Frame5"_s);
    setWindowTitle(u"按外部文件抄排课表"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sampleLayout(this));
    auto* instruction = new QPlainTextEdit(this);
    instruction->setObjectName(u"Text6"_s);
    instruction->setReadOnly(true);
    instruction->setPlainText(u"请指定符合上图格式的EXCEL总课表文件：A列3行以下必须是班\n"
                              "级名，2行2列往右须为数字表示节序循环，各单元格须为 课程\n"
                              "名+两个空格+任教姓名"_s);
    // The height is fixed to four lines of the font plus a margin.
    instruction->setFixedHeight(instruction->fontMetrics().lineSpacing() * 4 + 12);
    layout->addWidget(instruction);
    // The two buttons share their caption; this line says what the second one takes.
    auto* textFormat = new QLabel(u"第二个“指定文件并抄排”按钮抄入按天分块的课表文本（.txt，制表符分隔）：每天一块，"
                                  "首行“班级”及各节如“星期一第1节”，每班一行，各格为 课程名+空格+任教姓名，"
                                  "块间空一行，末行含“[结束]”。"_s,
                                  this);
    textFormat->setObjectName(u"LblTextFormat"_s);
    textFormat->setWordWrap(true);
    layout->addWidget(textFormat);

    auto* buttons = new QHBoxLayout;
    auto* own = new QPushButton(u"指定文件并抄排"_s, this);
    own->setObjectName(u"Command22"_s);
    own->setToolTip(u"本系统格式的总课表工作簿"_s);
    // Kept as a member; it shares its caption with the first button, and only the tooltips and the
    // label above tell them apart.
    m_textImport = new QPushButton(u"指定文件并抄排"_s, this);
    m_textImport->setObjectName(u"Command25"_s);
    m_textImport->setToolTip(u"按天分块的课表文本"_s);
    auto* twoRow = new QPushButton(u"双行格式总表抄排"_s, this);
    twoRow->setObjectName(u"cmdTwoRow"_s);
    twoRow->setToolTip(u"每班两行（课程行、教师行），第3行为节次代码“上1”……的总课表工作簿"_s);
    auto* close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"Command23"_s);
    for (QPushButton* b : {own, m_textImport, twoRow, close})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar2"_s);
    // The bar's line is kept while it is hidden: the buttons above stay where the clerk aims.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->setVisible(false);
    layout->addWidget(m_progress);

    connect(own, &QPushButton::clicked, this, &MasterImportFrame::importOwnLayout);
    connect(twoRow, &QPushButton::clicked, this, &MasterImportFrame::importTwoRowLayout);
    connect(m_textImport, &QPushButton::clicked, this, &MasterImportFrame::importDayBlockText);
    // Close only hides the frame, so it can be shown again as it was; it is closed only when the
    // owner given to closeWith is destroyed.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void MasterImportFrame::importOwnLayout()
{
    runImport(MasterWorkbookImport::Layout::Own);
}

void MasterImportFrame::importTwoRowLayout()
{
    runImport(MasterWorkbookImport::Layout::TwoRow);
}

void MasterImportFrame::runImport(MasterWorkbookImport::Layout layout)
{
    // A fresh importer for each click, working on the context's database, state and notifier.
    MasterWorkbookImport import(m_ctx.db, m_ctx.state, &m_ctx.notifier);
    // The refusal comes before the file dialog, so a filled division table stops the clerk before
    // a file is picked; run checks again for the own layout.
    if (const QString refused = import.refusal(layout); !refused.isEmpty()) {
        m_ctx.dialogs.message(refused);
        return;
    }
    const QString path = m_ctx.dialogs.openFileName(u"指定总课表文件"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s,
                                                    m_ctx.state.AppFolder);
    // A cancelled dialog gives an empty path and ends quietly.
    if (path.isEmpty())
        return;
    // The lambda scopes the questions object, so its destructor hides the bar and drops the busy
    // pointer before any final message box.
    const Result<QString> done = [&] {
        DialogImportQuestions questions(m_ctx.dialogs, m_progress);
        return import.run(path, layout, questions);
    }();
    // Success shows the summary and failure shows its message; an empty text shows nothing.
    const QString text = done ? done.value() : done.error();
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void MasterImportFrame::importDayBlockText()
{
    // The text import asks its opening question before any file dialog and makes no refusal check
    // here.
    if (!m_ctx.dialogs.askYesNo(DayBlockTextImport::openingQuestion()))
        return;
    const QString path = m_ctx.dialogs.openFileName(u"指定按天分块的课表文本文件"_s, DayBlockTextImport::fileFilter(),
                                                    m_ctx.state.AppFolder);
    if (path.isEmpty()) {
        // Unlike the workbook imports, a cancelled file dialog here is reported with a message.
        m_ctx.dialogs.message(DayBlockTextImport::noFileMessage());
        return;
    }
    // Built only after a file has been chosen.
    DayBlockTextImport import(m_ctx.db, m_ctx.state, &m_ctx.notifier);
    const Result<QString> done = [&] {
        DialogImportQuestions questions(m_ctx.dialogs, m_progress);
        return import.run(path, questions);
    }();
    const QString text = done ? done.value() : done.error();
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}
