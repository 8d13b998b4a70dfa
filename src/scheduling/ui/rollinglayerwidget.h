#pragma once

#include <QHash>
#include <QWidget>

class WeekGridWidget;

// The rolling second layer over the board's week grid: a small slanted caption at the right
// edge of every cell, showing another class's saved course there. Passes every click through.
class RollingLayerWidget : public QWidget {
    Q_OBJECT
public:
    explicit RollingLayerWidget(WeekGridWidget* grid);

    // Sets the captions of the given slots; other slots keep theirs.
    void setCaptions(const QHash<int, QString>& captions);
    QString caption(int slot) const { return m_captions.value(slot); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WeekGridWidget* m_grid;
    QHash<int, QString> m_captions;
};
