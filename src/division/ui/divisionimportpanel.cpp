/*
 * Builds the instruction panel shown over the division editor: a caption, the sample sheet as one
 * boxed label per line, the rules, and buttons for the workbook, supplementary and text imports.
 * The import buttons only emit signals, and whoever listens to them runs the import. The copy
 * button puts the sample header on the clipboard and, if the clerk agrees, writes an empty
 * workbook to the temporary folder and opens it. The panel starts hidden and is brought up through
 * showFor.
 */
#include "division/ui/divisionimportpanel.h"

#include "core/sharedstate.h"
#include "division/divisionexport.h"
#include "division/divisionsample.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "widgets/named.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

} // namespace

DivisionImportPanel::DivisionImportPanel(AppContext ctx, QWidget* parent)
    : QFrame(parent)
    , m_ctx(ctx)
{
    setObjectName(u"Frame1"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    // 12855 by 6015 twips at left 2040, top 1440 of the window.
    setGeometry(136, 96, 857, 401);

    // From top to bottom: the caption, the sample lines, the copy button, the rules beside the two
    // workbook buttons, a rule line, then the note with the text import and cancel buttons.
    auto* box = new QVBoxLayout(this);
    auto* caption = Widgets::named(new QLabel(this), u"Caption"_s);
    caption->setText(u"导入前须使用EXCEL表编辑软件按下列规定及样式编写并保存好全校的教学分工任务单："_s);
    box->addWidget(caption);
    // The header comes first, so it is named Label12 and the first sample row Label13; with two
    // sample rows the last label is Label14.
    QStringList sample{DivisionSample::headerCaption()};
    sample << DivisionSample::rowCaptions();
    for (int i = 0; i < sample.size(); ++i) {
        auto* row = Widgets::named(new QLabel(this), u"Label"_s + QString::number(12 + i));
        row->setText(sample[i]);
        row->setFrameShape(QFrame::Box);
        box->addWidget(row);
    }
    auto* copy = Widgets::button(u"复制此样例到EXCEL粘贴改编"_s, u"Command9"_s, this);
    box->addWidget(copy, 0, Qt::AlignLeft);

    auto* rulesRow = new QHBoxLayout;
    auto* rules = Widgets::named(new QLabel(this), u"LabelRules"_s);
    rules->setWordWrap(true);
    rules->setText(DivisionSample::rulesCaption());
    rulesRow->addWidget(rules, 1);
    auto* importButtons = new QVBoxLayout;
    // These two are kept as members because showFor switches them; the text import and cancel
    // buttons are always enabled.
    m_workbookImport = Widgets::button(u"EXCEL表导入..."_s, u"Command1"_s, this);
    m_supplementImport = Widgets::button(u"EXCEL表补充导入..."_s, u"Command5"_s, this);
    importButtons->addWidget(m_workbookImport);
    importButtons->addWidget(m_supplementImport);
    importButtons->addStretch();
    rulesRow->addLayout(importButtons);
    box->addLayout(rulesRow);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    box->addWidget(line);
    auto* bottom = new QHBoxLayout;
    auto* note = Widgets::named(new QLabel(this), u"LabelNote"_s);
    note->setWordWrap(true);
    note->setText(u"注：若您的系统EXCEL不能进行导入，则可购买配套排课专用电脑主机。也可采用TXT文本格式的教学分工文件进行导入作为应急替代方法。"_s);
    bottom->addWidget(note, 1);
    auto* text = Widgets::button(u"TXT文本导入..."_s, u"Command3"_s, this);
    auto* cancel = Widgets::button(u"取消"_s, u"Command2"_s, this);
    bottom->addWidget(text);
    bottom->addWidget(cancel);
    box->addLayout(bottom);

    connect(copy, &QPushButton::clicked, this, &DivisionImportPanel::copySample);
    // Cancel only hides the panel and emits no signal.
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_workbookImport, &QPushButton::clicked, this, &DivisionImportPanel::workbookImportRequested);
    connect(m_supplementImport, &QPushButton::clicked, this, &DivisionImportPanel::supplementImportRequested);
    connect(text, &QPushButton::clicked, this, &DivisionImportPanel::textImportRequested);
    // Starts hidden; showFor is what brings it up.
    hide();
}

void DivisionImportPanel::showFor(bool supplement)
{
    if (isVisible())
        return;
    show();
    raise();
    // Exactly one of the two workbook buttons is enabled, chosen by the caller's flag.
    m_workbookImport->setEnabled(!supplement);
    m_supplementImport->setEnabled(supplement);
}

void DivisionImportPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag is accepted; a drop only hides the panel.
    event->acceptProposedAction();
}

void DivisionImportPanel::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    hide();
}

// The header goes to the clipboard; instead of driving a spreadsheet program the desktop opens
// a new empty workbook, in a file of its own so no earlier file is touched.
void DivisionImportPanel::copySample()
{
    QApplication::clipboard()->setText(DivisionSample::clipboardText(DivisionSample::headerCaption()));
    // Declining leaves the header on the clipboard and opens nothing.
    if (!m_ctx.dialogs.askYesNo(u"已将表样的模板复制到系统剪切板，接下来可以打开EXCEL ，在空表中粘贴后开启你校新分工表的编辑，需要现在为你打开EXCEL吗？"_s))
        return;
    m_ctx.dialogs.message(u"即将打开你系统中的EXCEL，请稍等，若不能完成自动打开，则请自行手动打开。"_s);
    // The file name carries a timestamp down to milliseconds, so each copy writes a new workbook.
    const QString path = QDir::temp().filePath(
        u"分工表_"_s + QDateTime::currentDateTime().toString(u"yyyyMMddHHmmsszzz"_s) + u".xlsx"_s);
    // The file is opened only if writing it succeeded; a failed write is not reported here.
    if (DivisionExport::writeEmptyWorkbook(path))
        m_ctx.opener.open(path);
}
