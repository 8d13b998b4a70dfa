#pragma once

#include "conditions/conditioncheck.h"
#include "conditions/condition.h"

#include <QLabel>
#include <QVector>
#include <QWidget>

// A label that reports its mouse presses; the week cells and both header rows are made of it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The slot editor: one cell `PK<n>` per week slot, day headers `LbxQ<d>` and period headers
// `LbjXU<p>`, laid out on the parent frame where the old form placed them.
class SlotGridWidget : public QObject {
    Q_OBJECT
public:
    SlotGridWidget(QWidget* frame, const ConditionWeek& week, int morningPeriods, quint32 freeColor, quint32 blockedColor);

    QStringList captions() const;
    void setCaptions(const QStringList& captions);
    void resetColours();
    // 清空条件值设置区: empty captions and normal colours; tags stay.
    void clearCaptions();
    // Paints a test: red where exceeded, and the tags of the tested cells as tooltips.
    void applyMarks(const ConditionCheck::Outcome& marks);
    ClickLabel* cell(int n) const { return m_cells.value(n - 1); }

private:
    void click(const QVector<int>& cells, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void paint(ClickLabel* cell, bool blocked);

    ConditionWeek m_week;
    QVector<ClickLabel*> m_cells;
    quint32 m_free;
    quint32 m_blocked;
};
