#pragma once

#include "scheduling/snapshots.h"

#include <QWidget>

// One floating snapshot box over the board: the still picture of a class's or a teacher's
// saved week. A press in its top right corner closes it; the right button drags it.
class SnapshotWidget : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Class, Teacher };
    SnapshotWidget(Kind kind, const Week& week, QWidget* parent);

    void setWeek(const Week& week) { m_week = week; }
    void showSnapshot(const Snapshot& snapshot);
    const Snapshot& snapshot() const { return m_snapshot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Kind m_kind;
    Week m_week;
    Snapshot m_snapshot;
};
