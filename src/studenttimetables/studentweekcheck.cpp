#include "studenttimetables/studentweekcheck.h"

#include "choicetables/unitplanstorage.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/periodnumber.h"
#include "core/sharedstate.h"
#include "export/storedtimetables.h"
#include "timetable/studenttimetablestorage.h"
#include "timetable/lessontext.h"

#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace StudentWeekCheck {

namespace {

constexpr int kNumber = StudentTimetableColumns::Number;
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

// The rows of one 学号, by period (cells of 周一 on, trimmed), and the unit its student is in now.
struct Found {
    int unit = 0;
    QString homeClass;
    QMultiHash<int, QStringList> periods;
};

QString classKey(const QString& homeClass, const QString& name)
{
    return homeClass + u'\n' + NameRules::taken(name);
}

QString studentText(const QString& name, const QString& homeClass, const QString& number)
{
    return name + u"（"_s + homeClass + u"，学号 "_s + number + u"）"_s;
}

// Calls differ(day, period, stored, now) for every cell of the student's rows that `week` reads
// otherwise; a period without a row is a period the roll does not call him in: no lesson.
template <typename Differ>
void eachDifference(const Found& f, const LessonGrid& week, int days, int periods, Differ differ)
{
    for (int period = 1; period <= periods; ++period) {
        QList<QStringList> rows = f.periods.values(period);
        if (rows.isEmpty())
            rows << QStringList();
        for (const QStringList& cells : std::as_const(rows))
            for (int day = 1; day <= days; ++day) {
                const QString stored = cells.value(day - 1);
                const QString now = week.at(period, day).trimmed();
                if (stored != now)
                    differ(day, period, stored, now);
            }
    }
}

// What changed behind the findings of the lists, told by the rows written before: a piece whose
// name the class had is a student gone from 选课回信, one it had not a name added to a list; a
// student no list names whose 学号 had rows of his name was taken off a list, any other is new
// to 选课回信 or renamed there; a class without units the rows hold lost its units or its week, any
// other is new to 选课回信. Namesakes and 学号 missing or shared are 选课回信's, a student listed
// twice the lists'.
int changesBehind(const UnitMembership& membership, const RowSet& studentRows, const StoredClassTimetables& timetables)
{
    using Finding = UnitMembership::Finding;
    QSet<QString> names, classes;   // class and name, and class, of the rows
    QHash<QString, QString> nameOf;  // 学号 → class and name of his rows
    for (const QVariantList& row : studentRows.rows) {
        const QString homeClass = valueText(row.value(kHomeClass)).trimmed();
        const QString name = NameRules::taken(valueText(row.value(kName)));
        names.insert(homeClass + u'\n' + name);
        classes.insert(homeClass);
        nameOf.insert(valueText(row.value(kNumber)).trimmed(), homeClass + u'\n' + name);
    }
    int out = 0;
    for (const UnitMembership::Named& n : membership.findings()) {
        switch (n.kind) {
        case Finding::NotOfClass:
            out |= names.contains(n.homeClass + u'\n' + n.name) ? Outcome::Replies : Outcome::Lists;
            break;
        case Finding::Unlisted: {
            // His rows under his 学号 in his class: a list dropped him. In another class (a
            // transfer), under another name or none: 选课回信 changed.
            const auto had = n.number.isEmpty() ? nameOf.cend() : nameOf.constFind(n.number);
            out |= had != nameOf.cend() && *had == n.homeClass + u'\n' + n.name ? Outcome::Lists : Outcome::Replies;
            break;
        }
        case Finding::ClassWithoutUnits:
            // A class the rows hold stood in for its units with its own week, which changed, or
            // lost its units from the plan.
            if (!classes.contains(n.homeClass))
                out |= Outcome::Replies;
            else
                out |= timetables.hasRows(n.homeClass) ? Outcome::Weeks : Outcome::Lists;
            break;
        case Finding::ListedTwice:
            out |= Outcome::Lists;
            break;
        case Finding::Namesakes:
        case Finding::NoNumber:
        case Finding::NumberShared:
            out |= Outcome::Replies;
            break;
        }
    }
    return out;
}

bool sameWeek(const Found& f, const LessonGrid& week, int days, int periods)
{
    bool same = true;
    eachDifference(f, week, days, periods, [&same](int, int, const QString&, const QString&) { same = false; });
    return same;
}

// The stored week as one text, so that students given one week compare equal.
QString weekKey(const Found& f, int periods)
{
    QString out;
    for (int period = 1; period <= periods; ++period) {
        QList<QStringList> rows = f.periods.values(period);
        std::sort(rows.begin(), rows.end());
        for (const QStringList& cells : std::as_const(rows))
            out += cells.join(u'\t') + u'\n';
        out += u'\f';
    }
    return out;
}

// Whether two students' stored rows are one week, as weekKey would tell, without the texts.
bool sameRows(const Found& a, const Found& b, int periods)
{
    for (int period = 1; period <= periods; ++period) {
        const qsizetype count = a.periods.count(period);
        if (count != b.periods.count(period))
            return false;
        if (count == 1) {
            if (*a.periods.constFind(period) != *b.periods.constFind(period))
                return false;
            continue;
        }
        QList<QStringList> x = a.periods.values(period), y = b.periods.values(period);
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        if (x != y)
            return false;
    }
    return true;
}

// What changed behind the weeks that differ, told by the rows written before. A student whose
// rows are the week another unit of his class gives now, or the week the students of another unit
// of his class were given while his unit's others were given another, moved between units: the
// lists changed. So did the plan where his rows are his unit's week with its 上课地点 at another
// class. Any other difference is the class timetables'. A 学号 whose rows were another student's
// (选课回信 gave it to him since) is judged by the rows of the student who holds it now: none
// in his class, he was listed there since; his own week unchanged, 选课回信 alone changed.
struct WeekChanges {
    const RowSet& studentRows;
    const UnitStudents& students;
    const StoredClassTimetables& timetables;
    const QHash<QString, Found>& found;
    const std::function<Result<const LessonGrid*>(int)> gridOf;
    int days = 0;
    int periods = 0;

    int changesBehind(const QStringList& differing, const QSet<QString>& reassigned, bool& timetablesAgree) const
    {
        timetablesAgree = true;
        if (differing.isEmpty())
            return 0;
        const QVector<TimetableUnit>& units = students.units;
        const UnitMembership& membership = students.membership;
        // The rows of each unit's students, those of reassigned 学号 left out; whether they hold
        // more than one week, and which weeks, are asked of few units and told once each.
        QHash<int, QList<const Found*>> rowsOf;
        for (auto f = found.cbegin(); f != found.cend(); ++f)
            if (!reassigned.contains(f.key()))
                rowsOf[f->unit] << &*f;
        QHash<int, bool> varied;
        const auto weeksVary = [&](int unit) {
            auto known = varied.constFind(unit);
            if (known == varied.cend()) {
                const QList<const Found*> of = rowsOf.value(unit);
                known = varied.insert(unit, std::any_of(of.cbegin(), of.cend(), [&](const Found* f) {
                                          return !sameRows(*of.first(), *f, periods);
                                      }));
            }
            return *known;
        };
        QHash<int, QSet<QString>> weeksOf;
        const auto weeksAt = [&](int unit) -> const QSet<QString>& {
            auto known = weeksOf.find(unit);
            if (known == weeksOf.end()) {
                known = weeksOf.insert(unit, {});
                for (const Found* f : rowsOf.value(unit))
                    known->insert(weekKey(*f, periods));
            }
            return *known;
        };
        const QHash<QString, Found> own = ownRows(differing, reassigned);
        QHash<int, bool> placeMoved;   // by unit, once
        int out = 0;
        for (const QString& number : differing) {
            const Found& f = *found.constFind(number);
            const Found* rows = &f;
            if (reassigned.contains(number)) {
                const UnitMembership::Student* now = membership.student(number);
                const auto his = now ? own.constFind(classKey(now->homeClass, now->name)) : own.cend();
                if (his == own.cend()) {
                    out |= Outcome::Lists;
                    continue;
                }
                const Result<const LessonGrid*> grid = gridOf(f.unit);
                if (grid && sameWeek(*his, **grid, days, periods))
                    continue;
                rows = &*his;
            }
            bool moved = false;
            for (int i = 0; i < units.size() && !moved; ++i) {
                if (i == f.unit || units[i].place.isEmpty() || units[i].homeClass != f.homeClass)
                    continue;
                const Result<const LessonGrid*> grid = gridOf(i);
                moved = (grid && sameWeek(*rows, **grid, days, periods))
                    || (weeksVary(f.unit) && weeksAt(i).contains(weekKey(*rows, periods)));
            }
            if (!moved) {
                auto known = placeMoved.find(f.unit);
                if (known == placeMoved.end())
                    known = placeMoved.insert(f.unit, elsewhere(f.unit, *rows));
                moved = *known;
            }
            if (moved) {
                out |= Outcome::Lists;
            } else {
                out |= Outcome::Weeks;
                timetablesAgree = false;
            }
        }
        return out;
    }

private:
    // The rows of the students who hold the reassigned 学号 now, by class and name.
    QHash<QString, Found> ownRows(const QStringList& differing, const QSet<QString>& reassigned) const
    {
        QHash<QString, Found> out;
        for (const QString& number : differing)
            if (reassigned.contains(number))
                if (const UnitMembership::Student* now = students.membership.student(number))
                    out.insert(classKey(now->homeClass, now->name), Found{});
        if (out.isEmpty())
            return out;
        for (const QVariantList& row : studentRows.rows) {
            const auto at = out.find(classKey(valueText(row.value(kHomeClass)).trimmed(), valueText(row.value(kName))));
            const int period = PeriodNumber::periodOf(row.value(kPeriod));
            if (at == out.end() || period < 1 || period > periods)
                continue;
            QStringList cells;
            for (int day = 1; day <= days; ++day)
                cells << valueText(row.value(kFirstDay + day - 1)).trimmed();
            at->periods.insert(period, cells);
        }
        for (auto it = out.begin(); it != out.end();)
            it = it->periods.isEmpty() ? out.erase(it) : std::next(it);
        return out;
    }
    // Whether the rows are the unit's week with its 上课地点 at another class. The place gives a
    // slot its lesson only where the place holds the moving course, so the rows can be the week
    // at another class only where every slot they differ in holds that course at this place or
    // that one: the others are not built.
    bool elsewhere(int u, const Found& rows) const
    {
        const TimetableUnit& unit = students.units[u];
        const Result<const LessonGrid*> own = gridOf(u);
        QVector<Slot> differ;
        if (own) {
            if (!unit.moving())
                return false;
            eachDifference(rows, **own, days, periods,
                           [&differ](int day, int period, const QString&, const QString&) { differ << Slot{day, period}; });
        }
        const QString w = unit.movingCourse();
        const auto holdsMoving = [&](const QString& place, const Slot& s) {
            const QVariantList* row = timetables.row(place, s.period);
            return row && valueText(StoredClassTimetables::courseField(*row, s.day)) == w;
        };
        for (const QString& place : timetables.classNames()) {
            if (place == unit.place)
                continue;
            if (own && !std::all_of(differ.cbegin(), differ.cend(), [&](const Slot& s) {
                    return holdsMoving(place, s) || holdsMoving(unit.place, s);
                }))
                continue;
            TimetableUnit moved = unit;
            moved.place = moved.placeStored = place;
            const Result<LessonGrid> grid = unitLessons(moved, timetables, days, periods);
            if (grid && sameWeek(rows, *grid, days, periods))
                return true;
        }
        return false;
    }
};

} // namespace

QStringList Outcome::slotNames() const
{
    QStringList out;
    for (const Difference& d : differences)
        if (const QString slot = slotText(d.day, d.period); !out.contains(slot))
            out << slot;
    return out;
}

QStringList Outcome::lines(Source source) const
{
    const QString copy = source == Source::Table ? u"学生课表"_s : u"文件中"_s;
    QStringList out;
    for (const Difference& d : differences)
        out << slotText(d.day, d.period) + u' ' + d.homeClass + u' ' + QString::number(d.students) + u"人："_s + copy
                + u"为“"_s + lessonText(d.stored) + u"”，按目前的班级课表应为“"_s + lessonText(d.now) + u"”"_s;
    for (const QString& student : unplanned)
        out << student + u"：走班单元计划内已没有该学生（或其单元没有上课地点）"_s;
    out << renumbered;
    for (const QString& student : dropped)
        out << student + u"：选课回信中已没有该学生"_s;
    for (const QString& student : missing)
        out << student + u"：走班单元计划内有该学生，"_s + copy + u"却没有其课表"_s;
    for (const QString& line : misfiled)
        out << (source == Source::Table ? line : QString(line).replace(u"学生课表中"_s, copy));
    return out + unresolved;
}

QString Outcome::refusal(const QString& consequence, Source source) const
{
    QStringList parts;
    if (!differences.isEmpty())
        parts << u"有 "_s + QString::number(slotNames().size()) + u" 节课与目前的班级课表不符"_s;
    if (!unplanned.isEmpty())
        parts << u"有 "_s + QString::number(unplanned.size()) + u" 名学生已不在走班单元计划内"_s;
    if (!renumbered.isEmpty())
        parts << u"有 "_s + QString::number(renumbered.size()) + u" 名学生的学号在选课回信中已改动"_s;
    if (!dropped.isEmpty())
        parts << u"有 "_s + QString::number(dropped.size()) + u" 名学生已不在选课回信内"_s;
    if (!missing.isEmpty())
        parts << u"缺少 "_s + QString::number(missing.size()) + u" 名走班单元计划内的学生"_s;
    if (!misfiled.isEmpty())
        parts << u"有 "_s + QString::number(misfiled.size()) + u" 名学生的学号、姓名或导师班与选课回信不符"_s;
    if (!unresolved.isEmpty())
        parts << u"走班单元的学生名单与选课回信有 "_s + QString::number(unresolved.size()) + u" 处对不上"_s;
    const QString listed = parts.join(u"，又"_s) + u"（见下表），"_s + consequence;
    QStringList what;
    if (changed & Replies)
        what << u"选课回信"_s;
    if (changed & Lists)
        what << u"走班单元计划"_s;
    if (changed & Weeks)
        what << u"班级课表"_s;
    if (source == Source::MicroFile)
        return u"微型课表文件是较早一周的副本：文件保存后，"_s + (QStringList{u"学生课表"_s} + what).join(u"、"_s)
            + u"又有改动，文件中的学生课表"_s + listed + u"。请重新导出固二走一课表后再保存微型课表文件："_s;
    // Lessons the class timetables no longer give may want them mended first, and lists that do
    // not resolve want the plan or 选课回信 mended; students the units list differently, moved or
    // swapped between units of their class, want only the export again.
    QStringList mend;
    if (!unresolved.isEmpty())
        mend << u"改正走班单元计划或选课回信"_s;
    if (!differences.isEmpty() && !timetablesAgree)
        mend << u"调整好班级课表"_s;
    const QString since =
        what.isEmpty() ? u"学生课表导出后又被改动"_s : u"学生课表导出后，"_s + what.join(u"、"_s) + u"又有改动"_s;
    return since + u"：学生课表中"_s + listed + u"。请"_s
        + (mend.isEmpty() ? QString() : mend.join(u"、"_s) + u"后"_s) + u"重新导出固二走一课表："_s;
}

Result<Outcome> compare(const RowSet& studentRows, const UnitStudents& students,
                        const StoredClassTimetables& timetables, int days, int periods)
{
    const QVector<TimetableUnit>& units = students.units;
    const UnitMembership& membership = students.membership;
    std::map<int, LessonGrid> grids;   // by unit, built for the units the rows name
    const auto gridOf = [&](int unit) -> Result<const LessonGrid*> {
        auto grid = grids.find(unit);
        if (grid == grids.end()) {
            Result<LessonGrid> built = unitLessons(units[unit], timetables, days, periods);
            if (!built)
                return Result<const LessonGrid*>::failure(built.error());
            grid = grids.emplace(unit, std::move(built.value())).first;
        }
        return &grid->second;
    };
    // The students the units give a week, by class and name, with their 学号 now: a 学号 选课回信
    // lost while it still holds the student under another is a changed 学号, not a student gone.
    QHash<QString, QString> inReplies;
    for (int u = 0; u < units.size(); ++u)
        for (const UnitMembership::Student& s : membership.listed(u))
            inReplies.insert(classKey(s.homeClass, s.name), s.number);
    QSet<QString> renumbered;   // class and name of the students named so
    QHash<QString, Found> found;   // by 学号
    QSet<QString> misfiled;        // 学号 already named as misfiled, and rows without one
    QSet<QString> reassigned;      // 学号 whose rows were written for another student than his now
    Outcome out;
    const auto misfile = [&](const QString& key, const QString& line) {
        if (!misfiled.contains(key)) {
            misfiled.insert(key);
            out.misfiled << line;
        }
    };
    for (const QVariantList& row : studentRows.rows) {
        const int period = PeriodNumber::periodOf(row.value(kPeriod));
        if (period < 1 || period > periods)
            continue;
        const QString number = valueText(row.value(kNumber)).trimmed();
        const QString homeClass = valueText(row.value(kHomeClass)).trimmed();
        const QString name = valueText(row.value(kName)).trimmed();
        if (number.isEmpty()) {
            misfile(u'\n' + homeClass + u'\n' + name,
                    name + u"（"_s + homeClass + u"）：学生课表中该生的行没有学号"_s);
            continue;
        }
        // A student the units cannot resolve is in no unit until they are mended; the lines of
        // the membership name him.
        if (membership.isNamed(number))
            continue;
        // The export writes blocks only for the units with a place.
        const int unit = students.placedUnitOf(number);
        if (unit == UnitMembership::None) {
            const QString student = studentText(name, homeClass, number);
            const bool held = membership.holdsNumber(number);
            const auto listed = held ? inReplies.cend() : inReplies.constFind(classKey(homeClass, name));
            if (!held && listed == inReplies.cend()) {
                // Gone from 选课回信: a list that still names him says so by its line alone.
                out.changed |= Outcome::Replies;
                if (!membership.namesUnknown(homeClass, name) && !out.dropped.contains(student))
                    out.dropped << student;
            } else if (listed != inReplies.cend()) {
                out.changed |= Outcome::Replies;
                if (!renumbered.contains(listed.key())) {
                    renumbered.insert(listed.key());
                    out.renumbered << student + (listed->isEmpty() ? u"：选课回信中该生的学号已删去"_s
                                                                   : u"：选课回信中该生的学号已改为 "_s + *listed);
                }
            } else if (!out.unplanned.contains(student)) {
                out.changed |= Outcome::Lists;
                out.unplanned << student;
            }
            continue;
        }
        const UnitMembership::Student* now = membership.student(number);
        const auto at = found.find(number);
        // His first row says whom the 学号 stood for; a second student's rows under it repeat a period.
        if (at == found.end() && (NameRules::taken(name) != NameRules::taken(now->name) || homeClass != now->homeClass)) {
            out.changed |= Outcome::Replies;
            reassigned.insert(number);
            misfile(number, u"学号 "_s + number + u"：学生课表中为 "_s + name + u"（"_s + homeClass + u"），选课回信中现为 "_s
                                + now->name + u"（"_s + now->homeClass + u"）"_s);
        }
        Found& f = at == found.end() ? found[number] : *at;
        if (f.periods.contains(period))
            misfile(number, studentText(name, homeClass, number) + u"：学生课表中第 "_s + QString::number(period)
                                + u" 节有不止一行"_s);
        f.unit = unit;
        f.homeClass = now->homeClass;
        QStringList cells;
        for (int day = 1; day <= days; ++day)
            cells << valueText(row.value(kFirstDay + day - 1)).trimmed();
        // A second row of one period is called in the roll as well: compared as its own row.
        f.periods.insert(period, cells);
    }
    out.unresolved = membership.lines();
    if (!membership.resolved())
        out.changed |= changesBehind(membership, studentRows, timetables);
    // Every student the placed units give a week, in 选课回信's order: found, or named as missing
    // (a student renumbered is named by that line alone). A list gained him, or 选课回信 did where
    // his class has no units and its week stands in for them.
    for (const UnitMembership::Student& s : students.placedStudents())
        if (!found.contains(s.number) && !renumbered.contains(classKey(s.homeClass, s.name))) {
            out.changed |= units[membership.unitOf(s.number)].gridRow > 0 ? Outcome::Lists : Outcome::Replies;
            out.missing << studentText(s.name, s.homeClass, s.number);
        }
    // (day, period, home class, stored, now) → students
    QMap<std::tuple<int, int, QString, QString, QString>, int> counted;
    QStringList differing;   // 学号 whose rows differ
    for (auto f = found.cbegin(); f != found.cend(); ++f) {
        const Result<const LessonGrid*> grid = gridOf(f->unit);
        if (!grid)
            return Result<Outcome>::failure(grid.error());
        bool differs = false;
        eachDifference(*f, **grid, days, periods, [&](int day, int period, const QString& stored, const QString& now) {
            ++counted[{day, period, f->homeClass, stored, now}];
            differs = true;
        });
        if (differs)
            differing << f.key();
    }
    const WeekChanges weeks{studentRows, students, timetables, found, gridOf, days, periods};
    out.changed |= weeks.changesBehind(differing, reassigned, out.timetablesAgree);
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

namespace {

Result<Outcome> againstPlan(const Database& db, const RowSet& studentRows, int days, int periods)
{
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Result<Outcome>::failure(plan.error());
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(db);
    if (!timetables)
        return Result<Outcome>::failure(timetables.error());
    const Result<UnitStudents> students = UnitStudents::read(db, timetableUnits(*plan), *timetables, days, periods);
    if (!students)
        return Result<Outcome>::failure(students.error());
    return compare(studentRows, *students, *timetables, days, periods);
}

std::optional<Refusal> refusalOf(const Result<Outcome>& checked, const QString& consequence, Source source)
{
    if (!checked)
        return Refusal{checked.error(), {}};
    if (checked->current())
        return std::nullopt;
    return Refusal{checked->refusal(consequence, source), checked->lines(source)};
}

} // namespace

Result<Outcome> read(const Database& db, int days, int periods)
{
    const Result<RowSet> students = StudentTimetableStorage(db).studentRows();
    if (!students)
        return Result<Outcome>::failure(students.error());
    return againstPlan(db, *students, days, periods);
}

Result<Outcome> readAgainst(const Database& db, const RowSet& studentRows, int days, int periods)
{
    return againstPlan(db, studentRows, days, periods);
}

std::optional<Refusal> refusal(const Database& db, int days, int periods, const QString& consequence)
{
    return refusalOf(read(db, days, periods), consequence, Source::Table);
}

std::optional<Refusal> copyRefusal(const Database& db, const RowSet& studentRows, int days, int periods,
                                   const QString& consequence)
{
    return refusalOf(readAgainst(db, studentRows, days, periods), consequence, Source::MicroFile);
}

StudentWeekGuard guard(const Database& db, const SharedState& state)
{
    StudentWeekGuard out;
    out.stored = [&db, &state](const QString& notDone) {
        return refusal(db, state.DaysPerWeek, state.PeriodsPerDay, notDone);
    };
    out.copy = [&db, &state](const RowSet& rows, const QString& notDone) {
        return copyRefusal(db, rows, state.DaysPerWeek, state.PeriodsPerDay, notDone);
    };
    return out;
}

} // namespace StudentWeekCheck
