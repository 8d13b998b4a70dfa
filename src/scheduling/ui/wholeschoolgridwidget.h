#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStringList>
#include <QVector>

class WholeSchoolBoard;
struct SharedState;

// The whole-school grid drawn in one piece: the class names down the left and the slot headers
// along the top stay in place while the cells scroll under them, so 150 classes by 84 slots cost
// one paint, not thousands of widgets. It shows what WholeSchoolBoard holds and reports presses.
class WholeSchoolGridWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    WholeSchoolGridWidget(const WholeSchoolBoard& board, const SharedState& state, QWidget* parent = nullptr);

    // Sizes follow the board after a load; call update() for a repaint only.
    void relayout();
    // Draws at once the rows on screen whose cells or header differ from what was drawn last,
    // and nothing else: a batch run shows its progress without repainting the whole grid.
    void showChangedRows();
    void setFirstUnnumbered(bool on);
    bool firstUnnumbered() const { return m_firstUnnumbered; }
    // Scrolls by whole rows (positive: the grid moves up) or by columns of 2000 twips.
    void moveRows(int rows);
    void moveSideways(int steps);

    // Pixel centre of a cell, a row header and a slot header, for tests and the guide lines.
    QPoint cellCentre(int row, int column) const;
    QPoint rowHeaderCentre(int row) const;
    QPoint columnHeaderCentre(int column) const;

signals:
    void cellPressed(int row, int column, Qt::MouseButton button);
    // row -1: the corner header "班级名".
    void rowHeaderClicked(int row);
    void columnHeaderPressed(int column, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Area { None, Corner, RowHeader, ColumnHeader, Cell };
    struct Hit {
        Area area = Area::None;
        int row = -1;
        int column = -1;
    };
    Hit hitAt(const QPoint& pos) const;
    int columnLeft(int column) const;   // in content pixels, 0 at the first cell's left
    QColor toneColour(int row, int column) const;
    void updateScrollBars();

    // What a row shows: each cell's text and colour, and how its header is drawn.
    struct RowLook {
        QStringList texts;
        QVector<QRgb> colours;
        bool current = false;
        bool locked = false;
        bool operator==(const RowLook&) const = default;
    };
    RowLook lookOf(int row) const;
    QRect rowRect(int row) const;   // the row across the viewport, header included
    void visibleRows(int& first, int& last) const;
    // The grid's texts laid out once (a few course names, the class names and the slot
    // captions): shaping a text costs more than drawing it.
    const QStaticText& laidOut(const QString& text);
    void drawCentred(QPainter& painter, const QRect& box, const QString& text);

    const WholeSchoolBoard& m_board;
    const SharedState& m_state;
    QVector<int> m_left;   // content pixels
    bool m_firstUnnumbered = false;
    QFont m_textFont;
    QHash<QString, QStaticText> m_texts;   // laid out in m_textFont
    QVector<RowLook> m_drawn;              // by row: what was last drawn whole; empty when unknown
};
