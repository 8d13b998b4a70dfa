/*
 * Compares the teaching-unit plan with the stored class timetables and gathers what would keep
 * students from attending: sync breaches handed in from SyncGroups, slots where a unit's lessons
 * clash, away courses with no lesson in their class, fixed subjects with no lesson in the home
 * class, and units whose week is empty. The database overload reads the plan, the timetables and
 * the sync report, then hands them to the in-memory examine. Students are counted once by home
 * class and name across all units. lines and heading turn the Findings into the captioned list and
 * the summary above it.
 */
#include "studenttimetables/weekreadiness.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitplanstorage.h"
#include "export/storedtimetables.h"
#include "scheduling/syncgroups.h"
#include "timetable/lessontext.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WeekReadiness {

namespace {

QString slotText(int day, int period)
{
    return LessonText::slotName(Slot{day, period});
}

// The lessons of a course in a class all week: the moving course by its whole name, an
// academic-test course by its prefix (业物 …), as the unit's lessons are found.
int lessonCount(const StoredClassTimetables& timetables, const QString& className, const QString& course, bool whole,
                int days, int periods)
{
    // A period with no row for the class is skipped, so a class without rows counts 0.
    int n = 0;
    for (int p = 1; p <= periods; ++p) {
        const QVariantList* row = timetables.row(className, p);
        if (!row)
            continue;
        for (int d = 1; d <= days; ++d) {
            const QString c = StoredClassTimetables::course(*row, d);
            // A whole match for moving courses; otherwise containment, so a prefix such as 业物 also
            // matches a cell that holds more text around it.
            if (whole ? c == course : c.contains(course))
                ++n;
        }
    }
    return n;
}

// The courses a unit's students must find in another class's timetable, with that class.
QVector<std::pair<QString, QString>> awayCourses(const TimetableUnit& unit)
{
    QVector<std::pair<QString, QString>> out;
    const QString w = unit.movingCourse();
    // "无" stands for no moving course; the pair is listed only when the unit has a place to look
    // in.
    if (w != u"无"_s && !unit.place.isEmpty())
        out.append({w, unit.place});
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
        const QString place = unit.academicPlaces.value(s).trimmed();
        // Only places other than the home class are listed; the course is the first two characters
        // of the subject's field name, later matched by containment.
        if (!place.isEmpty() && place != unit.homeClass)
            out.append({PlanLayout::academicPlaceField(s).left(2), place});
    }
    return out;
}

} // namespace

QStringList Findings::lines() const
{
    QStringList out;
    if (!unmetSync.isEmpty())
        out << u"【尚未满足的走班条件】"_s << unmetSync;
    if (!clashingUnits.isEmpty())
        out << u"【同一节课需到两处上课的学生】"_s << clashingUnits;
    if (!lessonlessUnits.isEmpty())
        out << u"【全周没有课的走班课程】"_s << lessonlessUnits;
    if (!lessonlessFixed.isEmpty())
        out << u"【导师班内全周没有课的固二科目】"_s << lessonlessFixed;
    if (!emptyWeeks.isEmpty())
        out << u"【全周没有一节课的走班单元】"_s << emptyWeeks;
    return out;
}

QString Findings::heading(const QString& question) const
{
    // The lessonless part uses studentsWithoutLessons, which is shared by three lists, so it
    // appears once whenever any of them has lines.
    QStringList parts;
    if (!unmetSync.isEmpty())
        parts << QString::number(unmetSync.size()) + u" 处走班条件尚未满足"_s;
    if (studentsInTwoPlaces > 0)
        parts << QString::number(studentsInTwoPlaces) + u" 名学生共有 "_s + QString::number(clashPeriods)
                + u" 节课需同时到两处上课"_s;
    if (!lessonlessUnits.isEmpty() || !lessonlessFixed.isEmpty() || !emptyWeeks.isEmpty())
        parts << QString::number(studentsWithoutLessons) + u" 名学生所选科目在班级课表内全周没有课"_s;
    return u"经查，按目前的班级课表："_s + parts.join(u'；') + u"。学生无法照此上课（见下表）。"_s + question;
}

Result<Findings> examine(const QVector<TimetableUnit>& units, const StoredClassTimetables& timetables,
                         const QStringList& unmetSync, int days, int periods)
{
    Findings out;
    out.unmetSync = unmetSync;
    // Keys are home class, newline, name: one name in two classes counts twice, while a student
    // named in several findings counts once.
    QSet<QString> inTwoPlaces, withoutLessons;
    for (const TimetableUnit& unit : units) {
        const QStringList names = unit.names();
        const QString who = unit.label() + u' ' + QString::number(names.size()) + u" 人"_s;
        const Result<LessonGrid> grid = unitLessons(unit, timetables, days, periods);
        if (!grid)
            return Result<Findings>::failure(grid.error());
        // Clashes in a unit without students are not reported.
        if (!grid->clashes.isEmpty() && !names.isEmpty()) {
            QStringList when;
            for (const LessonGrid::Clash& c : grid->clashes)
                when << slotText(c.day, c.period) + u' ' + c.lessons.join(u'/');
            out.clashingUnits << who + u"："_s + when.join(u"；"_s);
            // Each clashed slot counts once per student: 3 clashing slots in a unit of 40 add 120.
            out.clashPeriods += static_cast<int>(grid->clashes.size() * names.size());
            for (const QString& n : names)
                inTwoPlaces.insert(unit.homeClass + u'\n' + n);
        }
        // A week without any lesson says more than each of its courses missing.
        if (std::all_of(grid->cells.cbegin(), grid->cells.cend(), [](const QString& c) { return c.trimmed().isEmpty(); })) {
            // The continue skips the course and fixed-subject checks, so a unit with an empty week
            // is named in emptyWeeks alone.
            out.emptyWeeks << who + u"：按目前的班级课表，本单元学生全周没有一节课"_s;
            for (const QString& n : names)
                withoutLessons.insert(unit.homeClass + u'\n' + n);
            continue;
        }
        for (const auto& [course, place] : awayCourses(unit)) {
            // A course containing 走 is matched whole in its place; academic-test prefixes by
            // containment.
            if (lessonCount(timetables, place, course, course.contains(u'走'), days, periods) > 0)
                continue;
            out.lessonlessUnits << who + u"："_s + course + u" 在 "_s + place + u" 的班级课表内全周没有课"_s;
            for (const QString& n : names)
                withoutLessons.insert(unit.homeClass + u'\n' + n);
        }
        for (const QString& subject : unit.fixedSubjects()) {
            // Fixed subjects are matched whole, in the unit's home class.
            if (lessonCount(timetables, unit.homeClass, subject, true, days, periods) > 0)
                continue;
            out.lessonlessFixed << who + u"：固二 "_s + subject + u" 在导师班 "_s + unit.homeClass
                    + u" 的班级课表内全周没有课"_s;
            for (const QString& n : names)
                withoutLessons.insert(unit.homeClass + u'\n' + n);
        }
    }
    out.studentsInTwoPlaces = static_cast<int>(inTwoPlaces.size());
    out.studentsWithoutLessons = static_cast<int>(withoutLessons.size());
    return out;
}

Result<Findings> examine(const Database& db, int days, int periods, int morning)
{
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Result<Findings>::failure(plan.error());
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(db);
    if (!timetables)
        return Result<Findings>::failure(timetables.error());
    // The week is built from days, periods and morning; only the report's breach lines are used.
    const Result<SyncGroups::Report> unmet = SyncGroups::check(db, Week{days, periods, morning});
    if (!unmet)
        return Result<Findings>::failure(unmet.error());
    return examine(timetableUnits(*plan), *timetables, unmet->breaches, days, periods);
}

} // namespace WeekReadiness
