/*
 * Turns a BackupPlan into the text lines of a backup file: a date line and the marker, then the
 * week, bell times, courses, teachers, division, class timetable, teacher timetable and
 * conditions, each block framed by its tag and the whole closed by the end tag. Values are joined
 * with commas, and each row ends with ">". A Writer gathers lines in out. Each text value is
 * checked first for anything the reading would split at, and the first such value stops the
 * writing and leaves its message in refusal. lines therefore returns either the whole file or one
 * refusal.
 */
#include "division/backupwriter.h"

#include "core/helpers.h"

using namespace Qt::StringLiterals;

namespace {

// Only built-in numeric types count. A number held as a string goes out in textOf unchanged.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number of the teacher and division blocks goes out in print form: a blank (or the minus
// sign), the digits, a blank.
QString textOf(const QVariant& value, bool printForm)
{
    const QString text = Helpers::valueText(value);
    if (!printForm || !isNumber(value))
        return text;
    // For example, 5 becomes " 5 " and -3 becomes "-3 ": the minus sign takes the leading blank's
    // place.
    return text.startsWith(u'-') ? QString(text + u' ') : QString(u' ' + text + u' ');
}

// What in the value the reading would split at, named for the message; empty when nothing.
QString separatorIn(const QString& value, bool lessonPart)
{
    // Line breaks are looked for first, so a value holding both a newline and a comma is named for
    // the newline.
    if (value.contains(u'\r') || value.contains(u'\n'))
        return u"换行"_s;
    QStringList pieces{u","_s, u">"_s};
    pieces << BackupTags::Blocks << BackupTags::End;
    // The dot joins course and teacher in a class lesson cell, so it is refused only in those
    // parts.
    if (lessonPart)
        pieces << u"."_s;
    for (const QString& piece : pieces)
        if (value.contains(piece))
            return u"“"_s + piece + u"”"_s;
    return {};
}

class Writer {
public:
    QStringList out;
    QString refusal;

    // On failure, refusal is overwritten with the message. The callers stop at the first failure,
    // so it holds only that one.
    bool check(const QString& text, const QString& where, bool lessonPart = false)
    {
        const QString separator = separatorIn(text, lessonPart);
        if (separator.isEmpty())
            return true;
        refusal = where + u"中的“"_s + text + u"”含有"_s + separator
                  + u"，写入备份文件后不能正确恢复。请先改正该内容再备份。"_s;
        return false;
    }
    // The value and its comma appended to the line.
    bool add(QString& line, const QString& text, const QString& where)
    {
        if (!check(text, where))
            return false;
        line += text + u',';
        return true;
    }

    void week(const BackupPlan& plan)
    {
        QString line;
        // The counts are integers and need no check. Their order here is fixed.
        for (int n : {plan.classCount, plan.teacherCount, plan.week.periods, plan.week.days, plan.week.morning})
            line += QString::number(n) + u',';
        out << BackupTags::Week << line << BackupTags::Week;
    }

    // Four values with commas between them and ">" right after the last: no comma before it. A
    // time not set is written "00", as every copy of the program reads it (the restore takes an
    // end at 00:00, or a whole period at 00:00, as none set).
    bool bellTimes(const BackupPlan& plan)
    {
        out << BackupTags::BellTimes;
        for (const BackupPlan::BellTime& b : plan.bellTimes) {
            QStringList values{b.startHour, b.startMinute, b.endHour, b.endMinute};
            for (QString& v : values) {
                // The check runs before the "00" fill, so an empty time passes and goes out as
                // "00". A row reads, for example, "08,00,08,45>".
                if (!check(v, u"作息表"_s))
                    return false;
                if (v.isEmpty())
                    v = u"00"_s;
            }
            out << values.join(u',') + u'>';
        }
        out << BackupTags::BellTimes;
        return true;
    }

    bool courses(const BackupPlan& plan)
    {
        QString line;
        for (const QString& course : plan.courses)
            if (!add(line, course, u"课程名"_s))
                return false;
        out << BackupTags::Courses << line + u'>' << BackupTags::Courses;
        return true;
    }

    bool rows(const QString& tag, const QVector<QVariantList>& rows, const QString& where, bool printForm,
              bool trimmed)
    {
        out << tag;
        for (const QVariantList& row : rows) {
            QString line;
            for (const QVariant& value : row)
                if (!add(line, trimmed ? textOf(value, printForm).trimmed() : textOf(value, printForm), where))
                    return false;
            out << line + u'>';
        }
        out << tag;
        return true;
    }

    template <typename Weeks, typename CellText>
    bool weeks(const QString& tag, const Weeks& weeks, const QString& where, CellText cellText)
    {
        out << tag;
        for (const auto& week : weeks) {
            QString line;
            if (!add(line, week.name, where))
                return false;
            for (const auto& cell : week.cells) {
                const std::optional<QString> text = cellText(cell);
                // An empty optional means cellText's own check failed and refusal is already set,
                // so the block stops there.
                if (!text || !add(line, *text, where))
                    return false;
            }
            out << line + u'>';
        }
        out << tag;
        return true;
    }
};

} // namespace

namespace BackupWriter {

Result<QStringList> lines(const BackupPlan& plan, const QString& dateLine)
{
    Writer w;
    // The && chain writes the blocks in this order and stops at the first refusal, leaving the
    // later blocks unwritten.
    w.out << dateLine << BackupTags::Marker;
    w.week(plan);
    const QString classes = u"班级课表"_s;
    const bool written =
        w.bellTimes(plan) && w.courses(plan) && w.rows(BackupTags::Teachers, plan.teachers, u"教师表"_s, true, false)
        && w.rows(BackupTags::Division, plan.divisionRows, u"开班设课分工表"_s, true, false)
        && w.weeks(BackupTags::ClassWeeks, plan.classWeeks, classes,
                   [&](const std::optional<BackupPlan::ClassLesson>& lesson) -> std::optional<QString> {
                       // An empty slot goes out as an empty value, which is a bare comma.
                       if (!lesson)
                           return QString();
                       if (!w.check(lesson->course, classes, true) || !w.check(lesson->teacher, classes, true))
                           return std::nullopt;
                       return lesson->course + u'.' + lesson->teacher;
                   })
        && w.weeks(BackupTags::TeacherWeeks, plan.teacherWeeks, u"教师课表"_s,
                   [](const QString& text) { return std::optional<QString>(text); })
        && w.rows(BackupTags::Conditions, plan.conditions, u"排课条件"_s, false, true);
    // The partly written lines are dropped, and only the refusal is returned.
    if (!written)
        return Result<QStringList>::failure(w.refusal);
    w.out << BackupTags::End;
    return w.out;
}

} // namespace BackupWriter
