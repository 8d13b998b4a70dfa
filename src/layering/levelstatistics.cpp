/*
 * Works out, in memory, the checks and counts the layering window shows and the nine rows 1、统计
 * stores, taking each subject's three levels in turn, grouping their students by home class and
 * cutting a 开课班及人数 plan from one classroom capacity. checkStudents and build read a level only
 * through levelIndex, so a lower-case letter counts as its capital. build makes its rows subject
 * by subject in the order of levelNames, so row subject * 3 + level takes the name
 * levelNames()[subject * 3 + level].
 */
#include "layering/levelstatistics.h"

#include "core/helpers.h"
#include "layering/leveltext.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace LevelStatistics {

namespace {

const QString kLetters = u"ABC"_s;
const QString kPrefixes[3] = {u"语"_s, u"数"_s, u"英"_s};
const QString kToBeWritten = u"待填：/某班某数/某班某数/..."_s;

// 0, 1 or 2 for a level A, B or C in either case; -1 otherwise.
int levelIndex(const QString& level)
{
    // A text of any other length, such as "AB" or an empty cell, is no level; a single character
    // other than A, B or C in either case gives -1 through indexOf.
    if (level.size() != 1)
        return -1;
    return static_cast<int>(kLetters.indexOf(level.at(0).toUpper()));
}

} // namespace

const QStringList& levelNames()
{
    // Built once, on the first call: each field of ReplyLevels::fields() is followed by A, B and
    // C, so the letter varies fastest, which build relies on when it picks subject * 3 + level.
    static const QStringList names = [] {
        QStringList out;
        for (const QString& field : ReplyLevels::fields())
            for (const QChar letter : kLetters)
                out << field + letter;
        return out;
    }();
    return names;
}

// Four texts per subject: for 语文 counts {10, 20, 5} the first four are "10人", "20人", "5人" and
// "35".
QStringList countTexts(const Counts& counts)
{
    QStringList out;
    for (const auto& subject : counts) {
        int sum = 0;
        for (const int n : subject) {
            out << QString::number(n) + u'人';
            sum += n;
        }
        out << QString::number(sum);
    }
    return out;
}

// An empty 姓名 anywhere returns at once with emptyName set, dropping the names gathered before it.
// `listed` holds trimmed names, so a name already listed for one bad level is not listed again for
// another, nor for a later row of the same name. The missing 导师班 check does not consult it, so a
// second row of that name without 导师班 lists the name again.
StudentCheck checkStudents(const QVector<LevelStudent>& students)
{
    StudentCheck out;
    QSet<QString> listed;
    for (const LevelStudent& s : students) {
        const QString name = s.name.trimmed();
        if (name.isEmpty())
            return {true, {}};
        if (s.homeClass.trimmed().isEmpty()) {
            out.missing += s.name + u'/';
            listed.insert(name);
        }
        for (const QString& level : s.levels) {
            if (levelIndex(level) >= 0 || listed.contains(name))
                continue;
            out.missing += s.name + u'/';
            listed.insert(name);
        }
    }
    return out;
}

QStringList foreignHomeClasses(const QVector<LevelStudent>& students, const QStringList& classNames,
                               const HomeClasses& homes)
{
    // Only exact matches count as known: a 导师班 with stray spaces is reported as foreign, while one
    // of spaces only is skipped as empty.
    const QSet<QString> known(classNames.cbegin(), classNames.cend());
    QStringList out;
    for (const LevelStudent& s : students) {
        if (s.homeClass.trimmed().isEmpty() || known.contains(s.homeClass))
            continue;
        const QString note = homes.numberNote(s.homeClass);
        out << s.name + u"（"_s + s.homeClass + (note.isEmpty() ? QString() : u"："_s + note) + u"）"_s;
    }
    return out;
}

std::optional<int> capacity(const std::optional<QString>& typed)
{
    // Cancel and a blank entry both give nothing before any number is read; 0 and 100 themselves
    // are accepted.
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> n = Helpers::typedNumber(*typed);
    if (!n || *n < 0 || *n > 100)
        return std::nullopt;
    return static_cast<int>(Helpers::roundHalfEven(*n));
}

QString addedClassMessage(const QString& added)
{
    return u"提示: 由于班级数目不够,自动增加了开课班名:"_s + added + u"班, 你也可以改写这个班级名。"_s;
}

Rows build(const QVector<LevelStudent>& students, const QStringList& classNames, int capacity)
{
    // Filled from the last class back, so when a name appears twice its first index wins.
    QHash<QString, int> classAt;
    for (int i = classNames.size() - 1; i >= 0; --i)
        classAt.insert(classNames[i], i);
    Rows out;
    for (int subject = 0; subject < 3; ++subject) {
        int named = 0;   // full classes named for the lower levels of this subject
        for (int level = 0; level < 3; ++level) {
            int total = 0;
            // One name list per system class, so the groups of 班名姓名串 follow the system's class
            // order, not the order of the students.
            QVector<QStringList> byClass(classNames.size());
            for (const LevelStudent& s : students) {
                if (levelIndex(s.levels[subject]) != level)
                    continue;
                ++total;
                // A student whose 导师班 is no system class still counts in total but stands in no
                // group.
                if (const auto it = classAt.constFind(s.homeClass); it != classAt.cend())
                    byClass[*it] << s.name;
            }
            QVector<LevelText::Group> groups;
            for (int i = 0; i < classNames.size(); ++i)
                if (!byClass[i].isEmpty())
                    groups.push_back({classNames[i], byClass[i]});

            QString plan = kToBeWritten;
            // With capacity 50 and system classes c1, c2, c3: 语文 A with 120 students names c1班50,
            // c2班50 and the rest 语A班20, leaving named at 2; B with 110 goes on at index 3 with
            // c3班50, then 语+1班50 and 语B班10. Because named runs across the levels of one subject,
            // each full class of the subject takes the next system class until they run out.
            if (capacity > 0) {
                QStringList items;
                const int full = total / capacity;
                for (int j = 1; j <= full; ++j) {
                    const int index = named + j;
                    // index is 1-based, so classNames[index - 1] is the index-th system class.
                    if (index <= classNames.size()) {
                        items << classNames[index - 1] + u'班' + QString::number(capacity);
                    } else {
                        // Past the system's classes every level names its classes as level C does.
                        const QString added = kPrefixes[subject] + u'+' + QString::number(index - classNames.size());
                        out.addedClasses << added;
                        items << added + u'班' + QString::number(capacity);
                    }
                }
                if (const int rest = total % capacity; rest > 0)
                    items << kPrefixes[subject] + kLetters[level] + u'班' + QString::number(rest);
                named += full;
                plan = Helpers::slashList(items);
            }
            out.rows << LevelRosterRow{levelNames()[subject * 3 + level], QString::number(total),
                                       LevelText::homeClasses(groups), plan, {}};
        }
    }
    return out;
}

} // namespace LevelStatistics
