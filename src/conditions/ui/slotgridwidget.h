#pragma once

#include "conditions/conditioncheck.h"
#include "conditions/condition.h"

#include "widgets/weekgridwidget.h"

// The week of limits of the conditions editor ("PK"): a click sets a cell's limit, a click on a
// day header "LbxQ<d>" or a period number "LbjXU<p>" sets the whole column or row. Cells are
// numbered from 0 here: the stored conditions' cell n (counted from 1) is cell n - 1.
class SlotGridWidget : public WeekGridWidget {
    Q_OBJECT
public:
    SlotGridWidget(const ConditionWeek& week, int morningPeriods, quint32 freeColor, quint32 blockedColor,
                   QWidget* parent);

    // The week took another shape while the editor was open: each limit stays on its day and
    // period where the new week still has them; new cells start closed ("0").
    void reshape(const ConditionWeek& week, int morningPeriods);

    QStringList captions() const;
    // Each cell shows the limit a save stores for its caption, "0" for an empty one.
    void setCaptions(const QStringList& captions);
    void resetColours();
    // 清空条件值设置区: every cell back to 0 (closed, as a new condition starts) and normal
    // colours; tags stay.
    void clearCaptions();
    // Paints a test: red where exceeded, and the tags of the tested cells as tooltips.
    void applyMarks(const ConditionCheck::Outcome& marks);

private:
    void shapeWeek(int morningPeriods);
    void click(const QVector<int>& cells, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    ConditionWeek m_conditionWeek;
    quint32 m_free;
    quint32 m_blocked;
};
