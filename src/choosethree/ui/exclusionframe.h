#pragma once

#include <QGroupBox>
#include <QList>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTableView;

// The floating frame "走班互斥条件" (Frame4) of the choose-three window: the rows of 走班互斥 in
// its grid (DGdTJ, hidden in the seven-subject form), the count label (Label16), "生 成"
// (Command18) and "关闭显示" (Command21). It shows what its owners give it and computes nothing;
// what "生 成" does is connected by whoever runs a generator.
class ExclusionFrame : public QGroupBox {
    Q_OBJECT
public:
    static const QString Caption;   // "走班互斥条件"
    static const QString ToolTip;   // the frame's tooltip, word for word

    // `rows`: the model of 走班互斥 the grid shows (not owned).
    ExclusionFrame(bool sevenSubjects, QAbstractItemModel* rows, QWidget* parent);

    QTableView* grid() const { return m_grid; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* closeButton() const { return m_close; }

    // "生成走班互斥条件": shown and in front at its home (the window places it, on homeWanted),
    // the count as "条件数=" + n.
    void showAtHome(int rowCount);
    // The count label's text as given, or "条件数=" followed by the number.
    void setCountText(const QString& text);
    void showCount(int rowCount);
    // Highlights these grid rows (replacing any highlight), the first of them scrolled into view.
    void selectRows(const QList<int>& rows);
    // Shown and in front of the window's other controls.
    void bringToFront();

signals:
    void homeWanted();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTableView* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_close = nullptr;
};
