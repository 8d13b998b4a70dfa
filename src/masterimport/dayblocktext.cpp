#include "masterimport/dayblocktext.h"

#include "core/namerules.h"
#include "core/textrules.h"
#include "core/weeklimits.h"
#include "division/coursecolumns.h"
#include "platform/textfile.h"
#include "timetable/teacherbookings.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kEndMark = u"[结束]"_s;
const QString kClassHeader = u"班级"_s;

QString num(qsizetype n)
{
    return QString::number(n);
}

// "文件第 5 行" followed by what is wrong there, then that nothing was written.
QString lineRefusal(int line, const QString& why)
{
    return u"文件第 "_s + num(line) + u" 行"_s + why + DayBlockText::notImported();
}

// A limit passed, named with its number.
QString limitRefusal(int line, const QString& what, int limit)
{
    return lineRefusal(line, u"：文件中的"_s + what + u"超过了本系统的上限 "_s + num(limit) + u" 。"_s);
}

QString sentence(const QString& text)
{
    return text.endsWith(u'。') ? text : text + u'。';
}

QStringList cells(const QString& line)
{
    return line.split(u'\t');
}

// A header of a later day: "班级" once trimmed, then a day's period such as "星期二第1节".
bool isLaterHeader(const QString& line)
{
    const QStringList c = cells(line);
    return c.size() > 1 && c[0].trimmed() == kClassHeader && c[1].startsWith(u"星期"_s) && c[1].contains(u'节');
}

// The class a row names, checked as the division takes class names. The row is read whole for a
// total first: "合计40" would pass for grade 合计, class 40, and "合计 3节" in a lesson cell for
// course 合计 taught by "3节".
Result<QString> className(const QStringList& row, int line)
{
    if (const qsizetype at = TextRules::totalCell(row); at >= 0)
        return Result<QString>::failure(lineRefusal(line, (at == 0 ? QString() : u"第 "_s + num(at) + u" 节"_s) + u"："_s
                                                              + TextRules::totalRowRefusal(row)));
    const QString name = row.value(0).trimmed();
    if (name.isEmpty())
        return Result<QString>::failure(lineRefusal(line, u"没有班级名。"_s));
    const auto [grade, section] = NameRules::splitClassName(name);
    const QString label = section.trimmed();
    QString why = NameRules::refusal(ValueKind::Grade, grade);
    if (why.isEmpty())
        why = NameRules::refusal(ValueKind::ClassLabel, label);
    if (!why.isEmpty())
        return Result<QString>::failure(lineRefusal(line, u"的班级名“"_s + NameRules::shown(name) + u"”不合要求："_s + why));
    return QString(grade + label);
}

// The periods of a day from line 2, or the refusal of the file for an inconsistent day name.
Result<int> periodsOfDayOne(const QString& line2, int fallback)
{
    const QStringList c = cells(line2);
    const int periods = (c[0] == kClassHeader && c.size() > 1) ? static_cast<int>(c.size()) - 1 : fallback;
    const QString refused = NameRules::shown(line2, 40) + u" 一行中存在 不一致的 星期  此文件疑似不合规，不予抄入。"_s;
    if (periods < 1)
        return Result<int>::failure(refused);
    const QString day = c.value(1).left(3);
    for (int i = 1; i <= periods; ++i)
        if (!c.value(i).contains(day))
            return Result<int>::failure(refused);
    return periods;
}

void addOnce(QStringList& list, const QString& name)
{
    if (!list.contains(name))
        list << name;
}

// The file read step by step into a plan; each step refuses at the first line it cannot take.
struct PlanReader {
    explicit PlanReader(const QStringList& lines) : lines(lines), end(static_cast<int>(lines.size()) + 1) {}

    QString line(int n) const { return lines.value(n - 1); }
    int classCount() const { return static_cast<int>(plan.classes.size()); }
    Status readClasses();
    Status readLaterDays();
    Status readLaterRows(int header, QVector<int>& rows) const;
    Status readLessons();
    Status readRow(int classIndex, int day, QHash<QString, QString>& teacherOf, TeacherBookings& bookings);

    const QStringList& lines;
    const int end;                   // the end line
    DayBlockPlan plan;
    QVector<QVector<int>> rowOf;     // per day, per class in day 1's order: the line of its row
};

// Day 1's rows fix the classes and their order; a blank line ends them.
Status PlanReader::readClasses()
{
    QVector<int> rows;
    for (int n = 3; n < end && !line(n).trimmed().isEmpty(); ++n) {
        const Result<QString> name = className(cells(line(n)), n);
        if (!name)
            return Status::failure(name.error());
        if (plan.classes.contains(*name))
            return Status::failure(lineRefusal(n, u"：班级“"_s + *name + u"”在第一天的课表中出现了两次。"_s));
        plan.classes << *name;
        rows << n;
        if (plan.classes.size() > DayBlockText::MaxClasses)
            return Status::failure(limitRefusal(n, u"班级数"_s, DayBlockText::MaxClasses));
        addOnce(plan.grades, NameRules::splitClassName(*name).grade);
        if (plan.grades.size() > DayBlockText::MaxGrades)
            return Status::failure(limitRefusal(n, u"年级数"_s, DayBlockText::MaxGrades));
    }
    if (plan.classes.isEmpty())
        return Status::failure(lineRefusal(3, u"应是第一天第一个班级的课表，文件中没有班级。"_s));
    rowOf << rows;
    return {};
}

// Every later block: a blank separator line, a header, then one row of each class in any order.
// A separator holding text (a note, a class row too many) would be dropped without a word, and
// so would a blank line between the last block and the end line end nothing: both are named.
Status PlanReader::readLaterDays()
{
    for (int next = classCount() + 3; next < end; next += classCount() + 2) {
        const int day = static_cast<int>(rowOf.size()) + 1;
        const int header = next + 1;
        if (!line(next).trimmed().isEmpty()) {
            const QString held = u"写有“"_s + NameRules::shown(line(next), 30) + u"”"_s;
            if (header >= end)
                return Status::failure(lineRefusal(next, u"在第 "_s + num(day - 1) + u" 天的课表之后、结束行之前"_s + held
                                                             + u"：这一行不属于任何一天，不会被抄入。请删去它后再抄入。"_s));
            return Status::failure(lineRefusal(next, u"应是第 "_s + num(day - 1) + u" 天与第 "_s + num(day)
                                                         + u" 天之间的空行，却"_s + held
                                                         + u"（第 "_s + num(day - 1) + u" 天应只有 "_s + num(classCount())
                                                         + u" 个班级）：这一行不会被抄入。请删去它或改为空行后再抄入。"_s));
        }
        if (header >= end)
            return Status::failure(lineRefusal(next, u"是空行，其后就是结束行：最后一天（第 "_s + num(day - 1)
                                                         + u" 天）的课表之后应紧接含“[结束]”的结束行。"
                                                           u"请删去这个空行（或在它之后写出第 "_s
                                                         + num(day) + u" 天的课表）后再抄入。"_s));
        if (!isLaterHeader(line(header)))
            return Status::failure(lineRefusal(
                header, u"应是第 "_s + num(day) + u" 天的表头（首格为“班级”，第二格如“星期二第1节”）。"_s));
        if (day > WeekLimits::MaxDays)
            return Status::failure(
                limitRefusal(header, u"上课天数（第 "_s + num(day) + u" 天）"_s, WeekLimits::MaxDays));
        QVector<int> rows(classCount(), 0);
        if (Status s = readLaterRows(header, rows); !s)
            return s;
        rowOf << rows;
    }
    plan.week.days = static_cast<int>(rowOf.size());
    return {};
}

Status PlanReader::readLaterRows(int header, QVector<int>& rows) const
{
    const int day = static_cast<int>(rowOf.size()) + 1;
    for (int k = 1; k <= classCount(); ++k) {
        const int at = header + k;
        if (at >= end || line(at).trimmed().isEmpty())
            return Status::failure(lineRefusal(at, u"：第 "_s + num(day) + u" 天只有 "_s + num(k - 1) + u" 个班级，应有 "_s
                                                       + num(classCount()) + u" 个。"_s));
        const Result<QString> name = className(cells(line(at)), at);
        if (!name)
            return Status::failure(name.error());
        const qsizetype index = plan.classes.indexOf(*name);
        if (index < 0)
            return Status::failure(lineRefusal(at, u"：班级“"_s + *name + u"”不在第一天的班级中。"_s));
        if (rows[index] != 0)
            return Status::failure(
                lineRefusal(at, u"：班级“"_s + *name + u"”在第 "_s + num(day) + u" 天出现了两次。"_s));
        rows[index] = at;
    }
    return {};
}

// Every lesson, class by class, then day and period: the order in which a course's teacher is
// last met. Each is booked for its teacher as it is read, so a teacher given two classes in one
// slot refuses the file at the second (the teacher timetable could hold only one of them).
Status PlanReader::readLessons()
{
    plan.lessons.fill(QVector<Lesson>(plan.week.slotCount()), classCount());
    TeacherBookings bookings(plan.week);
    for (int k = 0; k < classCount(); ++k) {
        QHash<QString, QString> teacherOf;
        for (int d = 1; d <= plan.week.days; ++d)
            if (Status s = readRow(k, d, teacherOf, bookings); !s)
                return s;
    }
    return {};
}

Status PlanReader::readRow(int k, int d, QHash<QString, QString>& teacherOf, TeacherBookings& bookings)
{
    const int at = rowOf[d - 1][k];
    const QStringList c = cells(line(at));
    const int periods = plan.week.periods;
    if (c.size() - 1 < periods)
        return Status::failure(lineRefusal(at, u"：班级“"_s + plan.classes[k] + u"”只有 "_s + num(c.size() - 1)
                                                   + u" 节课的格子，每天应有 "_s + num(periods) + u" 节。"_s));
    for (int p = periods + 1; p < c.size(); ++p)
        if (!c[p].trimmed().isEmpty())
            return Status::failure(lineRefusal(at, u"第 "_s + num(p) + u" 个课格写有“"_s + NameRules::shown(c[p].trimmed(), 20)
                                                       + u"”，但每天只有 "_s + num(periods)
                                                       + u" 节（见第 2 行的表头），这一格不会被抄入。请删去它或在表头补上这一节后再抄入。"_s));
    for (int p = 1; p <= periods; ++p) {
        const Result<Lesson> lesson = DayBlockText::parseLesson(c[p]);
        if (!lesson)
            return Status::failure(lineRefusal(at, u"第 "_s + num(p) + u" 节"_s + sentence(lesson.error())));
        if (lesson->isFree())
            continue;
        if (const QString refused = bookings.book(plan.classes[k], plan.week.index(d, p), *lesson); !refused.isEmpty())
            return Status::failure(lineRefusal(at, u"第 "_s + num(p) + u" 节："_s + refused));
        plan.lessons[k][plan.week.index(d, p)] = *lesson;
        addOnce(plan.courses, lesson->course);
        if (plan.courses.size() > DayBlockText::MaxCourses)
            return Status::failure(limitRefusal(at, u"课程数"_s, DayBlockText::MaxCourses));
        addOnce(plan.teachers, lesson->teacher);
        if (plan.teachers.size() > DayBlockText::MaxTeachers)
            return Status::failure(limitRefusal(at, u"教师数"_s, DayBlockText::MaxTeachers));
        QString& before = teacherOf[lesson->course];
        if (!before.isEmpty() && before != lesson->teacher)
            plan.clashes << DayBlockPlan::TeacherClash{lesson->teacher, lesson->course, plan.classes[k], line(at)};
        before = lesson->teacher;
    }
    return {};
}

} // namespace

QHash<QString, DayBlockPlan::Taught> DayBlockPlan::taught(int classIndex) const
{
    QHash<QString, Taught> out;
    const QVector<Lesson>& week_ = lessons.value(classIndex);
    for (int d = 1; d <= week.days; ++d)
        for (int p = 1; p <= week.periods; ++p) {
            const Lesson& lesson = week_.value(week.index(d, p));
            if (lesson.isFree())
                continue;
            Taught& t = out[lesson.course];
            t.teacher = lesson.teacher;
            ++t.periods;
        }
    return out;
}

int DayBlockPlan::lessonCount() const
{
    int n = 0;
    for (const QVector<Lesson>& c : lessons)
        n += static_cast<int>(std::count_if(c.cbegin(), c.cend(), [](const Lesson& l) { return !l.isFree(); }));
    return n;
}

namespace DayBlockText {

QString notImported()
{
    return u"此文件未抄入，数据未作任何改动。"_s;
}

Result<QStringList> contentLines(const QStringList& fileLines)
{
    QStringList out;
    for (int i = 0; i < fileLines.size(); ++i) {
        // Names are taken in their ordinary form, as every door takes them.
        QString line = NameRules::ordinary(fileLines[i]);
        line.remove(u'\r').remove(u'\n');
        if (line.contains(kEndMark) || i + 1 == MaxLines)
            return out;
        out << line;
    }
    return Result<QStringList>::failure(u"文件只有 "_s + num(fileLines.size())
                                        + u" 行，到文件末尾也没有含“[结束]”的结束行。"_s + notImported());
}

Result<QStringList> read(const QString& path)
{
    const Result<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        return Result<QStringList>::failure(lines.error() + notImported());
    return contentLines(*lines);
}

Result<Lesson> parseLesson(const QString& cell)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return Lesson{};
    const auto blank = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    if (blank == text.cend())
        return Result<Lesson>::failure(u"“"_s + NameRules::shown(text, 20) + u"”中课程名与任课教师之间没有空格"_s);
    const qsizetype at = blank - text.cbegin();
    const Lesson lesson{text.left(at), text.mid(at).trimmed()};
    if (NameRules::length(lesson.course) != 2)
        return Result<Lesson>::failure(u"的课程名“"_s + NameRules::shown(lesson.course) + u"”不是2个字"_s);
    if (const QString why = CourseColumns::nameRefusal(lesson.course, {}); !why.isEmpty())
        return Result<Lesson>::failure(u"的课程名“"_s + lesson.course + u"”不能作为课程："_s + why);
    if (const QString why = NameRules::refusal(ValueKind::Teacher, lesson.teacher); !why.isEmpty())
        return Result<Lesson>::failure(u"的任课教师“"_s + NameRules::shown(lesson.teacher) + u"”不合要求："_s + why);
    return lesson;
}

Result<DayBlockPlan> parse(const QStringList& lines, int fallbackPeriods)
{
    using R = Result<DayBlockPlan>;
    PlanReader reader(lines);
    if (reader.end <= 3)
        return R::failure(lineRefusal(reader.end, u"已是结束行，文件中没有课表。"_s));
    const Result<int> periods = periodsOfDayOne(reader.line(2), fallbackPeriods);
    if (!periods)
        return R::failure(periods.error());
    reader.plan.week.periods = *periods;
    if (*periods > WeekLimits::MaxPeriods)
        return R::failure(limitRefusal(2, u"每天上课节数 "_s + num(*periods) + u" 节"_s, WeekLimits::MaxPeriods));
    Status s = reader.readClasses();
    if (s)
        s = reader.readLaterDays();
    if (s)
        s = reader.readLessons();
    if (!s)
        return R::failure(s.error());
    return reader.plan;
}

std::optional<int> morningPeriods(const QString& answer, int periodsPerDay)
{
    bool ok = false;
    const double value = answer.trimmed().toDouble(&ok);
    if (!ok || !(value > 0) || !(value < 10))
        return std::nullopt;
    // The default rounding of the floating point unit: a half goes to the even neighbour.
    const int morning = static_cast<int>(std::nearbyint(value));
    if (morning > std::min(periodsPerDay, WeekLimits::MaxMorning))
        return std::nullopt;
    return morning;
}

} // namespace DayBlockText
