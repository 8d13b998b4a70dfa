/*
 * Places each student in a home class and in subject classes from the class rows, and returns the
 * students as they are to be stored along with the lists used by the closing message.
 * MovePlanning::run sends the older run to OlderPlanning and otherwise builds a Planner.
 * Planner::run first empties the placements. It then fills plain rows whole and splits merged rows
 * into parts. After every row is planned, it collects all rows' spare seats and uses them to cover
 * the shortages that partial parts left. Students are reached through index groups keyed by choice
 * string, so each step takes a composition's first students in stored order and passes over those
 * already homed or placed.
 */
#include "choosethree/moveplanning.h"

#include "choosethree/divisiontexts.h"
#include "choosethree/olderplanning.h"
#include "core/helpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::SubjectIndex;

namespace {

// The first line of closingMessage; open shortages, incomplete students and skipped-subject notes
// are appended after it.
const QString kCompleted = u"规划走班已完成。（如果出现异常 可关闭窗口后再次启动走班规划）"_s;

using DivisionTexts::holds;
using DivisionTexts::partCount;
using DivisionTexts::wholeNumber;

// Pairwise exchange, largest key first; the key always belongs to the item standing at the place.
template <typename T, typename Key>
void exchangeSort(QVector<T>& items, Key key)
{
    // Keys are computed once and swapped along with the items, so key runs once per item. The sort
    // is not stable: for keys 1, 1, 2 the first pass swaps places 0 and 2, giving 2, 1, 1 with the
    // two equal items in reverse of their starting order.
    QVector<int> keys;
    keys.reserve(items.size());
    for (const T& item : items)
        keys << key(item);
    for (qsizetype j = 0; j + 1 < items.size(); ++j)
        for (qsizetype k = j + 1; k < items.size(); ++k)
            if (keys[j] < keys[k]) {
                std::swap(keys[j], keys[k]);
                std::swap(items[j], items[k]);
            }
}

// One planning run over copies of the rows and students; it is used once, because finish moves the
// outcome out.
class Planner {
public:
    Planner(const QVector<PlanClassRow>& classes, const QVector<PlanStudent>& students, const PlanTalk& talk,
            const PlanOptions& options)
        : m_classes(classes), m_talk(talk), m_options(options)
    {
        // Placements are written into this copy; the caller's vector is left as passed.
        m_out.students = students;
        // Trimmed once here so that the duplicate check, the class numbers written to students and
        // the surplus texts all use the same text.
        for (PlanClassRow& row : m_classes)
            row.number = row.number.trimmed();
        // Indexes are appended in stored order, so within a choice the earliest stored students
        // are always taken first.
        for (int i = 0; i < m_out.students.size(); ++i)
            m_groups[m_out.students[i].choice].append(i);
    }

    PlanOutcome run()
    {
        // Every run starts from empty placements, so a student no row reaches ends without a class
        // rather than keeping an old one.
        clearPlacements();
        inform(u"接下来开始走班规划"_s);
        // With no rows, finish lists nobody as incomplete, because noClasses suppresses that list.
        if (m_classes.isEmpty()) {
            m_out.noClasses = true;
            return finish();
        }
        // This only warns, once per equal pair: three rows sharing a number give three messages,
        // and all three are still planned.
        warnRepeatedNumbers();
        for (const PlanClassRow& row : std::as_const(m_classes)) {
            if (row.composition.isEmpty())
                continue;
            // A No after a plain row ends the run here, before any surplus is listed or shortage
            // covered; completed stays false, but the placements made so far are returned.
            if (isPlainRow(row)) {
                if (!planPlainRow(row))
                    return finish();
            } else {
                planMergedRow(row);
            }
        }
        // Covering waits until every row is planned, so the spare seats of all rows are known
        // first.
        listSurplus();
        for (const PlanShortage& shortage : std::as_const(m_shortages))
            cover(shortage);
        // This final pass also marks students whose third subject came from covering, since place
        // sets no marks.
        if (m_options.marksPlaced)
            for (PlanStudent& s : m_out.students)
                if (filled(s) >= 3)
                    s.mark = u"Y"_s;
        m_out.completed = true;
        return finish();
    }

private:
    void inform(const QString& text) const
    {
        if (m_talk.inform)
            m_talk.inform(text);
    }

    // Only the fields this run plans are emptied; with six subjects the seventh field keeps its
    // value. The cap at 7 keeps the index inside the array.
    void clearPlacements()
    {
        for (PlanStudent& s : m_out.students) {
            s.homeClass.clear();
            for (int i = 0; i < m_options.plannedSubjects && i < 7; ++i)
                s.classes[i].clear();
            if (m_options.marksPlaced)
                s.mark = u"N"_s;
        }
    }

    void warnRepeatedNumbers() const
    {
        for (qsizetype i = 0; i < m_classes.size(); ++i)
            for (qsizetype j = i + 1; j < m_classes.size(); ++j)
                if (m_classes[i].number == m_classes[j].number)
                    inform(m_options.numberInDuplicates ? u"/"_s + m_classes[i].number + u"/班号 不能重复！"_s
                                                        : u"班号 不能重复！"_s);
    }

    // Six-subject example: composition "/物理/化学/地理/" with 开设课程 "化学" is plain because the
    // composition contains that text; the seven-subject options require the two texts to be equal.
    // Any "+" makes the row merged.
    bool isPlainRow(const PlanClassRow& row) const
    {
        if (m_options.plainRowNeedsEqualOffer)
            return !row.composition.contains(u'+') && row.offered == row.composition;
        return !row.composition.contains(u'+') && (row.offered.isEmpty() || row.composition.contains(row.offered));
    }

    // Subject classes counted toward three: the run's own subjects, never a stale 信息班.
    int filled(const PlanStudent& s) const
    {
        int n = 0;
        for (int i = 0; i < m_options.plannedSubjects && i < 7; ++i)
            if (!s.classes[i].trimmed().isEmpty())
                ++n;
        return n;
    }

    void markIfPlaced(PlanStudent& s) const
    {
        if (m_options.marksPlaced && filled(s) >= 3)
            s.mark = u"Y"_s;
    }

    // With marks switched off every student counts as unmarked, so placement never depends on 标记.
    bool unmarked(const PlanStudent& s) const { return !m_options.marksPlaced || s.mark == u"N"_s; }

    // The field of a subject, or -1 for a subject that is none of the seven (the class row is
    // then named in the closing report and nothing is written for that subject).
    int field(const QString& subject, const PlanClassRow& row)
    {
        // A positive index is one-based, so subtracting one gives the field in classes.
        const int index = SubjectIndex(subject);
        if (index > 0)
            return index - 1;
        const QString note = u"班号"_s + row.number + u"：“"_s + subject + u"”不是选考科目，未安排。"_s;
        // The set keeps each note once, however many students or steps meet the same row and
        // subject.
        if (!m_skipped.contains(note)) {
            m_skipped.insert(note);
            m_out.skippedSubjects << note;
        }
        return -1;
    }

    void placeWhole(PlanStudent& s, const QStringList& subjects, const PlanClassRow& row)
    {
        // The home class is overwritten; callers check beforehand whether the student may be homed
        // here.
        s.homeClass = row.number;
        for (const QString& subject : subjects)
            if (const int f = field(subject, row); f >= 0)
                s.classes[f] = row.number;
        markIfPlaced(s);
    }

    static QStringList subjectsOf(const QString& composition)
    {
        // "/物理/化学/地理/" splits into an empty text, the three subjects and another empty text, so
        // mid(1, 3) yields exactly the subjects.
        return composition.split(u'/').mid(1, 3);
    }

    const QVector<int>& group(const QString& composition) const
    {
        // A shared empty vector lets callers hold a reference even for a choice nobody made.
        // m_groups is filled only in the constructor, so references into it stay valid for the
        // whole run.
        static const QVector<int> none;
        const auto it = m_groups.constFind(composition);
        return it == m_groups.constEnd() ? none : *it;
    }

    // Returns false when the clerk ends the run.
    bool planPlainRow(const PlanClassRow& row)
    {
        // A choice string is ten characters long ("/物理/化学/地理/"), so anything after that is dropped
        // for the lookup.
        const QString composition = row.composition.left(10);
        const QVector<int>& members = group(composition);
        if (members.isEmpty())
            return true;
        // 人数 caps how many students this row takes. taken counts only students actually placed, so
        // students passed over do not use up the cap.
        const int target = wholeNumber(row.headCount);
        // Splitting the full text checks its shape: only exactly five pieces, meaning three
        // subjects framed by slashes, lets the loop below place anyone.
        const QStringList pieces = row.composition.split(u'/');
        int taken = 0;
        for (const int i : members) {
            if (taken >= target)
                break;
            PlanStudent& s = m_out.students[i];
            // A student a partial part homed elsewhere keeps that class.
            if (pieces.size() == 5 && unmarked(s) && s.homeClass.isEmpty()) {
                placeWhole(s, pieces.mid(1, 3), row);
                ++taken;
            }
        }
        // Without the option, or without a proceed callback, the run goes on without asking.
        if (!m_options.askAfterPlainRows || !m_talk.proceed)
            return true;
        return m_talk.proceed(u"导师班班号"_s + row.number + u" 已完成规划。继续吗？"_s);
    }

    void planMergedRow(const PlanClassRow& row)
    {
        const QStringList parts = row.composition.split(u'+');
        const QStringList offered{Helpers::FirstChoice(row.offered), Helpers::SecondChoice(row.offered),
                                  Helpers::ThirdChoice(row.offered)};
        QStringList partial;
        for (const QString& part : parts) {
            // A part that holds all three offered subjects takes every subject here, like a plain
            // row. Any other part takes only the subjects it shares with the offer.
            const bool complete = std::all_of(offered.begin(), offered.end(),
                                              [&](const QString& s) { return holds(part, s); });
            if (complete) {
                placeCompletePart(part, row);
            } else {
                placePartialPart(part, offered, row);
                partial << part;
            }
        }
        // Shortages are recorded only after all parts are placed. Each needs the whole part's
        // count, not the number written in 学位缺少, and a shortage is raised only for those of the
        // part's subjects that 学位缺少 names.
        for (const QString& part : std::as_const(partial))
            for (const QString& subject : {Helpers::FirstChoice(part), Helpers::SecondChoice(part),
                                           Helpers::ThirdChoice(part)})
                if (holds(row.shortage, subject))
                    m_shortages.append({part.left(10), row.number, subject, partCount(part)});
    }

    void placeCompletePart(const QString& part, const PlanClassRow& row)
    {
        const int count = wholeNumber(part.mid(11));
        const QStringList subjects = subjectsOf(part.left(10));
        int placed = 0;
        for (const int i : group(part.left(10))) {
            if (placed >= count)
                break;
            PlanStudent& s = m_out.students[i];
            // Unlike a plain row, this path does not check marks; only a student who is already
            // homed is passed over.
            if (s.homeClass.isEmpty()) {
                placeWhole(s, subjects, row);
                ++placed;
            }
        }
    }

    // Subject by subject: each offered subject the part holds goes to the part's first students
    // who are not placed and not homed in another class, so every step reaches the same students.
    void placePartialPart(const QString& part, const QStringList& offered, const PlanClassRow& row)
    {
        if (m_options.partialFromOneSelection) {
            placePartFromOneSelection(part, offered, row);
            return;
        }
        const QString composition = part.left(10);
        const int count = wholeNumber(part.mid(11));
        for (const QString& subject : offered) {
            if (!holds(part, subject))
                continue;
            const int f = field(subject, row);
            if (f < 0)
                continue;
            int taken = 0;
            for (const int i : group(composition)) {
                if (taken >= count)
                    break;
                PlanStudent& s = m_out.students[i];
                // taken counts only students written to, so a student passed over leaves room for
                // the next one in stored order.
                if (!unmarked(s) || (!s.homeClass.isEmpty() && s.homeClass != row.number))
                    continue;
                s.homeClass = row.number;
                s.classes[f] = row.number;
                markIfPlaced(s);
                ++taken;
            }
        }
    }

    // The part's first students without a home class, chosen once: each offered subject the part
    // holds goes to all of them, and a student another row homed keeps that row's placements.
    void placePartFromOneSelection(const QString& part, const QStringList& offered, const PlanClassRow& row)
    {
        const int count = wholeNumber(part.mid(11));
        QVector<int> chosen;
        for (const int i : group(part.left(10))) {
            if (chosen.size() >= count)
                break;
            // Marks are neither checked nor set on this path.
            if (m_out.students[i].homeClass.isEmpty())
                chosen << i;
        }
        for (const QString& subject : offered) {
            if (!holds(part, subject))
                continue;
            const int f = field(subject, row);
            if (f < 0)
                continue;
            for (const int i : std::as_const(chosen)) {
                m_out.students[i].homeClass = row.number;
                m_out.students[i].classes[f] = row.number;
            }
        }
    }

    void listSurplus()
    {
        for (const PlanClassRow& row : std::as_const(m_classes)) {
            // "/物理12/化学3/" splits into "", "物理12", "化学3" and "". The loop skips the two outer
            // pieces, so for row 3 it gives "3班物理12", with subject 物理 and count 12.
            const QStringList pieces = row.surplus.split(u'/');
            for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
                if (pieces[i].isEmpty())
                    continue;
                const QString text = row.number + u"班"_s + pieces[i];
                m_surplus.append({text, row.number, pieces[i].left(2), MovePlanning::surplusCount(text)});
            }
        }
        sortSurplus();
    }

    void sortSurplus()
    {
        exchangeSort(m_surplus, [](const PlanSurplus& s) { return s.count; });
    }

    // The largest surplus of the subject first; what a placing could not use stays a surplus and
    // what it could not cover stays open.
    void cover(PlanShortage shortage)
    {
        // A subject outside the seven gives -1, so the loop never runs and the whole need stays
        // open.
        const int f = SubjectIndex(shortage.subject) - 1;
        while (f >= 0 && shortage.need > 0) {
            // Re-sorting before each search makes find_if land on the subject's largest surplus,
            // including any remainder appended in the previous pass.
            sortSurplus();
            const auto it = std::find_if(m_surplus.begin(), m_surplus.end(),
                                         [&](const PlanSurplus& s) { return s.subject == shortage.subject; });
            if (it == m_surplus.end())
                break;
            const qsizetype at = it - m_surplus.begin();
            const PlanSurplus chosen = *it;
            const int limit = std::min(chosen.count, shortage.need);
            const int placed = limit > 0 ? place(shortage, f, chosen.number, limit) : 0;
            shortage.need -= placed;
            const int left = chosen.count - placed;
            // Example: a need of 8 against "3班物理12" places 8, so "3班物理4" is appended and the old
            // item removed. If only 5 could be placed, "3班物理7" replaces the item, the need drops
            // to 3, and the loop stops, leaving "…缺物理3" open.
            if (left > 0 && placed > 0) {
                // The text is rebuilt from the class number, "班" and the two-character subject,
                // followed by the new count.
                const QString text = chosen.text.left(chosen.text.indexOf(u"班"_s) + 3) + QString::number(left);
                m_surplus.append({text, chosen.number, chosen.subject, left});
            }
            // An item nobody could use keeps its place while seats remain. An item with zero or
            // fewer seats is removed, and the search goes on.
            if (left <= 0 || placed > 0)
                m_surplus.remove(at);
            // Placing fewer than the limit means the group has no eligible students left, and
            // eligibility does not depend on which surplus class is chosen, so further surpluses
            // cannot help.
            if (placed < limit)
                break;
        }
        // The open text carries the need still left, while m_shortages keeps the original need
        // because the shortage was taken by value.
        if (shortage.need > 0)
            m_out.openShortages << shortage.text();
    }

    int place(const PlanShortage& shortage, int f, const QString& number, int limit)
    {
        int placed = 0;
        for (const int i : group(shortage.composition)) {
            if (placed >= limit)
                break;
            PlanStudent& s = m_out.students[i];
            // Students who already hold the subject, or who are homed in a class other than the
            // shortage's, are passed over. A homeless student taken here is homed in the
            // shortage's class.
            if (!s.classes[f].isEmpty() || (!s.homeClass.isEmpty() && s.homeClass != shortage.home))
                continue;
            s.homeClass = shortage.home;
            s.classes[f] = number;
            ++placed;
        }
        return placed;
    }

    PlanOutcome finish()
    {
        // The shortage list shows each need as first recorded, before covering.
        for (const PlanShortage& s : std::as_const(m_shortages))
            m_out.shortages << s.text();
        sortSurplus();
        for (const PlanSurplus& s : std::as_const(m_surplus))
            m_out.surplusLeft << s.text;
        for (const PlanStudent& s : std::as_const(m_out.students))
            if (!m_out.noClasses && (s.homeClass.isEmpty() || filled(s) < 3))
                m_out.incomplete << s.name;
        // The outcome is moved out, so the Planner must not be used afterwards.
        return std::move(m_out);
    }

    QVector<PlanClassRow> m_classes;
    const PlanTalk& m_talk;
    PlanOptions m_options;
    PlanOutcome m_out;
    QHash<QString, QVector<int>> m_groups;   // student indexes by choice, in stored order
    QVector<PlanShortage> m_shortages;
    QVector<PlanSurplus> m_surplus;
    QSet<QString> m_skipped;
};

} // namespace

QString PlanShortage::text() const
{
    return composition + home + u"缺"_s + subject + QString::number(need);
}

namespace MovePlanning {

PlanOutcome run(const QVector<PlanClassRow>& classes, const QVector<PlanStudent>& students, const PlanTalk& talk,
                const PlanOptions& options)
{
    // The older run ignores every other option and uses its own planner.
    if (options.olderRun)
        return OlderPlanning::run(classes, students, talk);
    return Planner(classes, students, talk, options).run();
}

int surplusCount(const QString& item)
{
    // Example: "3班物理12" has 班 at position 1, so mid(4) gives "12". Without 班, "物理12" is read from
    // its third character.
    const qsizetype at = item.indexOf(u"班"_s);
    return wholeNumber(item.mid(at < 0 ? 2 : at + 3));
}

void sortSurplusList(QStringList& items)
{
    QVector<QString> list(items.begin(), items.end());
    exchangeSort(list, surplusCount);
    items = QStringList(list.begin(), list.end());
}

QString closingMessage(const PlanOutcome& outcome)
{
    QString text = kCompleted;
    if (!outcome.openShortages.isEmpty())
        text += u"\n仍有 "_s + QString::number(outcome.openShortages.size()) + u" 项学位缺少未能补足："_s
            + outcome.openShortages.join(u"，"_s);
    if (!outcome.incomplete.isEmpty()) {
        // At most thirty names are listed, with "等" appended when there are more; the count shown
        // is always the full number.
        constexpr int kNamesShown = 30;
        QStringList names = outcome.incomplete.mid(0, kNamesShown);
        text += u"\n有 "_s + QString::number(outcome.incomplete.size()) + u" 名学生未完成配班："_s
            + names.join(u"、"_s) + (outcome.incomplete.size() > kNamesShown ? u"等"_s : QString());
    }
    for (const QString& note : outcome.skippedSubjects)
        text += u"\n"_s + note;
    return text;
}

} // namespace MovePlanning
