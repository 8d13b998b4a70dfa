/*
 * Keeps the 代课 frame's state in memory: the absent teacher's week and up to MaxSubstitutes
 * substitute weeks, each a vector of cell texts indexed by Week::index and padded to
 * Week::slotCount. The free functions read teacher lists and stored weeks from the database, and
 * chooseAbsent and addSubstitute load those weeks into the frame. assignAll and assignOne copy the
 * absent teacher's lessons into the chosen substitute's cells as "lesson/absent" entries, and
 * records turns those entries into rows for saving. A slash in a substitute's cell marks a
 * hand-over everywhere here; follow and staleHandOvers compare hand-overs with freshly stored
 * weeks. Assigning needs an absent teacher and a chosen tab first.
 */
#include "substitution/substitutionframe.h"

#include "basicdata/basicdatastorage.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"
#include "timetable/timetablestorage.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The substitute gives the absent teacher's lesson besides his own, never instead of one: any
// lesson or note in his cell keeps it out, whatever class it is of.
bool substituteTaken(const QString& cell)
{
    return TeacherBookings::teacherTaken(cell, QStringView());
}

} // namespace

Result<QVector<TeacherLine>> readTeacherLines(const Database& db)
{
    // Stored order within a grade, as the clerk entered the teachers.
    const Result<QVector<StoredTeacher>> teachers = BasicDataStorage(db).teachers(BasicDataStorage::TeacherOrder::ByGrade);
    // A failed read is passed on with its error, and no lines are built.
    if (!teachers)
        return Result<QVector<TeacherLine>>::failure(teachers.error());
    QVector<TeacherLine> lines;
    QString grade;
    for (const StoredTeacher& t : *teachers) {
        const QString rowGrade = t.grade.toString();
        // Only a change of grade adds a heading, and a row with an empty grade stays under the
        // previous heading. For example, grades 高一, 高一, "", 高二 give "---高一", t1, t2, t3, "---高二",
        // t4.
        if (!rowGrade.isEmpty() && rowGrade != grade) {
            lines.push_back({u"---"_s + rowGrade, true});
            grade = rowGrade;
        }
        lines.push_back({t.name.toString(), false});
    }
    return lines;
}

Result<TeacherTimetable> readTeacherWeek(const Database& db, const Week& week, const QString& teacher)
{
    const auto weeks = TimetableStorage(db).readTeachers(week, {teacher});
    if (!weeks)
        return Result<TeacherTimetable>::failure(weeks.error());
    // A teacher missing from the hash yields a default week, and the resize pads it with empty
    // cells. Every caller can therefore index any slot of the week.
    TeacherTimetable found = weeks->value(teacher);
    found.cells.resize(week.slotCount());
    return found;
}

Result<QHash<QString, TeacherTimetable>> readTeacherWeeks(const Database& db, const Week& week, const QStringList& teachers)
{
    // Repeated names collapse in the set, so each teacher is read once.
    return TimetableStorage(db).readTeachers(week, QSet<QString>(teachers.cbegin(), teachers.cend()));
}

// The absent cells start as slotCount empty texts, so they can be indexed before any absent
// teacher is chosen.
SubstitutionFrame::SubstitutionFrame(const Week& week)
    : m_week(week)
    , m_absentCells(week.slotCount())
{
}

bool SubstitutionFrame::isSeparator(const QString& line)
{
    return line.startsWith(u"---"_s);
}

const SubstitutionFrame::Substitute* SubstitutionFrame::selectedSubstitute() const
{
    // Tabs count from 1. Tab 0, or any number past the list, yields nullptr; with three
    // substitutes, tab 3 is m_substitutes[2].
    return m_selectedTab >= 1 && m_selectedTab <= m_substitutes.size() ? &m_substitutes[m_selectedTab - 1] : nullptr;
}

void SubstitutionFrame::clearSubstitutes()
{
    m_substitutes.clear();
    // The tab is reset with the list so that selectedSubstitute can never point past a cleared
    // vector.
    m_selectedTab = 0;
}

bool SubstitutionFrame::chooseAbsent(const QString& line, const TeacherTimetable& week)
{
    // An empty or separator line keeps the previous absent teacher and cells.
    if (line.isEmpty() || isSeparator(line))
        return false;
    m_absent = line;
    m_absentCells = week.cells;
    m_absentCells.resize(m_week.slotCount());
    return true;
}

QString SubstitutionFrame::addSubstitute(const QString& line, const TeacherTimetable& week)
{
    const QString name = line.trimmed();
    if (name.isEmpty() || isSeparator(name))
        return u"代课人不能为空。"_s;
    // The limit is checked before the duplicate test. With ten tabs, re-adding an existing name
    // returns the limit message rather than an empty text.
    if (m_substitutes.size() >= MaxSubstitutes)
        return u"限10人以内。"_s;
    for (const Substitute& s : std::as_const(m_substitutes))
        if (s.name == name)
            return {};
    Substitute added{name, week.cells};
    added.cells.resize(m_week.slotCount());
    m_substitutes.push_back(std::move(added));
    // The new tab number equals the new size, which is the added substitute's 1-based tab.
    m_selectedTab = static_cast<int>(m_substitutes.size());
    return {};
}

void SubstitutionFrame::selectTab(int number)
{
    // A number out of range deselects every tab instead of keeping the current one.
    m_selectedTab = number >= 1 && number <= m_substitutes.size() ? number : 0;
}

QString SubstitutionFrame::refusalBeforeAssigning() const
{
    if (m_absent.isEmpty())
        return u"没有指定被代课人。"_s;
    if (!selectedSubstitute())
        return u"没有指定代课人。"_s;
    return {};
}

QString SubstitutionFrame::entryFor(int cell, bool trimmed) const
{
    const QString lesson = m_absentCells.value(cell);
    // This builds the hand-over entry "lesson/absent". With trimmed set, " 高一1.语文 " for 张三 becomes
    // "高一1.语文/张三"; assignAll trims and assignOne keeps the text as stored.
    return (trimmed ? lesson.trimmed() : lesson) + u'/' + m_absent;
}

QString SubstitutionFrame::assignAll()
{
    if (QString refusal = refusalBeforeAssigning(); !refusal.isEmpty())
        return refusal;
    // The refusal check above guarantees that the tab is between 1 and the number of substitutes,
    // so this index is in range.
    QVector<QString>& target = m_substitutes[m_selectedTab - 1].cells;
    QString clashes;
    for (int p = 1; p <= m_week.periods; ++p) {
        for (int d = 1; d <= m_week.days; ++d) {
            const int cell = m_week.index(d, p);
            // Slots where the absent teacher has no lesson are skipped, and they are not counted
            // as clashes.
            if (m_absentCells.value(cell).trimmed().isEmpty())
                continue;
            // An occupied substitute cell is left as it is, and its slot is listed as "星期 d 第
            // p节；". Clashes therefore appear period by period, then day by day.
            if (!substituteTaken(target[cell]))
                target[cell] = entryFor(cell, true);
            else
                clashes += u"星期 "_s + QString::number(d) + u" 第 "_s + QString::number(p) + u"节；"_s;
        }
    }
    if (clashes.isEmpty())
        return u"已完成全部代课操作。"_s;
    return u"除了代课人的 "_s + clashes + u" 有课外，其余代课操作完成。"_s;
}

QString SubstitutionFrame::assignOne(Slot slot, int cellsSelected)
{
    if (QString refusal = refusalBeforeAssigning(); !refusal.isEmpty())
        return refusal;
    // More than one marked cell is refused with a message. No marked cell, or a slot outside the
    // week, silently does nothing.
    if (cellsSelected > 1)
        return u"须先在被代课人课表内仅指定一节课！"_s;
    if (cellsSelected < 1 || !m_week.contains(slot))
        return {};
    const int cell = m_week.index(slot);
    if (m_absentCells.value(cell).trimmed().isEmpty())
        return {};
    QVector<QString>& target = m_substitutes[m_selectedTab - 1].cells;
    if (!substituteTaken(target[cell])) {
        target[cell] = entryFor(cell, false);
        return {};
    }
    return u"星期 "_s + QString::number(slot.day) + u" 第 "_s + QString::number(slot.period) + u"节代课人有课！"_s;
}

QVector<SubstitutionRecord> SubstitutionFrame::records(const QString& date) const
{
    QVector<SubstitutionRecord> out;
    for (const Substitute& s : m_substitutes) {
        for (int p = 1; p <= m_week.periods; ++p) {
            for (int d = 1; d <= m_week.days; ++d) {
                const QString& cell = s.cells.value(m_week.index(d, p));
                // A cell without a slash is the substitute's own lesson, so no record is made for
                // it.
                const qsizetype slash = cell.indexOf(u'/');
                if (slash < 0)
                    continue;
                // The absent teacher is the text after the last slash, and the lesson is the text
                // before the first slash. For example, "高一1.语文/张三" at day 2, period 3 gives absent
                // 张三 and lesson "周" + dayName(2) + "第3节 高一1.语文".
                out.push_back({date, s.name, cell.mid(cell.lastIndexOf(u'/') + 1).trimmed(),
                               u'周' + LessonText::dayName(d) + u"第"_s + QString::number(p) + u"节 "_s + cell.left(slash)});
            }
        }
    }
    return out;
}

namespace {

// A substitute's cell holding a hand-over: the lesson, a slash and whom it was handed over for.
bool isHandOver(const QString& cell)
{
    return cell.contains(u'/');
}

QString storedCell(const QHash<QString, TeacherTimetable>& stored, const QString& teacher, int cell)
{
    return stored.value(teacher).cells.value(cell);
}

} // namespace

QStringList SubstitutionFrame::teachersShown() const
{
    QStringList names;
    // Names are kept in first-seen order, without duplicates or empty names.
    const auto add = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    };
    add(m_absent);
    for (const Substitute& s : m_substitutes) {
        add(s.name);
        for (const QString& cell : s.cells)
            if (isHandOver(cell))
                add(cell.mid(cell.lastIndexOf(u'/') + 1).trimmed());
    }
    return names;
}

bool SubstitutionFrame::handOverStands(const QString& substitute, int cell, const QString& entry,
                                       const QHash<QString, TeacherTimetable>& stored) const
{
    // Callers pass only entries that contain a slash, so the split at the last slash always finds
    // one.
    const qsizetype slash = entry.lastIndexOf(u'/');
    const QString lesson = entry.left(slash).trimmed();
    const QString absent = entry.mid(slash + 1).trimmed();
    const QString own = storedCell(stored, substitute, cell);
    // A cell his own stored week holds as it stands is his own lesson, not a hand-over.
    if (own == entry)
        return true;
    // Otherwise the hand-over stands only while the absent teacher's stored cell still holds the
    // lesson and the substitute's own stored cell is free.
    return storedCell(stored, absent, cell).trimmed() == lesson && !substituteTaken(own);
}

QString SubstitutionFrame::handOverText(const QString& substitute, int cell, const QString& entry) const
{
    const qsizetype slash = entry.lastIndexOf(u'/');
    // slotAt turns the flat index back into its day and period, for the text.
    const Slot slot = m_week.slotAt(cell);
    return substitute + u" 代 "_s + entry.mid(slash + 1).trimmed() + u" 周"_s + LessonText::dayName(slot.day) + u"第"_s
         + QString::number(slot.period) + u"节 "_s + entry.left(slash).trimmed();
}

QStringList SubstitutionFrame::staleHandOvers(const QHash<QString, TeacherTimetable>& stored) const
{
    QStringList stale;
    for (const Substitute& s : m_substitutes)
        for (int p = 1; p <= m_week.periods; ++p)
            for (int d = 1; d <= m_week.days; ++d) {
                const int cell = m_week.index(d, p);
                const QString& entry = s.cells.value(cell);
                // Stale hand-overs are listed by substitute in tab order, then period by period
                // and day by day.
                if (isHandOver(entry) && !handOverStands(s.name, cell, entry, stored))
                    stale << handOverText(s.name, cell, entry);
            }
    return stale;
}

QStringList SubstitutionFrame::follow(const QHash<QString, TeacherTimetable>& stored)
{
    // The stale list is built before the cells are replaced, because a dropped hand-over no longer
    // exists afterwards and could not be named.
    const QStringList stale = staleHandOvers(stored);
    if (!m_absent.isEmpty()) {
        // Without an absent teacher the cells are left alone. A teacher missing from the hash gets
        // an empty week, padded to slotCount.
        m_absentCells = stored.value(m_absent).cells;
        m_absentCells.resize(m_week.slotCount());
    }
    for (Substitute& s : m_substitutes) {
        // Each substitute's week is rebuilt from his stored cells. Only the hand-overs that still
        // stand are laid back on top, so stale ones disappear.
        QVector<QString> cells = stored.value(s.name).cells;
        cells.resize(m_week.slotCount());
        for (int cell = 0; cell < m_week.slotCount(); ++cell) {
            const QString& entry = s.cells.value(cell);
            if (isHandOver(entry) && handOverStands(s.name, cell, entry, stored))
                cells[cell] = entry;
        }
        s.cells = std::move(cells);
    }
    return stale;
}
