/*
 * Runs the teacher-mode timetable board: it holds the plan in memory, the selected teacher, his
 * week as edited (m_week), and the week as last read (m_loadedWeek). load reads the week settings,
 * the division, the rules and the teacher list; selectTeacher and reselect then read his stored
 * rows and rebuild his units. A press on a unit paints the slots through TeacherBoardRules on the
 * projected plan, and placeOrRemove edits the week and sets m_dirty, which blocks a change of
 * teacher. save checks the edits against the division, writes through m_storage, and reads back
 * the classes it wrote. applyChange takes in other windows' saves, rereading the stored week when
 * nothing is unsaved and merging through followStoredWeek when there is.
 */
#include "scheduling/teachermodeboard.h"

#include "core/changenotifier.h"
#include "core/classorder.h"
#include "core/sharedstate.h"
#include "division/divisionstorage.h"
#include "platform/tables.h"
#include "scheduling/boardloader.h"
#include "scheduling/classboard.h"
#include "scheduling/divisionfit.h"
#include "scheduling/planstorage.h"
#include "scheduling/savedmerge.h"
#include "scheduling/teacherboardrules.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

TeacherTimetable trimmedWeek(const SchoolPlan& plan, const QString& teacher)
{
    TeacherTimetable t = plan.teacherTimetables.value(teacher);
    // A stored week whose size does not match the current week settings is replaced by an empty
    // one, so every slot index stays valid.
    if (t.cells.size() != plan.week.slotCount())
        t = plan.emptyTeacherTimetable();
    for (QString& c : t.cells)
        c = c.trimmed();
    return t;
}

// The class list: the listed classes of the division in the order people count them.
QStringList classEntriesOf(const SchoolPlan& plan)
{
    QStringList entries;
    for (const DivisionClass& c : plan.classes)
        if (c.listed)
            entries << c.name;
    ClassOrder::sort(entries);
    return entries;
}

} // namespace

Result<QString> TeacherModeBoard::load()
{
    using Out = Result<QString>;
    // The plan is reset first, so a refused load leaves no plan from an earlier load.
    m_plan = SchoolPlan{};
    m_classCount = 0;
    const BoardLoader::WeekRead week = BoardLoader::readWeek(m_db, m_state);
    if (!week.refused.isEmpty())
        return Out::failure(week.refused);
    if (week.week.days == 0 || week.week.periods == 0 || week.week.morning == 0)
        return Out::failure(u"每周上课天数 每天上课节数 上午上课节数等不能为空值。请先完成输入。"_s);
    int courseCount = m_state.CourseCount;
    // The division's own course count wins when it can be read and is positive; otherwise the
    // shared state's count is used.
    if (const Result<int> n = DivisionStorage(m_db).courseCount(); n && *n > 0)
        courseCount = *n;
    if (courseCount <= 0)
        return Out::failure(u"课程数为0，请先完成课程输入并在【开班设课】窗口通过保存操作。"_s);

    m_plan.week = week.week;
    // A failed partial read does not refuse the load: it is gathered into the returned text while
    // the rest loads.
    QStringList failures;
    if (!week.failure.isEmpty())
        failures << week.failure;
    RowSet division;
    if (Status s = PlanStorage::readDivision(m_db, m_plan, &division); !s)
        failures << s.error();
    m_classCount = static_cast<int>(division.rows.size());
    m_classEntries = classEntriesOf(m_plan);
    BoardLoader::readRules(m_db, m_plan, failures);
    BoardLoader::readCrossPlan(m_state.CrossPlanDbPath, m_plan, failures);
    if (Result<QStringList> items = BoardLoader::teacherItems(m_db, true); items)
        m_teacherItems = *items;
    else
        failures << items.error();
    // Rereading a dirty teacher would throw away his unsaved week, so he is reread only when
    // nothing is unsaved.
    if (!m_teacher.isEmpty() && !m_dirty)
        if (Status s = reselect(); !s)
            failures << s.error();
    if (failures.isEmpty())
        return QString();
    return QString(u"教师模式窗口装入时，以下数据未能读取，相关内容可能不完整：\n"_s + failures.join(u'\n'));
}

Result<bool> TeacherModeBoard::selectTeacher(const QString& line)
{
    const QString t = line.trimmed();
    // A change of teacher is refused while the week has unsaved edits, and a line containing "---"
    // is never taken as a teacher.
    if (t.isEmpty() || t.contains(u"---"_s) || m_dirty || !loaded())
        return false;
    m_teacher = t;
    if (Status s = reselect(); !s)
        return Result<bool>::failure(s.error());
    return true;
}

QString TeacherModeBoard::weekCaption() const
{
    return m_teacher.isEmpty() ? u"未选中教师"_s : u"教师："_s + m_teacher;
}

Status TeacherModeBoard::reselect()
{
    if (Status s = PlanStorage::reloadTeachers(m_db, m_plan, {m_teacher}); !s)
        return s;
    // After a reread the edited week and the loaded week are equal, which is what misfits and
    // followStoredWeek later compare against.
    m_week = trimmedWeek(m_plan, m_teacher);
    m_loadedWeek = m_week;
    m_notedClashes.clear();
    rebuildUnits();
    m_painting = QVector<SlotState>(m_plan.week.slotCount(), SlotState::Free);
    m_apartNotes.clear();
    m_unitPainted = false;
    m_classView.week = m_plan.emptyClassTimetable();
    m_classView.related.clear();
    return {};
}

// The units are read again whenever the plan changes under the board; the selection follows the
// unit the clerk chose (its class and course), not its place in the list.
void TeacherModeBoard::rebuildUnits()
{
    const int selected = selectedUnit();
    const QString chosen = selected >= 0 ? m_units[selected].text() : QString();
    m_units = TeacherUnits::of(m_plan.assignments, m_teacher, m_week);
    m_selected = TeacherUnits::unitOf(m_units, chosen);
    if (m_selected >= 0)
        return;
    m_unitPainted = false;
    // What was painted for a unit that went away (its class left the division) marks nothing now.
    if (!chosen.isEmpty()) {
        m_painting.fill(SlotState::Free);
        m_apartNotes.clear();
    }
}

int TeacherModeBoard::selectedUnit() const
{
    // The index can outlive a shorter unit list, so any out-of-range selection counts as none.
    return m_selected >= 0 && m_selected < m_units.size() ? m_selected : -1;
}

Status TeacherModeBoard::pressUnit(int unit, bool left)
{
    if (unit < 0 || unit >= m_units.size())
        return {};
    m_selected = unit;
    m_unitPainted = false;
    // A right press only selects the unit; painting, and with it placement, needs a left press.
    if (!left)
        return {};
    // Another window may have changed the class since the board last read it.
    if (Status s = PlanStorage::reloadClass(m_db, m_plan, m_units[unit].className); !s)
        return s;
    m_unitPainted = true;
    paintUnit(unit);
    m_classView = viewOf(m_units[unit].className, true, true);
    // Marks the slots where the teacher's week already holds this unit, so the class grid can show
    // them.
    for (int i = 0; i < m_week.cells.size(); ++i)
        if (m_week.cells[i] == m_units[unit].text())
            m_classView.related.insert(i);
    return {};
}

void TeacherModeBoard::paintUnit(int unit)
{
    // The projection includes the unsaved week, so the painting matches what a save would write.
    const TeacherBoardRules::Projection p = TeacherBoardRules::project(m_plan, m_teacher, m_units, m_week);
    m_painting = TeacherBoardRules::unitSlots(p.plan, m_teacher, m_units[unit], m_week, &m_apartNotes);
}

Status TeacherModeBoard::selectFromSlot(int slot)
{
    if (slot < 0 || slot >= m_week.cells.size())
        return {};
    m_painting.fill(SlotState::Free);
    m_apartNotes.clear();
    const QString cell = m_week.cells[slot];
    if (!m_teacher.isEmpty() && !cell.isEmpty())
        m_painting[slot] = SlotState::Related;
    m_unitPainted = false;
    // A cell matching no unit keeps the earlier selection, which is then pressed in its place.
    if (const int found = TeacherUnits::unitOf(m_units, cell); found >= 0)
        m_selected = found;
    if (selectedUnit() < 0)
        return {};
    return pressUnit(m_selected, true);
}

Result<PlacementChange> TeacherModeBoard::placeOrRemove(int slot)
{
    using Out = Result<PlacementChange>;
    const int sel = selectedUnit();
    if (slot < 0 || slot >= m_week.cells.size() || sel < 0)
        return PlacementChange::None;
    TeacherUnit& unit = m_units[sel];
    QString& cell = m_week.cells[slot];
    if (cell.isEmpty()) {
        // Placing needs a left-pressed unit with periods still to place.
        if (!m_unitPainted || unit.remaining <= 0)
            return PlacementChange::None;
        // Judged afresh, so a placement made since the press is taken into account.
        const TeacherBoardRules::Projection p = TeacherBoardRules::project(m_plan, m_teacher, m_units, m_week);
        if (TeacherBoardRules::unitSlots(p.plan, m_teacher, unit, m_week).value(slot) != SlotState::Free) {
            const QString inTheWay = TeacherBoardRules::lessonInTheWay(p.plan, unit, slot);
            // A refusal with no lesson in the way, such as a closed slot, is silently ignored;
            // only a class lesson in the way is reported.
            return inTheWay.isEmpty() ? Out(PlacementChange::None) : Out::failure(inTheWay);
        }
        cell = unit.text();
        m_painting[slot] = SlotState::Related;
        unit.remaining -= 1;
        m_dirty = true;
        return PlacementChange::Placed;
    }
    // Removal needs the slot painted Related, the cell holding this unit, and at least one placed
    // period; for example, with periods 4 and remaining 4 nothing is removed.
    if (m_painting.value(slot) != SlotState::Related || cell != unit.text() || unit.periods <= unit.remaining)
        return PlacementChange::None;
    cell.clear();
    m_painting[slot] = SlotState::Free;
    unit.remaining += 1;
    m_dirty = true;
    return PlacementChange::Removed;
}

void TeacherModeBoard::showClass(const QString& className)
{
    m_classView = viewOf(className, false, false);
}

TeacherClassView TeacherModeBoard::viewOf(const QString& className, bool fromUnit, bool needTeacher) const
{
    TeacherClassView view;
    view.className = className;
    view.fromUnit = fromUnit;
    // With a teacher selected, the class is shown as saving would leave it, unsaved week included.
    view.week = m_teacher.isEmpty()
        ? m_plan.classTimetable(className)
        : TeacherBoardRules::project(m_plan, m_teacher, m_units, m_week).plan.classTimetable(className);
    view.setLines << u"已设："_s;
    view.placedLines << u"已排："_s;
    const QString total = fromUnit ? u"---合计 "_s : u"----合计 "_s;
    QVector<const Assignment*> counted;
    bool any = false;
    double setTotal = 0;
    for (const Assignment& a : m_plan.assignments) {
        if (a.className.trimmed() != className)
            continue;
        any = true;
        // An assignment with 0 periods still brings the total line, but is neither listed nor
        // counted.
        if (a.periods == 0)
            continue;
        // An assignment with no teacher is left out of the counting, and the class's note about
        // the missing teacher is shown instead.
        if (needTeacher && a.teacher.trimmed().isEmpty()) {
            view.teacherMissing = m_plan.teacherMissingText(className);
            continue;
        }
        counted << &a;
        view.setLines << a.teacher + u"  "_s + a.course + u"  "_s + ClassBoard::numberText(a.periods);
        // A plain sum here, unlike the rounded running total of the workload lists.
        setTotal += a.periods;
    }
    if (fromUnit || any)
        view.setLines << total + ClassBoard::numberText(setTotal);
    int placedTotal = 0;
    for (const Assignment* a : counted) {
        int n = 0;
        for (const Lesson& l : view.week.cells)
            n += !l.isFree() && l.course == a->course.trimmed();
        view.placedLines << a->teacher + u"  "_s + a->course + u"  "_s + (n > 0 ? QString::number(n) : QString());
        placedTotal += n;
    }
    view.placedLines << total + QString::number(placedTotal);
    return view;
}

Status TeacherModeBoard::save()
{
    if (m_teacher.isEmpty())
        return Status::failure(u"未选中教师！"_s);
    // The checks run in order: a teacher must be selected, his edits must fit the division, and
    // his lessons must not meet others' lessons; only then is anything written.
    if (const QStringList misfit = misfits(); !misfit.isEmpty())
        return Status::failure(u"保存失败："_s + m_teacher + u" 的以下各节不符合当前分工表，请撤下后再保存：\n"_s
                               + misfit.join(u'\n'));
    TeacherBoardRules::Projection p = TeacherBoardRules::project(m_plan, m_teacher, m_units, m_week);
    if (!p.conflicts.isEmpty())
        return Status::failure(u"保存失败：\n"_s + p.conflicts.join(u'\n'));
    const QVector<TimetableStorage::ClassCellWrite> writes = TeacherBoardRules::classWrites(m_plan, p.plan, m_units);
    if (Status s = m_storage.writeTeacher(m_plan.week, m_teacher, m_week, writes); !s)
        return s;
    // The projection becomes the plan only after the write succeeds, so a failed write leaves the
    // in-memory plan as it was.
    m_plan = std::move(p.plan);
    // The storage leaves a cell alone that another window filled meanwhile: read back what it wrote.
    QSet<QString> classes;
    for (const TimetableStorage::ClassCellWrite& w : writes)
        classes.insert(w.className);
    QStringList unread;
    for (const QString& c : classes)
        if (const Status s = PlanStorage::reloadClass(m_db, m_plan, c); !s)
            unread << s.error();
    // What was saved becomes the new loaded week, so later misfit checks compare against it.
    m_loadedWeek = m_week;
    m_dirty = false;
    refreshClassView();
    // Saved all the same; the clerk is told the classes below may not show what is stored.
    if (!unread.isEmpty())
        return Status::failure(u"已保存，但未能重新读出所存的班级：\n"_s + unread.join(u'\n'));
    return {};
}

// The class grid below shows the class as stored (with the teacher's week laid over it): after
// a save here or elsewhere it is read again, so a lesson moved away leaves its old slot empty.
void TeacherModeBoard::refreshClassView()
{
    const QString name = m_classView.className;
    if (name.isEmpty())
        return;
    // A class the division no longer holds has nothing to show: no week, no set or placed lines.
    if (!m_plan.divisionClass(name)) {
        m_classView = TeacherClassView{};
        m_classView.week = m_plan.emptyClassTimetable();
        return;
    }
    const bool fromUnit = m_classView.fromUnit;
    m_classView = viewOf(name, fromUnit, fromUnit);
    const int unit = selectedUnit();
    if (fromUnit && unit >= 0 && m_units[unit].className == name)
        for (int i = 0; i < m_week.cells.size(); ++i)
            if (m_week.cells[i] == m_units[unit].text())
                m_classView.related.insert(i);
}

void TeacherModeBoard::discardUnsaved()
{
    // The edited week stays on the board; only the dirty flag and the pending notes go, so a
    // change of teacher is allowed again.
    m_dirty = false;
    m_conflictNotes.clear();
}

void TeacherModeBoard::forgetPlan()
{
    m_plan = SchoolPlan{};
    m_teacherItems.clear();
    m_classEntries.clear();
    m_classCount = 0;
    m_teacher.clear();
    m_units.clear();
    m_week = TeacherTimetable{};
    m_loadedWeek = TeacherTimetable{};
    m_painting.clear();
    m_apartNotes.clear();
    m_selected = -1;
    m_unitPainted = false;
    m_dirty = false;
    m_conflictNotes.clear();
    m_notedClashes.clear();
    m_classView = TeacherClassView{};
}

Status TeacherModeBoard::revertToStored()
{
    discardUnsaved();
    if (m_teacher.isEmpty())
        return {};
    // The class view is refreshed even when the reread fails, and the reread's status is returned.
    const Status s = reselect();
    refreshClassView();
    return s;
}

QStringList TeacherModeBoard::misfits() const
{
    // With no unsaved edit there is nothing to compare, so nothing is reported.
    if (m_teacher.isEmpty() || !m_dirty)
        return {};
    return DivisionFit::texts(DivisionFit::teacherWeek(m_plan, m_teacher, m_loadedWeek, m_week));
}

void TeacherModeBoard::dropMisfits()
{
    if (m_teacher.isEmpty())
        return;
    // Empties every slot that fails the division check and frees its painting, then rebuilds the
    // units and repaints the selected unit over the changed week.
    for (const DivisionFit::Misfit& m : DivisionFit::teacherWeek(m_plan, m_teacher, m_loadedWeek, m_week)) {
        m_week.cells[m.slot].clear();
        if (m.slot < m_painting.size())
            m_painting[m.slot] = SlotState::Free;
    }
    rebuildUnits();
    if (unitPainted())
        paintUnit(m_selected);
    refreshClassView();
}

Status TeacherModeBoard::clear()
{
    for (QString& c : m_week.cells)
        c.clear();
    // With no teacher the week stays clean, and the save that follows refuses with "未选中教师！".
    if (!m_teacher.isEmpty())
        m_dirty = true;
    return save();
}

TeacherModeBoard::ChangeEffect TeacherModeBoard::applyChange(const DataChange& change)
{
    // The board's own saves and changes naming no table are ignored, as is any change before a
    // load.
    if (change.origin == this || change.tables.isEmpty() || !loaded())
        return ChangeEffect::None;
    static const QSet<QString> timetables{u"班级课表"_s, u"教师课表"_s};
    // What cannot be read could leave a busy teacher looking free: the clerk is told, and the
    // save still refuses a clash with what is stored.
    QStringList unread;
    const auto read = [&unread](const Status& s) {
        if (!s)
            unread << s.error();
    };
    // Any table other than the two timetables can change the division or the rules, so everything
    // is read again rather than only the named rows.
    if (!(change.tables - timetables).isEmpty()) {
        read(PlanStorage::readDivision(m_db, m_plan));
        BoardLoader::readRules(m_db, m_plan, unread);
        // The division's own updates carry into both timetables (a class deleted, a course
        // handed to another teacher): an unsaved week is checked against them as stored now.
        read(PlanStorage::readClassTimetables(m_db, m_plan));
        read(PlanStorage::reloadTeachers(m_db, m_plan, {}));
        if (Result<QStringList> items = BoardLoader::teacherItems(m_db, true); items)
            m_teacherItems = *items;
        m_classEntries = classEntriesOf(m_plan);
    } else {
        if (change.touches(Tables::ClassTimetable)) {
            // A change to the class timetable that names no class rereads every class week.
            if (change.classes.isEmpty())
                read(PlanStorage::readClassTimetables(m_db, m_plan));
            for (const QString& name : change.classes)
                read(PlanStorage::reloadClass(m_db, m_plan, name));
        }
        if (change.touches(Tables::TeacherTimetable))
            read(PlanStorage::reloadTeachers(m_db, m_plan, change.teachers));
    }
    if (!m_teacher.isEmpty()) {
        if (!m_dirty)
            read(reselect());
        else
            followStoredWeek();
    }
    if (!unread.isEmpty())
        m_conflictNotes << u"排课板未能读出其他窗口保存的内容：\n"_s + unread.join(u'\n');
    refreshClassView();
    // Past the guard, the board always reports Refreshed, even when some reads failed.
    return ChangeEffect::Refreshed;
}

// The save rewrites the teacher's rows from the week on the board, so the week must first take
// in what another window saved into them, or the save would drop it. Slots changed here and
// there alike give way to the saved lesson, and the clerk is told; lessons of the week that now
// meet another teacher's lesson in their class are named once.
void TeacherModeBoard::followStoredWeek()
{
    const TeacherTimetable stored = trimmedWeek(m_plan, m_teacher);
    const auto quoted = [](const QString& cell) -> QString {
        return cell.isEmpty() ? QString() : u"“"_s + cell + u"”"_s;
    };
    m_conflictNotes << SavedMerge::takeIn(m_week.cells, m_loadedWeek.cells, stored.cells, m_teacher, m_plan.week,
                                          quoted);
    // The stored week becomes the new base, so a later merge only takes in what was saved after
    // this one.
    m_loadedWeek = stored;
    rebuildUnits();
    if (unitPainted())
        paintUnit(m_selected);
    const QSet<int> clashed = clashSlots();
    m_conflictNotes << SavedMerge::newClashes(clashed, m_notedClashes, m_plan.week, m_week.cells.size(), [this](int i) {
        const auto entry = LessonText::parseTeacherEntry(m_week.cells[i]);
        const Lesson held = entry ? m_plan.classTimetable(entry->className).cells.value(i) : Lesson{};
        return TeacherBookings::unsavedClassClash(m_teacher, m_plan.week.slotAt(i), m_week.cells[i], held);
    });
    // Slots that now meet another lesson are painted as conflicts, whatever painting they had.
    for (const int i : clashed)
        if (i < m_painting.size())
            m_painting[i] = SlotState::TimeConflict;
}

QSet<int> TeacherModeBoard::clashSlots() const
{
    QSet<int> out;
    for (const TeacherUnit& u : m_units) {
        const ClassTimetable cls = m_plan.classTimetable(u.className);
        for (int i = 0; i < m_week.cells.size() && i < cls.cells.size(); ++i)
            if (m_week.cells[i] == u.text() && TeacherBookings::classTaken(cls.cells[i], m_teacher))
                out.insert(i);
    }
    return out;
}

QStringList TeacherModeBoard::takeConflictNotes()
{
    // Returns the notes and empties the list, so each note reaches the clerk once.
    return std::exchange(m_conflictNotes, {});
}
