/*
 * Reads the plan's tables through a StateSource into SharedState: week values, name lists, classes
 * with grades and weekly periods, head teachers, bell times and course columns. load fills
 * everything and returns notices to show once. reloadPlan first clears the plan values, then fills
 * them again without notices. reloadClasses and reloadCourses refresh single parts. Name arrays
 * start with an empty entry 0 so that entry i is the ith row, and slash lists both begin and end
 * with "/". Order matters: loadBellTimes sizes its arrays from PeriodsPerDay set by loadWeek, and
 * loadHeadTeachers reads ClassCount and ClassNames set by loadClasses.
 */
#include "core/stateloader.h"

#include "core/alikenames.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/periodnumber.h"
#include "core/plankinds.h"
#include "core/sharedstate.h"
#include "core/weeklimits.h"
#include "core/statesource.h"
#include "platform/columnkinds.h"
#include "platform/tables.h"

#include <QHash>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

int toInt16(double v)
{
    // Rounds to nearest (2.5 gives 2 under the default rounding mode). A value outside the qint16
    // range gives 0, not the nearest bound: 40000 gives 0.
    const double r = std::nearbyint(v);
    if (r > std::numeric_limits<qint16>::max() || r < std::numeric_limits<qint16>::min())
        return 0;
    return static_cast<int>(r);
}

int intOf(const QVariant& v)
{
    return toInt16(Helpers::leadingNumber(valueText(v)));
}

// Fills a name array (entry 0 unused), its slash list and count from one column.
bool loadNames(const std::optional<RowSet>& rows, const QString& field, int& count, QStringList& names,
               QString* list)
{
    // A missing or empty table returns false and leaves count, names and list as they were.
    if (!rows || rows->rows.isEmpty())
        return false;
    // With the column missing, every name is empty but the count is still the row count. Names A
    // and B give the list "/A/B/".
    const int f = rows->fieldIndex(field);
    count = static_cast<int>(rows->rows.size());
    names = QStringList{QString()};
    if (list)
        *list = u"/"_s;
    for (const QVariantList& row : rows->rows) {
        const QString name = f >= 0 ? valueText(row[f]) : QString();
        names << name;
        if (list)
            *list += name + u'/';
    }
    return true;
}

// The grade of each named class, at the class's place in ClassNames.
void takeGrades(const RowSet& rows, SharedState& state)
{
    state.ClassGrades = QStringList{QString()};
    // Column 1 of each row, capped at MaxNamedClasses like ClassNames.
    for (qsizetype r = 0; r < rows.rows.size() && r < SharedState::MaxNamedClasses; ++r)
        state.ClassGrades << valueText(rows.rows[r].value(1)).trimmed();
}

// A class's weekly periods: the hours columns of its division row (every second field from the
// fifth), as whole periods.
int weeklyPeriodsOf(const QVariantList& row)
{
    double total = 0;
    // Zero-based fields 4, 6, 8 and so on; null cells are skipped. Values 3 and 2.5 total 5.5,
    // which rounds to 6.
    for (qsizetype f = 4; f < row.size(); f += 2)
        if (!row[f].isNull())
            total += Helpers::leadingNumber(valueText(row[f]));
    return toInt16(total);
}

// The phones of 教师表 the doors now refuse (a landline's dash, a name): an older build stored
// them, the plan keeps them, but a restore leaves them out and the teacher list exported from it
// may not import, so they are named at opening as the backup names them. Empty when
// every phone is digits or blank.
QString phonesNotice(const std::optional<RowSet>& rows)
{
    // Without a 手机号 column there is nothing to report.
    const int phone = rows ? rows->fieldIndex(u"手机号"_s) : -1;
    if (phone < 0)
        return {};
    const int name = rows->fieldIndex(u"教师名"_s);
    QStringList lines;
    for (const QVariantList& row : rows->rows) {
        const QString teacher = name >= 0 ? valueText(row.value(name)) : QString();
        // The same problem line is reported once.
        if (const QString line = NameRules::storedPhoneProblem(teacher, valueText(row.value(phone)));
            !line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    if (lines.isEmpty())
        return {};
    return u"教师表中有不是手机号的手机号（多半是以前存入的座机号或别的文字）：\n"_s + lines.join(u'\n')
        + u"\n它们照常保留，但一键恢复时不恢复它们，导出的教师名单含有它们也可能不能再导入。请在教师表中改正。计划照常打开。"_s;
}

void forgetPlan(SharedState& s)
{
    // Paths, colours and bell times stay. Cleared lists stay empty when a table is now missing or
    // empty, because the loaders leave their targets untouched in that case.
    s.DaysPerWeek = s.PeriodsPerDay = s.MorningPeriods = s.ClassCapacity = 0;
    s.ClassCount = s.CourseCount = s.TeacherCount = s.GradeCount = 0;
    s.ClassNames.clear();
    s.ClassList.clear();
    s.ClassWeeklyPeriods.clear();
    s.ClassGrades.clear();
    s.HeadTeachers.clear();
    s.CourseNames.clear();
    s.CourseList.clear();
    s.TeacherNames.clear();
    s.TeacherList.clear();
    s.GradeNames.clear();
    s.GradeList.clear();
}

// The teachers 设课表 gives a class that 教师表 does not list, in the order first found.
QStringList unlistedTeachers(const StateSource& source)
{
    const std::optional<RowSet> teachers = source.teachers();
    const std::optional<RowSet> division = source.division();
    // Both sides are trimmed with NameRules::trimmed before comparing.
    const int name = teachers ? teachers->fieldIndex(u"教师名"_s) : -1;
    if (name < 0 || !division)
        return {};
    QSet<QString> listed;
    for (const QVariantList& row : teachers->rows)
        listed.insert(NameRules::trimmed(valueText(row.value(name))));
    QVector<int> taught;
    // Teacher columns of 设课表 are found by ColumnKinds, not by position.
    for (int f = 0; f < division->fields.size(); ++f)
        if (ColumnKinds::kindOf(Tables::Division, division->fields[f], division->fields) == ValueKind::Teacher)
            taught << f;
    QStringList out;
    for (const QVariantList& row : division->rows)
        for (const int f : std::as_const(taught))
            if (const QString t = NameRules::trimmed(valueText(row.value(f))); !t.isEmpty() && !listed.contains(t) && !out.contains(t))
                out << t;
    return out;
}

} // namespace

namespace StateLoader {

// The plan read into the state; with `notices`, what to say once it is loaded: the stored values
// the state could not take, the names drawn alike, what the plan holds outside its kinds.
static void loadPlan(const StateSource& source, SharedState& state, QStringList* notices)
{
    QStringList said;
    // Colours need no table and are set first. Week values come before bell times, and class names
    // before head teachers.
    setBoardColours(state);
    if (QString refused = loadWeek(source, state); !refused.isEmpty())
        said << refused;
    // CourseNames is replaced by loadCourseColumns when the division columns can be read;
    // CourseCount stays as the row count of the courses table.
    loadNames(source.courses(), u"课程名"_s, state.CourseCount, state.CourseNames, nullptr);
    loadGrades(source, state);
    loadTeachers(source, state);
    loadClasses(source, state);
    if (QString tooMany = tooManyClassesNotice(state.ClassCount); !tooMany.isEmpty())
        said << tooMany;
    loadHeadTeachers(source, state);
    loadBellTimes(source, state);
    loadCourseColumns(source, state);
    // Without a notices list the checks below are skipped entirely.
    if (!notices)
        return;
    const std::optional<KindChecks::Held> held = source.held();
    if (QString alike = AlikeNames::notice(state, held.has_value()); !alike.isEmpty())
        said << alike;
    if (held)
        if (QString outside = PlanKinds::notice(*held, unlistedTeachers(source)); !outside.isEmpty())
            said << outside;
    if (QString phones = phonesNotice(source.teachers()); !phones.isEmpty())
        said << phones;
    *notices = said;
}


void setBoardColours(SharedState& state)
{
    state.ColorFree = 0xD4D0C8;   // the classic inactive border grey
    state.ColorRelated = 0xFF00;
    state.ColorTimeConflict = 0xC0C0FF;
    state.ColorBlocked = 0xFF;
    state.ColorHint = 0x80FFFF;
    state.ColorExclusive = 0xC000C0;
    state.ColorApart = 0x0080FF;   // orange
}

QString loadWeek(const StateSource& source, SharedState& state)
{
    const auto rows = source.parameters();
    // A missing table, no rows, or fewer than four fields leaves the week values untouched and
    // gives no notice.
    if (!rows || rows->rows.isEmpty() || rows->fields.size() < 4)
        return {};
    const QVariantList& row = rows->rows.first();
    double values[4];
    // All four values are rounded and judged together. On a refusal none of them is stored, and
    // the refusal text becomes a notice.
    for (int f = 0; f < 4; ++f)
        values[f] = std::nearbyint(Helpers::leadingNumber(valueText(row[f])));
    if (QString refusal = WeekLimits::refusal(values[0], values[1], values[2], values[3]); !refusal.isEmpty())
        return refusal;
    state.DaysPerWeek = intOf(row[0]);
    state.PeriodsPerDay = intOf(row[1]);
    state.MorningPeriods = intOf(row[2]);
    state.ClassCapacity = intOf(row[3]);
    return {};
}

void loadGrades(const StateSource& source, SharedState& state)
{
    loadNames(source.grades(), u"年级名"_s, state.GradeCount, state.GradeNames, &state.GradeList);
}

void loadTeachers(const StateSource& source, SharedState& state)
{
    loadNames(source.teachers(), u"教师名"_s, state.TeacherCount, state.TeacherNames, &state.TeacherList);
}

void loadClasses(const StateSource& source, SharedState& state)
{
    const auto rows = source.division();
    if (!rows)
        return;
    // The count is set even for an empty table, whose lists are left as they were.
    state.ClassCount = static_cast<int>(rows->rows.size());
    if (rows->rows.isEmpty())
        return;

    const qsizetype fieldCount = rows->fields.size();
    takeGrades(*rows, state);

    state.ClassNames = QStringList{QString()};
    state.ClassList = u"/"_s;
    // Names stop at MaxNamedClasses while ClassCount may be larger. A name is column 1 followed by
    // column 2, untrimmed.
    for (int i = 1; i <= state.ClassCount && i <= SharedState::MaxNamedClasses; ++i) {
        const QVariantList& row = rows->rows[i - 1];
        const QString name = valueText(row.value(1)) + valueText(row.value(2));
        state.ClassNames << name;
        state.ClassList += name + u'/';
    }

    // Sized for every class, beyond the named ones too. With three fields or fewer all stay 0.
    state.ClassWeeklyPeriods = QVector<int>(state.ClassCount + 1, 0);
    if (fieldCount <= 3)
        return;
    for (int r = 0; r < state.ClassCount; ++r)
        state.ClassWeeklyPeriods[r + 1] = weeklyPeriodsOf(rows->rows[r]);
}

void loadWeeklyPeriods(const StateSource& source, SharedState& state, const QSet<QString>& named)
{
    QSet<QString> classes;
    // Only these classes are recounted; rows sharing a trimmed name add up into one total.
    for (const QString& name : named)
        classes.insert(name.trimmed());
    const auto rows = source.division();
    if (!rows || classes.isEmpty())
        return;
    QHash<QString, int> totals;
    for (const QVariantList& row : rows->rows) {
        const QString name = valueText(row.value(1)).trimmed() + valueText(row.value(2)).trimmed();
        if (classes.contains(name))
            totals[name] += weeklyPeriodsOf(row);
    }
    // Bounded by both ClassCount and the array size, so the index below stays valid.
    const int listed = std::min<int>(state.ClassCount, static_cast<int>(state.ClassWeeklyPeriods.size()) - 1);
    for (int i = 1; i <= listed && i < state.ClassNames.size(); ++i)
        if (const QString name = state.ClassNames[i].trimmed(); classes.contains(name))
            state.ClassWeeklyPeriods[i] = totals.value(name);
}

QString bellTimeText(const QVariant& value)
{
    if (value.isNull())
        return u"00"_s;
    const QString text = valueText(value);
    return text.size() <= 1 ? u"0"_s + text : text;
}

void loadHeadTeachers(const StateSource& source, SharedState& state)
{
    const auto rows = source.classTable();
    if (!rows)
        return;
    const int grade = rows->fieldIndex(u"年级名"_s);
    const int label = rows->fieldIndex(u"班别"_s);
    // A missing column gives -1, and row.value(-1) is null, which reads as an empty text.
    const int head = rows->fieldIndex(u"班主任"_s);
    QHash<QString, QString> stored;
    for (const QVariantList& row : rows->rows) {
        const QString name = valueText(row.value(grade)) + valueText(row.value(label));
        // The first row for a class name wins.
        if (!stored.contains(name))
            stored.insert(name, valueText(row.value(head)));
    }
    // Sized for every class; entries past the named ones, or for classes with no row, stay empty.
    state.HeadTeachers = QStringList(std::max(state.ClassCount, 0) + 1);
    for (int i = 1; i <= state.ClassCount && i < state.ClassNames.size(); ++i)
        state.HeadTeachers[i] = stored.value(state.ClassNames[i]);
}

void loadBellTimes(const StateSource& source, SharedState& state)
{
    // A negative period count is treated as 0, so each array holds only the unused entry 0.
    const int periods = std::max(state.PeriodsPerDay, 0);
    state.PeriodStartHour = QStringList(periods + 1);
    state.PeriodEndHour = QStringList(periods + 1);
    state.PeriodStartMinute = QStringList(periods + 1);
    state.PeriodEndMinute = QStringList(periods + 1);
    const auto rows = source.bellTimes();
    const int seq = rows ? rows->fieldIndex(u"节序"_s) : -1;
    const int fields[4] = {rows ? rows->fieldIndex(u"上课时"_s) : -1, rows ? rows->fieldIndex(u"下课时"_s) : -1,
                           rows ? rows->fieldIndex(u"上课分"_s) : -1, rows ? rows->fieldIndex(u"下课分"_s) : -1};
    QStringList* targets[4] = {&state.PeriodStartHour, &state.PeriodEndHour, &state.PeriodStartMinute,
                               &state.PeriodEndMinute};
    for (int p = 1; p <= periods; ++p) {
        const QVariantList* match = nullptr;
        // The first row of the period, read as every timetable reads its periods.
        for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{}) {
            // PeriodNumber::periodOf decides which period a row belongs to. A period with no row,
            // or a missing time column, gets "00".
            if (seq >= 0 && PeriodNumber::periodOf(row[seq]) == p) {
                match = &row;
                break;
            }
        }
        for (int k = 0; k < 4; ++k)
            (*targets[k])[p] = (match && fields[k] >= 0) ? bellTimeText((*match)[fields[k]]) : u"00"_s;
    }
}

void loadCourseColumns(const StateSource& source, SharedState& state)
{
    const std::optional<QStringList> columns = source.divisionColumns();
    if (!columns)
        return;
    const QStringList& fields = *columns;
    // Half the fields after the first three, rounded half to even.
    const int n = static_cast<int>(std::nearbyint((fields.size() - 3) / 2.0));
    state.CourseNames = QStringList{QString()};
    state.CourseList = u"/"_s;
    for (int k = 1; k <= n; ++k) {
        const QString name = fields.value(2 * k + 1);
        state.CourseNames << name;
        state.CourseList += name + u'/';
    }
}

QStringList load(const StateSource& source, SharedState& state)
{
    QStringList notices;
    loadPlan(source, state, &notices);
    return notices;
}

void reloadClasses(const StateSource& source, SharedState& state)
{
    // loadClasses also fills grades and weekly periods; the name lists are then rebuilt with
    // trimmed parts.
    loadClasses(source, state);
    const auto rows = source.division();
    if (!rows)
        return;
    state.ClassCount = static_cast<int>(rows->rows.size());
    state.ClassNames = QStringList{QString()};
    state.ClassList = u"/"_s;
    for (int i = 0; i < rows->rows.size(); ++i) {
        const QVariantList& row = rows->rows[i];
        const QString name = valueText(row.value(1)).trimmed() + valueText(row.value(2)).trimmed();
        // The slash list names every class, while ClassNames stops at MaxNamedClasses.
        state.ClassList += name + u'/';
        if (i < SharedState::MaxNamedClasses)
            state.ClassNames << name;
    }
    if (rows->rows.isEmpty()) {
        // loadClasses keeps its old lists for an empty table; an emptied table must not look full.
        state.ClassGrades = QStringList{QString()};
        state.ClassWeeklyPeriods = QVector<int>(1, 0);
    }
    loadHeadTeachers(source, state);
}

void reloadCourses(const StateSource& source, SharedState& state)
{
    loadCourseColumns(source, state);
    // CourseCount changes only when the courses table can be read.
    if (const auto rows = source.courses())
        state.CourseCount = static_cast<int>(rows->rows.size());
}

void reloadPlan(const StateSource& source, SharedState& state)
{
    forgetPlan(state);
    // No notice is shown after a clear, a restore or an import: none is built.
    loadPlan(source, state, nullptr);
}

QString tooManyClassesNotice(int classCount)
{
    // Up to 150 classes gives no notice.
    if (classCount <= SharedState::MaxNamedClasses)
        return {};
    const QString most = QString::number(SharedState::MaxNamedClasses);
    return u"分工表中有 "_s + QString::number(classCount) + u" 个班级，超过了本系统可以管理的 "_s + most
        + u" 个：第 "_s + most + u" 个以后的班级不会出现在各窗口的班级列表中，也不能排课，它们已有的数据保持不变。"
          u"请在【开班设课:分工表】窗口中删减班级。"_s;
}

QString refreshBeforeScheduling(const StateSource& source, SharedState& state)
{
    // The week values are checked before the tables are read.
    if (state.MorningPeriods == 0 || state.DaysPerWeek == 0 || state.PeriodsPerDay == 0)
        return u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s;
    // Only the counts and grades are refreshed; ClassNames is left as it is.
    if (const auto rows = source.division(); rows && !rows->rows.isEmpty()) {
        state.ClassCount = static_cast<int>(rows->rows.size());
        takeGrades(*rows, state);
    }
    if (const auto rows = source.courses(); rows && !rows->rows.isEmpty())
        state.CourseCount = static_cast<int>(rows->rows.size());
    if (state.ClassCount == 0 || state.CourseCount <= 0)
        return u"班级数和课程数不能为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s;
    return {};
}

} // namespace StateLoader
