/*
 * Builds the basic-data window around one BasicDataActions that every frame shares; the actions do
 * the reads, checks and writes, and this class lays the frames out and refreshes them afterwards.
 * Loading pulls the stored week, refills the teachers' grade picker and shows the cross-plan path.
 * Save, clear and the path buttons each refresh only what their action touched, and only when the
 * action reports success. Notices from the shared notifier keep the grade picker and the whole
 * window current when other windows write.
 */
#include "basicdata/ui/basicdatawindow.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/tables.h"
#include "basicdata/ui/basicdatagradewidget.h"
#include "basicdata/ui/basicdatagridwidget.h"
#include "basicdata/ui/basicdatateacherwidget.h"
#include "basicdata/ui/basicdataweekwidget.h"
#include "widgets/named.h"
#include "widgets/namedaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_data is declared before the three frames, so it is built first and each frame can keep a
// reference to it.
BasicDataWindow::BasicDataWindow(AppContext ctx, std::unique_ptr<GradeRenaming> renaming, QWidget* parent)
    : QWidget(parent)
    , m_data(ctx, std::move(renaming))
    , m_grades(new BasicDataGradeWidget(m_data, this))
    , m_teachers(new BasicDataTeacherWidget(m_data, this))
    , m_week(new BasicDataWeekWidget(m_data, this))
{
    setObjectName(u"FrmInput1"_s);
    setWindowTitle(u"输入Ⅰ--- 年级名 教师名 作息参数 "_s);

    auto* left = new QVBoxLayout;
    left->addWidget(m_grades, 1);
    // The cross-plan frame creates m_path, which load() writes, so it has to be built before
    // load() runs.
    left->addWidget(buildCrossPlanFrame());
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addWidget(m_teachers, 3);
    layout->addWidget(m_week, 3);
    // buildMenu attaches its bar through layout(), which exists only once the layout above has
    // been set on the window.
    buildMenu();
    resize(1040, 640);
    load();
    // The grids follow their tables themselves; the grade picker follows the grades, and a plan
    // replaced underneath (one-key clear or restore, the master import) brings its week along.
    connect(&ctx.notifier, &ChangeNotifier::changed, this, [this](const DataChange& change) {
        if (change.touches(Tables::Grades))
            m_teachers->refillGradePicker();
    });
    connect(&ctx.notifier, &ChangeNotifier::planReplaced, this, &BasicDataWindow::load);
}

BasicDataWindow::~BasicDataWindow() = default;

void BasicDataWindow::buildMenu()
{
    auto* bar = new QMenuBar(this);
    // A disabled action with no text is used as a gap between the menu's entries.
    auto spacer = [bar] { bar->addAction(QString())->setEnabled(false); };
    addNamedAction(bar, u"保存"_s, u"mnuSave"_s, this, &BasicDataWindow::save);
    spacer();
    addNamedAction(bar, u"清空"_s, u"mnuQK"_s, this, &BasicDataWindow::clearAll)->setVisible(false);
    spacer();
    addNamedAction(bar, u"返回"_s, u"mnuexit"_s, this, &BasicDataWindow::returnToMain);
    layout()->setMenuBar(bar);
}

QWidget* BasicDataWindow::buildCrossPlanFrame()
{
    auto* frame = new QGroupBox(u"跨方案任课路径"_s, this);
    frame->setObjectName(u"Frame5"_s);
    m_path = new QPlainTextEdit(frame);
    m_path->setObjectName(u"TxttjToPath"_s);
    m_path->setFixedHeight(m_path->fontMetrics().height() * 3 + 12);
    auto* choose = Widgets::button(u"指定路径..."_s, u"Command13"_s, frame);
    auto* release = Widgets::button(u"解除路径"_s, u"Command14"_s, frame);
    connect(choose, &QPushButton::clicked, this, &BasicDataWindow::chooseCrossPlanPath);
    connect(release, &QPushButton::clicked, this, &BasicDataWindow::releaseCrossPlanPath);
    auto* note = new QLabel(u"注：当前排课方案中若有教师在其他方案内任教，请指定其路径以免冲突。"_s, frame);
    note->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(release);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(m_path);
    layout->addLayout(buttons);
    layout->addWidget(note);
    return frame;
}

void BasicDataWindow::load()
{
    const StoredWeek stored = m_data.load();
    m_teachers->refillGradePicker();
    // The pickers stay open while no class is counted: with ClassCount 0, a stored week can still
    // be edited.
    m_week->showStored(stored, m_data.state().ClassCount != 0);
    m_path->setPlainText(QDir::toNativeSeparators(m_data.state().CrossPlanDbPath));
}

void BasicDataWindow::commitOpenEdits()
{
    m_teachers->commitGradePicker();
    // Taking the focus from an open cell editor makes its grid write the cell.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void BasicDataWindow::save()
{
    commitOpenEdits();
    // The grade picker is refilled only when save reports success.
    if (m_data.save(m_week->input()))
        m_teachers->refillGradePicker();
}

void BasicDataWindow::clearAll()
{
    // When clearAll reports false, every frame is left as it is.
    if (!m_data.clearAll())
        return;
    m_week->clearWeek();
    m_teachers->refillGradePicker();
}

void BasicDataWindow::chooseCrossPlanPath()
{
    // The path box is rewritten only when a path was chosen; otherwise its text stays.
    if (m_data.chooseCrossPlan())
        m_path->setPlainText(QDir::toNativeSeparators(m_data.state().CrossPlanDbPath));
}

void BasicDataWindow::releaseCrossPlanPath()
{
    if (m_data.releaseCrossPlan())
        m_path->clear();
}

void BasicDataWindow::returnToMain()
{
    // Inside the main window the frame is closed, which closes this window with it (asking first).
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void BasicDataWindow::closeEvent(QCloseEvent* event)
{
    // Whenever confirmClose returns false the close is ignored, and the window stays open with its
    // edits.
    if (m_data.confirmClose())
        event->accept();
    else
        event->ignore();
}
