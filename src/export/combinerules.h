#pragma once

#include "timetable/week.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// Which kind of combined timetable the combined-timetable window composes: a teaching unit's
// (单元课表) or a custom one (自定课表).
enum class CombinedKind { Unit, Custom };

// The green marks of one source grid, by cell of the week. A header press sets its whole row
// or column from the state of its first cell, so a half-marked row becomes all or nothing.
class SourceMarks {
public:
    explicit SourceMarks(const Week& week = {}) : m_week(week), m_marked(week.slotCount(), false) {}

    const Week& week() const { return m_week; }
    bool marked(int index) const { return m_marked.value(index); }
    const QVector<bool>& all() const { return m_marked; }

    void toggle(int index);
    void pressPeriod(int period);   // decided by the Monday cell
    void pressDay(int day);         // decided by the period-1 cell

private:
    Week m_week;
    QVector<bool> m_marked;
};

// One source as the combine reads it: its texts and its marks, by cell.
struct MarkedSource {
    QStringList texts;
    QVector<bool> marks;
};

// The pure rules of composing a result grid from two marked sources.
namespace CombineRules {

// A cell green on both sides, joined: the non-empty texts, left first, each kept whole.
QString join(const QString& left, const QString& right);

// The cells green on both sides, in the order the question walks them (period by period,
// day by day inside).
QVector<int> bothMarked(const MarkedSource& left, const MarkedSource& right);

// The question asked for one such cell: "3行2列…" for period 3, day 2.
QString samePositionQuestion(Slot slot, CombinedKind kind);

// The result after combining: a cell green on the left takes its text, then one green on the
// right takes the right's; a cell in `joined` (answered Yes) takes both, joined. Cells green on
// neither side keep their text.
QStringList combine(QStringList result, const MarkedSource& left, const MarkedSource& right,
                    const QSet<int>& joined);

// Why combining cannot start: an empty unit list, no unit selected, no custom name selected;
// empty when it can. `selected` is the list position, -1 for none.
QString combineRefusal(CombinedKind kind, int listCount, int selected);

// Why replacing cannot start (no new name, no name to replace); empty when it can.
QString replaceRefusal(const QString& replacement, const QString& replaced);
// Every cell whose whole text equals `replaced` (exactly) takes `replacement`.
QStringList replace(QStringList result, const QString& replaced, const QString& replacement);

} // namespace CombineRules
