/*
 * Builds the room-planner frame's content: a caption, two plan options, an eight-column table
 * holding plan 1 and plan 2 side by side, a red note, and the accept, close and four move buttons.
 * showListing copies a PlannerListing into the table and keeps it in m_listing; listing() rebuilds
 * it with the edited place and composition cells read back. Button presses only become signals; a
 * right click on a move button asks for the fast move.
 */
#include "unitplan/ui/roomplannerwidget.h"

#include "unitplan/ui/planwindowlayout.h"
#include "widgets/named.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The designed widths of 单元, 学生数, 上课地点 and 构成, in twips.
constexpr int kColumnTwips[]{855, 615, 735, 855};

// Plan p's column c sits at p * ColumnsPerPlan + c, so columns 0 to 3 are plan 1 and columns 4 to
// 7 are plan 2.
constexpr int ColumnsPerPlan = 4;
enum Column { Unit = 0, Count = 1, Place = 2, Composition = 3 };

// Draws the black line that parts the units, which accepting takes, from the classes under them.
class LineDelegate : public QStyledItemDelegate {
public:
    // The delegate holds a reference to the widget's m_lineAfter and reads it at every paint, so a
    // new listing moves the line without a new delegate.
    LineDelegate(const int& lineAfter, QObject* parent) : QStyledItemDelegate(parent), m_lineAfter(lineAfter) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Only row m_lineAfter gets the 2-pixel line along its bottom edge; -1 matches no row.
        if (index.row() != m_lineAfter)
            return;
        painter->save();
        painter->setPen(QPen(Qt::black, 2));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    const int& m_lineAfter;
};

using Widgets::button;

} // namespace

RoomPlannerWidget::RoomPlannerWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"roomPlannerContent"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(RoomPlanner::designCaption(), this);
    m_caption->setObjectName(u"FramZbCaption"_s);
    layout->addWidget(m_caption);

    auto* options = new QHBoxLayout;
    m_planOne = new QRadioButton(u"待定方案1"_s, this);
    m_planOne->setObjectName(u"Option1"_s);
    m_planTwo = new QRadioButton(u"待定方案2"_s, this);
    m_planTwo->setObjectName(u"Option2"_s);
    options->addWidget(m_planOne);
    options->addWidget(m_planTwo);
    layout->addLayout(options);

    m_rows = new QTableWidget(0, 2 * ColumnsPerPlan, this);
    m_rows->setObjectName(u"plannerRows"_s);
    const QStringList headers{u"单元"_s, u"学生数"_s, u"上课地点"_s, u"构成"_s};
    m_rows->setHorizontalHeaderLabels(headers + headers);
    // Column c takes the designed width of its kind, c % 4, so both plans start equally wide.
    for (int c = 0; c < 2 * ColumnsPerPlan; ++c)
        m_rows->setColumnWidth(c, PlanWindowLayout::pixels(kColumnTwips[c % ColumnsPerPlan]));
    // 270 twips give rows of (270 + 7) / 15 = 18 pixels.
    m_rows->verticalHeader()->setDefaultSectionSize(PlanWindowLayout::pixels(270));
    m_rows->setItemDelegate(new LineDelegate(m_lineAfter, m_rows));
    layout->addWidget(m_rows, 1);

    m_note = new QLabel(this);
    m_note->setObjectName(u"plannerNote"_s);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(u"color: red"_s);
    m_note->hide();
    layout->addWidget(m_note);

    // Two rows, so that the narrow frame of an academic listing still shows every button whole.
    auto* buttons = new QHBoxLayout;
    auto* moveButtons = new QHBoxLayout;
    m_accept = button(u"确    定"_s, u"CmdOK"_s, this);
    m_accept->setEnabled(false);
    auto* close = button(u"关  闭"_s, u"Command44"_s, this);
    for (QPushButton* b : {m_accept, close})
        b->setMaximumWidth(PlanWindowLayout::pixels(1100));
    buttons->addWidget(m_accept);
    buttons->addWidget(close);
    const std::pair<QString, RoomPlanner::FrameStep> moves[]{{u"左"_s, RoomPlanner::FrameStep::Left},
                                                              {u"右"_s, RoomPlanner::FrameStep::Right},
                                                              {u"下"_s, RoomPlanner::FrameStep::Down},
                                                              {u"上"_s, RoomPlanner::FrameStep::Up}};
    for (const auto& [caption, step] : moves) {
        // The object names run Command45_0 to Command45_3 in the order 左 右 下 上, because m_moves
        // grows by one with each button.
        QPushButton* b = button(caption, u"Command45_"_s + QString::number(m_moves.size()), this);
        b->setToolTip(u"右击会更快移动"_s);
        b->setMaximumWidth(PlanWindowLayout::pixels(450));
        // The step is stored on the button so that the event filter can tell which move a right
        // click asks for.
        b->setProperty("step", static_cast<int>(step));
        // The filter is needed because clicked() reports only a left click, and the right-button
        // release must ask for the fast move.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, step] { emit moveRequested(step, false); });
        moveButtons->addWidget(b);
        m_moves << b;
    }
    layout->addLayout(buttons);
    layout->addLayout(moveButtons);
    connect(m_accept, &QPushButton::clicked, this, &RoomPlannerWidget::acceptRequested);
    connect(close, &QPushButton::clicked, this, &RoomPlannerWidget::closeRequested);
}

void RoomPlannerWidget::showBothPlans(bool both)
{
    // Hiding columns 4 to 7 leaves plan 1 alone, and the option buttons hide with them; showing
    // both plans checks plan 1.
    for (int c = ColumnsPerPlan; c < 2 * ColumnsPerPlan; ++c)
        m_rows->setColumnHidden(c, !both);
    m_planOne->setVisible(both);
    m_planTwo->setVisible(both);
    if (both)
        m_planOne->setChecked(true);
}

void RoomPlannerWidget::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString RoomPlannerWidget::caption() const
{
    return m_caption->text();
}

void RoomPlannerWidget::showListing(const PlannerListing& listing)
{
    m_listing = listing;
    setCaption(listing.caption());
    m_rows->setRowCount(static_cast<int>(listing.rows.size()));
    for (int r = 0; r < listing.rows.size(); ++r)
        fillRow(r, listing.rows[r]);
    // The line goes under the last unit row only when there are classes below the units. With 3
    // unit rows out of 5, it goes under row 2; with 0 units, or 5 out of 5, the value is -1 and no
    // line is drawn.
    m_lineAfter = listing.unitRows > 0 && listing.unitRows < listing.rows.size() ? listing.unitRows - 1 : -1;
    m_note->setText(listing.note);
    m_note->setVisible(!listing.note.isEmpty());
    if (listing.mode == PlannerListing::Mode::Moving)
        m_planOne->setChecked(true);
    // hasListing asks the listing just stored, so the accept button follows whether that listing
    // can be accepted.
    m_accept->setEnabled(hasListing());
    // A column is at least as wide as designed, and as wide as what it lists ("构成" holds
    // several class names).
    for (int c = 0; c < m_rows->columnCount(); ++c)
        m_rows->setColumnWidth(c, std::max(PlanWindowLayout::pixels(kColumnTwips[c % ColumnsPerPlan]),
                                           static_cast<const QAbstractItemView*>(m_rows)->sizeHintForColumn(c)));
    m_rows->viewport()->update();
}

void RoomPlannerWidget::clearRows()
{
    // The emptied listing keeps the mode of the one it replaces.
    PlannerListing none;
    none.mode = m_listing.mode;
    m_listing = none;
    m_rows->setRowCount(0);
    m_lineAfter = -1;
    m_note->clear();
    m_note->hide();
    m_accept->setEnabled(false);
}

void RoomPlannerWidget::fillRow(int row, const PlannerRow& r)
{
    for (int plan = 0; plan < 2; ++plan) {
        const QString texts[]{r.unit, r.count, r.place[plan], r.composition[plan]};
        for (int c = 0; c < ColumnsPerPlan; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Unit and count cells are read-only; place and composition stay editable, and
            // listing() reads those back.
            if (c == Unit || c == Count)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_rows->setItem(row, plan * ColumnsPerPlan + c, item);
        }
    }
}

PlannerListing RoomPlannerWidget::listing() const
{
    PlannerListing out = m_listing;
    // Rows are bounded by both the stored listing and the table; stored rows beyond the table's
    // row count keep their stored texts.
    for (int r = 0; r < out.rows.size() && r < m_rows->rowCount(); ++r)
        for (int plan = 0; plan < 2; ++plan) {
            const QTableWidgetItem* place = m_rows->item(r, plan * ColumnsPerPlan + Place);
            const QTableWidgetItem* composition = m_rows->item(r, plan * ColumnsPerPlan + Composition);
            out.rows[r].place[plan] = place ? place->text() : QString();
            out.rows[r].composition[plan] = composition ? composition->text() : QString();
        }
    return out;
}

RoomAcceptance::Plan RoomPlannerWidget::chosenPlan() const
{
    if (m_planOne->isChecked())
        return RoomAcceptance::Plan::First;
    if (m_planTwo->isChecked())
        return RoomAcceptance::Plan::Second;
    // With neither option checked the result is None, which accepting a moving listing refuses.
    return RoomAcceptance::Plan::None;
}

bool RoomPlannerWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* move = qobject_cast<QPushButton*>(watched);
    // move is null for any object that is not a button, and m_moves holds no null, so this test
    // also screens out other objects.
    if (m_moves.contains(move) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        emit moveRequested(static_cast<RoomPlanner::FrameStep>(move->property("step").toInt()), true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
