#pragma once

#include <QList>
#include <QObject>

class Dialogs;
class ReplyTableModel;
class UnitPlanWindow;

// The tools under the plan window's choice table 选课回信: 选 行, 排 序, 赋列值, 复制姓名, 检查同名,
// 隐藏列 / 列全显, and the menu entries that add a row and delete the selected rows. Each asks
// its questions, lets ChoiceTableTools decide, and writes only through the grid's model.
class ChoiceTableActions : public QObject {
    Q_OBJECT
public:
    explicit ChoiceTableActions(UnitPlanWindow& window);

    void selectRows();
    void sortRows();
    void fillColumn();
    void copyNames();
    void checkSameNames();
    void toggleColumns();
    void addRow();
    void deleteRows();

private:
    bool selectByValue();
    bool selectByRange();
    void putOnClipboard(const QString& text);
    QList<int> selection() const;

    UnitPlanWindow& m_window;
    Dialogs& m_dialogs;
    ReplyTableModel& m_replies;
};
