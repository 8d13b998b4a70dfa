/*
 * Builds a hint label with a right-button menu and two floating panels over the host, all hidden
 * until asked for. load() reads the course requirements into m_requirements, and both requirement
 * lists copy from it. Until load() runs, they show nothing. The settings panel fills its plan and
 * division models each time it is shown, and its tab bar picks a page of m_middle by index. Panel
 * moves are computed by MovingHints in twips, so geometry goes through inTwips before each call
 * and inPixels after it. One event filter serves the label, the settings panel and the right arrow
 * of the requirement panel.
 */
#include "division/ui/divisioneditorhintpanels.h"

#include "division/movinghints.h"
#include "division/ui/divisioneditorstatspanel.h"
#include "widgets/named.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The panels' steps are laid down in twips; 15 twips make a pixel.
constexpr int Twips = 15;

// Scales each component by 15, so the pixel rectangle (2, 3, 10, 4) becomes (30, 45, 150, 60) in
// twips.
QRect inTwips(const QRect& r)
{
    return {r.x() * Twips, r.y() * Twips, r.width() * Twips, r.height() * Twips};
}

// QPoint division by a number rounds to the nearest integer, so 44 twips become 3 pixels, not 2.
QPoint inPixels(const QPoint& p)
{
    return p / Twips;
}

} // namespace

// This object and every widget built here have the host as an ancestor, so all of them are
// destroyed with the host.
DivisionEditorHintPanels::DivisionEditorHintPanels(QWidget* host, AppContext ctx)
    : QObject(host)
    , m_host(host)
    , m_ctx(ctx)
{
    m_hintLabel = new QLabel(u"走班相关提示"_s, host);
    m_hintLabel->setObjectName(u"Label10"_s);
    m_hintLabel->setMouseTracking(true);
    // The filter lets a hover refresh the tool tip and a right press pop up m_hintMenu.
    m_hintLabel->installEventFilter(this);
    m_hintMenu = new QMenu(u"   走班设置信息"_s, host);
    m_hintMenu->setObjectName(u"ppmnu"_s);
    QAction* show = m_hintMenu->addAction(u"显示"_s);
    show->setObjectName(u"mnuShow"_s);
    // m_grid is read when the entry fires, so the panel opens where gridPlaced last put the grid.
    // Before any gridPlaced call it is a null QRect, whose right()+1 and bottom()+1 are 0, so the
    // panel would open up and to the left of the host's origin.
    connect(show, &QAction::triggered, this, [this] { showSettings(m_grid); });
    buildSettings();
    buildRequirements();
}

void DivisionEditorHintPanels::buildSettings()
{
    // The caption doubles as state: settingsEvent toggles it on a right press and asks MovingHints
    // whether it means the panel follows the pointer.
    m_settingsPanel = new QGroupBox(MovingHints::panelCaption(), m_host);
    m_settingsPanel->setObjectName(u"Frame4"_s);
    m_settingsPanel->setAutoFillBackground(true);
    m_settingsPanel->setMouseTracking(true);
    m_settingsPanel->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_settingsPanel);
    auto* top = new QHBoxLayout;
    m_settingsTabs = new QTabBar(m_settingsPanel);
    m_settingsTabs->setObjectName(u"TabStrip1"_s);
    // chooseTab uses the tab index as the page index of m_middle, so these three tabs must stay in
    // the order the pages are added below.
    for (const QString& tab : {u"固二走一"_s, u"全面走班"_s, u"学生心仪教师及系数"_s})
        m_settingsTabs->addTab(tab);
    m_preferenceClass = new QComboBox(m_settingsPanel);
    m_preferenceClass->setObjectName(u"CmbBJ"_s);
    m_preferenceClass->setEditable(true);
    m_countPreferences = Widgets::button(u"统计心仪教师"_s, u"Command8"_s, m_settingsPanel);
    // Shown only while the third tab is chosen.
    m_countPreferences->hide();
    QPushButton* close = Widgets::button(u"关 闭"_s, u"Command4"_s, m_settingsPanel);
    QPushButton* widen = Widgets::button(u"扩展显示"_s, u"Command6"_s, m_settingsPanel);
    QPushButton* narrow = Widgets::button(u"收缩显示"_s, u"Command7"_s, m_settingsPanel);
    top->addWidget(m_settingsTabs);
    for (QWidget* w : std::initializer_list<QWidget*>{m_preferenceClass, m_countPreferences, close, widen, narrow})
        top->addWidget(w);
    layout->addLayout(top);

    m_middle = new QStackedWidget(m_settingsPanel);
    // The models belong to this object, not to their views.
    m_plan = new QStandardItemModel(this);
    m_division = new QStandardItemModel(this);
    m_planGrid = new QTableView(m_middle);
    m_planGrid->setObjectName(u"DataGrid3"_s);
    m_planGrid->setModel(m_plan);
    m_divisionGrid = new QTableView(m_middle);
    m_divisionGrid->setObjectName(u"DataGrid4"_s);
    m_divisionGrid->setModel(m_division);
    auto* results = new QWidget(m_middle);
    auto* grid = new QGridLayout(results);
    // Ten result views, each with its own model. m_preferenceGrids[k] and m_preferences[k] stay
    // paired by index, which countPreferences relies on. For example, k = 4 lands in row 0, column
    // 4, and k = 7 in row 1, column 4.
    for (int k = 0; k < 10; ++k) {
        auto* view = new QTableView(results);
        view->setObjectName(u"DataGrid5_"_s + QString::number(k));
        auto* model = new QStandardItemModel(this);
        view->setModel(model);
        // Chinese, mathematics and English run the full height; the others share two rows.
        if (k < 3)
            grid->addWidget(view, 0, k, 2, 1);
        else
            grid->addWidget(view, k < 6 ? 0 : 1, k < 6 ? k : k - 3);
        m_preferenceGrids << view;
        m_preferences << model;
    }
    m_middle->addWidget(m_planGrid);
    m_middle->addWidget(m_divisionGrid);
    m_middle->addWidget(results);
    // Stretch 1 gives the stacked tables all spare height between the top row and the requirement
    // list.
    layout->addWidget(m_middle, 1);

    auto* bottom = new QHBoxLayout;
    auto* label18 = new QLabel(u"走班设课要求："_s, m_settingsPanel);
    label18->setObjectName(u"Label18"_s);
    m_panelRequirements = new QListWidget(m_settingsPanel);
    m_panelRequirements->setObjectName(u"List2"_s);
    // Top to bottom with wrapping fills one column of requirements before starting the next.
    m_panelRequirements->setFlow(QListView::TopToBottom);
    m_panelRequirements->setWrapping(true);
    bottom->addWidget(label18);
    bottom->addWidget(m_panelRequirements, 1);
    layout->addLayout(bottom);
    // 15015 / 15 = 1001 by 8175 / 15 = 545 pixels. showSettings aligns this size's lower right
    // corner with the grid's.
    m_settingsPanel->resize(15015 / Twips, 8175 / Twips);
    m_settingsPanel->hide();

    // tabBarClicked also reports -1 for a click that misses every tab, which chooseTab ignores.
    connect(m_settingsTabs, &QTabBar::tabBarClicked, this, &DivisionEditorHintPanels::chooseTab);
    connect(m_countPreferences, &QPushButton::clicked, this, &DivisionEditorHintPanels::countPreferences);
    // Close only hides the panel, so its models and tab survive to the next show.
    connect(close, &QPushButton::clicked, m_settingsPanel, &QWidget::hide);
    connect(widen, &QPushButton::clicked, this, [this] { changePanelColumns(true); });
    connect(narrow, &QPushButton::clicked, this, [this] { changePanelColumns(false); });
}

void DivisionEditorHintPanels::buildRequirements()
{
    m_requirementsPanel = new QGroupBox(m_host);
    m_requirementsPanel->setObjectName(u"FramZb"_s);
    m_requirementsPanel->setAutoFillBackground(true);
    // The caption is a label of its own: as the group box's title its full-width brackets were
    // measured short and the end of the caption was cut off.
    auto* outer = new QVBoxLayout(m_requirementsPanel);
    auto* caption = new QLabel(u"【走班规划】生成的开课条件"_s, m_requirementsPanel);
    caption->setObjectName(u"requirementsCaption"_s);
    outer->addWidget(caption);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    auto* side = new QVBoxLayout;
    QPushButton* close = Widgets::button(u"关  闭"_s, u"Command44"_s, m_requirementsPanel);
    side->addWidget(close);
    // Each arrow's position in this list is the value later handed to stepRequirements.
    const QStringList arrows{u"左"_s, u"右"_s, u"下"_s, u"上"_s};
    for (int i = 0; i < arrows.size(); ++i) {
        QPushButton* arrow = Widgets::button(arrows[i], u"Command45_"_s + QString::number(i), m_requirementsPanel);
        // 255 / 15 = 17, plus 8, gives a 25 by 25 pixel button.
        arrow->setFixedSize(255 / Twips + 8, 255 / Twips + 8);
        connect(arrow, &QPushButton::clicked, this, [this, i] { stepRequirements(i); });
        m_requirementArrows << arrow;
    }
    // Only index 1, the 右 arrow, is filtered. A right press on it makes its own move in
    // eventFilter, while its left click steps like the others.
    m_requirementArrows[1]->installEventFilter(this);
    // The arrows stand in the order 上, 下, 左, 右, which differs from their indexes. Each keeps its
    // index and so its step.
    for (int i : {3, 2, 0, 1})
        side->addWidget(m_requirementArrows[i]);
    side->addStretch();
    m_requirementsList = new QListWidget(m_requirementsPanel);
    m_requirementsList->setObjectName(u"LstKK"_s);
    layout->addLayout(side);
    layout->addWidget(m_requirementsList, 1);
    // 440, 64, 353 by 529 pixels, each the twip figure divided by 15.
    m_requirementsPanel->setGeometry(6600 / Twips, 960 / Twips, 5295 / Twips, 7935 / Twips);
    m_requirementsPanel->hide();
    connect(close, &QPushButton::clicked, m_requirementsPanel, &QWidget::hide);
}

void DivisionEditorHintPanels::load()
{
    // A failed read leaves m_requirements empty instead of keeping the previous list. The window
    // calls load() again after a complete clear.
    const Result<QStringList> requirements = MovingHints::courseRequirements(m_ctx.db);
    m_requirements = requirements ? requirements.value() : QStringList();
    // Clearing first keeps a second load from doubling the entries.
    m_panelRequirements->clear();
    m_panelRequirements->addItems(m_requirements);
}

void DivisionEditorHintPanels::showSettings(const QRect& grid)
{
    // A failed query leaves the model with whatever it last showed.
    if (const Result<RowSet> plan = MovingHints::unitPlan(m_ctx.db))
        fillRowModel(m_plan, plan.value());
    if (const Result<RowSet> division = MovingHints::choiceDivision(m_ctx.db))
        fillRowModel(m_division, division.value());
    // Puts the panel's lower right corner on the grid's. For a 1200 by 700 grid at the origin and
    // a 1001 by 545 panel, right() is 1199, so x = 1200 - 1001 = 199 and y = 700 - 545 = 155.
    m_settingsPanel->move(grid.right() + 1 - m_settingsPanel->width(), grid.bottom() + 1 - m_settingsPanel->height());
    m_settingsPanel->show();
    m_settingsPanel->raise();
}

void DivisionEditorHintPanels::showRequirements()
{
    // No new query is made: the list shows what load() last read.
    m_requirementsPanel->show();
    m_requirementsPanel->raise();
    m_requirementsList->clear();
    m_requirementsList->addItems(m_requirements);
}

void DivisionEditorHintPanels::chooseTab(int index)
{
    // -1 comes from a click beside the tabs.
    if (index < 0)
        return;
    m_middle->setCurrentIndex(index);
    m_countPreferences->setVisible(index == 2);
    // The class list is rebuilt on every click of the third tab. The combo is editable, so any
    // typed class is passed on as well.
    if (index == 2) {
        m_preferenceClass->clear();
        m_preferenceClass->addItems(MovingHints::classChoices(m_ctx.state));
    }
}

void DivisionEditorHintPanels::countPreferences()
{
    const Result<QVector<MovingHints::SubjectPreferences>> lists =
        MovingHints::preferredTeachers(m_ctx.db, m_ctx.state, m_preferenceClass->currentText());
    // Result entry k feeds model k, and entries beyond either list's size are dropped. A failed
    // result skips the loop, and the models keep their old rows.
    for (int k = 0; lists && k < lists->size() && k < m_preferences.size(); ++k) {
        const MovingHints::SubjectPreferences& subject = lists->at(k);
        // The two header names come from the subject, and each preferred teacher adds one row of
        // teacher and coefficient.
        RowSet rows{{subject.subject.teacherField, subject.subject.coefficientField}, {}};
        for (const MovingHints::PreferredTeacher& t : subject.teachers)
            rows.rows.push_back({t.teacher, t.coefficient});
        fillRowModel(m_preferences[k], rows);
    }
    // 600 / 15 = 40 pixels for the first column of all ten views, even when the count failed.
    for (QTableView* view : std::as_const(m_preferenceGrids))
        view->setColumnWidth(0, 600 / Twips);
}

void DivisionEditorHintPanels::changePanelColumns(bool widen)
{
    for (QTableView* view : {m_planGrid, m_divisionGrid}) {
        QVector<int> widths;
        // Widths go to MovingHints in twips and come back through integer division. A returned 200
        // twips becomes 13 pixels, not 13.3.
        for (int c = 0; c < view->model()->columnCount(); ++c)
            widths << view->columnWidth(c) * Twips;
        widths = widen ? MovingHints::widenedColumns(widths) : MovingHints::narrowedColumns(widths);
        for (int c = 0; c < widths.size(); ++c)
            view->setColumnWidth(c, widths[c] / Twips);
    }
}

void DivisionEditorHintPanels::stepRequirements(int index)
{
    // The arrow's index is cast straight to MovingHints::Step, and the host size bounds the move
    // in twips.
    const QPoint corner = MovingHints::steppedPosition(inTwips(m_requirementsPanel->geometry()),
                                                       static_cast<MovingHints::Step>(index), m_host->size() * Twips);
    m_requirementsPanel->move(inPixels(corner));
}

bool DivisionEditorHintPanels::settingsEvent(QEvent* event)
{
    // A right press toggles the caption and is consumed, so the group box never sees it.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_settingsPanel->setTitle(MovingHints::toggledCaption(m_settingsPanel->title()));
        return true;
    }
    // The panel follows the pointer only while its caption says so. The pointer is in the panel's
    // own coordinates and is scaled to twips before the call.
    if (event->type() == QEvent::MouseMove && MovingHints::followsPointer(m_settingsPanel->title())) {
        const QPoint pointer = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_settingsPanel->move(inPixels(MovingHints::followedPosition(inTwips(m_settingsPanel->geometry()), pointer * Twips,
                                                            m_host->size() * Twips)));
        return true;
    }
    return false;
}

bool DivisionEditorHintPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hintLabel) {
        // The tool tip is recomputed from the current state on each hover, so it never shows stale
        // settings.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            m_hintLabel->setToolTip(MovingHints::hintToolTip(m_ctx.state));
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_hintMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // Consuming the press keeps the label from acting on it further.
            return true;
        }
    } else if (watched == m_settingsPanel && settingsEvent(event)) {
        return true;
    } else if (watched == m_requirementArrows.value(1) && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        m_requirementsPanel->move(inPixels(MovingHints::rightPressPosition(inTwips(m_requirementsPanel->geometry()), m_host->size() * Twips)));
        return true;
    }
    // Every event not handled above goes on unchanged.
    return QObject::eventFilter(watched, event);
}
