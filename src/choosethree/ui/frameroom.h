#pragma once

#include <QRect>
#include <QWidget>

// The empty column beside the planning page's grid where the window's two floating frames stand
// when shown: "走班规划依据" in its upper part, "走班互斥条件" below it. Kept free by the page's
// layout, so a frame at home covers no grid or button; the room says when it moves or resizes.
class FrameRoom : public QWidget {
    Q_OBJECT
public:
    explicit FrameRoom(QWidget* parent = nullptr);

    // Where each frame stands, in the coordinates of `frameParent` (the window that holds the
    // frames). `exclusionHeight` is what the exclusion frame needs; the basis takes the rest.
    QRect basisPlace(const QWidget* frameParent, int exclusionHeight) const;
    QRect exclusionPlace(const QWidget* frameParent, int exclusionHeight) const;

    // Wide enough for the basis frame's three lists of "/物理/历史/政治/" and for the four
    // columns of the exclusion grid.
    static constexpr int Width = 440;

signals:
    void placesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect inside(const QWidget* frameParent) const;
};
