#pragma once

#include <QList>
#include <QObject>

class Dialogs;
class QAction;
class QFrame;
class QMenu;
class QTableView;
class QWidget;

// The red separator lines the clerk lays across the division grid ("增加分隔线"), their
// right-button menu "line" and the "年级分隔线" switch. Lines are display only: they last until
// the window closes, "消除" merely hides one, and nothing is stored.
class DivisionEditorLines : public QObject {
    Q_OBJECT
public:
    DivisionEditorLines(QWidget* host, QTableView* grid, Dialogs& dialogs, QAction* gradeSwitch);

    void addLine();                   // 增加分隔线
    void toggleGradeLines();          // 年级分隔线
    void shiftAll(int rows);          // 上移显示 (-1) / 下移显示 (+1): one row height per row
    void gridResized();               // width of the grid, shown while the switch is ticked
    const QList<QFrame*>& lines() const { return m_lines; }
    QMenu* menu() const { return m_lineMenu; }
    int selectedLine() const { return m_selectedLine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* current() const;
    void moveCurrent(int dy);
    void moveByRows(const QString& prompt, int sign);
    int rowHeight() const;

    QWidget* m_host;
    QTableView* m_grid;
    Dialogs& m_dialogs;
    QAction* m_gradeSwitch;
    QMenu* m_lineMenu = nullptr;
    QList<QFrame*> m_lines; // Frame3(1), Frame3(2), ... at index 0, 1, ...
    int m_selectedLine = 0;
};
