/*
 * Builds the contents of the floating planning-basis frame: three captioned lists, a text box and
 * a row of buttons. It also makes the frame movable. The constructor puts the panel into the
 * frame's box layout and installs itself as the frame's event filter. In the six-subject form, a
 * right click toggles the caption and mouse moves drag the frame while the moving caption shows.
 * The seven-subject form shifts the frame in fixed steps with its arrow buttons. Putting the frame
 * at its home is left to whoever handles homeWanted.
 */
#include "choosethree/ui/planningbasispanel.h"

#include "choosethree/moveplanning.h"
#include "widgets/named.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

const QString PlanningBasisPanel::Caption = u"走班规划依据"_s;
// eventFilter compares the frame's title with these texts exactly, so a right click only starts or
// stops moving when the title is one of them.
const QString PlanningBasisPanel::CanMoveCaption = u"走班规划依据（右击后可移动）"_s;
const QString PlanningBasisPanel::MovingCaption = u"走班规划依据（右击后可停止移动"_s;

namespace {

// The window's geometry is laid down in twips; a pixel is 15 of them on a 96-dot screen.
int pixels(int twips) { return twips / 15; }

using Widgets::named;

// Copies the item texts in row order; an empty list gives an empty result.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

PlanningBasisPanel::PlanningBasisPanel(QGroupBox* frame, bool sevenSubjects)
    : QWidget(frame), m_frame(frame), m_sevenSubjects(sevenSubjects)
{
    setObjectName(u"planningBasisContents"_s);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    // The three labels head columns 0 to 2 of the grid, over the three lists added below them.
    for (const auto& [caption, name] : {std::pair{u"学位缺少项目的列表："_s, u"Label12"_s},
                                        std::pair{u"配置对应的学位多出项："_s, u"Label13"_s},
                                        std::pair{u"规划后所剩学位多出项："_s, u"Label14"_s}}) {
        auto* label = named(new QLabel(caption), name);
        label->setWordWrap(true);
        grid->addWidget(label, 0, column++);
    }
    m_shortages = named(new QListWidget, u"List3"_s);
    m_surplus = named(new QListWidget, u"List4"_s);
    m_surplus->setToolTip(u"（格式：某班某课某数+某班某数 例 1班12+4班6）"_s);
    m_surplusLeft = named(new QListWidget, u"List5"_s);
    grid->addWidget(m_shortages, 1, 0);
    grid->addWidget(m_surplus, 1, 1);
    grid->addWidget(m_surplusLeft, 1, 2);

    auto* bottom = new QHBoxLayout;
    m_text = named(new QLineEdit, u"Text1"_s);
    bottom->addWidget(m_text, 1);
    auto* confirm = named(new QPushButton(u"确 定"_s), u"Command19"_s);
    // Hidden here; the same sort is reached from the planning tab's menu entry "确 定", which
    // carries the same object name.
    confirm->hide();
    connect(confirm, &QPushButton::clicked, this, &PlanningBasisPanel::sortSurplus);
    bottom->addWidget(confirm);
    if (m_sevenSubjects) {
        auto* left = named(new QPushButton(u"<"_s), u"Command9"_s);
        auto* right = named(new QPushButton(u">"_s), u"Command22"_s);
        // Each press shifts the frame by pixels(500), that is 33 pixels after the integer
        // division.
        connect(left, &QPushButton::clicked, this, [this] { m_frame->move(m_frame->pos() - QPoint(pixels(500), 0)); });
        connect(right, &QPushButton::clicked, this, [this] { m_frame->move(m_frame->pos() + QPoint(pixels(500), 0)); });
        bottom->addWidget(left);
        bottom->addWidget(right);
    }
    auto* close = named(new QPushButton(u"关闭显示"_s), u"Command20"_s);
    // Closing only hides the frame; the panel and its lists stay as they are for the next show.
    connect(close, &QPushButton::clicked, m_frame, &QWidget::hide);
    bottom->addWidget(close);
    grid->addLayout(bottom, 2, 0, 1, 3);

    // An existing box layout on the frame is reused; a vertical one is created only when the frame
    // has none.
    auto* holder = qobject_cast<QBoxLayout*>(m_frame->layout());
    if (!holder)
        holder = new QVBoxLayout(m_frame);
    holder->addWidget(this);
    m_frame->setTitle(Caption);
    // Mouse tracking makes the frame receive move events with no button held, which the
    // six-subject drag needs; the seven-subject form never drags.
    m_frame->setMouseTracking(!m_sevenSubjects);
    m_frame->installEventFilter(this);
}

// Only the shortages and surplus lists are cleared; List5 keeps its items.
void PlanningBasisPanel::clearPlanningLists()
{
    m_shortages->clear();
    m_surplus->clear();
}

void PlanningBasisPanel::showPlanningLists(const QStringList& shortages, const QStringList& surplus)
{
    clearPlanningLists();
    m_shortages->addItems(shortages);
    m_surplus->addItems(surplus);
}

// Sorts the texts as they are shown now, including any the clerk left there, and writes them back
// in the order MovePlanning::sortSurplusList gives.
void PlanningBasisPanel::sortSurplus()
{
    QStringList list = items(m_surplus);
    MovePlanning::sortSurplusList(list);
    m_surplus->clear();
    m_surplus->addItems(list);
}

void PlanningBasisPanel::showAtHome()
{
    m_frame->show();
    emit homeWanted();
}

// Unlike showAtHome, it does not show the frame, so a hidden frame stays hidden.
void PlanningBasisPanel::placeForRun()
{
    emit homeWanted();
}

void PlanningBasisPanel::bringToFront()
{
    m_frame->show();
    m_frame->raise();
    emit homeWanted();
}

// A left press raises the frame in both forms. A right press cycles the caption: from Caption, or
// any other title, the first right click gives CanMoveCaption, the next MovingCaption, and then
// CanMoveCaption again.
bool PlanningBasisPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_frame)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_frame->raise();
        else if (mouse->button() == Qt::RightButton && !m_sevenSubjects)
            m_frame->setTitle(m_frame->title() == CanMoveCaption ? MovingCaption : CanMoveCaption);
    } else if (event->type() == QEvent::MouseMove && !m_sevenSubjects && m_frame->title() == MovingCaption) {
        // The frame's corner jumps to where the pointer is, so it follows the pointer.
        m_frame->move(m_frame->pos() + static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    // Every event is passed on to the base filter, so the frame still handles its own clicks and
    // moves.
    return QWidget::eventFilter(watched, event);
}
