/*
 * Runs the older planning over copies of the class rows and students. It refuses before any change
 * unless every row has 班号, 年级 and 班别. It then empties home classes and the first six subject
 * fields, homes plain rows whole, and splits merged rows into parts. Shortages of partial parts
 * are covered at once from whichever row has the most spare seats of the subject, and that row's
 * 学位多出 is counted down in place. Each part's subjects and moves are written to the log, and the
 * outcome returns the rows with their updated seat lists.
 */
#include "choosethree/olderplanning.h"

#include "choicetables/unitnames.h"
#include "choosethree/divisiontexts.h"
#include "core/helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::SubjectIndex;

namespace OlderPlanning {

// Shown once, at the first row lacking a name, before any student is changed.
const QString MissingNames =
    u"班号 年级 班别 不能为空！请检查上一步分班操作后的分班表内 是否已将不同班号的行内 年级栏和班别栏进行了重命名（重命名须由手工完成，目的为了系统自动将分班添加到开班设课分工表相匹配兼容！）"_s;

namespace {

using DivisionTexts::holds;
using DivisionTexts::partCount;
using DivisionTexts::wholeNumber;

// The number of the subject's first entry in a seat list; nullopt when no "/" closes it.
std::optional<int> seatsOf(const QString& list, const QString& subject)
{
    // Example: "/物理12/化学3/" gives 12 for 物理; the cast cuts a fractional number toward zero.
    if (!holds(list, subject))
        return std::nullopt;
    const std::optional<double> n = Helpers::NumberAfterSubject(subject, list);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

// Rewrites the subject's first entry of a seat list with a new number, or drops it whole.
void setSeats(QString& list, const QString& subject, std::optional<int> seats)
{
    // p is the subject's first occurrence, and q is the "/" after its two characters and number.
    // Example: on "/物理12/化学3/", seats 4 gives "/物理4/化学3/", and no seats gives "/化学3/". A subject
    // missing from the list, or one with no closing "/", leaves the list unchanged.
    const qsizetype p = list.indexOf(subject);
    const qsizetype q = p < 0 ? -1 : list.indexOf(u'/', p + 2);
    if (q < 0)
        return;
    if (seats)
        list.replace(p + 2, q - p - 2, QString::number(*seats));
    else
        list.remove(p, q - p + 1);
}

// Used once per run; run moves the outcome out.
class Planner {
public:
    Planner(const QVector<PlanClassRow>& classes, const QVector<PlanStudent>& students, const PlanTalk& talk)
        : m_classes(classes), m_talk(talk)
    {
        m_out.students = students;
        for (PlanClassRow& row : m_classes)
            row.number = row.number.trimmed();
        for (int i = 0; i < m_out.students.size(); ++i)
            m_groups[m_out.students[i].choice].append(i);
    }

    PlanOutcome run()
    {
        // Nothing changes before every class row has its names: a refused run keeps the old plan.
        for (const PlanClassRow& row : std::as_const(m_classes))
            if (row.number.isEmpty() || row.grade.trimmed().isEmpty() || row.label.trimmed().isEmpty()) {
                inform(MissingNames);
                // The students go back exactly as given, completed stays false, and classes stays
                // empty.
                return std::move(m_out);
            }
        // This only warns; rows sharing a number are still planned.
        for (qsizetype i = 0; i < m_classes.size(); ++i)
            for (qsizetype j = i + 1; j < m_classes.size(); ++j)
                if (m_classes[i].number == m_classes[j].number)
                    inform(u"班号 不能重复！"_s);
        inform(u"接下来开始走班规划"_s);
        // Marks are left alone, and every student's home class is emptied.
        for (PlanStudent& s : m_out.students) {
            s.homeClass.clear();
            for (int i = 0; i < 6; ++i)   // 信息班 keeps its value, in both windows
                s.classes[i].clear();
        }
        m_out.noClasses = m_classes.isEmpty();
        for (qsizetype i = 0; i < m_classes.size(); ++i) {
            const PlanClassRow& row = m_classes[i];
            // A row without a composition (a reinforcement class) has no students to take.
            if (row.composition.isEmpty())
                continue;
            // Only a row whose composition equals its 开设课程 exactly is plain. A row without "+"
            // whose texts differ is planned as a merged row with one part.
            if (!row.composition.contains(u'+') && row.composition == row.offered)
                planPlainRow(row);
            else
                planMergedRow(i);
        }
        m_out.completed = true;
        // The rows go back with 学位多出 as cover counted it down.
        m_out.classes = m_classes;
        return std::move(m_out);
    }

private:
    void inform(const QString& text) const
    {
        if (m_talk.inform)
            m_talk.inform(text);
    }

    // The first students of the composition without a home class, at most `count`.
    QVector<int> homeless(const QString& composition, int count) const
    {
        QVector<int> out;
        const auto it = m_groups.constFind(composition);
        if (it == m_groups.constEnd())
            return out;
        // Students homed earlier in the run, by this row or another, are passed over, so no count
        // reaches them twice.
        for (const int i : *it) {
            if (out.size() >= count)
                break;
            if (m_out.students[i].homeClass.isEmpty())
                out << i;
        }
        return out;
    }

    void place(const QVector<int>& members, const QStringList& subjects, const QString& number)
    {
        for (const int i : members) {
            PlanStudent& s = m_out.students[i];
            // Subjects outside the seven are skipped without a note, but the home class is still
            // set.
            s.homeClass = number;
            for (const QString& subject : subjects)
                if (const int index = SubjectIndex(subject); index > 0)
                    s.classes[index - 1] = number;
        }
    }

    void planPlainRow(const PlanClassRow& row)
    {
        const QStringList pieces = row.composition.split(u'/');
        // A composition that is not three slash-framed subjects still homes its students, only
        // without subject classes.
        const QStringList subjects = pieces.size() == 5 ? pieces.mid(1, 3) : QStringList();
        place(homeless(row.composition, wholeNumber(row.headCount)), subjects, row.number);
    }

    void planMergedRow(qsizetype at)
    {
        // Held by value, because cover writes into m_classes while this row is still being read.
        const PlanClassRow row = m_classes[at];
        const QStringList parts = row.composition.split(u'+');
        const QStringList offered{Helpers::FirstChoice(row.offered), Helpers::SecondChoice(row.offered),
                                  Helpers::ThirdChoice(row.offered)};
        QVector<qsizetype> partial;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const QString& part = parts[k];
            const QString composition = part.left(10);
            const bool complete = std::all_of(offered.begin(), offered.end(),
                                              [&](const QString& s) { return holds(part, s); });
            if (complete) {
                place(homeless(composition, partCount(part)), composition.split(u'/').mid(1, 3), row.number);
                continue;
            }
            // The same students take every offered subject the part holds.
            QStringList taken;
            for (const QString& s : offered)
                if (holds(part, s))
                    taken << s;
            // A part that shares no subject with the offer places nobody, but it still counts as
            // partial, so its subjects are logged or covered below.
            if (!taken.isEmpty())
                place(homeless(composition, partCount(part)), taken, row.number);
            partial << k;
        }
        for (const qsizetype k : std::as_const(partial)) {
            const QString& part = parts[k];
            for (const int position : {1, 4, 7}) {
                const QString subject = part.mid(position, 2);
                // Subjects that 学位缺少 does not name are logged as taught in the row's own class,
                // whether or not the row offers them.
                if (!holds(row.shortage, subject))
                    log({PlanLogEntry::Kind::OwnClass, subject, row.number, {}, 0});
                else
                    cover(part, subject, row.number);
            }
            // Each part's entries end with a PartEnd that carries the part's index among the row's
            // parts.
            log({PlanLogEntry::Kind::PartEnd, {}, {}, {}, static_cast<int>(k)});
        }
    }

    void log(const PlanLogEntry& entry) { m_out.log.entries << entry; }

    // The part's students still lacking the subject move to the classes with the most spare seats
    // of it, largest first; only the seats filled are booked, and a class that took nobody is not
    // logged. Students homed in another class are never taken.
    void cover(const QString& part, const QString& subject, const QString& home)
    {
        // A subject outside the seven gives -1, so nothing is covered or logged.
        const int field = SubjectIndex(subject) - 1;
        if (field < 0)
            return;
        const qsizetype star = part.indexOf(u'*');
        int need = partCount(part);
        // The choice before "*" selects the students; a part without "*" is looked up whole.
        const auto group = m_groups.constFind(star < 0 ? part : part.left(star));
        if (group == m_groups.constEnd())
            return;
        while (need > 0) {
            // Only a row with a positive seat count can be chosen, so avail is at least 1.
            const int c = maxSurplusClass(m_classes, subject);
            if (c < 0)
                return;
            PlanClassRow& surplusRow = m_classes[c];
            const int avail = seatsOf(surplusRow.surplus, subject).value_or(0);
            const int wanted = std::min(avail, need);
            QStringList moved;
            for (const int i : *group) {
                if (moved.size() >= wanted)
                    break;
                PlanStudent& s = m_out.students[i];
                // Only the subject class is set here; a homeless student stays homeless.
                if (!s.classes[field].isEmpty() || (!s.homeClass.isEmpty() && s.homeClass != home))
                    continue;
                s.classes[field] = surplusRow.number;
                moved << s.number;
            }
            // If nobody could move, the class is neither booked nor logged.
            if (moved.isEmpty())
                return;
            // Example: avail 5 and need 8 with 5 placed drops the entry and leaves a need of 3 for
            // the next class. Avail 12 and need 8 leaves 4. Avail 5 and need 5 leaves an entry of
            // 0, which maxSurplusClass never picks again.
            const int placed = static_cast<int>(moved.size());
            // A class used up for a larger need loses its entry; otherwise what is left stays.
            setSeats(surplusRow.surplus, subject,
                     avail < need && placed == avail ? std::nullopt : std::optional<int>(avail - placed));
            need -= placed;
            log({PlanLogEntry::Kind::Moved, subject, surplusRow.number, moved, 0});
            m_out.log.movedSubjects.append({subject, surplusRow.number, home});
            // Moving fewer than wanted means the group has run out of students lacking the
            // subject.
            if (placed < wanted)
                return;
        }
    }

    QVector<PlanClassRow> m_classes;
    const PlanTalk& m_talk;
    PlanOutcome m_out;
    QHash<QString, QVector<int>> m_groups;   // student indexes by choice, in stored order
};

} // namespace

PlanOutcome run(const QVector<PlanClassRow>& classes, const QVector<PlanStudent>& students, const PlanTalk& talk)
{
    return Planner(classes, students, talk).run();
}

int maxSurplusClass(const QVector<PlanClassRow>& classes, const QString& subject)
{
    // Starting at 0 and using a strict greater-than means a zero entry is never chosen, and on a
    // tie the earliest row wins.
    int best = 0;
    int result = -1;
    for (qsizetype i = 0; i < classes.size(); ++i)
        if (const std::optional<int> seats = seatsOf(classes[i].surplus, subject); seats && *seats > best) {
            best = *seats;
            result = static_cast<int>(i);
        }
    return result;
}

QHash<QString, QString> classNames(const QVector<PlanClassRow>& classes)
{
    QHash<QString, QString> out;
    for (const PlanClassRow& row : classes) {
        // The first row with each number names it; later rows with the same number are ignored.
        const QString number = row.number.trimmed();
        if (!out.contains(number))
            out.insert(number, UnitNames::homeClass(row.grade, row.label));
    }
    return out;
}

} // namespace OlderPlanning
