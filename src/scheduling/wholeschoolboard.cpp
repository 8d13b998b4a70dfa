/*
 * Holds the whole-school timetable board: it loads the week shape, the division, the assignments,
 * the stored timetables and the conditions into one SchoolPlan, and lists the classes as rows in
 * counting order. One row at a time is current and is edited as a working week against the saved
 * week it was taken from, while every other row shows what is stored. Availability and unit counts
 * are worked out with the working week laid over the plan by WorkingOverlay, so the shared rules
 * see the row as it would be saved. While a row holds unsaved changes, selectRow refuses every
 * other row until saveRow or discardRow. Changes saved by other windows are merged into that row
 * by followSavedRow.
 */
#include "scheduling/wholeschoolboard.h"

#include "basicdata/basicdatastorage.h"
#include "core/changenotifier.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "core/sharedstate.h"
#include "core/weeklimits.h"
#include "division/divisionstorage.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"
#include "scheduling/boardloader.h"
#include "scheduling/divisionfit.h"
#include "scheduling/planstorage.h"
#include "scheduling/savedmerge.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"
#include "timetable/timetablestorage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// The first row of 参数: days, periods and morning periods; an empty field keeps the shared value.
// They stay numbers until the limits hold: a stored value past an int would make no week.
using StoredWeek = std::array<double, 3>;
// Each of the three values starts from the shared state and is replaced only by a non-empty stored
// field, taking that field's leading number rounded to the nearest whole value. A stored row
// shorter than three fields keeps the shared values for the fields it lacks, and an empty
// parameter table keeps all three.
Result<StoredWeek> readWeek(const Database& db, const SharedState& state)
{
    StoredWeek w{double(state.DaysPerWeek), double(state.PeriodsPerDay), double(state.MorningPeriods)};
    const Result<QVariantList> stored = BasicDataStorage(db).parameters();
    if (!stored)
        return Result<StoredWeek>::failure(u"读取参数失败："_s + stored.error());
    if (!stored->isEmpty()) {
        const QVariantList& row = *stored;
        for (int f = 0; f < 3 && f < row.size(); ++f)
            if (!row[f].isNull() && !valueText(row[f]).trimmed().isEmpty())
                w[size_t(f)] = std::nearbyint(Helpers::leadingNumber(valueText(row[f])));
    }
    return w;
}

// Passes the count on, adding a prefix to the error when the read fails.
Result<int> courseCount(const Database& db)
{
    const Result<int> count = DivisionStorage(db).courseCount();
    if (!count)
        return Result<int>::failure(u"读取课程表失败："_s + count.error());
    return count;
}

// The current row's working week laid over the saved plan in place for as long as it lives, its
// teachers' cells following, and taken off again: the rules read the plan as the row would
// leave it without a copy of the plan (the copy cost more than the rules themselves).
class WorkingOverlay {
public:
    // Only the cells where working and saved differ are touched. The old teacher's entry is
    // cleared only while that teacher's cell still reads this class and course, so a booking
    // another class made in the same slot is left alone. The new teacher's entry is then written.
    // The class's week is swapped in last, after the saved week has been read for the comparison.
    WorkingOverlay(SchoolPlan& plan, const QString& name, const ClassTimetable& working) : m_plan(plan), m_name(name)
    {
        const auto found = plan.classTimetables.constFind(name);
        if (found != plan.classTimetables.cend())
            m_savedClass = *found;
        const ClassTimetable saved = plan.classTimetable(name);
        for (int i = 0; i < working.cells.size() && i < saved.cells.size(); ++i) {
            const Lesson& before = saved.cells[i];
            const Lesson& after = working.cells[i];
            if (before == after)
                continue;
            if (!before.isFree()) {
                const auto it = plan.teacherTimetables.find(before.teacher);
                if (it != plan.teacherTimetables.end() && i < it->cells.size()
                    && it->cells[i].trimmed() == LessonText::teacherEntry(name, before.course))
                    teacher(before.teacher).cells[i].clear();
            }
            if (!after.isFree() && !after.teacher.isEmpty()) {
                TeacherTimetable& t = teacher(after.teacher);
                // A teacher week of the wrong length is replaced by an empty one of the plan's
                // length before it is written to, so the index always stays in range. The
                // destructor puts the old week back.
                if (t.cells.size() != plan.week.slotCount())
                    t = plan.emptyTeacherTimetable();
                t.cells[i] = LessonText::teacherEntry(name, after.course);
            }
        }
        plan.classTimetables.insert(name, working);
    }
    // Undoes the constructor: the class gets back its saved week, or loses its entry when it had
    // none. Each teacher touched gets back the state recorded before the first change, or is
    // removed when it had no week.
    ~WorkingOverlay()
    {
        if (m_savedClass)
            m_plan.classTimetables.insert(m_name, *m_savedClass);
        else
            m_plan.classTimetables.remove(m_name);
        for (auto it = m_savedTeachers.cbegin(); it != m_savedTeachers.cend(); ++it) {
            if (it->has_value())
                m_plan.teacherTimetables.insert(it.key(), **it);
            else
                m_plan.teacherTimetables.remove(it.key());
        }
    }
    // A copy would restore the same state a second time, over whatever had changed since.
    WorkingOverlay(const WorkingOverlay&) = delete;
    WorkingOverlay& operator=(const WorkingOverlay&) = delete;

private:
    // The teacher's week to change, its saved state kept first (absent when he had none).
    TeacherTimetable& teacher(const QString& name)
    {
        if (!m_savedTeachers.contains(name)) {
            const auto it = m_plan.teacherTimetables.constFind(name);
            m_savedTeachers.insert(name, it == m_plan.teacherTimetables.cend() ? std::nullopt
                                                                                 : std::optional<TeacherTimetable>(*it));
        }
        return m_plan.teacherTimetables[name];
    }

    SchoolPlan& m_plan;
    const QString m_name;
    std::optional<ClassTimetable> m_savedClass;
    QHash<QString, std::optional<TeacherTimetable>> m_savedTeachers;
};

// Adds the leading number of each course's periods field. The board truncates the sum to int for
// the row tip.
double weeklyTotal(const DivisionClass& c)
{
    double sum = 0;
    for (const DivisionCourse& course : c.courses)
        sum += Helpers::leadingNumber(valueText(course.periods));
    return sum;
}

} // namespace

WholeSchoolBoard::WholeSchoolBoard(const Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db), m_state(state), m_notifier(notifier)
{
}

// All board state is reset first, so any stop leaves an empty board with no current row and
// nothing marked unsaved. The new plan is built in a local copy and becomes m_plan only after
// every check and read has passed.
WholeSchoolBoard::LoadOutcome WholeSchoolBoard::load()
{
    LoadOutcome out;
    m_plan = SchoolPlan{};
    m_rows.clear();
    m_weeklyTotals.clear();
    m_current = -1;
    m_units.clear();
    m_selectedUnit = -1;
    m_headersLocked = m_unsaved = m_colouring = m_prompt = m_divisionChanged = false;
    m_marked = -1;
    m_focus.clear();
    m_conflictNotes.clear();
    m_notedClashes.clear();

    const Result<StoredWeek> week = readWeek(m_db, m_state);
    if (!week) {
        out.stop = week.error();
        return out;
    }
    const auto [days, periods, morning] = *week;
    // A value that reads as zero, whether stored or rounded down to it, counts as not entered yet.
    if (days == 0 || periods == 0 || morning == 0) {
        out.stop = u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s;
        return out;
    }
    // The limits are checked while the values are still doubles; only values that pass are
    // converted to int for the Week.
    if (QString refused = WeekLimits::refusal(days, periods, morning, 0); !refused.isEmpty()) {
        out.stop = refused;
        return out;
    }
    SchoolPlan plan;
    plan.week = Week{int(days), int(periods), int(morning)};
    if (Status s = PlanStorage::readDivision(m_db, plan); !s) {
        out.stop = s.error();
        return out;
    }
    if (plan.classes.isEmpty()) {
        out.stop = u"班级数为0，请先完成班级输入并在【开班设课】窗口通过保存操作。"_s;
        return out;
    }
    const Result<int> courses = courseCount(m_db);
    if (!courses) {
        out.stop = courses.error();
        return out;
    }
    if (*courses == 0) {
        out.stop = u"提示：课程数为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s;
        return out;
    }
    // Any class not yet listed in the division stops the load.
    for (const DivisionClass& c : plan.classes)
        if (!c.listed) {
            out.stop = u"任课设置表内仍有待定班级需要编辑。请先不要进行排课操作。"_s;
            return out;
        }

    // All six reads in the braced list run, in order, before the loop looks at any of them. The
    // loop then reports the first one that failed.
    for (const Status& s : {PlanStorage::readAssignments(m_db, plan), PlanStorage::readClassTimetables(m_db, plan),
                            PlanStorage::readTeacherTimetables(m_db, plan.week, plan.teacherTimetables),
                            PlanStorage::readConditions(m_db, plan), PlanStorage::readPairs(m_db, plan),
                            PlanStorage::readJointTeaching(m_db, plan)})
        if (!s) {
            out.stop = s.error();
            return out;
        }
    // An absent result means there is nothing to read. A failed read becomes a note and does not
    // stop the load.
    if (auto cross = BoardLoader::crossPlanTeachers(m_state.CrossPlanDbPath, plan.week)) {
        if (*cross)
            plan.crossPlanTeachers = cross->value();
        else
            out.notes << cross->error();
    }

    // One trimmed class name everywhere: the division, the board's rows and the stored rows.
    // The rows run in the order people count classes, whatever order the division keeps.
    m_plan = plan;
    // The pointers refer into m_plan.classes, which is not changed again during the load.
    // stable_sort keeps the division's order for names ClassOrder ranks as equal.
    QVector<const DivisionClass*> counted;
    for (const DivisionClass& c : m_plan.classes)
        counted << &c;
    std::stable_sort(counted.begin(), counted.end(),
                     [](const DivisionClass* a, const DivisionClass* b) { return ClassOrder::less(a->name, b->name); });
    for (const DivisionClass* c : counted) {
        m_rows << c->name;
        m_weeklyTotals << int(weeklyTotal(*c));
    }
    out.notes << readClassNotes();
    resetPaint();
    return out;
}

// Stored rows whose period lies outside the week would fall on another row's cells: they are left
// out (the reader skips them) and named here.
QStringList WholeSchoolBoard::readClassNotes() const
{
    // For example, in a week of 8 periods a stored row of a board class with period 9 is listed
    // here. Rows of classes that are not on the board are not reported.
    const Result<RowSet> rows = TimetableStorage(m_db).classRows();
    if (!rows)
        return {rows.error()};
    QStringList skipped;
    for (const QVariantList& row : rows->rows) {
        const QString name = valueText(row.value(0)).trimmed();
        const QString period = valueText(row.value(1)).trimmed();
        const int p = PeriodNumber::periodOf(row.value(1));
        if (m_rows.contains(name) && (p < 1 || p > m_plan.week.periods))
            skipped << name + u"(节序 "_s + period + u')';
    }
    if (skipped.isEmpty())
        return {};
    return {u"班级课表中以下各行的节序不在 1 至 "_s + QString::number(m_plan.week.periods)
            + u" 之间，未装入全校排课表，保存该班时将被删除："_s + skipped.join(u"、"_s)};
}

// Both timetable reads go into a copy, so a failed read leaves m_plan as it was. With keepUnsaved
// and an unsaved current row, the row merges what was saved. With keepUnsaved, an unsaved flag and
// no current row, nothing is retaken. In every other case the unsaved state is dropped and the
// current row is retaken from storage.
Result<QStringList> WholeSchoolBoard::reloadTimetables(bool keepUnsaved)
{
    SchoolPlan fresh = m_plan;
    if (Status s = PlanStorage::readClassTimetables(m_db, fresh); !s)
        return Result<QStringList>::failure(s.error());
    if (Status s = PlanStorage::readTeacherTimetables(m_db, fresh.week, fresh.teacherTimetables); !s)
        return Result<QStringList>::failure(s.error());
    m_plan = fresh;
    if (keepUnsaved && m_unsaved && m_current >= 0) {
        followSavedRow();
    } else if (!(keepUnsaved && m_unsaved)) {
        m_unsaved = m_headersLocked = false;
        if (m_current >= 0)
            takeSavedRow();
    }
    rebuildUnits();
    return readClassNotes();
}

// Changes that originate from this board are ignored. A change to the division, the assignments or
// the parameters only sets m_divisionChanged, which makes saveRow refuse, and returns true.
// Otherwise the changed tables are reread, and true is returned only when one of those reads
// failed.
bool WholeSchoolBoard::applyChange(const DataChange& change)
{
    if (change.origin == this)
        return false;
    for (const QString& table : {Tables::Division, Tables::Assignments, Tables::Parameters})
        if (change.touches(table)) {
            m_divisionChanged = true;
            return true;
        }
    bool ok = true;
    if (change.touches(Tables::Conditions))
        ok = PlanStorage::readConditions(m_db, m_plan).ok();
    // Each read runs before its result is combined with ok, so an earlier failure does not skip a
    // later read and is not forgotten either.
    if (change.touches(Tables::PairedClasses) || change.touches(Tables::Exclusions))
        ok = PlanStorage::readPairs(m_db, m_plan).ok() && ok;
    if (change.touches(Tables::JointTeaching))
        ok = PlanStorage::readJointTeaching(m_db, m_plan).ok() && ok;
    // The notes on rows left out were shown when the board was loaded; only a failed read counts.
    if (change.touches(Tables::ClassTimetable) || change.touches(Tables::TeacherTimetable))
        ok = reloadTimetables(true).ok() && ok;
    repaint();
    // A failed read could leave a busy teacher looking free: load afresh instead.
    return !ok;
}

// Without an unsaved current row this is a plain load. Otherwise the row's name, week shape,
// working and base weeks and noted clashes are kept across the load. They are restored only when
// the load succeeds, the class is still on the board and the week has the same shape. load()
// clears m_divisionChanged, so the restored row can be saved again.
WholeSchoolBoard::LoadOutcome WholeSchoolBoard::followDivision()
{
    if (!m_unsaved || m_current < 0)
        return load();
    const QString name = m_rows[m_current];
    const Week shape = m_plan.week;
    const ClassTimetable working = m_working;
    const ClassTimetable base = m_base;
    const QSet<int> noted = m_notedClashes;
    LoadOutcome out = load();
    // The row is looked up by name because the new division can put the class at another row.
    const int row = rowOf(name);
    QString lost;
    if (!out.stop.isEmpty())
        lost = name + u" 未保存的排课已放弃，没有写入课表。"_s;
    else if (row < 0)
        lost = u"分工表中已没有班级 "_s + name + u"，该行未保存的排课已放弃，没有写入课表。"_s;
    else if (!(m_plan.week == shape))
        lost = u"每周上课天数或节数已更改，"_s + name + u" 未保存的排课已放弃，没有写入课表。"_s;
    if (!lost.isEmpty()) {
        out.notes << lost;
        return out;
    }
    // The row as the clerk left it, on the week it was taken from; followSavedRow then takes in
    // what the division's update stored into the class.
    m_current = row;
    m_working = working;
    m_base = base;
    m_notedClashes = noted;
    m_unsaved = m_headersLocked = true;
    // false leaves misfits against the new division unannounced here; misfits() and saveRow still
    // report them.
    followSavedRow(false);
    rebuildUnits();
    resetPaint();
    return out;
}

QStringList WholeSchoolBoard::misfits() const
{
    if (m_current < 0)
        return {};
    return DivisionFit::texts(DivisionFit::classWeek(m_plan, m_rows[m_current], m_base, m_working));
}

// Each misfit is found by comparing the working week with the saved base under the current plan.
void WholeSchoolBoard::dropMisfits()
{
    if (m_current < 0)
        return;
    // The lesson goes and the cell stays empty: a stored lesson the clerk had taken out of it
    // stays out, so no other lesson of its course is pushed over the weekly periods.
    for (const DivisionFit::Misfit& m : DivisionFit::classWeek(m_plan, m_rows[m_current], m_base, m_working))
        m_working.cells[m.slot] = Lesson{};
    rebuildUnits();
    repaint();
}

// Both the working week and the base become the stored week, so the row has no changes left. The
// record of clashes already announced starts over.
void WholeSchoolBoard::takeSavedRow()
{
    m_working = m_plan.classTimetable(m_rows[m_current]);
    m_base = m_working;
    m_notedClashes.clear();
}

// Another window saved while the current row holds unsaved placements. Saving the row rewrites
// the class's whole week, so the row must first take in what was saved into its class, or the
// save would erase it; where the clerk changed the same cell, the saved lesson wins and the
// clerk is told. Both sides may have placed the same course in different cells, so the merge
// can hold a course over its weekly periods: each lesson past them is named, as is each lesson
// of the row whose teacher now teaches elsewhere, once.
void WholeSchoolBoard::followSavedRow(bool misfitNotes)
{
    // The slots that were already misfits before the merge are recorded first, so only misfits the
    // merge brings in are announced. After the merge the base becomes the saved week, so the next
    // save from another window is compared with this one and not with the older week.
    const QString& name = m_rows[m_current];
    const ClassTimetable saved = m_plan.classTimetable(name);
    const auto quoted = [](const Lesson& l) -> QString {
        return l.isFree() ? QString() : u" "_s + LessonText::lessonName(l);
    };
    QSet<int> misfitBefore;
    for (const DivisionFit::Misfit& m : DivisionFit::classWeek(m_plan, name, m_base, m_working))
        misfitBefore.insert(m.slot);
    m_conflictNotes << SavedMerge::takeIn(m_working.cells, m_base.cells, saved.cells, name, m_plan.week, quoted);
    m_base = saved;
    if (misfitNotes)
        for (const DivisionFit::Misfit& m : DivisionFit::classWeek(m_plan, name, m_base, m_working))
            if (!misfitBefore.contains(m.slot))
                m_conflictNotes << SavedMerge::misfitNote(name, m.text);
    // m_notedClashes holds the clashes already announced, so a lasting clash is announced only
    // once.
    m_conflictNotes << SavedMerge::newClashes(clashSlots(), m_notedClashes, m_plan.week, m_working.cells.size(), [&](int i) {
        const Lesson& l = m_working.cells[i];
        return TeacherBookings::unsavedTeacherClash(name, m_plan.week.slotAt(i), l,
                                                    m_plan.teacherTimetables.value(l.teacher).cells.value(i));
    });
}

// Only cells that differ from the base and name a teacher are checked. An unchanged cell's booking
// is this class's own saved one. A slot counts when the teacher's stored cell for that slot shows
// the teacher taken for a class other than this one.
QSet<int> WholeSchoolBoard::clashSlots() const
{
    QSet<int> out;
    if (m_current < 0)
        return out;
    const QString& name = m_rows[m_current];
    for (int i = 0; i < m_working.cells.size(); ++i) {
        const Lesson& l = m_working.cells[i];
        if (l.isFree() || l.teacher.isEmpty() || (i < m_base.cells.size() && l == m_base.cells[i]))
            continue;
        const auto t = m_plan.teacherTimetables.constFind(l.teacher);
        const QString held = t == m_plan.teacherTimetables.cend() ? QString() : t->cells.value(i).trimmed();
        if (TeacherBookings::teacherTaken(held, name))
            out.insert(i);
    }
    return out;
}

// Hands the notes over and leaves the list empty, so each note is shown once.
QStringList WholeSchoolBoard::takeConflictNotes()
{
    return std::exchange(m_conflictNotes, {});
}

// Does nothing when the paint grid does not match the board's size. The grid is laid out row by
// row, so a cell sits at row times columnCount plus its column.
void WholeSchoolBoard::markClashes()
{
    if (m_current < 0 || m_paint.size() != rowCount() * columnCount())
        return;
    for (const int slot : clashSlots())
        m_paint[m_current * columnCount() + slotColumn(slot)].tone = CellTone::TimeConflict;
}

Result<RowSet> WholeSchoolBoard::classRows() const
{
    return TimetableStorage(m_db).classRows();
}

Result<RowSet> WholeSchoolBoard::teacherRows() const
{
    return TimetableStorage(m_db).teacherRows();
}

// value() gives 0 for a row without a total.
QString WholeSchoolBoard::rowTip(int row) const
{
    return m_rows[row] + u"总节数："_s + QString::number(m_weeklyTotals.value(row))
        + u"  排课后须保存，才能切换班级。"_s;
}

// Columns run day-first. With 8 periods a day, column 10 is day 2 (10/8+1) and period 3 (10%8+1).
// slotColumn below is the inverse mapping.
int WholeSchoolBoard::columnSlot(int column) const
{
    const Week& w = m_plan.week;
    return w.index(column / w.periods + 1, column % w.periods + 1);
}

int WholeSchoolBoard::slotColumn(int slot) const
{
    const Week& w = m_plan.week;
    const Slot s = w.slotAt(slot);
    return (s.period - 1) + w.periods * (s.day - 1);
}

// With firstUnnumbered, the first period of a day shows only the day and later periods are
// numbered from one less. With 8 periods, column 9 is day 2, period 2, and is captioned with the
// day and 1.
QString WholeSchoolBoard::columnCaption(int column, bool firstUnnumbered) const
{
    const int periods = m_plan.week.periods;
    const int day = column / periods;
    const int period = column % periods + 1;
    const QString dayChar = LessonText::dayName(day + 1);
    if (!firstUnnumbered)
        return dayChar + QString::number(period);
    if (period == 1 && periods >= 2)
        return dayChar;
    return dayChar + QString::number(period - 1);
}

// Each slot adds a cell width, a day's first period first adds a day gap, and each period whose
// position within the day leaves 1 on division by the morning count first adds a half-day gap. The
// right edge of each slot is returned. With 8 periods and 4 in the morning, the first edges are
// 660, 1110, 1560 and 2010, then 2510 after the half-day gap, and day 2 starts at 4510.
QVector<int> WholeSchoolBoard::columnEdges(const Week& week)
{
    constexpr int dayGap = 150, halfDayGap = 50, cellWidth = 450;
    QVector<int> edges;
    int x = 10;
    for (int k = 1; k <= week.slotCount(); ++k) {
        const int q = k % week.periods;
        if (q == 1)
            x += dayGap;
        if (week.morning > 0 && q % week.morning == 1)
            x += halfDayGap;
        x += cellWidth;
        edges << x;
    }
    return edges;
}

// The tip shows the current row's number from 1 (0 with no current row) and the cell's position
// from 1 across the whole grid. With 40 columns, row 2, column 3 gives 84.
QString WholeSchoolBoard::cellTip(int row, int column) const
{
    const QString name = m_current >= 0 ? m_rows[m_current] : u"班级名"_s;
    const QString tip = name + u' ' + QString::number(m_current + 1) + u' '
        + QString::number(row * columnCount() + column + 1);
    // The current row's cell names the partner lesson a pair marked apart has in its slot.
    const QString apart = row == m_current ? m_painting.perSlot.value(columnSlot(column)).apartNote : QString();
    return apart.isEmpty() ? tip : tip + u'\n' + apart;
}

// The current row reads its working week and the other rows read their saved weeks. A class with
// no stored week, or a slot past its week, reads as an empty lesson.
Lesson WholeSchoolBoard::cell(int row, int column) const
{
    const int slot = columnSlot(column);
    if (row == m_current)
        return m_working.cells.value(slot);
    const auto it = m_plan.classTimetables.constFind(m_rows[row]);
    if (it == m_plan.classTimetables.cend() || slot >= it->cells.size())
        return {};
    return it->cells[slot];
}

// Every cell goes back to the default paint and the availability becomes the free form of the
// week. Clashes of the current row are then marked again.
void WholeSchoolBoard::resetPaint()
{
    m_paint = QVector<CellPaint>(rowCount() * columnCount());
    m_painting = freeAvailability(m_plan.week);
    markClashes();
}

// While a row is unsaved, any other row, including an out-of-range one, is refused. An
// out-of-range row otherwise deselects the board.
bool WholeSchoolBoard::selectRow(int row)
{
    if (m_unsaved && row != m_current)
        return false;
    if (row < 0 || row >= rowCount()) {
        m_current = -1;
        resetPaint();
        return true;
    }
    // The current row asked for again is only repainted: its unsaved lessons stay until the
    // clerk saves them or gives them up.
    if (!(m_unsaved && row == m_current)) {
        m_current = row;
        takeSavedRow();
    }
    resetPaint();
    rebuildUnits();
    return true;
}

QString WholeSchoolBoard::teacherMissing() const
{
    return m_current < 0 ? QString() : m_plan.teacherMissingText(m_rows[m_current]);
}

// The labels are built with the working week overlaid, so each unit's remaining count includes the
// row's unsaved lessons. A chosen unit past the new list is dropped.
void WholeSchoolBoard::rebuildUnits()
{
    if (m_current < 0)
        return;
    const WorkingOverlay working(m_plan, m_rows[m_current], m_working);
    m_units = ClassBoard::labels(m_plan, m_rows[m_current], QString());
    if (m_selectedUnit >= m_units.size())
        m_selectedUnit = -1;
}

// No overlay is used here, so each row is counted from its saved week.
int WholeSchoolBoard::mostUnits() const
{
    qsizetype most = 0;
    for (const QString& row : m_rows)
        most = std::max(most, ClassBoard::labels(m_plan, row, QString()).size());
    return static_cast<int>(most);
}

void WholeSchoolBoard::chooseUnit(int unit, bool paint)
{
    if (m_current < 0 || unit < 0 || unit >= m_units.size())
        return;
    m_selectedUnit = unit;
    m_focus = m_units[unit].course;
    if (!paint)
        return;
    repaint();
}

// The overlay lives only inside the braces, so the saved plan is back in place before the other
// rows' weeks are read below.
void WholeSchoolBoard::repaint()
{
    resetPaint();
    if (m_current < 0 || m_selectedUnit < 0)
        return;
    const CourseLabel& unit = m_units[m_selectedUnit];
    {
        const WorkingOverlay working(m_plan, m_rows[m_current], m_working);
        m_painting = availability(m_plan, AvailabilityRequest{m_rows[m_current], unit.course, unit.teacher, false});
    }
    const int columns = columnCount();
    // Every other row's saved week, found once: the clash marks below look across all rows for
    // each slot the teacher is busy in, and a look-up per row and slot cost more than the rules.
    QVector<const ClassTimetable*> rowWeeks;
    // Each slot's availability state becomes the tone of the current row's cell in that slot's
    // column.
    for (int slot = 0; slot < m_painting.perSlot.size(); ++slot) {
        const int column = slotColumn(slot);
        const SlotState state = m_painting.perSlot[slot].state;
        CellTone tone = CellTone::Free;
        switch (state) {
        case SlotState::Free: break;
        case SlotState::Related: tone = CellTone::Related; break;
        case SlotState::TimeConflict: tone = CellTone::TimeConflict; break;
        case SlotState::Blocked: tone = CellTone::Blocked; break;
        case SlotState::Exclusive: tone = CellTone::Exclusive; break;
        case SlotState::Apart: tone = CellTone::Apart; break;
        }
        // A closing condition shows red even on a cell that holds a lesson.
        if (m_painting.perSlot[slot].blocked && state != SlotState::Exclusive)
            tone = CellTone::Blocked;
        m_paint[m_current * columns + column].tone = tone;
        // Only a time conflict with a named teacher is traced to the other rows.
        if (state != SlotState::TimeConflict || unit.teacher.isEmpty())
            continue;
        // The first row in which the teacher teaches in that slot shows where the clash is.
        if (rowWeeks.isEmpty())
            for (const QString& name : m_rows) {
                const auto it = m_plan.classTimetables.constFind(name);
                rowWeeks << (it == m_plan.classTimetables.cend() ? nullptr : &*it);
            }
        // Only the first other row whose saved lesson in the slot has the teacher is marked, then
        // the search stops.
        for (int r = 0; r < rowCount(); ++r) {
            const ClassTimetable* week = rowWeeks[r];
            if (r != m_current && week && slot < week->cells.size() && week->cells[slot].teacher == unit.teacher) {
                m_paint[r * columns + column].tone = CellTone::TimeConflict;
                break;
            }
        }
    }
    // Marked last, so the row's unsaved clashes show over the tones set above.
    markClashes();
}

bool WholeSchoolBoard::inCurrentRow(int row, int column) const
{
    return m_current >= 0 && row == m_current && column >= 0 && column < columnCount();
}

// The loop does not stop at the first match, so the last unit whose caption contains the course
// wins. An empty cell, or a course no caption contains, keeps the unit already chosen.
void WholeSchoolBoard::leftClickCell(int row, int column)
{
    if (!inCurrentRow(row, column))
        return;
    const QString text = cell(row, column).course;
    m_focus = text;
    rebuildUnits();
    if (!text.isEmpty())
        for (int n = 0; n < m_units.size(); ++n)
            if (m_units[n].caption().contains(text))
                m_selectedUnit = n;
    if (m_selectedUnit >= 0)
        chooseUnit(m_selectedUnit);
    else
        resetPaint();
}

// An empty cell takes the chosen unit's lesson only when the painting shows the slot free and the
// unit has lessons left. A filled cell is emptied only when it is painted Related, or when no unit
// of the row has its course.
PlacementChange WholeSchoolBoard::rightClickCell(int row, int column)
{
    // Only a change locks the row: a click that changes nothing leaves the clerk free to move on.
    if (m_current < 0)
        return PlacementChange::None;
    if (!inCurrentRow(row, column))
        return PlacementChange::None;
    const int slot = columnSlot(column);
    Lesson& target = m_working.cells[slot];
    PlacementChange change = PlacementChange::None;
    if (!TeacherBookings::classFilled(target)) {
        if (m_selectedUnit < 0 || !m_painting.isFree(m_working, slot) || m_units[m_selectedUnit].remaining <= 0)
            return change;
        const CourseLabel& unit = m_units[m_selectedUnit];
        // The teacher is stored trimmed, matching the form of the teacher entries the overlay
        // compares.
        target = Lesson{unit.course, unit.teacher.trimmed()};
        change = PlacementChange::Placed;
    } else {
        const auto unitOf = std::find_if(m_units.cbegin(), m_units.cend(),
                                         [&](const CourseLabel& u) { return u.course == target.course; });
        const bool painted = m_painting.perSlot.value(slot).state == SlotState::Related;
        if (!painted && unitOf != m_units.cend())
            return change;
        target = Lesson{};
        change = PlacementChange::Removed;
    }
    m_unsaved = m_headersLocked = true;
    rebuildUnits();
    repaint();
    return change;
}

// Copies up to the shorter of the two lengths, and marks the row unsaved even when nothing
// differs.
void WholeSchoolBoard::setRowCourses(const QVector<Lesson>& bySlot)
{
    if (m_current < 0)
        return;
    for (int slot = 0; slot < bySlot.size() && slot < m_working.cells.size(); ++slot)
        m_working.cells[slot] = bySlot[slot];
    m_unsaved = m_headersLocked = true;
    rebuildUnits();
    repaint();
}

void WholeSchoolBoard::dropCell(int column)
{
    if (m_current < 0 || column < 0 || column >= columnCount())
        return;
    m_working.cells[columnSlot(column)] = Lesson{};
    m_unsaved = m_headersLocked = true;
    rebuildUnits();
    repaint();
}

// The slots the current painting shows free for the working week, in slot order.
QVector<int> WholeSchoolBoard::freeSlots() const
{
    QVector<int> out;
    for (int slot = 0; slot < m_painting.perSlot.size(); ++slot)
        if (m_painting.isFree(m_working, slot))
            out << slot;
    return out;
}

// The week is put into the plan first because saveClass saves the class from the plan. A failed
// save puts the previous entry back, or removes the entry when there was none, so the plan keeps
// matching what is stored. The board's batch flag is passed on to the storage.
Status WholeSchoolBoard::writeWeek(const QString& name, const ClassTimetable& week)
{
    const auto before = m_plan.classTimetables.constFind(name);
    const std::optional<ClassTimetable> kept =
        before == m_plan.classTimetables.cend() ? std::nullopt : std::optional<ClassTimetable>(*before);
    m_plan.classTimetables.insert(name, week);
    TimetableStorage storage(m_db, m_notifier, this);
    storage.setJoinBatch(m_joinBatch);
    const Status s = PlanStorage::saveClass(storage, m_plan, name);
    if (!s) {
        if (kept)
            m_plan.classTimetables.insert(name, *kept);
        else
            m_plan.classTimetables.remove(name);
    }
    return s;
}

// A save is refused after a division change until the board has followed it, and while any lesson
// misfits the division. A successful save makes the stored week both the working week and the
// base.
Status WholeSchoolBoard::saveRow()
{
    if (m_current < 0)
        return Status::failure(u"没有选中班级行。"_s);
    const QString& name = m_rows[m_current];
    if (m_divisionChanged)
        return Status::failure(name + u" 的排课尚未保存：分工表已更改，须先按新的分工表核对。"_s);
    if (const QStringList misfit = misfits(); !misfit.isEmpty())
        return Status::failure(u"保存失败："_s + name + u" 的以下各节不符合当前分工表，请撤下后再保存：\n"_s
                               + misfit.join(u'\n'));
    if (Status s = writeWeek(name, m_working); !s)
        return s;
    takeSavedRow();
    m_unsaved = m_headersLocked = false;
    return {};
}

void WholeSchoolBoard::discardRow()
{
    m_unsaved = m_headersLocked = false;
    if (m_current >= 0)
        takeSavedRow();
    rebuildUnits();
    repaint();
}

// The delete runs in one transaction. Others are told only after the commit has succeeded. The
// plan is cleared afterwards and the first row becomes current.
Status WholeSchoolBoard::clearAll()
{
    if (rowCount() == 0)
        return {};
    {
        const QSqlDatabase db = m_db.connection();
        Transaction tx(db);
        if (Status s = tx.started(u"清除失败：无法开始写入数据库。"_s); !s)
            return s;
        const TimetableStorage storage(m_db, m_notifier, this);
        if (Status s = storage.deleteAll(); !s)
            return Status::failure(u"清除失败："_s + s.error());
        if (Status s = tx.commit(u"清除失败：数据库未能提交。"_s); !s)
            return s;
        storage.announce({}, {});
    }
    m_plan.classTimetables.clear();
    m_plan.teacherTimetables.clear();
    m_unsaved = m_headersLocked = false;
    selectRow(0);
    return {};
}

// Writes the plan's empty week for the class, then takes it back as both working and base.
Status WholeSchoolBoard::clearRow()
{
    if (m_current < 0)
        return Status::failure(u"请先点击班级名，选定要清除排课的班级。"_s);
    if (Status s = writeWeek(m_rows[m_current], m_plan.emptyClassTimetable()); !s)
        return s;
    takeSavedRow();
    m_unsaved = m_headersLocked = false;
    rebuildUnits();
    repaint();
    return {};
}

// An out-of-range column gives an empty success. Each row in turn becomes current, loses its
// lesson in the slot and is saved. The last row stays current afterwards.
Result<QStringList> WholeSchoolBoard::clearColumn(int column)
{
    QStringList saved;
    QStringList failed;
    QStringList details;   // the drivers' texts, shown apart from the list of classes
    if (column < 0 || column >= columnCount())
        return saved;
    // Each row is made current and saved in turn: an unsaved row would be saved unasked, or
    // under another row's name.
    if (m_unsaved)
        return Result<QStringList>::failure(u"当前班级的排课尚未保存，请先保存后再清除指定节。"_s);
    const int slot = columnSlot(column);
    for (int r = 0; r < rowCount(); ++r) {
        selectRow(r);
        m_working.cells[slot] = Lesson{};
        // saveRow can also refuse for a division change or for misfits. That row is then discarded
        // back to its saved week, and its driver detail is listed only once.
        if (Status s = saveRow(); s) {
            saved << m_rows[r];
        } else {
            const auto [sentence, detail] = FailureDetail::split(s.error());
            failed << m_rows[r] + u"："_s + sentence;
            if (!detail.isEmpty() && !details.contains(detail))
                details << detail;
            discardRow();
        }
    }
    if (!failed.isEmpty())
        return Result<QStringList>::failure(FailureDetail::attach(
            u"以下班级未能清除，其课表保持原样：\n"_s + failed.join(u'\n'), details.join(u'\n')));
    return saved;
}

// Every row is scanned, using the working week for the current row.
void WholeSchoolBoard::highlightFocus()
{
    if (m_focus.isEmpty())
        return;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (cell(r, c).course == m_focus)
                m_paint[r * columnCount() + c] = CellPaint{CellTone::Hint, 0};
}

// Turning colouring off resets every cell's paint. Turning it on replaces each cell's paint with
// its course's palette entry.
void WholeSchoolBoard::toggleColouring()
{
    if (m_colouring) {
        m_paint.fill(CellPaint{});
        m_colouring = false;
        return;
    }
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            m_paint[r * columnCount() + c] =
                CellPaint{CellTone::Palette, quint8(paletteEntry(m_state.CourseList, cell(r, c).course))};
    m_colouring = true;
}

// paletteEntry returns only indices from 1 to 30, so the first entry is never chosen for a cell.
const std::array<quint32, 31>& WholeSchoolBoard::palette()
{
    static const std::array<quint32, 31> colours{
        0,        0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF, 0x404080, 0x80FF, 0xFFFF,
        0xFF00,   0xFFFF00, 0xFF0000, 0xFF00FF, 0x80,     0x4080,   0x8080,   0x8000,   0x808000, 0x800000,
        0x800080, 0xFF8080, 0xFF80FF, 0xC000C0, 0x40C0,   0xC0,     0xC0C0,   0x80FF80, 0xC0C000, 0xC000};
    return colours;
}

// The entry comes from the character position of "/" followed by the course in the list, plus one,
// divided by 3, then wrapped into 1 to 30. With "/语文/数学", 语文 is at 0, giving position 1 and entry
// 1, while 数学 is at 3, giving position 4 and entry 2. A course not in the list gets entry 1.
int WholeSchoolBoard::paletteEntry(const QString& courseList, const QString& course)
{
    const int position = int(courseList.indexOf(u'/' + course)) + 1;
    const int entry = 1 + position / 3;
    return (entry - 1) % 30 + 1;
}
