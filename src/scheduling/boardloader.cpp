/*
 * Builds the class-mode board's contents from the database in separate steps: the week, the
 * division of labour, the rule tables, the teacher list and an optional second plan's teachers. An
 * error in a step becomes a line in failures instead of ending the load. The exception is a stored
 * week the limits refuse, which returns contents with nothing read. failureMessage turns those
 * lines into the one message the board shows.
 */
#include "scheduling/boardloader.h"

#include "basicdata/basicdatastorage.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "core/weeklimits.h"
#include "scheduling/classboard.h"
#include "scheduling/planstorage.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

void note(QStringList& failures, const Status& s)
{
    if (!s)
        failures << s.error();
}

void fillPickers(const SharedState& state, BoardContents& out)
{
    // Course names start at index 1, so the last usable index is size minus 1, and a larger shared
    // count is cut down to it.
    const int courseBound = qMax(0, static_cast<int>(state.CourseNames.size()) - 1);
    out.courseCount = qMin(state.CourseCount, courseBound);
    for (int i = 1; i <= out.classCount && i < state.ClassNames.size() && i <= SharedState::MaxNamedClasses; ++i)
        out.classPickers << state.ClassNames[i];
    ClassOrder::sort(out.classPickers);
    for (int i = 1; i <= out.courseCount; ++i)
        out.coursePickers << state.CourseNames[i];
}

} // namespace

namespace BoardLoader {

WeekRead readWeek(const Database& db, const SharedState& state)
{
    WeekRead out{Week{state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods}, {}, {}};
    const Result<QVariantList> stored = BasicDataStorage(db).parameters();
    if (!stored) {
        out.failure = u"读取参数失败："_s + stored.error();
        return out;
    }
    if (stored->isEmpty())
        return out;
    const QVariantList& row = *stored;
    double values[4] = {0, 0, 0, 0};
    // Each of the four fields is read as its leading number rounded to the nearest whole number. A
    // null field stays 0 for the limits check.
    for (int f = 0; f < 4 && f < row.size(); ++f)
        if (!row[f].isNull())
            values[f] = std::nearbyint(Helpers::leadingNumber(valueText(row[f])));
    if (QString refused = WeekLimits::refusal(values[0], values[1], values[2], values[3]); !refused.isEmpty()) {
        out.refused = refused;
        return out;
    }
    // Only days, periods and morning periods are taken. The fourth field is checked by the limits
    // but not stored, and a null field keeps the shared value.
    int* into[3] = {&out.week.days, &out.week.periods, &out.week.morning};
    for (int f = 0; f < 3; ++f)
        if (f < row.size() && !row[f].isNull())
            *into[f] = static_cast<int>(values[f]);
    return out;
}

BoardContents load(const Database& db, const SharedState& state)
{
    BoardContents out;
    const WeekRead week = readWeek(db, state);
    if (!week.failure.isEmpty())
        out.failures << week.failure;
    // A refused week stops the load before any table is read, because readRules needs the plan's
    // week set.
    if (!week.refused.isEmpty()) {
        out.failures << week.refused;
        return out;
    }
    out.plan.week = week.week;

    out.classCount = state.ClassCount;
    RowSet raw;
    // When the division is read and has rows, their number replaces the shared class count. The
    // pickers built later depend on it.
    if (Status s = PlanStorage::readDivision(db, out.plan, &raw); !s)
        out.failures << s.error();
    else if (!raw.rows.isEmpty())
        out.classCount = static_cast<int>(raw.rows.size());
    for (const DivisionClass& c : out.plan.classes)
        if (c.listed)
            out.classEntries << c.name;
    ClassOrder::sort(out.classEntries);

    readRules(db, out.plan, out.failures);

    if (Result<QStringList> items = teacherItems(db); items)
        out.teacherItems = *items;
    else
        out.failures << items.error();

    out.crossPlanOpen = readCrossPlan(state.CrossPlanDbPath, out.plan, out.failures);

    fillPickers(state, out);
    // Built from the exclusions that readRules has just read into the plan.
    out.syncGroups = ClassBoard::syncGroups(out.plan.exclusions);
    out.syncGroupText = ClassBoard::syncGroupText(out.syncGroups);
    return out;
}

void readRules(const Database& db, SchoolPlan& plan, QStringList& failures)
{
    note(failures, PlanStorage::readAssignments(db, plan));
    note(failures, PlanStorage::readClassTimetables(db, plan));
    note(failures, PlanStorage::readTeacherTimetables(db, plan.week, plan.teacherTimetables));
    note(failures, PlanStorage::readConditions(db, plan));
    note(failures, PlanStorage::readPairs(db, plan));
    note(failures, PlanStorage::readJointTeaching(db, plan));
}

bool readCrossPlan(const QString& path, SchoolPlan& plan, QStringList& failures)
{
    auto cross = crossPlanTeachers(path, plan.week);
    // A path that does not qualify is not an error. It adds no failure line and leaves the plan's
    // cross-plan teachers as they were.
    if (!cross)
        return false;
    if (!*cross) {
        failures << cross->error();
        return false;
    }
    plan.crossPlanTeachers = cross->value();
    return true;
}

Result<QStringList> teacherItems(const Database& db, bool byGrade)
{
    const Result<QVector<StoredTeacher>> teachers = BasicDataStorage(db).teachers();
    if (!teachers)
        return Result<QStringList>::failure(u"读取教师表失败："_s + teachers.error());
    QVector<QPair<QVariant, QVariant>> rows;
    for (const StoredTeacher& t : *teachers)
        rows << qMakePair(t.name, t.grade);
    // Names and grades sort in pinyin order; SQLite would compare code points instead.
    const QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : valueText(v); };
    // The sort is stable, so rows the collator finds equal keep the order storage gave them. A
    // null name or grade compares as empty text.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (byGrade) {
            if (const int c = pinyin.compare(text(a.second), text(b.second)); c != 0)
                return c < 0;
        }
        return pinyin.compare(text(a.first), text(b.first)) < 0;
    });
    // A separator goes wherever the grade changes between neighbours, so only the grade sort
    // yields one separator per grade.
    return ClassBoard::teacherItems(rows);
}

std::optional<Result<QHash<QString, TeacherTimetable>>> crossPlanTeachers(const QString& path, const Week& week)
{
    using Out = Result<QHash<QString, TeacherTimetable>>;
    const QFileInfo file(path);
    // The file must exist as a regular file and carry exactly the program's own database file
    // name. Anything else counts as no second plan.
    if (path.isEmpty() || file.fileName() != QLatin1StringView(Database::FileName) || !file.isFile())
        return std::nullopt;
    Database other;
    if (Status s = other.openReadOnly(path); !s)
        return Out::failure(u"打开另一排课方案失败："_s + s.error());
    QHash<QString, TeacherTimetable> teachers;
    // The second plan's teacher timetables are read in this plan's week shape.
    if (Status s = PlanStorage::readTeacherTimetables(other, week, teachers); !s)
        return Out::failure(u"另一排课方案："_s + s.error());
    return Out(teachers);
}

QString failureMessage(const QStringList& failures)
{
    if (failures.isEmpty())
        return {};
    return u"班级模式排课窗口装入时，以下数据未能读取，相关内容可能不完整：\n"_s + failures.join(u'\n');
}

} // namespace BoardLoader
