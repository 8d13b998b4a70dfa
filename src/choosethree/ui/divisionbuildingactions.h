#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "platform/result.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <optional>

class ChooseThreeWindow;

// The division page's building buttons of the choose-three window: "1.初始化", "2.取整班",
// "指定行配班", "撤消配班" and the hidden automatic merges. Each reads the table as stored, asks
// DivisionBuilding for the new rows, writes them in one transaction and shows what comes back;
// the grid follows the storage's notice. Lives as long as the window, as its child.
class DivisionBuildingActions : public QObject {
public:
    explicit DivisionBuildingActions(ChooseThreeWindow& window);

    void initialise();
    void cutWholeClasses();
    void mergeSelected();
    void undoSelected();
    void mergePairs();
    void mergeTriples();
    void oneKeyMerge();

private:
    std::optional<QVector<ChoiceDivisionRow>> readRows();
    // The highlighted rows, in the order highlighted, as indices into `rows`.
    QList<int> selected(const QVector<ChoiceDivisionRow>& rows) const;
    bool write(const Result<ChoiceDivisionEdit>& edit);
    void showCounts(const QVector<int>& subjectCounts, int tableTotal, int choiceTotal);

    ChooseThreeWindow& m_window;
};
