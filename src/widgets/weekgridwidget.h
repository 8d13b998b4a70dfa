#pragma once

#include "widgets/weekgridmodel.h"

#include <QWidget>

// A week painted as days by periods: a header row of days, a column of period numbers (and the
// early-reading row when the model has one) and one cell per slot, the afternoon rows set a
// little lower than the morning ones. Cells carry what the WeekGridModel holds. The rows shrink
// down to a set fraction of their drawn height when the window has less room; captions are
// always drawn in the normal text colour and shrink or elide to stay inside their cell.
// Presses on a cell or a header are reported with their slot; the grid itself edits nothing.
class WeekGridWidget : public QWidget {
    Q_OBJECT
public:
    using Markers = WeekGridModel::Markers;

    // How the grid is drawn at full size.
    struct Look {
        QSize cell;              // one cell
        int columnPitch = 0;     // from one day's left edge to the next
        int numberWidth = 28;    // the column of period numbers
        int afternoonGap = 0;    // extra room above the first afternoon period
        double fontPoints = 9;   // the captions
        double smallestRows = 1; // the rows may shrink to this fraction of their height
        int headerHeight = 20;   // the row of day names
    };
    explicit WeekGridWidget(const Look& look, QWidget* parent = nullptr);

    // Another look for the grid; the next setWeek lays the cells out by it.
    void setLook(const Look& look) { m_look = look; }
    // A fresh grid of `week`, every cell empty in `colour`.
    void setWeek(const Week& week, quint32 colour, bool earlyReading = false);
    const Week& week() const { return m_model.week(); }
    const WeekGridModel& model() const { return m_model; }
    void setModel(const WeekGridModel& model);

    void setCellText(int index, const QString& text);
    QString cellText(int index) const { return m_model.cell(index).text; }
    void setCellColour(int index, quint32 colour);
    quint32 cellColour(int index) const { return m_model.cell(index).colour; }
    void setAllColours(quint32 colour);
    void clearTexts();
    void setMarkers(int index, const Markers& markers);
    bool isBlocked(int index) const { return m_model.cell(index).markers.blocked; }
    void setBold(int index, bool bold);
    void setItalic(int index, bool italic);
    bool isItalic(int index) const { return m_model.cell(index).italic; }
    void setCellTip(int index, const QString& tip);
    QString cellTip(int index) const { return m_model.cell(index).tip; }
    // The tooltip shown at a point: a marker's, else the cell's.
    QString tipAt(const QPoint& point) const;

    // The cell drawn with a frame as the current one; -1 for none.
    void setCurrentCell(int index);
    int currentCell() const { return m_current; }

    QRect cellRect(int index) const;
    int cellAt(const QPoint& point) const;
    QRect dayHeaderRect(int day) const;
    // Period 0 is the early-reading row.
    QRect periodHeaderRect(int period) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QColor colourOf(quint32 bgr);
    // The caption as drawn into a cell of `room`: the font shrinks down to `smallestPoints`, then
    // the text is elided; the returned font is the one to draw with.
    static std::pair<QString, QFont> fitted(const QString& text, QFont font, const QSize& room,
                                            double smallestPoints);

signals:
    void cellPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void slotPressed(Slot slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void slotDoubleClicked(Slot slot);
    void dayHeaderPressed(int day, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void periodHeaderPressed(int period, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int rowCount() const;
    QRect rowRect(int row, int left, int width) const;
    QRect blockedRect(int index) const;
    QRect syncRect(int index) const;
    QRect hintRect(int index) const;
    void paintHeaders(QPainter& p);
    // The height the grid takes with its rows at `scale` of their drawn height.
    int heightAt(double scale) const;
    Look m_look;
    double m_scale = 1;
    WeekGridModel m_model;
    int m_current = -1;
};
