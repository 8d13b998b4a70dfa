/*
 * Checks saved class timetables against the rows of the 走班互斥 table, and builds the sync groups
 * that those rows link. Each row is sorted into a kind: total rows (合计) are dropped, rows marked
 * apart must never meet, "非走课互斥" rows are counted but never checked, and every other row must have
 * both of its lessons in the same slots. check reads the rows and the class weeks, then hands them
 * to breaches. build joins the (class, course) units of the group rows with a union-find over unit
 * ids. The caption and message functions count the kinds through RowCounts::of, so every text
 * gives the same numbers.
 */
#include "scheduling/syncgroups.h"
#include "timetable/lessontext.h"

#include "choicetables/exclusionstorage.h"
#include "core/textrules.h"
#include "scheduling/classboard.h"
#include "timetable/timetablestorage.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace SyncGroups {

namespace {
// Matched exactly against 课程2 by isCheckedRow and kindText, while isGroupRow rejects any course
// that merely contains "非走课".
const QString kNonMoving = u"非走课互斥"_s;

// A row naming a total's word (合计) as a class or a course, as an older plan may hold one: no
// class has its lessons, so it is no condition of any kind.
bool namesTotal(const ClassCoursePair& row)
{
    return TextRules::isTotal(row.class1) || TextRules::isTotal(row.class2) || TextRules::isTotal(row.course1)
        || TextRules::isTotal(row.course2);
}
} // namespace

bool isCheckedRow(const ClassCoursePair& row)
{
    // A row is in exactly one of the three kinds unless it names a total: apart, non-moving (课程2
    // equal to kNonMoving), or sync.
    return !row.apart && row.course2 != kNonMoving && !namesTotal(row);
}

QString kindText(const ClassCoursePair& row)
{
    // Apart wins over the course text, so an apart row whose 课程2 reads "非走课互斥" is still shown as
    // apart.
    if (row.apart)
        return ExclusionRow::apartMark();
    return row.course2 == kNonMoving ? kNonMoving : u"同步"_s;
}

int syncRowCount(const QVector<ClassCoursePair>& rows)
{
    return RowCounts::of(rows).sync;
}

RowCounts RowCounts::of(const QVector<ClassCoursePair>& rows)
{
    // Total rows are skipped before anything else, so they appear in none of the three counts.
    RowCounts out;
    for (const ClassCoursePair& r : rows) {
        if (namesTotal(r))
            continue;
        if (r.apart)
            ++out.apart;
        else if (isCheckedRow(r))
            ++out.sync;
        else
            ++out.nonMoving;
    }
    return out;
}

QString tableCaption(const RowCounts& counts)
{
    // With no apart and no non-moving rows, the caption carries no counts, even when sync is 0;
    // for example sync 3 and apart 1 give "同步 3 行，<apart mark> 1 行" inside the brackets.
    if (counts.apart == 0 && counts.nonMoving == 0)
        return u"选考课与学业考课走班同步条件："_s;
    QStringList kinds;
    if (counts.sync > 0)
        kinds << u"同步 "_s + QString::number(counts.sync) + u" 行"_s;
    if (counts.apart > 0)
        kinds << ExclusionRow::apartMark() + u' ' + QString::number(counts.apart) + u" 行"_s;
    if (counts.nonMoving > 0)
        kinds << kNonMoving + u' ' + QString::number(counts.nonMoving) + u" 行"_s;
    return u"选考课与学业考课走班条件（"_s + kinds.join(u'，') + u"）："_s;
}

bool isGroupRow(const ClassCoursePair& row)
{
    // Stricter than isCheckedRow: both courses must be filled, and neither may contain "非走课"
    // anywhere, so some checked rows link no group.
    return !row.apart && !row.course1.isEmpty() && !row.course2.isEmpty() && !row.course1.contains(u"非走课"_s)
        && !row.course2.contains(u"非走课"_s) && !namesTotal(row);
}

QVector<Group> build(const QVector<ClassCoursePair>& rows)
{
    QVector<Unit> units;
    QVector<int> parent;
    // Gives each distinct unit an id in order of first appearance, and adds it to the forest as
    // its own root.
    auto idOf = [&](const Unit& u) {
        const qsizetype i = units.indexOf(u);
        if (i >= 0)
            return int(i);
        units << u;
        parent << int(parent.size());
        return int(units.size() - 1);
    };
    // Path halving: each visited node is pointed at its grandparent, which shortens later searches
    // without changing any root.
    auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const ClassCoursePair& r : rows) {
        if (!isGroupRow(r))
            continue;
        // For example, rows A语文–B语文 and then C数学–B语文 give ids 0, 1 and 2; both unions end at root
        // 0, so one group [A语文, B语文, C数学] results.
        const int a = root(idOf({r.class1, r.course1}));
        const int b = root(idOf({r.class2, r.course2}));
        // The smaller id stays the root, so a group is known by its first unit.
        parent[std::max(a, b)] = std::min(a, b);
    }
    QVector<Group> groups;
    QHash<int, qsizetype> groupOfRoot;
    // Units are visited in id order, so groups come out in the order of their first unit, and
    // units keep their order within each group.
    for (int i = 0; i < units.size(); ++i) {
        const int r = root(i);
        if (!groupOfRoot.contains(r)) {
            groupOfRoot.insert(r, groups.size());
            groups << Group{};
        }
        groups[groupOfRoot[r]] << units[i];
    }
    return groups;
}

QString groupText(const Group& group)
{
    // For example, the group [高一1班 物理, 高一2班 物理] gives "-高一1班物理-高一2班物理-".
    QString text = u"-"_s;
    for (const Unit& u : group)
        text += u.className + u.course + u'-';
    return text;
}

QString detailLine(const Group& group, const QVector<Assignment>& assignments)
{
    QString line = u"/"_s;
    for (const Unit& u : group) {
        for (const Assignment& a : assignments) {
            // The assignment's fields are trimmed but the unit's are not. Only the first matching
            // assignment of a unit is written; a unit with no assignment adds nothing.
            if (a.className.trimmed() != u.className || a.course.trimmed() != u.course)
                continue;
            line += u.className + u.course + u':' + a.teacher.trimmed() + u':' + ClassBoard::numberText(a.periods) + u'/';
            break;
        }
    }
    return line;
}

QString clipboardText(const QStringList& groupTexts)
{
    QString text;
    // Every group text, the last one included, ends with CR LF.
    for (const QString& g : groupTexts)
        text += g + u"\r\n"_s;
    return text;
}

namespace {

// The course of the class in that slot; a class without a week has none.
QString courseAt(const QHash<QString, ClassTimetable>& classes, const QString& name, const Week& week, int d, int p)
{
    const auto it = classes.constFind(name);
    // A slot past the end of the class's cells gives a default Lesson, whose course is empty.
    return it == classes.cend() ? QString() : it->cells.value(week.index(d, p)).course;
}

QString breachLine(const ClassCoursePair& r, int d, int p)
{
    return r.class1 + r.course1 + u'-' + r.class2 + r.course2 + u"  周"_s + LessonText::dayName(d) + u'第'
        + QString::number(p) + u'节';
}

QString apartLine(const ClassCoursePair& r, int d, int p)
{
    return breachLine(r, d, p) + u"  互斥的两节同时上课"_s;
}

} // namespace

QStringList breaches(const QVector<ClassCoursePair>& rows, const QHash<QString, ClassTimetable>& classes,
                     const Week& week)
{
    QStringList out;
    for (const ClassCoursePair& r : rows) {
        // Only sync rows and apart rows are checked; non-moving rows and total rows are passed
        // over.
        if ((!isCheckedRow(r) && !r.apart) || namesTotal(r))
            continue;
        // Days are capped at 7, which bounds the weekday index that dayName receives.
        for (int d = 1; d <= week.days && d <= 7; ++d) {
            for (int p = 1; p <= week.periods; ++p) {
                // An empty cell, null or empty text, is simply no lesson of the row's course.
                const bool firstHas = courseAt(classes, r.class1, week, d, p) == r.course1;
                const bool secondHas = courseAt(classes, r.class2, week, d, p) == r.course2;
                // An apart row breaks only where both lessons meet, while a sync row breaks
                // wherever exactly one of the two is present; each breaking slot gives one line.
                if (r.apart && firstHas && secondHas)
                    out << apartLine(r, d, p);
                else if (!r.apart && firstHas != secondHas)
                    out << breachLine(r, d, p);
            }
        }
    }
    return out;
}

QString breachHeading(qsizetype breaches)
{
    return u"经查,以下 "_s + QString::number(breaches) + u" 处走班条件尚未满足（走班条件、星期、节次）："_s;
}

QString Report::doneMessage() const
{
    QStringList checked;
    // Non-moving rows are left out of the list of what was checked, and are added as a separate
    // note at the end.
    if (counts.sync > 0)
        checked << QString::number(counts.sync) + u" 行走班同步条件（两节课同时上课）"_s;
    if (counts.apart > 0)
        checked << QString::number(counts.apart) + u" 行走班互斥条件（两节课不同时上课）"_s;
    if (checked.isEmpty())
        return u"走班条件表内没有走班同步条件，也没有走班互斥条件，没有可查验的内容。"_s;
    QString text = u"经查，按目前的班级课表，走班条件表内的 "_s + checked.join(u"和 "_s) + u"均已满足。"_s;
    if (counts.nonMoving > 0)
        text += u"另有 "_s + QString::number(counts.nonMoving) + u" 行非走课互斥条件，不在查验之列。"_s;
    return text;
}

QString noGroupsMessage()
{
    return u"走班条件表内没有走班同步条件（互斥条件的两节课不同时上课，不组成同步上课组），没有可列出的同步上课组。"_s;
}

Result<QVector<ClassCoursePair>> rows(const Database& db)
{
    // A read failure of the stored table is passed through unchanged; otherwise every row is
    // copied in stored order, totals included.
    const Result<QVector<ExclusionRow>> stored = ExclusionStorage(db).rows();
    if (!stored)
        return Result<QVector<ClassCoursePair>>::failure(stored.error());
    QVector<ClassCoursePair> out;
    for (const ExclusionRow& r : *stored)
        out << ClassCoursePair{r.class1, r.course1, r.class2, r.course2, r.apart};
    return out;
}

Result<Report> check(const Database& db, const Week& week)
{
    // The first read that fails decides the result; the counts are taken from the same table that
    // was checked.
    const Result<QVector<ClassCoursePair>> table = rows(db);
    if (!table)
        return Result<Report>::failure(table.error());
    const Result<QHash<QString, ClassTimetable>> classes = TimetableStorage(db).readClasses(week);
    if (!classes)
        return Result<Report>::failure(classes.error());
    return Report{breaches(*table, *classes, week), RowCounts::of(*table)};
}

} // namespace SyncGroups
