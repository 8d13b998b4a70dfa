/*
 * Builds one teacher's workload lists for the timetable query. compose turns his assignments into
 * the 已设 lines with a rounded running total. It then walks his 教师课表 rows once to fill the week's
 * cells and count the placed lessons of each 班级.课程 key. all reads the school once through
 * TimetableQuery and gives one load per teacher of the list, or a failure entry for a row without
 * a name.
 */
#include "scheduling/teacherload.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "scheduling/classboard.h"
#include "scheduling/timetablequery.h"

#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kTotal = u"----共计节数 "_s;

// The running total of the lists: rounded to a whole number after every addition, halves to
// the even neighbour, so the workload workbook and the query add up alike.
double addRounded(double total, double value)
{
    // Uses the current rounding mode, which is round-to-nearest-even by default. For example, 0 +
    // 2.5 gives 2, then 2 + 1.5 = 3.5 gives 4.
    return std::nearbyint(total + value);
}

using PeriodNumber::periodOf;

} // namespace

namespace TeacherLoadQuery {

TeacherLoad compose(const QString& teacher, const QVector<Assignment>& assignments,
                    const QVector<const QVariantList*>& rows, const Week& week)
{
    TeacherLoad load;
    load.teacher = teacher;
    load.setLines << u"教师已设："_s;
    load.placedLines << u"教师已排："_s;
    double setTotal = 0;
    QStringList keys;
    for (const Assignment& a : assignments) {
        if (a.teacher != teacher)
            continue;
        const QString key = a.className + u'.' + a.course;
        // The first assignment of a key sets its periods; later duplicates are neither listed nor
        // added.
        if (keys.contains(key))
            continue;
        load.setLines << key + u':' + ClassBoard::numberText(a.periods);
        keys << key;
        setTotal = addRounded(setTotal, a.periods);
    }
    // Each entry counts the placements of the key at the same index in keys.
    QVector<int> placed(keys.size(), 0);
    load.cells.fill(QString(), week.slotCount());
    for (const QVariantList* row : rows) {
        // Column 1 holds the period (节序); rows whose period falls outside the week are ignored.
        const int p = periodOf((*row)[1]);
        if (p < 1 || p > week.periods)
            continue;
        // Day columns start at index 2, and a short row simply ends the loop early.
        for (int d = 1; d <= week.days && 1 + d < row->size(); ++d) {
            const QVariant& cell = (*row)[1 + d];
            if (cell.isNull())
                continue;
            const QString text = valueText(cell).trimmed();
            // An empty text leaves the cell as it was, so a later filled row of the same period is
            // the one shown.
            if (!text.isEmpty())
                load.cells[week.index(d, p)] = text;
            for (qsizetype k = 0; k < keys.size(); ++k)
                placed[k] += text == keys[k];
        }
    }
    for (qsizetype k = 0; k < keys.size(); ++k) {
        load.placedLines << keys[k] + u':' + QString::number(placed[k]);
        load.placedTotal += placed[k];
    }
    load.setTotal = static_cast<int>(setTotal);
    load.setLines << kTotal + QString::number(load.setTotal);
    load.placedLines << kTotal + QString::number(load.placedTotal);
    return load;
}

Result<QVector<TeacherLoad>> all(const Database& db, const Week& week)
{
    using Out = Result<QVector<TeacherLoad>>;
    const Result<QuerySnapshot> school = TimetableQuery::read(db, week);
    if (!school)
        return Out::failure(school.error());
    QVector<TeacherLoad> out;
    for (const QString& name : school->teachers) {
        if (name.isEmpty()) {
            TeacherLoad unnamed;
            // Every teacher of the list adds exactly one entry, so out.size() + 1 is this row's
            // position in the list.
            unnamed.failure = u"第 "_s + QString::number(out.size() + 1) + u" 位教师没有姓名，未统计。"_s;
            out << unnamed;
            continue;
        }
        out << TimetableQuery::teacherView(*school, name);
    }
    return out;
}

} // namespace TeacherLoadQuery
