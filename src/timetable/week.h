#pragma once

#include <QVector>

// A week slot: the day and the period, both counted from 1 as the clerk counts them.
struct Slot {
    int day = 0;
    int period = 0;
    bool operator==(const Slot&) const = default;
};

// The shape of the school week. Cells are numbered from 0 in one order everywhere: day d and
// period p sit at (d - 1) + days * (p - 1), the order the class and teacher boards lay out.
struct Week {
    int days = 0;
    int periods = 0;
    int morning = 0;

    int slotCount() const { return days > 0 && periods > 0 ? days * periods : 0; }
    int index(int day, int period) const { return (day - 1) + days * (period - 1); }
    int index(Slot s) const { return index(s.day, s.period); }
    Slot slotAt(int index) const { return {dayOf(index), periodOf(index)}; }
    int dayOf(int index) const { return index % days + 1; }
    int periodOf(int index) const { return index / days + 1; }
    bool contains(Slot s) const { return s.day >= 1 && s.day <= days && s.period >= 1 && s.period <= periods; }
    bool isAfternoon(int period) const { return period > morning; }
    // The cells day by day, period by period, as the clerk reads a week: what a message lists
    // slot by slot comes in this order.
    QVector<int> readingOrder() const
    {
        QVector<int> out;
        for (int d = 1; d <= days; ++d)
            for (int p = 1; p <= periods; ++p)
                out << index(d, p);
        return out;
    }
    bool operator==(const Week&) const = default;
};
