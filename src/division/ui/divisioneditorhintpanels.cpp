#include "division/ui/divisioneditorhintpanels.h"

#include "division/movinghints.h"
#include "division/ui/divisioneditorstatspanel.h"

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

QRect inTwips(const QRect& r)
{
    return {r.x() * Twips, r.y() * Twips, r.width() * Twips, r.height() * Twips};
}

QPoint inPixels(const QPoint& p)
{
    return p / Twips;
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

DivisionEditorHintPanels::DivisionEditorHintPanels(QWidget* host, AppContext ctx)
    : QObject(host)
    , m_host(host)
    , m_ctx(ctx)
{
    Label10 = new QLabel(u"走班相关提示"_s, host);
    Label10->setObjectName(u"Label10"_s);
    Label10->setMouseTracking(true);
    Label10->installEventFilter(this);
    ppmnu = new QMenu(u"   走班设置信息"_s, host);
    ppmnu->setObjectName(u"ppmnu"_s);
    QAction* show = ppmnu->addAction(u"显示"_s);
    show->setObjectName(u"mnuShow"_s);
    connect(show, &QAction::triggered, this, [this] { showSettings(m_grid); });
    buildSettings();
    buildRequirements();
}

void DivisionEditorHintPanels::buildSettings()
{
    Frame4 = new QGroupBox(MovingHints::panelCaption(), m_host);
    Frame4->setObjectName(u"Frame4"_s);
    Frame4->setAutoFillBackground(true);
    Frame4->setMouseTracking(true);
    Frame4->installEventFilter(this);
    auto* layout = new QVBoxLayout(Frame4);
    auto* top = new QHBoxLayout;
    TabStrip1 = new QTabBar(Frame4);
    TabStrip1->setObjectName(u"TabStrip1"_s);
    for (const QString& tab : {u"固二走一"_s, u"全面走班"_s, u"学生心仪教师及系数"_s})
        TabStrip1->addTab(tab);
    CmbBJ = new QComboBox(Frame4);
    CmbBJ->setObjectName(u"CmbBJ"_s);
    CmbBJ->setEditable(true);
    Command8 = button(Frame4, u"统计心仪教师"_s, u"Command8"_s);
    Command8->hide();
    QPushButton* close = button(Frame4, u"关 闭"_s, u"Command4"_s);
    QPushButton* widen = button(Frame4, u"扩展显示"_s, u"Command6"_s);
    QPushButton* narrow = button(Frame4, u"收缩显示"_s, u"Command7"_s);
    top->addWidget(TabStrip1);
    for (QWidget* w : std::initializer_list<QWidget*>{CmbBJ, Command8, close, widen, narrow})
        top->addWidget(w);
    layout->addLayout(top);

    m_middle = new QStackedWidget(Frame4);
    m_plan = new QStandardItemModel(this);
    m_division = new QStandardItemModel(this);
    DataGrid3 = new QTableView(m_middle);
    DataGrid3->setObjectName(u"DataGrid3"_s);
    DataGrid3->setModel(m_plan);
    DataGrid4 = new QTableView(m_middle);
    DataGrid4->setObjectName(u"DataGrid4"_s);
    DataGrid4->setModel(m_division);
    auto* results = new QWidget(m_middle);
    auto* grid = new QGridLayout(results);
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
        DataGrid5 << view;
        m_preferences << model;
    }
    m_middle->addWidget(DataGrid3);
    m_middle->addWidget(DataGrid4);
    m_middle->addWidget(results);
    layout->addWidget(m_middle, 1);

    auto* bottom = new QHBoxLayout;
    auto* label18 = new QLabel(u"走班设课要求："_s, Frame4);
    label18->setObjectName(u"Label18"_s);
    List2 = new QListWidget(Frame4);
    List2->setObjectName(u"List2"_s);
    List2->setFlow(QListView::TopToBottom);
    List2->setWrapping(true);
    bottom->addWidget(label18);
    bottom->addWidget(List2, 1);
    layout->addLayout(bottom);
    Frame4->resize(15015 / Twips, 8175 / Twips);
    Frame4->hide();

    connect(TabStrip1, &QTabBar::tabBarClicked, this, &DivisionEditorHintPanels::chooseTab);
    connect(Command8, &QPushButton::clicked, this, &DivisionEditorHintPanels::countPreferences);
    connect(close, &QPushButton::clicked, Frame4, &QWidget::hide);
    connect(widen, &QPushButton::clicked, this, [this] { changePanelColumns(true); });
    connect(narrow, &QPushButton::clicked, this, [this] { changePanelColumns(false); });
}

void DivisionEditorHintPanels::buildRequirements()
{
    FramZb = new QGroupBox(u"【走班规划】生成的开课条件"_s, m_host);
    FramZb->setObjectName(u"FramZb"_s);
    FramZb->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(FramZb);
    auto* side = new QVBoxLayout;
    QPushButton* close = button(FramZb, u"关  闭"_s, u"Command44"_s);
    side->addWidget(close);
    const QStringList arrows{u"左"_s, u"右"_s, u"下"_s, u"上"_s};
    for (int i = 0; i < arrows.size(); ++i) {
        QPushButton* arrow = button(FramZb, arrows[i], u"Command45_"_s + QString::number(i));
        arrow->setFixedSize(255 / Twips + 8, 255 / Twips + 8);
        connect(arrow, &QPushButton::clicked, this, [this, i] { stepRequirements(i); });
        Command45 << arrow;
    }
    Command45[1]->installEventFilter(this);
    for (int i : {3, 2, 0, 1})
        side->addWidget(Command45[i]);
    side->addStretch();
    LstKK = new QListWidget(FramZb);
    LstKK->setObjectName(u"LstKK"_s);
    layout->addLayout(side);
    layout->addWidget(LstKK, 1);
    FramZb->setGeometry(6600 / Twips, 960 / Twips, 5295 / Twips, 7935 / Twips);
    FramZb->hide();
    connect(close, &QPushButton::clicked, FramZb, &QWidget::hide);
}

void DivisionEditorHintPanels::load()
{
    const Result<QStringList> requirements = MovingHints::courseRequirements(m_ctx.db);
    m_requirements = requirements ? requirements.value() : QStringList();
    List2->clear();
    List2->addItems(m_requirements);
}

void DivisionEditorHintPanels::showSettings(const QRect& grid)
{
    if (const Result<RowSet> plan = MovingHints::unitPlan(m_ctx.db))
        fillRowModel(m_plan, plan.value());
    if (const Result<RowSet> division = MovingHints::choiceDivision(m_ctx.db))
        fillRowModel(m_division, division.value());
    Frame4->move(grid.right() + 1 - Frame4->width(), grid.bottom() + 1 - Frame4->height());
    Frame4->show();
    Frame4->raise();
}

void DivisionEditorHintPanels::showRequirements()
{
    FramZb->show();
    FramZb->raise();
    LstKK->clear();
    LstKK->addItems(m_requirements);
}

void DivisionEditorHintPanels::chooseTab(int index)
{
    if (index < 0)
        return;
    m_middle->setCurrentIndex(index);
    Command8->setVisible(index == 2);
    if (index == 2) {
        CmbBJ->clear();
        CmbBJ->addItems(MovingHints::classChoices(m_ctx.state));
    }
}

void DivisionEditorHintPanels::countPreferences()
{
    const Result<QVector<MovingHints::SubjectPreferences>> lists =
        MovingHints::preferredTeachers(m_ctx.db, m_ctx.state, CmbBJ->currentText());
    for (int k = 0; lists && k < lists->size() && k < m_preferences.size(); ++k) {
        const MovingHints::SubjectPreferences& subject = lists->at(k);
        RowSet rows{{subject.subject.teacherField, subject.subject.coefficientField}, {}};
        for (const MovingHints::PreferredTeacher& t : subject.teachers)
            rows.rows.push_back({t.teacher, t.coefficient});
        fillRowModel(m_preferences[k], rows);
    }
    for (QTableView* view : std::as_const(DataGrid5))
        view->setColumnWidth(0, 600 / Twips);
}

void DivisionEditorHintPanels::changePanelColumns(bool widen)
{
    for (QTableView* view : {DataGrid3, DataGrid4}) {
        QVector<int> widths;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            widths << view->columnWidth(c) * Twips;
        widths = widen ? MovingHints::widenedColumns(widths) : MovingHints::narrowedColumns(widths);
        for (int c = 0; c < widths.size(); ++c)
            view->setColumnWidth(c, widths[c] / Twips);
    }
}

void DivisionEditorHintPanels::stepRequirements(int index)
{
    const QPoint corner = MovingHints::steppedPosition(inTwips(FramZb->geometry()),
                                                       static_cast<MovingHints::Step>(index), m_host->size() * Twips);
    FramZb->move(inPixels(corner));
}

bool DivisionEditorHintPanels::settingsEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Frame4->setTitle(MovingHints::toggledCaption(Frame4->title()));
        return true;
    }
    if (event->type() == QEvent::MouseMove && MovingHints::followsPointer(Frame4->title())) {
        const QPoint pointer = static_cast<QMouseEvent*>(event)->position().toPoint();
        Frame4->move(inPixels(MovingHints::followedPosition(inTwips(Frame4->geometry()), pointer * Twips,
                                                            m_host->size() * Twips)));
        return true;
    }
    return false;
}

bool DivisionEditorHintPanels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label10) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            Label10->setToolTip(MovingHints::hintToolTip(m_ctx.state));
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            ppmnu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
    } else if (watched == Frame4 && settingsEvent(event)) {
        return true;
    } else if (watched == Command45.value(1) && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        FramZb->move(inPixels(MovingHints::rightPressPosition(inTwips(FramZb->geometry()), m_host->size() * Twips)));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
