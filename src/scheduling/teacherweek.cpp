/*
 * Turns a teacher's stored 教师课表 rows into what the teacher panels show: one set line per
 * assignment, one placed count per assignment, and a caption per week slot. show reads the rows
 * through TimetableStorage and hands them to compose. compose walks period by period and day by
 * day, finding fields by name, so column order does not matter. A period may have several rows:
 * the first dotted value of a day is counted, the last non-empty value is shown.
 */
#include "scheduling/teacherweek.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/schema.h"
#include "scheduling/classboard.h"
#include "timetable/lessontext.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList& kDayFields = Schema::dayColumns();

using PeriodNumber::periodOf;

// The rows of period p, in stored order.
QVector<const QVariantList*> periodRows(const RowSet& rows, int p)
{
    QVector<const QVariantList*> out;
    // Without a 节序 field, f is -1 and no row is returned, so every period comes out empty.
    const int f = rows.fieldIndex(u"节序"_s);
    for (const QVariantList& r : rows.rows)
        if (f >= 0 && periodOf(r[f]) == p)
            out << &r;
    return out;
}

} // namespace

namespace TeacherWeek {

TeacherWeekView compose(const Week& week, const QVector<Assignment>& assignments, const QString& teacher,
                        const RowSet& rows)
{
    TeacherWeekView view;
    view.cells = QVector<QString>(week.slotCount());
    QStringList keys;
    QVector<int> placed;
    double setTotal = 0;
    view.setLines << u"已设："_s;
    // keys and placed run in parallel, one entry per assignment of the teacher in stored order; a
    // duplicated assignment gives two equal keys, and each of them counts the same placed lesson.
    for (const Assignment& a : assignments) {
        if (a.teacher != teacher)
            continue;
        const QString key = LessonText::teacherEntry(a.className.trimmed(), a.course.trimmed());
        view.setLines << key + u':' + ClassBoard::numberText(a.periods) + u" 节"_s;
        keys << key;
        placed << 0;
        setTotal += a.periods;
    }
    for (int p = 1; p <= week.periods; ++p) {
        const QVector<const QVariantList*> inPeriod = periodRows(rows, p);
        // Days beyond the schema's day columns are skipped.
        for (int d = 1; d <= week.days && d <= kDayFields.size(); ++d) {
            const int f = rows.fieldIndex(kDayFields[d - 1]);
            if (f < 0)
                continue;
            // Counting uses the first row with a lesson that day; the grid shows the last value.
            bool counted = false;
            for (const QVariantList* r : inPeriod) {
                const QVariant& v = (*r)[f];
                // Only a dotted value is counted, once per day and period: two rows of that slot
                // holding different lessons count the first alone.
                if (!counted && v.toString().contains(u'.')) {
                    counted = true;
                    for (qsizetype i = 0; i < keys.size(); ++i)
                        if (keys[i] == v.toString().trimmed())
                            ++placed[i];
                }
                // An empty cell, null or empty text alike, never clears a later row's lesson.
                if (!v.toString().trimmed().isEmpty())
                    view.cells[week.index(d, p)] = v.toString();
            }
        }
    }
    view.placedLines << u"已排："_s;
    int placedTotal = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        view.placedLines << keys[i] + u':' + QString::number(placed[i]) + u"节"_s;
        placedTotal += placed[i];
    }
    view.placedLines << u"----共计节数 "_s + QString::number(placedTotal);
    view.setLines << u"---共计节数 "_s + ClassBoard::numberText(setTotal);
    return view;
}

Result<TeacherWeekView> show(const Database& db, const SchoolPlan& plan, const QString& teacher)
{
    const Result<RowSet> rows = TimetableStorage(db).teacherRows(teacher);
    if (!rows)
        return Result<TeacherWeekView>::failure(rows.error());
    return compose(plan.week, plan.assignments, teacher, *rows);
}

} // namespace TeacherWeek
