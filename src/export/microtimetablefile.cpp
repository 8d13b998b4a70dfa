/*
 * Writes and reads the micro timetable text file. build gathers student, class and teacher blocks
 * from the stored timetables, lines and blockLines render them, and parse turns lines back into a
 * MicroTimetable with checks on every line. The file is a date line, a marker line, the counts
 * between two [参数] lines, the blocks, then [结束] as the last line. read and write wrap parse and
 * lines with the text file helpers, and studentRows turns parsed student blocks into rows of the
 * student table.
 */
#include "export/microtimetablefile.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "core/weeklimits.h"
#include "export/storedtimetables.h"
#include "platform/schema.h"
#include "platform/textfile.h"
#include "timetable/lessontext.h"

#include <QHash>
#include <QSet>
#include <functional>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kMarker = u"<岚舟排课软件专用格式 禁止非专业人员对文件内容的如何修改>"_s;
const QString kParameters = u"[参数]"_s;
const QString kEnd = u"[结束]"_s;
const QString kNumber = u"[学号]"_s;
const QString kName = u"[姓名]"_s;
const QString kHomeClass = u"[导师班]"_s;
const QString kClass = u"[班级]"_s;
const QString kTeacher = u"[教师]"_s;

QString lineError(int line, const QString& what)
{
    // Line numbers in these messages count from 1.
    return u"微型课表文件第 "_s + QString::number(line) + u" 行"_s + what;
}

// The period lines of a block from a lookup of its first row per period; `dayField` is the
// position of day 1. Empty when every cell can be written; else the refusal naming the cell.
template <typename RowOf>
QString periodLines(const ExportSchool& school, const QString& who, int dayField, const RowOf& rowOf,
                    QVector<MicroTimetable::Period>& into)
{
    for (int p = 1; p <= school.week.periods; ++p) {
        const QVariantList* row = rowOf(p);
        if (!row)
            continue;
        MicroTimetable::Period line{p, {}};
        for (int d = 1; d <= school.week.days; ++d) {
            // The text as stored; an empty cell, null or empty text alike, leaves the two slashes side by side.
            const QString cell = valueText(row->value(dayField + d - 1));
            // A slash or line break in a cell would split the cell or the period line when read
            // back, so the whole build is refused with a message naming the cell.
            if (cell.contains(u'/') || cell.contains(u'\n') || cell.contains(u'\r'))
                return who + u" "_s + LessonText::weekdayName(d) + u"第"_s + QString::number(p) + u"节的内容“"_s
                       + cell + u"”含有“/”或换行，微型课表文件无法表示。导出中断，原文件未改动。"_s;
            line.cells << cell;
        }
        into << line;
    }
    return {};
}

} // namespace

namespace MicroTimetableFile {

QStringList lines(const MicroTimetable& t)
{
    // The counts line ends with a comma, leaving the empty sixth field that parse requires.
    QStringList out{t.date, kMarker, kParameters,
                    QStringList{QString::number(t.classes), QString::number(t.teachers), QString::number(t.periods),
                                QString::number(t.days), QString::number(t.morning), QString()}
                        .join(u','),
                    kParameters};
    for (const MicroTimetable::Block& b : t.blocks)
        out << blockLines(b);
    out << kEnd;
    return out;
}

QStringList blockLines(const MicroTimetable::Block& b)
{
    QStringList out;
    switch (b.kind) {
    case MicroTimetable::Kind::Student:
        out << kNumber + b.number << kName + b.name << kHomeClass + b.homeClass;
        break;
    case MicroTimetable::Kind::Class: out << kClass + b.name; break;
    case MicroTimetable::Kind::Teacher: out << kTeacher + b.name; break;
    }
    for (const MicroTimetable::Period& p : b.periods)
        out << u'/' + QString::number(p.period) + u'/' + (p.cells.isEmpty() ? QString() : p.cells.join(u'/') + u'/');
    return out;
}

Result<MicroTimetable> parse(const QStringList& lines)
{
    using Out = Result<MicroTimetable>;
    MicroTimetable t;
    // At least six lines are needed, and the marker and both [参数] lines must match exactly.
    if (lines.size() < 6 || lines[1] != kMarker || lines[2] != kParameters || lines[4] != kParameters)
        return Out::failure(u"不是微型课表文件：开头几行不对。"_s);
    t.date = lines[0];
    const QStringList numbers = lines[3].split(u',');
    // Parsing stops at the first count that is not a number, and ok then turns the result into a
    // failure.
    bool ok = numbers.size() == 6 && numbers[5].isEmpty();
    int* fields[] = {&t.classes, &t.teachers, &t.periods, &t.days, &t.morning};
    for (int i = 0; ok && i < 5; ++i)
        *fields[i] = numbers[i].toInt(&ok);
    if (!ok)
        return Out::failure(lineError(4, u"的参数不对。"_s));
    // Every count is held to the week a window can lay out before anything is sized or counted by it.
    if (t.classes < 0 || t.teachers < 0 || t.days < 1 || t.days > WeekLimits::MaxDays || t.periods < 1
        || t.periods > WeekLimits::MaxPeriods || t.morning < 0 || t.morning > WeekLimits::MaxMorning
        || t.morning > t.periods)
        return Out::failure(lineError(4, u"的参数超出范围：每周1到"_s + QString::number(WeekLimits::MaxDays)
                                             + u"天，每天1到"_s + QString::number(WeekLimits::MaxPeriods)
                                             + u"节，上午不多于每天的节数。"_s));
    // Blocks start after the five header lines; a period line belongs to the last block opened.
    for (int i = 5; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line == kEnd)
            return i == lines.size() - 1 ? Out(t) : Out::failure(lineError(i + 2, u"在“[结束]”之后。"_s));
        if (line.startsWith(kNumber)) {
            // A student block needs its name and home-class lines right after the number line; i
            // then skips past them.
            if (i + 2 >= lines.size() || !lines[i + 1].startsWith(kName) || !lines[i + 2].startsWith(kHomeClass))
                return Out::failure(lineError(i + 1, u"的学生缺少姓名或导师班。"_s));
            t.blocks << MicroTimetable::Block{MicroTimetable::Kind::Student, line.mid(kNumber.size()),
                                              lines[i + 1].mid(kName.size()), lines[i + 2].mid(kHomeClass.size()), {}};
            i += 2;
        } else if (line.startsWith(kClass) || line.startsWith(kTeacher)) {
            const bool isClass = line.startsWith(kClass);
            t.blocks << MicroTimetable::Block{isClass ? MicroTimetable::Kind::Class : MicroTimetable::Kind::Teacher,
                                              QString(), line.mid(kClass.size()), QString(), {}};
        } else if (line.startsWith(u'/') && !t.blocks.isEmpty()) {
            QStringList parts = line.split(u'/');
            bool number = false;
            const int period = parts.value(1).toInt(&number);
            // Splitting /p/c1/…/cd/ gives an empty first part, the period, d cells and an empty
            // last part, so exactly days + 3 parts.
            if (parts.size() != t.days + 3 || !number || !parts.last().isEmpty())
                return Out::failure(lineError(i + 1, u"的节次行格式不对。"_s));
            if (period < 1 || period > t.periods)
                return Out::failure(lineError(i + 1, u"的节次"_s + parts.value(1) + u"不在1到"_s
                                                         + QString::number(t.periods) + u"之间。"_s));
            // The cells are parts 2 to days + 1.
            t.blocks.last().periods << MicroTimetable::Period{period, parts.mid(2, t.days)};
        } else {
            return Out::failure(lineError(i + 1, u"无法识别。"_s));
        }
    }
    // Running out of lines without [结束] is a failure.
    return Out::failure(u"微型课表文件不完整：没有“[结束]”。"_s);
}

Status write(const QString& path, const MicroTimetable& timetable)
{
    return TextFile::writeLines(path, lines(timetable));
}

Result<MicroTimetable> read(const QString& path)
{
    const Result<QStringList> text = TextFile::readLines(path);
    if (!text)
        return Result<MicroTimetable>::failure(text.error());
    return parse(*text);
}

RowSet studentRows(const MicroTimetable& timetable)
{
    RowSet out;
    out.fields = QStringList{u"学号"_s, u"姓名"_s, u"导师班"_s, u"节序"_s} + Schema::dayColumns();
    for (const MicroTimetable::Block& b : timetable.blocks) {
        if (b.kind != MicroTimetable::Kind::Student)
            continue;
        for (const MicroTimetable::Period& p : b.periods) {
            QVariantList row{b.number, b.name, b.homeClass, p.period};
            // Always seven day fields, empty past the cells read, each trimmed.
            for (int d = 0; d < 7; ++d)
                row << p.cells.value(d).trimmed();
            out.rows << row;
        }
    }
    return out;
}

QString dateText(const QDate& day)
{
    // Month and day are written without leading zeros.
    return day.toString(u"yyyy/M/d"_s);
}

Result<MicroTimetable> build(const ExportSchool& school, const QString& date, const RowSet& students,
                             const StoredClassTimetables& classes, const StoredTeacherTimetables& teachers)
{
    using Out = Result<MicroTimetable>;
    MicroTimetable t;
    t.date = date;
    t.classes = static_cast<int>(school.classes.size());
    t.teachers = static_cast<int>(school.teachers.size());
    t.periods = school.week.periods;
    t.days = school.week.days;
    t.morning = school.week.morning;

    // Students in the order of their numbers, one block per number, name and home class;
    // their period lines chosen by the number alone, the first stored row of each period.
    QHash<QString, QHash<int, int>> firstRow;
    QVector<MicroTimetable::Block> groups;
    QSet<QString> seen;
    for (int i = 0; i < students.rows.size(); ++i) {
        const QVariantList& row = students.rows[i];
        const QString number = valueText(row[0]);
        if (number.isEmpty())
            return Out::failure(u"由于学生课表中 "_s + valueText(row[1]).trimmed() + u"（"_s + valueText(row[2]).trimmed()
                                + u"）的行学号为空，导出微型课表中断！"_s);
        const int period = PeriodNumber::periodOf(row[3]);
        if (period > 0 && !firstRow[number].contains(period))
            firstRow[number].insert(period, i);
        // Groups are keyed by number, name and home class together, so one number with two names
        // gives two blocks that share the same period lines.
        const QString key = number + u'\n' + valueText(row[1]) + u'\n' + valueText(row[2]);
        if (!seen.contains(key)) {
            seen.insert(key);
            groups << MicroTimetable::Block{MicroTimetable::Kind::Student, number, valueText(row[1]),
                                            valueText(row[2]), {}};
        }
    }
    for (MicroTimetable::Block& b : groups) {
        const QHash<int, int>& periods = firstRow[b.number];
        // Student rows hold the days from field 4, after number, name, home class and period.
        const QString refusal = periodLines(school, u"学生 "_s + b.number, 4, [&](int p) -> const QVariantList* {
            const auto found = periods.constFind(p);
            return found == periods.constEnd() ? nullptr : &students.rows[*found];
        }, b.periods);
        if (!refusal.isEmpty())
            return Out::failure(refusal);
        t.blocks << b;
    }
    // Classes and teachers by their names without blanks at the ends, the first row of each
    // period.
    const auto addBlocks = [&](MicroTimetable::Kind kind, const QStringList& names, const QString& label,
                               const std::function<const QVariantList*(const QString&, int)>& rowOf) {
        for (const QString& entry : names) {
            // Blank names are skipped; others are looked up by their trimmed name.
            const QString name = entry.trimmed();
            if (name.isEmpty())
                continue;
            MicroTimetable::Block b{kind, QString(), name, QString(), {}};
            const QString refusal =
                periodLines(school, label + name, 2, [&](int p) { return rowOf(name, p); }, b.periods);
            if (!refusal.isEmpty())
                return refusal;
            t.blocks << b;
        }
        return QString();
    };
    QString refusal = addBlocks(MicroTimetable::Kind::Class, school.classes, u"班级 "_s,
                                [&](const QString& name, int p) { return classes.row(name, p); });
    // Teachers are added only when every class block could be written, and the first refusal ends
    // the build with no timetable.
    if (refusal.isEmpty())
        refusal = addBlocks(MicroTimetable::Kind::Teacher, school.teachers, u"教师 "_s,
                            [&](const QString& name, int p) -> const QVariantList* {
            const QVector<const QVariantList*> rows = teachers.rows(name, p);
            // Only a teacher's first row for the period is taken.
            return rows.isEmpty() ? nullptr : rows.first();
        });
    if (!refusal.isEmpty())
        return Out::failure(refusal);
    return t;
}

} // namespace MicroTimetableFile
