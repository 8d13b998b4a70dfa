/*
 * Builds the compact timetable text for one owner. load picks that owner's rows out of a row set
 * and puts them into a TimetableRecord. compose walks the record's cells day by day and period by
 * period, and letter gives each distinct lesson its letter. teacherDrafts runs load and then
 * compose for each teacher, and either makes a draft or records that the teacher has no lessons.
 * Both load and compose clamp days to 0–7 and periods to 0–12, so they read the same cells.
 */
#include "sms/timetablenotice.h"
#include "timetable/lessontext.h"

#include "core/periodnumber.h"

using namespace Qt::StringLiterals;

namespace {

// 86 letters: 26 capitals, 26 small letters, 24 small Greek and 10 capital Greek. That is two more
// than the 84 cells of seven days of twelve periods.
const QString Letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                        u"αβγδεζηθικλμνξοπρστυφχψωΓΔΘΛΞΠΣΦΨΩ"_s;
constexpr int NameWidth = 16;
constexpr int CellWidth = 20;

QString cellText(const QVariant& v)
{
    // A null value gives an empty cell. The second trim removes a blank that the cut to 20
    // characters can leave at the end.
    return v.isNull() ? QString() : v.toString().trimmed().left(CellWidth).trimmed();
}

} // namespace

namespace TimetableNotice {

QString letter(int index)
{
    return index >= 0 && index < Letters.size() ? QString(Letters.at(index)) : u"?"_s;
}

QString compose(const TimetableRecord& record, int days, int periods)
{
    days = std::clamp(days, 0, 7);
    periods = std::clamp(periods, 0, 12);
    QString schedule;
    QString legend;
    QStringList seen;
    QString lastDay;
    for (int d = 1; d <= days; ++d) {
        for (int p = 1; p <= periods; ++p) {
            const QString lesson = record.cells[p][d].trimmed();
            // A cell without a full stop is not a lesson and gets no letter. Letters therefore
            // number only lessons, in order of first appearance, scanning day by day.
            if (!lesson.contains(u'.'))
                continue;
            // The whole text decides, so 初一3.物理实验 never takes 初一3.物理's letter.
            qsizetype index = seen.indexOf(lesson);
            if (index < 0) {
                index = seen.size();
                seen << lesson;
                legend += letter(static_cast<int>(index)) + u'=' + lesson;
            }
            // Days are the outer loop, so each day's name is written once, before its first
            // lesson. A day with no lesson writes no name.
            if (LessonText::dayName(d) != lastDay) {
                lastDay = LessonText::dayName(d);
                schedule += lastDay;
            }
            schedule += QString::number(p) + letter(static_cast<int>(index));
        }
    }
    return schedule + u' ' + legend;
}

TimetableRecord load(const QString& owner, const RowSet& rows, int days, int periods)
{
    TimetableRecord record;
    record.name = owner.left(NameWidth).trimmed();
    days = std::clamp(days, 0, 7);
    periods = std::clamp(periods, 0, 12);
    for (const QVariantList& row : rows.rows) {
        // Column 0 is the owner, column 1 the period, and day d is read from column d+1.
        if (row.value(0).toString().trimmed() != owner.trimmed())
            continue;
        const int p = PeriodNumber::periodOf(row.value(1));
        // Rows whose period falls outside 1…periods are dropped. A later row for the same period
        // overwrites every one of its days.
        if (p < 1 || p > periods)
            continue;
        for (int d = 1; d <= days; ++d)
            record.cells[p][d] = cellText(row.value(d + 1));
    }
    return record;
}

TeacherDrafts teacherDrafts(const QStringList& teachers, const RowSet& rows, int days, int periods,
                            const QString& title)
{
    TeacherDrafts out;
    for (const QString& teacher : teachers) {
        const TimetableRecord record = load(teacher, rows, days, periods);
        const QString text = compose(record, days, periods);
        // compose returns a single blank when there are no lessons, so trimming is what detects a
        // teacher without any.
        if (text.trimmed().isEmpty())
            out.withoutLessons << record.name;
        else
            out.drafts.append({0, u"课表"_s, title, record.name, {}, text, {}});
    }
    return out;
}

} // namespace TimetableNotice
