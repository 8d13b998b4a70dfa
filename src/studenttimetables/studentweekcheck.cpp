#include "studenttimetables/studentweekcheck.h"

#include "choicetables/unitplanstorage.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "export/storedtimetables.h"
#include "timetable/studenttimetablestorage.h"
#include "timetable/lessontext.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace StudentWeekCheck {

namespace {

constexpr int kName = StudentTimetableColumns::Name;
constexpr int kHomeClass = StudentTimetableColumns::HomeClass;
constexpr int kPeriod = StudentTimetableColumns::Period;
constexpr int kFirstDay = StudentTimetableColumns::FirstDay;

QString slotText(int day, int period)
{
    return LessonText::slotName(Slot{day, period});
}

QString lessonText(const QString& cell)
{
    return cell.isEmpty() ? u"无课"_s : cell;
}

QString studentKey(const QString& homeClass, const QString& name)
{
    return homeClass + u'\n' + name;
}

// The units the export writes blocks for (those with a place), by home class and listed name;
// a name two units of one class list belongs to the first, as its block was written first.
QHash<QString, int> unitsByStudent(const QVector<TimetableUnit>& units)
{
    QHash<QString, int> out;
    for (int i = 0; i < units.size(); ++i) {
        if (units[i].place.isEmpty())
            continue;
        for (const QString& name : units[i].names()) {
            const QString key = studentKey(units[i].homeClass, name.trimmed());
            if (!out.contains(key))
                out.insert(key, i);
        }
    }
    return out;
}

} // namespace

QStringList Outcome::slotNames() const
{
    QStringList out;
    for (const Difference& d : differences)
        if (const QString slot = slotText(d.day, d.period); !out.contains(slot))
            out << slot;
    return out;
}

QStringList Outcome::lines() const
{
    QStringList out;
    for (const Difference& d : differences)
        out << slotText(d.day, d.period) + u' ' + d.homeClass + u' ' + QString::number(d.students) + u"人：学生课表为“"_s
                + lessonText(d.stored) + u"”，按目前的班级课表应为“"_s + lessonText(d.now) + u"”"_s;
    for (const QString& student : unplanned)
        out << student + u"：走班单元计划内已没有该学生（或其单元没有上课地点）"_s;
    return out;
}

QString Outcome::refusal(const QString& consequence) const
{
    QStringList parts;
    if (!differences.isEmpty())
        parts << u' ' + QString::number(slotNames().size()) + u" 节课与目前的班级课表不符"_s;
    if (!unplanned.isEmpty())
        parts << u' ' + QString::number(unplanned.size()) + u" 名学生已不在走班单元计划内"_s;
    return u"学生课表导出后，班级课表或走班单元计划又有改动：学生课表中有"_s + parts.join(u"，又有"_s)
        + u"（见下表），"_s + consequence + u"。请调整好班级课表后重新导出固二走一课表："_s;
}

Result<Outcome> compare(const RowSet& studentRows, const QVector<TimetableUnit>& units,
                        const StoredClassTimetables& timetables, int days, int periods)
{
    const QHash<QString, int> unitOf = unitsByStudent(units);
    QHash<int, LessonGrid> grids;   // by unit, built for the units the table names
    // (day, period, home class, stored, now) → students
    QMap<std::tuple<int, int, QString, QString, QString>, int> counted;
    QStringList unplanned;
    for (const QVariantList& row : studentRows.rows) {
        const int period = PeriodNumber::periodOf(row.value(kPeriod));
        if (period < 1 || period > periods)
            continue;
        const QString homeClass = valueText(row.value(kHomeClass)).trimmed();
        const QString name = valueText(row.value(kName)).trimmed();
        const auto unit = unitOf.constFind(studentKey(homeClass, name));
        if (unit == unitOf.cend()) {
            const QString student = name + u"（"_s + homeClass + u"）"_s;
            if (!unplanned.contains(student))
                unplanned << student;
            continue;
        }
        auto grid = grids.find(*unit);
        if (grid == grids.end()) {
            Result<LessonGrid> built = unitLessons(units[*unit], timetables, days, periods);
            if (!built)
                return Result<Outcome>::failure(built.error());
            grid = grids.insert(*unit, std::move(built.value()));
        }
        for (int day = 1; day <= days; ++day) {
            const QString stored = valueText(row.value(kFirstDay + day - 1)).trimmed();
            const QString now = grid->at(period, day).trimmed();
            if (stored != now)
                ++counted[{day, period, homeClass, stored, now}];
        }
    }
    Outcome out;
    out.unplanned = unplanned;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        const auto& [day, period, homeClass, stored, now] = it.key();
        out.differences.append({day, period, homeClass, stored, now, it.value()});
    }
    // The map orders the classes by their characters; the clerk reads them in counting order.
    std::stable_sort(out.differences.begin(), out.differences.end(), [](const Difference& a, const Difference& b) {
        if (a.day != b.day || a.period != b.period)
            return std::pair(a.day, a.period) < std::pair(b.day, b.period);
        return ClassOrder::less(a.homeClass, b.homeClass);
    });
    return out;
}

Result<Outcome> read(const Database& db, int days, int periods)
{
    const Result<RowSet> students = StudentTimetableStorage(db).studentRows();
    if (!students)
        return Result<Outcome>::failure(students.error());
    const Result<RowSet> plan = UnitPlanStorage(db.connection()).table();
    if (!plan)
        return Result<Outcome>::failure(plan.error());
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(db);
    if (!timetables)
        return Result<Outcome>::failure(timetables.error());
    return compare(*students, timetableUnits(*plan), *timetables, days, periods);
}

std::optional<Refusal> refusal(const Database& db, int days, int periods, const QString& consequence)
{
    const Result<Outcome> checked = read(db, days, periods);
    if (!checked)
        return Refusal{checked.error(), {}};
    if (checked->current())
        return std::nullopt;
    return Refusal{checked->refusal(consequence), checked->lines()};
}

} // namespace StudentWeekCheck
