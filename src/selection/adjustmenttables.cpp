/*
 * Builds the two tables of the adjustment from table one. swapTable lists the rows that share a
 * swap-pair number with exactly one other row. fillInTable groups the unpaired rows by new choice,
 * with the plan units that could take them. Both read rows in rowid order and take a student's
 * present unit from AdjustmentStudents, which gives none when he cannot be adjusted.
 */
#include "selection/adjustmenttables.h"

#include <QMap>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const PlanUnit* unitOf(const QVector<PlanUnit>& plan, const AdjustmentStudents& students, const AdjustmentRow& row)
{
    // plan must be the one AdjustmentStudents was built from, because the index it returns is a
    // place in that plan.
    const int unit = students.unitShownFor(row.value(AdjustmentRow::Number), row.name());
    return unit == UnitMembership::None ? nullptr : &plan[unit];
}

QVector<AdjustmentRow> inStoredOrder(QVector<AdjustmentRow> rows)
{
    // Sorts by rowid; the sort is stable, so rows not yet stored (id 0) come first in their given
    // order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AdjustmentRow& a, const AdjustmentRow& b) { return a.id < b.id; });
    return rows;
}

// "/" and the first character of each chosen subject: a unit offers the choice when its
// description holds all three, whether the subject moves ("/物走") or not.
QStringList choicePieces(const QString& choice)
{
    // Each piece is two characters at offsets 0, 3 and 6; a choice shorter than eight characters
    // gives a short piece, and offers then refuses every unit.
    return {choice.mid(0, 2), choice.mid(3, 2), choice.mid(6, 2)};
}

bool offers(const PlanUnit& unit, const QStringList& pieces)
{
    return std::all_of(pieces.begin(), pieces.end(),
                       [&](const QString& p) { return p.size() == 2 && unit.description.contains(p); });
}

} // namespace

namespace AdjustmentTables {

QString signed_(int n)
{
    // Non-negative numbers get a leading blank where a minus would stand: 5 gives " 5", -3 gives
    // "-3".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

SwapTable swapTable(const QVector<AdjustmentRow>& rows, const QVector<PlanUnit>& plan,
                    const AdjustmentStudents& students)
{
    // QMap orders the pairs by their text, so "10" comes before "2"; within a pair, rows stay in
    // rowid order.
    QMap<QString, QVector<AdjustmentRow>> byPair;
    for (const AdjustmentRow& r : inStoredOrder(rows))
        if (!r.pair().isEmpty() && r.pair() != u"0"_s)
            byPair[r.pair()] << r;
    SwapTable table;
    table.built = true;
    for (auto it = byPair.cbegin(); it != byPair.cend(); ++it) {
        if (it->size() != 2)
            continue;   // a number on one row or on three is no pair to exchange
        for (const AdjustmentRow& r : *it) {
            const PlanUnit* unit = unitOf(plan, students, r);
            table.rows << SwapTable::Row{r.pair(), r.name(), r.value(AdjustmentRow::Number), r.choice(), r.former(),
                                         unit ? unit->description : QString()};
        }
    }
    return table;
}

FillInTable fillInTable(const QVector<AdjustmentRow>& rows, const QVector<PlanUnit>& plan,
                        const AdjustmentStudents& students)
{
    // Only rows whose 互换 is exactly "0" are taken, so a row with a blank 互换 is in neither table.
    QMap<QString, QVector<AdjustmentRow>> byChoice;
    for (const AdjustmentRow& r : inStoredOrder(rows))
        if (r.pair() == u"0"_s)
            byChoice[r.choice()] << r;
    FillInTable table;
    table.built = true;
    for (auto it = byChoice.cbegin(); it != byChoice.cend(); ++it) {
        const QStringList pieces = choicePieces(it.key());
        FillInTable::Target moving, staying;
        const PlanUnit* movingUnit = nullptr;
        // The last offering unit of each kind in plan order stands, as the clerk has always seen it.
        for (const PlanUnit& u : plan) {
            if (!offers(u, pieces))
                continue;
            if (u.moving())
                movingUnit = &u;
            (u.moving() ? moving : staying) = {u.id, u.description, u.className(), u.count, 0};
        }
        // classTotal adds the counts of every plan unit in the moving unit's class, the moving
        // unit included: units of 30, 25 and 28 give 83.
        if (movingUnit)
            for (const PlanUnit& u : plan)
                if (u.className() == movingUnit->className())
                    moving.classTotal += u.count;
        for (const AdjustmentRow& r : *it) {
            // All rows of one choice share the same targets; cells and the fill methods treat a
            // target whose unit is 0 as absent.
            FillInTable::Row row{it.key(), r.name(), r.value(AdjustmentRow::Number), moving, staying,
                                 FillInTable::FillIn::None, {}, {}};
            if (const PlanUnit* now = unitOf(plan, students, r)) {
                row.formerUnit = now->description;
                row.formerClass = now->className();
            }
            table.rows << row;
        }
    }
    // Blank rows pad the table to one less than the rows of table one, never below zero: 10 rows
    // with 4 listed give 5 blank rows.
    table.padding = std::max(0, static_cast<int>(rows.size()) - 1 - static_cast<int>(table.rows.size()));
    return table;
}

} // namespace AdjustmentTables

QStringList SwapTable::headers()
{
    return {QString(), u"互换标记"_s, u"姓名"_s, u"学号"_s, u"新选课"_s, u"原选课"_s, u"原单元"_s, QString()};
}

QVector<QStringList> SwapTable::cells() const
{
    QVector<QStringList> out;
    for (const Row& r : rows)
        out << QStringList{QString(), r.pair, r.name, r.number, r.choice, r.former, r.formerUnit, QString()};
    return out;
}

QStringList FillInTable::headers()
{
    return {QString(),         u"新选课志愿"_s,   u"姓名"_s,       u"学号"_s,         u"目标走班单元"_s,
            u"目标走班班级"_s, u"单元人数/班级人数"_s, u"补进走班"_s, u"无走班级"_s,   u"无走班级人数"_s,
            u"补进无走班级"_s, u"原单元描述"_s,   u"原单元班级"_s, u"原人数释放"_s};
}

QVector<QStringList> FillInTable::cells() const
{
    using AdjustmentTables::signed_;
    QVector<QStringList> out;
    for (const Row& r : rows) {
        const bool moving = r.moving.unit != 0;
        const bool staying = r.staying.unit != 0;
        out << QStringList{QString(),
                           r.choice,
                           r.name,
                           r.number,
                           r.moving.description,
                           r.moving.className,
                           moving ? signed_(r.moving.count) + u'/' + signed_(r.moving.classTotal) : QString(),
                           r.fillIn == FillIn::Moving ? u"1"_s : QString(),
                           r.staying.className,
                           staying ? QString::number(r.staying.count) : QString(),
                           r.fillIn == FillIn::Staying ? u"1"_s : QString(),
                           r.formerUnit,
                           r.formerClass,
                           r.fillIn != FillIn::None ? u"-1"_s : QString()};
    }
    for (int i = 0; i < padding; ++i)
        out << QStringList(headers().size());
    return out;
}

bool FillInTable::fillMoving(int row)
{
    // Refused for a row out of range, a row with no moving target, or a row already filled into
    // its staying class, which must be undone before switching.
    if (row < 0 || row >= rows.size() || rows[row].moving.unit == 0 || rows[row].fillIn == FillIn::Staying)
        return false;
    rows[row].fillIn = FillIn::Moving;
    return true;
}

bool FillInTable::fillStaying(int row)
{
    // Mirrors fillMoving: refused when there is no staying target or the row is already filled
    // into its moving unit.
    if (row < 0 || row >= rows.size() || rows[row].staying.unit == 0 || rows[row].fillIn == FillIn::Moving)
        return false;
    rows[row].fillIn = FillIn::Staying;
    return true;
}

bool FillInTable::undo(int row)
{
    if (row < 0 || row >= rows.size() || rows[row].fillIn == FillIn::None)
        return false;
    rows[row].fillIn = FillIn::None;
    return true;
}

int FillInTable::filledCount() const
{
    // Counts rows filled either way; each such row shows -1 under 原人数释放.
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.fillIn != FillIn::None; }));
}
