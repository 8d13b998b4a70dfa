#include "scheduling/teacherload.h"

#include "core/helpers.h"
#include "scheduling/classboard.h"
#include "scheduling/planstorage.h"
#include "timetable/timetablestorage.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kTotal = u"----共计节数 "_s;

// The running total of the lists: rounded to a whole number after every addition, halves to
// the even neighbour, as the old integer sum did.
double addRounded(double total, double value)
{
    return std::nearbyint(total + value);
}

int periodOf(const QVariant& value)
{
    bool ok = false;
    const int p = valueText(value).trimmed().toInt(&ok);
    return ok ? p : 0;
}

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
        const QString line = a.className + u'.' + a.course + u':' + ClassBoard::numberText(a.periods);
        load.setLines << line;
        keys << line.left(line.indexOf(u':'));
        setTotal = addRounded(setTotal, a.periods);
    }
    QVector<int> placed(keys.size(), 0);
    for (const QVariantList* row : rows) {
        const int p = periodOf((*row)[1]);
        if (p < 1 || p > week.periods)
            continue;
        for (int d = 1; d <= week.days && 1 + d < row->size(); ++d) {
            const QVariant& cell = (*row)[1 + d];
            if (cell.isNull())
                continue;
            const QString text = valueText(cell).trimmed();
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
    const Result<RowSet> teachers = selectRows(db.connection(), u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s);
    if (!teachers)
        return Out::failure(u"读取教师表失败："_s + teachers.error());
    SchoolPlan plan;
    if (const Status s = PlanStorage::readAssignments(db, plan); !s)
        return Out::failure(s.error());
    const Result<RowSet> timetable = TimetableStorage(db).teacherRows();
    if (!timetable)
        return Out::failure(timetable.error());
    QHash<QString, QVector<const QVariantList*>> rowsOf;
    for (const QVariantList& row : timetable->rows)
        rowsOf[valueText(row[0])] << &row;

    QVector<TeacherLoad> out;
    for (const QVariantList& row : teachers->rows) {
        const QString name = valueText(row[0]);
        if (name.isEmpty()) {
            TeacherLoad unnamed;
            unnamed.failure = u"第 "_s + QString::number(out.size() + 1) + u" 位教师没有姓名，未统计。"_s;
            out << unnamed;
            continue;
        }
        out << compose(name, plan.assignments, rowsOf.value(name), week);
    }
    return out;
}

} // namespace TeacherLoadQuery
