#pragma once

#include "timetable/week.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What a week grid shows, apart from how it is drawn: the week's shape, an optional early-reading
// row above period 1, the header captions and, per cell, a caption, a background (0xBBGGRR, red
// in the low byte), its font marks, a tooltip and the condition markers. Cells of the week are
// numbered as `Week::index`; the early-reading cells follow them, one per day, and answer to the
// slot of period 0. Plain data, so a board, the query window or a print preview fills one the same way.
class WeekGridModel {
public:
    // The markers beside a cell: red at the left (with its tooltip), green at the right (with
    // its tooltip), the cyan hint below.
    struct Markers {
        bool blocked = false;
        QString blockedTip;
        bool sync = false;
        QString syncTip;
        bool hint = false;
    };
    struct Cell {
        QString text;
        quint32 colour = 0;
        bool bold = false;
        bool italic = false;
        QString tip;
        Markers markers;
    };

    // A fresh grid of `week`, every cell empty in `colour`.
    void setWeek(const Week& week, quint32 colour, bool earlyReading = false);
    const Week& week() const { return m_week; }
    bool hasEarlyReading() const { return m_earlyReading; }
    int cellCount() const { return static_cast<int>(m_cells.size()); }
    // -1 for a slot outside the grid.
    int indexOf(Slot slot) const;
    Slot slotOf(int index) const;
    // The row a cell is drawn in, from 0 at the top: the early-reading row comes first.
    int rowOf(int index) const;

    // "周  一" … and the period numbers unless set otherwise; "早读" for the early-reading row.
    QString dayCaption(int day) const;
    QString periodCaption(int period) const;
    void setDayCaptions(const QStringList& captions) { m_dayCaptions = captions; }

    const Cell& cell(int index) const;
    void setText(int index, const QString& text);
    void setColour(int index, quint32 colour);
    void setAllColours(quint32 colour);
    void clearTexts();
    void setBold(int index, bool bold);
    void setItalic(int index, bool italic);
    void setTip(int index, const QString& tip);
    void setMarkers(int index, const Markers& markers);
    QStringList texts() const;

private:
    bool contains(int index) const { return index >= 0 && index < m_cells.size(); }

    Week m_week;
    bool m_earlyReading = false;
    QStringList m_dayCaptions;
    QVector<Cell> m_cells;
};
