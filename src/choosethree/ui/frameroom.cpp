/*
 * Reports the two frame places as rectangles in the frame parent's coordinates. It signals on
 * every move, resize and show so that the owner can place the frames again.
 */
#include "choosethree/ui/frameroom.h"

#include <algorithm>

namespace {

constexpr int kGap = 4;

} // namespace

FrameRoom::FrameRoom(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameRoom"));
    setFixedWidth(Width);
}

QRect FrameRoom::inside(const QWidget* frameParent) const
{
    return QRect(mapTo(frameParent, QPoint(0, 0)), size());
}

QRect FrameRoom::basisPlace(const QWidget* frameParent, int exclusionHeight) const
{
    const QRect room = inside(frameParent);
    // For a room of height 500 and an exclusion height of 281, the basis gets 500 - 281 - 4 = 215
    // pixels, leaving a 4-pixel gap. The max stops a negative height.
    return QRect(room.topLeft(), QSize(room.width(), std::max(0, room.height() - exclusionHeight - kGap)));
}

QRect FrameRoom::exclusionPlace(const QWidget* frameParent, int exclusionHeight) const
{
    const QRect room = inside(frameParent);
    const int height = std::min(exclusionHeight, room.height());
    // QRect's bottom is top + height - 1, hence the +1. For a room at top 100 with height 500 and
    // a frame of height 281, the frame spans 319 to 599, flush with the room's bottom.
    return QRect(QPoint(room.left(), room.bottom() + 1 - height), QSize(room.width(), height));
}

void FrameRoom::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit placesChanged();
}

void FrameRoom::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit placesChanged();
}

void FrameRoom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit placesChanged();
}
