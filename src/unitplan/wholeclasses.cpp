/*
 * Splits division rows whose count exceeds the class capacity. Each such row becomes a regular
 * class holding the full classes, and a new row carries the remainder for the moving division.
 */
#include "unitplan/wholeclasses.h"

#include "unitplan/divisionsplit.h"

using namespace Qt::StringLiterals;

namespace WholeClasses {

QString capacityMessage()
{
    return DivisionSplit::capacityMessage();
}

Result<Outcome> prepare(DivisionRows rows, int capacity)
{
    // A capacity of zero or less fails before any row is touched.
    if (capacity <= 0)
        return Result<Outcome>::failure(capacityMessage());
    Outcome out;
    const int stored = rows.size();
    // The bound is the number of rows stored on entry, so appended remainder rows are not
    // revisited.
    for (int i = 0; i < stored; ++i) {
        DivisionRow& row = rows[i];
        // Rows with no count, within capacity or already holding a class code are left alone. For
        // example, count 95 with capacity 40 becomes 80 plus a new row of 15 with the same choice.
        if (!row.count || *row.count <= capacity || row.classCode)
            continue;
        const int whole = *row.count / capacity;
        const int rest = *row.count % capacity;
        ++out.treated;
        out.classes += whole;
        row.classCode = DivisionRowText::regularClass();
        row.count = whole * capacity;
        if (rest > 0) {
            DivisionRow remainder;
            remainder.choice = row.choice;
            remainder.count = rest;
            rows << remainder;
        }
    }
    out.rows = std::move(rows);
    return out;
}

QString doneMessage(const Outcome& outcome)
{
    return u"重要提示：已完成整班处理。请参看表内班号栏写明 【常规班】的行，这些行共有:"_s + QString::number(outcome.treated)
        + u" 行。这些行的选课人数都超过了最大班级容量，每行的人数栏已改为其中满额班级的人数（整班数×最大容量），"
          u"并为有余数的行添加了一个余数行（参与走班分班），其相应的人数栏内填写了整除最大容量后的余数。相应地，共有 "_s
        + QString::number(outcome.classes)
        + u"个满额班级，不须参加走班但是在排课前， 须自行在系统的开班设课分工表内添加这些满额班的教学设置！！"_s;
}

} // namespace WholeClasses
