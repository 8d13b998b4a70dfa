/*
 * Builds the floating frame of exclusion conditions as a passive view. The grid shows a model
 * owned elsewhere, the label shows whatever count it is given, and showing the frame also emits
 * homeWanted so that its owner can move it into place. "关闭显示" only hides the frame, which starts
 * hidden at its designed size.
 */
#include "choosethree/ui/exclusionframe.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString ExclusionFrame::Caption = u"走班互斥条件"_s;
const QString ExclusionFrame::ToolTip =
    u"正确完成任课分工表的输入后才能在此生成正确的条件，生成正确的条件后才能开始排课操作！如果开设课程有新变动则须重新进行规划走班并生成条件！"_s;

namespace {

// The window's geometry is laid down in twips; a pixel is 15 of them on a 96-dot screen.
int pixels(int twips) { return twips / 15; }

// The designed size, 5295 x 4215 twips.
constexpr int DesignWidth = 5295;
constexpr int DesignHeight = 4215;

} // namespace

ExclusionFrame::ExclusionFrame(bool sevenSubjects, QAbstractItemModel* rows, QWidget* parent)
    : QGroupBox(Caption, parent)
{
    setObjectName(u"Frame4"_s);
    setToolTip(ToolTip);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    // The two forms start with different separators, but showCount always writes "条件数=", so the
    // difference lasts only until the first count.
    m_count = new QLabel(sevenSubjects ? u"条件数="_s : u"条件数："_s, this);
    m_count->setObjectName(u"Label16"_s);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"DGdTJ"_s);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // The four fields side by side within the designed width.
    m_grid->horizontalHeader()->setDefaultSectionSize(70);
    m_grid->setModel(rows);
    // The seven-subject form shows only the count and the two buttons.
    m_grid->setVisible(!sevenSubjects);
    layout->addWidget(m_grid, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_count, 1);
    m_generate = new QPushButton(u"生 成"_s, this);
    m_generate->setObjectName(u"Command18"_s);
    m_close = new QPushButton(u"关闭显示"_s, this);
    m_close->setObjectName(u"Command21"_s);
    row->addWidget(m_generate);
    row->addWidget(m_close);
    layout->addLayout(row);
    // With the grid hidden, the stretch keeps the label and buttons at the top instead of
    // spreading them over the frame.
    if (sevenSubjects)
        layout->addStretch();
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    // 5295 / 15 = 353 and 4215 / 15 = 281 pixels; this holds until the owner places the frame.
    resize(pixels(DesignWidth), pixels(DesignHeight));
    hide();
}

void ExclusionFrame::showAtHome(int rowCount)
{
    // bringToFront emits homeWanted before the count is set, so the owner places the frame first.
    bringToFront();
    showCount(rowCount);
}

void ExclusionFrame::setCountText(const QString& text)
{
    m_count->setText(text);
}

void ExclusionFrame::showCount(int rowCount)
{
    setCountText(u"条件数="_s + QString::number(rowCount));
}

void ExclusionFrame::selectRows(const QList<int>& rows)
{
    QItemSelectionModel* selection = m_grid->selectionModel();
    // selectionModel is null when the grid has no model, and then nothing happens.
    if (!selection)
        return;
    selection->clearSelection();
    const QAbstractItemModel* model = m_grid->model();
    // Rows out of range are skipped silently. The scroll happens only when the first row given is
    // itself valid, even if later ones are.
    for (const int r : rows)
        if (r >= 0 && r < model->rowCount())
            selection->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < model->rowCount())
        m_grid->scrollTo(model->index(rows.first(), 0));
}

void ExclusionFrame::bringToFront()
{
    show();
    raise();
    emit homeWanted();
}

void ExclusionFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click lifts the frame above its siblings without emitting homeWanted, so it stays
    // where it is.
    raise();
    QGroupBox::mouseDoubleClickEvent(event);
}
