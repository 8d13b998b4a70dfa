/*
 * Holds the checks and lookups that the division operations share over the in-memory rows of 选课分班.
 * Each function only reads the rows it is given, so a caller can run them on the table before or
 * after applying an edit.
 */
#include "choosethree/choosethreedivision.h"

#include "choicetables/unitnames.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ChooseThreeDivision {

QString classNameOf(const QVector<ChoiceDivisionRow>& rows, const QString& number)
{
    // Matches 班号 as text, so "07" does not find a row numbered "7", and when numbers repeat the
    // first row in table order wins.
    for (const ChoiceDivisionRow& r : rows)
        if (r.numberText == number)
            return UnitNames::homeClass(r.grade, r.label);
    return {};
}

QStringList invariantFaults(const QVector<ChoiceDivisionRow>& rows, int studentsCounted, int capacity)
{
    QStringList faults;
    int placed = 0;
    QSet<int> numbers;
    for (int i = 0; i < rows.size(); ++i) {
        const ChoiceDivisionRow& r = rows[i];
        const QString where = u"第"_s + QString::number(i + 1) + u"行"_s;
        // Only pending and class rows count. A consumed part (empty 备注) is already inside the 人数
        // of the merged row that lists it, so counting it as well would count its students twice.
        if (r.isPending() || r.isClass())
            placed += r.count.value_or(0);
        // A row without a whole 人数, such as a reinforcement class, is never held to the capacity.
        if (capacity > 0 && r.count && *r.count > capacity)
            faults << where + u"人数 "_s + QString::number(*r.count) + u" 超过班级容量 "_s + QString::number(capacity);
        const std::optional<int> number = r.number();
        if (!number)
            faults << where + u"班号不是整数：“"_s + r.numberText + u"”"_s;
        else if (numbers.contains(*number))
            faults << where + u"班号 "_s + QString::number(*number) + u" 重复"_s;
        else
            numbers.insert(*number);
    }
    if (placed != studentsCounted)
        faults << u"待配行与整班的人数之和 "_s + QString::number(placed) + u" 不等于统计人数 "_s
                + QString::number(studentsCounted);
    return faults;
}

int nextNumber(const QVector<ChoiceDivisionRow>& rows)
{
    int largest = 0;
    for (const ChoiceDivisionRow& r : rows)
        largest = std::max(largest, r.number().value_or(0));
    return largest + 1;
}

} // namespace ChooseThreeDivision
