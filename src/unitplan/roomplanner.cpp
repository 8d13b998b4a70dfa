/*
 * Builds the room planner's listing for one subject and proposes rooms for its units.
 * movingListing collects the moving units of a key, then the administrative classes whose 固二 holds
 * the key's initial. It sets unitRows between the two groups and calls proposePlans. proposePlans
 * clears earlier proposals and runs plan 1, then plan 2, which reads the places and compositions
 * plan 1 wrote. academicListing only reads each unit's recorded place. The prompts, keys and
 * subjectNumber turn the clerk's typed answer into a key, and movedFrame places the planner frame.
 */
#include "unitplan/roomplanner.h"

#include "choicetables/planlayout.h"
#include "core/helpers.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using PlanLayout::Position;

QString PlannerListing::caption() const
{
    if (mode == Mode::Moving)
        return key + u" 待落实人数 走一 各单元上课地点拟定："_s;
    return key + u" 待落实人数各单元上课地点拟定："_s;
}

int PlannerListing::subject() const
{
    // The initial is the first character of a moving key (物走) and the second of an academic one
    // (业物). A key of another length, or an initial that indexOf cannot find, gives -1.
    return key.size() == 2 ? static_cast<int>(PlanLayout::initials().indexOf(key.at(mode == Mode::Moving ? 0 : 1)))
                           : -1;
}

namespace RoomPlanner {

namespace {

QString prompt(const QString& prefix, const QString& suffix)
{
    QString out = u"每次处理一个走班科目的规划，请键入1至7的一个数字进行选择:"_s;
    // One line per subject, numbered from 1, naming the key that choice leads to: prefix 业 and no
    // suffix give "1 业物" for the first initial.
    for (int i = 0; i < PlanLayout::AcademicSubjects; ++i)
        out += u"\r\n"_s + QString::number(i + 1) + u' ' + prefix + PlanLayout::initials().at(i) + suffix;
    return out;
}

// A students count as the plans weigh it. Typed counts are held to ±10^9 (no class comes near),
// so a cast never meets a number past an int and two of them add up within one.
int sizeOf(const QString& count)
{
    constexpr double bound = 1e9;
    return static_cast<int>(std::clamp(std::nearbyint(Helpers::leadingNumber(count)), -bound, bound));
}

// The first of the rows with the largest (or smallest) value; -1 when there is no row.
int firstExtreme(const QVector<int>& rows, const QVector<int>& values, bool largest)
{
    // Strict comparisons keep the earliest of equal rows: values 5, 8, 8 at rows 0, 1, 2 give row
    // 1 for the largest.
    int best = -1;
    for (const int r : rows)
        if (best < 0 || (largest ? values[r] > values[best] : values[r] < values[best]))
            best = r;
    return best;
}

// Removes the first term "+term" of a "+a+b" composition, whole terms only.
QString withoutTerm(const QString& composition, const QString& term)
{
    // The composition starts with "+", so terms[0] is empty and the search starts at 1: removing
    // "0" from "+12+0+9" gives "+12+9". When no term matches, the text comes back unchanged, so a
    // caller can repeat until nothing changes.
    QStringList terms = composition.split(u'+');
    for (qsizetype i = 1; i < terms.size(); ++i)
        if (terms[i] == term) {
            terms.removeAt(i);
            return terms.join(u'+');
        }
    return composition;
}

void proposePlanOne(PlannerListing& l, const QVector<int>& sizes, int capacity)
{
    const int n = l.unitRows;
    auto ownClass = [&](int i) -> QString { return l.rows[i].className; };
    // Each grade gets hosts for its own units; a unit never goes to a room of another grade.
    QStringList grades;
    // Grades are taken in the order their first unit appears.
    for (int i = 0; i < n; ++i)
        if (!grades.contains(l.rows[i].grade))
            grades << l.rows[i].grade;
    for (const QString& grade : grades) {
        QVector<int> members;
        qint64 total = 0;
        for (int i = 0; i < n; ++i)
            if (l.rows[i].grade == grade) {
                members << i;
                total += sizes[i];
            }
        // One host more than the grade's whole rooms. For example, 95 students at capacity 45 give
        // 95 / 45 + 1 = 3 hosts, and the loop stops sooner if the grade has fewer units.
        const qint64 hosts = total / capacity + 1;
        // The picks are marked in a copy, so sizes keeps the true counts that the packing and plan
        // 2 use.
        QVector<int> working = sizes;
        for (qint64 pick = 0; pick < hosts && pick < members.size(); ++pick) {
            const int i = firstExtreme(members, working, true);
            l.rows[i].place[0] = ownClass(i);
            working[i] = -1;   // picked: below every unpicked unit, even one of 0
        }
    }
    // The students each place holds so far: its host and the units packed into it.
    QHash<QString, qint64> load;
    // Keyed by place, so hosts that name the same class share one load.
    for (int i = 0; i < n; ++i)
        if (!l.rows[i].place[0].isEmpty())
            load[l.rows[i].place[0]] += sizes[i];
    // Each unplaced unit goes to the first row, in listing order, that has a place in its grade
    // with room left. A unit packed earlier names its host's place, so it leads to the same room.
    // A unit that fits nowhere keeps a blank place, which rowsWithoutPlace reports.
    for (int i = 0; i < n; ++i) {
        if (!l.rows[i].place[0].isEmpty())
            continue;
        for (int j = 0; j < n; ++j) {
            const QString& at = l.rows[j].place[0];
            if (at.isEmpty() || l.rows[j].grade != l.rows[i].grade || load.value(at) + sizes[i] > capacity)
                continue;
            l.rows[i].place[0] = at;
            load[at] += sizes[i];
            break;
        }
    }
    // Each unit whose plan-1 place is its own class lists the counts of the other units in that
    // place as "+a+b", or "+0" when it holds only itself.
    for (int i = 0; i < n; ++i) {
        if (l.rows[i].place[0] != ownClass(i))
            continue;
        QString composition;
        for (int j = 0; j < n; ++j)
            if (j != i && l.rows[j].place[0] == l.rows[i].place[0])
                composition += u'+' + l.rows[j].count.trimmed();
        l.rows[i].composition[0] = composition.isEmpty() ? u"+0"_s : composition;
    }
}

// The administrative class plan 2 sends the unit to, or the note why there is none.
int planTwoTarget(PlannerListing& l, const QVector<int>& sizes, int moved, int capacity)
{
    QVector<int> classes;
    // Only the administrative rows below the units, and only those of the moved unit's grade, are
    // candidates. sizes covers them because proposePlans measures every row.
    for (int a = l.unitRows; a < l.rows.size(); ++a)
        if (l.rows[a].grade == l.rows[moved].grade)
            classes << a;
    const int target = firstExtreme(classes, sizes, false);
    if (target < 0) {
        l.note = u"没有保留本科目的"_s + l.rows[moved].grade + u"行政班，方案2无目标班级，与方案1相同。"_s;
        return -1;
    }
    // For example, a class of 40 taking a unit of 8 at capacity 45 makes 48, so the unit is not
    // moved and a note explains why.
    if (sizes[target] + sizes[moved] > capacity) {
        const PlannerRow& unit = l.rows[moved];
        const PlannerRow& cls = l.rows[target];
        l.note = u"最小的行政班 "_s + cls.unit + u"（"_s + cls.count.trimmed() + u"人）接收 "_s + unit.unit + u"（"_s
                 + unit.count.trimmed() + u"人）将超过班级最大人数"_s + QString::number(capacity)
                 + u"，方案2保留该单元在方案1的上课地点。"_s;
        return -1;
    }
    return target;
}

void proposePlanTwo(PlannerListing& l, const QVector<int>& sizes, int capacity)
{
    const int n = l.unitRows;
    QVector<int> units;
    for (int i = 0; i < n; ++i)
        units << i;
    // n is at least 1 here, because proposePlans returns before this when there are no units.
    const int moved = firstExtreme(units, sizes, false);
    const int target = planTwoTarget(l, sizes, moved, capacity);
    if (target >= 0) {
        l.rows[moved].place[1] = l.rows[target].className;
        // The target is an administrative row past n, so the loop below, which touches only units,
        // leaves this composition as it is.
        l.rows[target].composition[1] = u'+' + l.rows[moved].count.trimmed();
    }
    const QString movedFrom = l.rows[moved].place[0];
    // Plan 2 starts as a copy of plan 1: a blank place takes plan 1's place, and every composition
    // is copied. When a move happens, each unit that shared the moved unit's plan-1 room drops the
    // first term equal to the moved unit's count; the moved unit itself is one of them.
    for (int i = 0; i < n; ++i) {
        PlannerRow& r = l.rows[i];
        if (r.place[1].isEmpty())
            r.place[1] = r.place[0];
        r.composition[1] = r.composition[0];
        if (target >= 0 && !movedFrom.isEmpty() && r.place[0] == movedFrom)
            r.composition[1] = withoutTerm(r.composition[1], l.rows[moved].count.trimmed());
    }
    if (target >= 0) {
        // A host that moves away shows none of its "+0".
        QString& own = l.rows[moved].composition[1];
        // Repeats until withoutTerm finds no "0" term and returns the text unchanged, so "+0+0"
        // becomes empty.
        for (QString rest = withoutTerm(own, u"0"_s); rest != own; rest = withoutTerm(own, u"0"_s))
            own = rest;
    }
}

PlannerRow listedRow(const PlanRecord& r, const QString& unit, const QString& count)
{
    PlannerRow row;
    row.id = r.id;
    row.grade = r.text(Position::Grade);
    row.unit = unit;
    row.className = classOf(r);
    row.count = count;
    return row;
}

} // namespace

QString classOf(const PlanRecord& r)
{
    // Both cells are trimmed, so stray spaces do not stop a class from matching a place.
    return r.text(Position::Grade).trimmed() + r.text(Position::Section).trimmed();
}

QString designCaption()
{
    return u"【走一课】各单元学生走动上课地点拟定"_s;
}

QString academicPendingCaption()
{
    return u" 待落实学业考课程人数各单元走动上课地点拟定："_s;
}

QString movingPrompt()
{
    return prompt(QString(), u"走"_s);
}

QString academicPrompt()
{
    return prompt(u"业"_s, QString());
}

std::optional<int> subjectNumber(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    const double typed = Helpers::leadingNumber(*answer);
    // !(typed > 0) also rejects a NaN, because every comparison with NaN is false.
    if (!(typed > 0))
        return std::nullopt;
    const double rounded = std::nearbyint(typed);   // the default rounding sends a half to even
    // Only typed values up to 0.5 round below 1: 0.5 gives 0 and stops the planner, while 1.5 and
    // 2.5 both give 2.
    if (rounded < 1)
        return std::nullopt;
    // Capped at 1000 so the cast fits an int; any number past the initials yields a key with no
    // subject.
    return rounded > 1000 ? 1000 : static_cast<int>(rounded);
}

QString movingKey(int number)
{
    const QString& initials = PlanLayout::initials();
    return (number >= 1 && number <= initials.size() ? QString(initials.at(number - 1)) : QString()) + u'走';
}

QString academicKey(int number)
{
    const QString& initials = PlanLayout::initials();
    return u'业' + (number >= 1 && number <= initials.size() ? QString(initials.at(number - 1)) : QString());
}

PlannerListing movingListing(const QVector<PlanRecord>& records, int number, int capacity)
{
    PlannerListing l;
    l.mode = PlannerListing::Mode::Moving;
    l.key = movingKey(number);
    // A key without a subject gives an empty listing with unitRows 0, which acceptable() rejects.
    if (l.subject() < 0)
        return l;
    for (const PlanRecord& r : records)
        if (r.text(Position::Moving) == l.key)
            l.rows << listedRow(r, r.text(Position::UnitName), r.text(Position::Count));
    // Set before the administrative rows are appended, so every row from here on is a reference
    // class.
    l.unitRows = static_cast<int>(l.rows.size());
    const QChar initial = l.key.at(0);
    for (const PlanRecord& r : records) {
        if (!PlanLayout::isAdministrative(r.text(Position::UnitName)) || !r.text(Position::FixedTwo).contains(initial))
            continue;
        PlannerRow row = listedRow(r, r.text(Position::FixedTwo) + r.text(Position::Section), r.text(Position::Count));
        // An administrative class keeps its recorded place in both plans; proposePlans never
        // replaces it.
        row.place[0] = row.place[1] = r.text(Position::Place);
        l.rows << row;
    }
    if (l.unitRows > 0 && capacity > 0)
        proposePlans(l, capacity);
    return l;
}

PlannerListing academicListing(const QVector<PlanRecord>& records, int number)
{
    PlannerListing l;
    l.mode = PlannerListing::Mode::Academic;
    l.key = academicKey(number);
    const int subject = l.subject();
    if (subject < 0)
        return l;
    const int countAt = PlanLayout::academicCountPosition(subject);
    for (const PlanRecord& r : records) {
        // A row is listed only when its subject count starts with a number above 0; a blank or
        // zero count leaves the row out.
        if (!(Helpers::leadingNumber(r.text(countAt)) > 0))
            continue;
        PlannerRow row = listedRow(r, r.text(Position::UnitName), r.text(countAt));
        row.place[0] = r.text(Position::Place);
        // An administrative class with a recorded, non-null place shows its 授课教师 as its plan-1
        // composition. Nothing is proposed for an academic listing.
        if (PlanLayout::isAdministrative(row.unit) && !r.isNull(Position::Place) && !row.place[0].isEmpty())
            row.composition[0] = r.text(Position::Teachers);
        l.rows << row;
    }
    l.unitRows = static_cast<int>(l.rows.size());
    return l;
}

void proposePlans(PlannerListing& l, int capacity)
{
    // Clears any earlier proposal, so a repeated call starts afresh. Administrative rows keep
    // their places and lose only their compositions.
    l.note.clear();
    for (int i = 0; i < l.unitRows; ++i)
        for (int p = 0; p < 2; ++p) {
            l.rows[i].place[p].clear();
            l.rows[i].composition[p].clear();
        }
    for (int a = l.unitRows; a < l.rows.size(); ++a)
        l.rows[a].composition[0] = l.rows[a].composition[1] = QString();
    if (l.unitRows <= 0 || capacity <= 0)
        return;
    QVector<int> sizes;
    // Every row is measured, administrative ones included, so the indexes in sizes match rows.
    for (const PlannerRow& r : l.rows)
        sizes << sizeOf(r.count);
    // Plan 2 reads what plan 1 wrote, so plan 1 must run first.
    proposePlanOne(l, sizes, capacity);
    proposePlanTwo(l, sizes, capacity);
}

QPoint movedFrame(const QRect& frame, const QSize& window, FrameStep step, bool rightButton)
{
    QPoint at = frame.topLeft();
    switch (step) {
    case FrameStep::Left: at.rx() -= rightButton ? 4300 : 300; break;
    case FrameStep::Right: at.rx() += rightButton ? 2300 : 300; break;
    case FrameStep::Down: at.ry() += rightButton ? 1300 : 300; break;
    case FrameStep::Up: at.ry() -= rightButton ? 1300 : 300; break;
    }
    // A right-button move returns without correction and may leave the window.
    if (rightButton)
        return at;
    // Only the top-left corner is checked. A negative coordinate becomes 20, and a coordinate past
    // the window's edge puts the frame flush with that edge. For example, x 10100 in a window
    // 10000 wide, with a frame 2000 wide, becomes 8000.
    if (at.x() < 0)
        at.setX(20);
    if (at.y() < 0)
        at.setY(20);
    if (at.y() > window.height())
        at.setY(window.height() - frame.height());
    if (at.x() > window.width())
        at.setX(window.width() - frame.width());
    return at;
}

} // namespace RoomPlanner
