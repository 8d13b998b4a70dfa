/*
 * Turns the older planning run's log into 走班互斥 rows. Log entries render as short texts, and
 * blocks() reads such texts back into per-part blocks. pairs() makes a row for each pair of
 * lessons the same students attend, homeCourseRows() adds the home-class courses, nameClasses()
 * swaps class numbers for names, and distinctRows() drops rows that repeat a pair in either
 * direction. The text forms here are exactly what read() parses, so changing one needs the other
 * changed too.
 */
#include "choosethree/planninglog.h"

#include "core/helpers.h"

#include <QSet>

using namespace Qt::StringLiterals;

// PartEnd leaves the switch and falls through to the "XK" text, which blocks() treats as the end
// of a part.
QString PlanLogEntry::text() const
{
    switch (kind) {
    case Kind::OwnClass:
        return subject + u"\\"_s + number;
    case Kind::Moved: {
        QString out = subject + u"/"_s + number + u":"_s;
        for (const QString& s : students)
            out += s + u"/"_s;
        return out;
    }
    case Kind::PartEnd:
        break;
    }
    return u"XK "_s + QString::number(part);
}

QString MovedSubjectEntry::text() const
{
    return subject + u"*"_s + number + u"%"_s + home;
}

QStringList PlanLog::texts() const
{
    QStringList out;
    out.reserve(entries.size());
    for (const PlanLogEntry& e : entries)
        out << e.text();
    return out;
}

QStringList PlanLog::movedSubjectTexts() const
{
    QStringList out;
    out.reserve(movedSubjects.size());
    for (const MovedSubjectEntry& e : movedSubjects)
        out << e.text();
    return out;
}

namespace PlanningLog {

namespace {

// The two checks are separate, so one line can yield both an own-class and a moved entry. In a
// moved line the subject is the first two characters and the class runs from the fourth character
// to the colon. For example, "化学/7:1001/1002/" gives subject "化学", class "7" and students
// "1001/1002/". A colon before the fourth character skips the move.
void read(const QString& line, LogBlock& block)
{
    if (const qsizetype slash = line.indexOf(u'\\'); slash >= 0)
        block.ownClasses.append({line.left(slash), line.mid(slash + 1).trimmed()});
    if (line.contains(u'/')) {
        // The class stands from the fourth character up to the colon.
        if (const qsizetype colon = line.indexOf(u':'); colon >= 3)
            block.moves.append({line.left(2), line.mid(3, colon - 3), line.mid(colon + 1)});
    }
}

QString key(const QString& class1, const QString& course1, const QString& class2, const QString& course2)
{
    // A separator keeps "1" + "12物理" apart from "11" + "2物理".
    return class1 + u'\x1f' + course1 + u'\x1f' + class2 + u'\x1f' + course2;
}

} // namespace

// Each "XK" line pushes the block built so far, even an empty one, and starts a new block; lines
// after the last "XK" are never pushed.
QVector<LogBlock> blocks(const QStringList& lines)
{
    QVector<LogBlock> out;
    LogBlock current;
    for (const QString& line : lines) {
        if (line.contains(u"XK"_s)) {
            out << current;
            current = {};
        } else {
            read(line, current);
        }
    }
    return out;
}

QVector<ExclusionRow> pairs(const QVector<LogBlock>& blocks, QStringList* trace)
{
    QVector<ExclusionRow> rows;
    // The trace line is written from the unnamed row, so it keeps class numbers while the rows
    // themselves are renamed later.
    const auto add = [&](const QString& class1, const QString& course1, const QString& class2, const QString& course2) {
        rows << ExclusionRow{class1, course1, class2, course2};
        if (trace)
            *trace << course1 + u"*"_s + class1 + u"*"_s + course2 + u"*"_s + class2;
    };
    for (const LogBlock& block : blocks) {
        for (const LogBlock::OwnClass& own : block.ownClasses)
            for (const LogBlock::Moved& moved : block.moves)
                add(own.number, own.subject, moved.number, moved.subject);
        for (qsizetype i = 0; i < block.moves.size(); ++i)
            for (qsizetype j = i + 1; j < block.moves.size(); ++j) {
                const LogBlock::Moved& p = block.moves[i];
                const LogBlock::Moved& q = block.moves[j];
                // Two moves to the same class are never paired, even when they share students.
                if (p.number != q.number && Helpers::ListsIntersect(p.students, q.students))
                    add(p.number, p.subject, q.number, q.subject);
            }
    }
    return rows;
}

// Makes one row per moved subject and per remaining course, so 3 moves and 4 other courses give 12
// rows. Entry 0 of courseNames is skipped.
QVector<ExclusionRow> homeCourseRows(const QVector<MovedSubjectEntry>& moves, const QStringList& courseNames)
{
    // The six subjects of the six-subject deployment, 信息 not among them in either window.
    const QString electives = Helpers::slashList(Helpers::electiveSubjects().mid(1, 6));
    QStringList others;
    for (qsizetype k = 1; k < courseNames.size(); ++k) {
        const QString& course = courseNames[k];
        // The test looks for "/" + course + "/" in the elective list, so a course whose name is
        // only part of an elective's name, such as a one-character prefix, is not matched and
        // stays among the others.
        if (!course.trimmed().isEmpty() && !electives.contains(u"/"_s + course + u"/"_s))
            others << course;
    }
    QVector<ExclusionRow> rows;
    rows.reserve(moves.size() * others.size());
    for (const MovedSubjectEntry& move : moves)
        for (const QString& course : std::as_const(others))
            rows << ExclusionRow{move.home, course, move.number, move.subject};
    return rows;
}

// For example, rows (12 物理, 7 化学) then (7 化学, 12 物理) report index 1. A third identical row is
// reported as well, since every key is inserted whether or not it repeated. The indexes come back
// ascending.
QVector<int> repeatedRows(const QVector<ExclusionRow>& rows)
{
    QVector<int> out;
    QSet<QString> seen;
    seen.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ExclusionRow& r = rows[i];
        const QString own = key(r.class1, r.course1, r.class2, r.course2);
        if (seen.contains(own) || seen.contains(key(r.class2, r.course2, r.class1, r.course1)))
            out << static_cast<int>(i);
        seen.insert(own);
    }
    return out;
}

// Relies on repeatedRows returning ascending indexes, so a single forward cursor over them is
// enough.
QVector<ExclusionRow> distinctRows(const QVector<ExclusionRow>& rows)
{
    const QVector<int> repeated = repeatedRows(rows);
    QVector<ExclusionRow> out;
    out.reserve(rows.size() - repeated.size());
    qsizetype next = 0;   // the next repeated index, ascending
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (next < repeated.size() && repeated[next] == i) {
            ++next;
            continue;
        }
        out << rows[i];
    }
    return out;
}

// A value missing from the map, such as a number with no 选课分班 row, is left as written.
void nameClasses(QVector<ExclusionRow>& rows, const QHash<QString, QString>& names)
{
    const auto named = [&](QString& value) {
        const auto it = names.constFind(value);
        if (it != names.constEnd())
            value = *it;
    };
    for (ExclusionRow& r : rows) {
        named(r.class1);
        named(r.class2);
    }
}

LogExclusions afterOlderRun(const PlanLog& log, const QStringList& courseNames,
                            const QHash<QString, QString>& classNames)
{
    LogExclusions out;
    // Classes are named before duplicates are removed, so two numbers that map to the same name
    // collapse into one row, and repeats counts those dropped rows too.
    QVector<ExclusionRow> rows = pairs(blocks(log.texts()), &out.trace);
    rows += homeCourseRows(log.movedSubjects, courseNames);
    nameClasses(rows, classNames);
    out.rows = distinctRows(rows);
    out.repeats = int(rows.size() - out.rows.size());
    return out;
}

LogExclusions fromLines(const QStringList& lines, const QHash<QString, QString>& classNames)
{
    LogExclusions out;
    QVector<ExclusionRow> rows = pairs(blocks(lines), &out.trace);
    nameClasses(rows, classNames);
    out.rows = distinctRows(rows);
    out.repeats = int(rows.size() - out.rows.size());
    return out;
}

} // namespace PlanningLog
