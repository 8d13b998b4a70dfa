#pragma once

#include "unitplan/planediting.h"

#include <QObject>

class UnitPlanWindow;

// The plan grid's own commands: moving, adding and deleting rows, emptying a column or the plan,
// the total, the sorts, the highlights, the column widths, the name lists and the export of the
// requirement lines. Each handler asks what PlanEditing says to ask and shows what it answers.
class PlanGridActions : public QObject {
    Q_OBJECT
public:
    explicit PlanGridActions(UnitPlanWindow& window);

private:
    void connectAll();
    void move(PlanEditing::Direction direction);
    void addRow();
    void deleteRows();
    void clearColumn();
    void clearPlan();
    void showTotal();
    void sortTyped();
    void highlight(int subject);
    void hideColumn();
    void showAllColumns();
    void showNames();
    void findStudent();
    void closeNames();
    void exportRequirements();

    UnitPlanWindow& m_window;
};
