#include "studenttimetables/unitstudents.h"

#include "choicetables/homeclasses.h"
#include "choicetables/unitnames.h"
#include "export/storedtimetables.h"

#include <QHash>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

ClassWeek classWeek(const StoredClassTimetables& timetables, const QString& className, int days, int periods)
{
    // A class with no rows at all is Absent.
    if (!timetables.hasRows(className))
        return ClassWeek::Absent;
    bool lessons = false;
    for (int p = 1; p <= periods; ++p) {
        const QVariantList* row = timetables.row(className, p);
        if (!row)
            continue;   // the stand-in's week names the missing period when it is built
        for (int d = 1; d <= days; ++d) {
            const QString course = StoredClassTimetables::course(*row, d);
            // One moving course or academic-test course anywhere in the week makes the class
            // Moving and ends the scan, whatever the other slots hold.
            if (course.contains(u'走') || course.startsWith(u'业'))
                return ClassWeek::Moving;
            lessons = lessons || !course.isEmpty();
        }
    }
    // Whole needs at least one non-empty course; rows whose courses are all empty make the class
    // Empty.
    return lessons ? ClassWeek::Whole : ClassWeek::Empty;
}

namespace {

// A class without units taught whole in its own room: no moving course, no academic test away.
TimetableUnit standIn(const QString& className)
{
    TimetableUnit u;
    u.homeClass = className;
    u.movingField = u"无"_s;
    u.placeStored = className;
    u.place = className;
    return u;
}

} // namespace

UnitStudents UnitStudents::of(QVector<TimetableUnit> planUnits, const QVector<ReplyRecord>& replies,
                              const StoredClassTimetables& timetables, int days, int periods)
{
    QVector<UnitMembership::Listing> listings;
    listings.reserve(planUnits.size());
    for (const TimetableUnit& u : std::as_const(planUnits))
        listings << UnitMembership::Listing{u.homeClass, u.list, UnitNames::within(u.unitName, u.gridRow)};
    QHash<QString, QString> why;   // by class without units that gets no stand-in
    for (const QString& className : UnitMembership::classesWithoutUnits(listings, replies)) {
        switch (classWeek(timetables, className, days, periods)) {
        case ClassWeek::Whole:
            planUnits << standIn(className);
            planUnits.last().planRow = static_cast<int>(planUnits.size());
            listings << UnitMembership::Listing{className, {}, className, true};
            break;
        case ClassWeek::Moving:
            break;
        case ClassWeek::Empty:
            // The reasons are kept by class name and handed to UnitMembership at construction.
            why.insert(className, u"，班级课表中本班全周也没有课"_s);
            break;
        case ClassWeek::Absent:
            why.insert(className, u"，班级课表中也没有本班"_s);
            break;
        }
    }
    UnitMembership membership(listings, replies, std::move(why));
    return UnitStudents{std::move(planUnits), std::move(membership)};
}

Result<UnitStudents> UnitStudents::read(const Database& db, QVector<TimetableUnit> planUnits,
                                        const StoredClassTimetables& timetables, int days, int periods)
{
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    // A failed read of the replies returns its error unchanged, and no membership is built.
    if (!replies)
        return Result<UnitStudents>::failure(replies.error());
    return of(std::move(planUnits), *replies, timetables, days, periods);
}

int UnitStudents::placedUnitOf(const QString& number) const
{
    const int unit = membership.unitOf(number);
    // A unit whose place trimmed to empty counts as no unit here, even when the student is listed
    // in it.
    return unit != UnitMembership::None && !units[unit].place.isEmpty() ? unit : UnitMembership::None;
}

QVector<UnitMembership::Student> UnitStudents::placedStudents() const
{
    QVector<UnitMembership::Student> out;
    for (int u = 0; u < units.size(); ++u)
        if (!units[u].place.isEmpty())
            out << membership.students(u);
    // The sort is stable, so students with the same reply keep their unit order.
    std::stable_sort(out.begin(), out.end(), [](const UnitMembership::Student& a, const UnitMembership::Student& b) {
        return a.reply < b.reply;
    });
    return out;
}

QString UnitStudents::refusal(const QString& consequence) const
{
    // An empty text means the membership is resolved.
    if (membership.resolved())
        return {};
    // The message gives the number of findings and puts the caller's consequence in the middle of
    // it.
    return u"走班单元的学生名单与选课回信有 "_s + QString::number(membership.findings().size())
        + u" 处对不上（每名学生须由本班一个走班单元的学生名单列出一次，按姓名对应选课回信中本班的一名有学号的学生），"_s
        + consequence + u"。请在走班单元计划或选课回信中改正后重新导出："_s;
}
