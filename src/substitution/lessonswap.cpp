/*
 * Formats, parses, checks and stores lesson swaps within one class. A lesson text holds teacher,
 * weekday, shown period, class and course; a stored swap joins two such texts with "<-->" after
 * "互换=", and swapSlot reads a slot back out of either half, undoing shownPeriod's shift. canSwap
 * asks the availability rules whether each lesson may stand in the other's slot. save validates a
 * Record in a fixed order before adding it through SwapStorage, while storedLines and
 * earlierSwapQuestions scan the stored texts for lines to draw and for clashes to ask about.
 */
#include "substitution/lessonswap.h"
#include "timetable/lessontext.h"

#include "core/rowsource.h"
#include "scheduling/availability.h"
#include "substitution/swapstorage.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace LessonSwap {

namespace {

const QString kJoin = u"<-->"_s;
const QString kPrefix = u"互换="_s;

// The lesson may move into the slot: open for its course and teacher, unmarked.
bool openFor(const SchoolPlan& plan, const QString& className, const Lesson& moving, Slot target)
{
    // A free cell moves nothing into the other slot, so it never stands in the way.
    if (moving.course.isEmpty())
        return true;
    const ClassAvailability a = availability(plan, {className, moving.course, moving.teacher, false});
    const SlotAvailability& at = a.perSlot.value(plan.week.index(target));
    // Open only when the slot is free for this course and teacher and not blocked as well.
    return at.state == SlotState::Free && !at.blocked;
}

bool isDate(const QString& text)
{
    // Four-digit year, one- or two-digit month and day, separated by -, /, . or 年 and 月 with an
    // optional 日; QDate then refuses a day such as 2024-02-30.
    static const QRegularExpression form(u"^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?\\s*$"_s);
    const auto m = form.match(text);
    return m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

} // namespace

int shownPeriod(int gridRow, bool earlyReading)
{
    // With early reading grid row 3 is shown as period 2; swapSlot adds the 1 back.
    return earlyReading ? gridRow - 1 : gridRow;
}

QString lessonText(const Lesson& lesson, const QString& className, bool earlyReading)
{
    return lesson.teacher + u' ' + LessonText::weekdayName(lesson.slot.day) + u'第'
        + QString::number(shownPeriod(lesson.slot.period, earlyReading)) + u"节 "_s + className.trimmed() + u' '
        + lesson.course;
}

QString teacherOf(const QString& lessonText)
{
    const qsizetype at = lessonText.indexOf(u"星期"_s);
    // Relies on lessonText putting the teacher first, before the weekday.
    return (at < 0 ? lessonText : lessonText.left(at)).trimmed();
}

bool canSwap(const SchoolPlan& plan, const QString& className, const Lesson& first, const Lesson& second)
{
    // Two free cells are nothing to exchange.
    if (first.course.isEmpty() && second.course.isEmpty())
        return false;
    return openFor(plan, className, first, second.slot) && openFor(plan, className, second, first.slot);
}

std::optional<Slot> swapSlot(const QString& swapText, bool second, const Week& week, bool earlyReading)
{
    const qsizetype join = swapText.indexOf(kJoin);
    if (join < 0)
        return std::nullopt;
    const QString part = second ? swapText.mid(join + kJoin.size()) : swapText.left(join);
    const qsizetype dayAt = part.indexOf(u"星期"_s);
    const qsizetype periodAt = part.indexOf(u'第');
    const qsizetype endAt = part.indexOf(u'节');
    // A missing 节 gives -1, which is below any found 第, so the text is refused.
    if (dayAt < 0 || periodAt < 0 || endAt < periodAt)
        return std::nullopt;
    // The weekday is the single character after the two characters of 星期.
    const int day = LessonText::dayOf(QStringView(part).mid(dayAt + 2, 1));
    static const QRegularExpression digits(u"^\\d+"_s);
    const auto number = digits.match(part.mid(periodAt + 1, endAt - periodAt - 1));
    // A period that does not start with digits gives 0 and is refused below.
    const int period = number.hasMatch() ? number.captured().toInt() : 0;
    if (day < 1 || period < 1)
        return std::nullopt;
    // "第2节" with early reading gives grid row 3; week.contains refuses a row or day beyond the
    // week.
    const Slot slot{day, earlyReading ? period + 1 : period};
    return week.contains(slot) ? std::optional<Slot>(slot) : std::nullopt;
}

Result<RowSet> storedPeople(const Database& db)
{
    return SwapStorage::people(db);
}

Result<QStringList> earlierSwapQuestions(const Database& db, const QString& text1, const QString& text2)
{
    const Result<QStringList> stored = SwapStorage::texts(db);
    if (!stored)
        return Result<QStringList>::failure(stored.error());
    // An empty half never counts, since every text contains the empty string.
    const auto names = [&](const QString& lesson) {
        return !lesson.isEmpty() && (text1.contains(lesson) || text2.contains(lesson));
    };
    QStringList questions;
    for (const QString& text : *stored) {
        const qsizetype join = text.indexOf(kJoin);
        if (join < 0)
            continue;
        QString head = text.left(join);
        const QString tail = text.mid(join + kJoin.size());
        // The prefix stands only before the first lesson, so only the head is stripped.
        if (names(head.startsWith(kPrefix) ? head.mid(kPrefix.size()) : head))
            questions << u"原始课表内本来可以互换;但在当前换课记录数据库内存在 "_s + head
                    + u"已属于被换课节了！（标识为不能互换）放弃互换吗？"_s;
        if (names(tail))
            questions << u"原生课表内本来可以互换;但在当前换课记录数据库内存在 "_s + tail
                    + u"已属于被换课节了！（标识为不能互换）放弃互换吗？"_s;
    }
    return questions;
}

Result<QVector<Line>> storedLines(const Database& db, const QString& text, const QVariant& date,
                                  const QString& className, const Week& week, bool earlyReading)
{
    using Out = Result<QVector<Line>>;
    const qsizetype join = text.indexOf(kJoin);
    // Both halves must name the board's class, or the selected row is refused.
    if (join < 0 || !text.left(join).contains(className) || !text.mid(join + kJoin.size()).contains(className))
        return Out::failure(u"须点选换课记录表内的指定行（高亮度显示）并且是当前班级的课程。"_s);
    // A record without a date draws nothing, though the class check above still applies.
    if (date.isNull())
        return QVector<Line>();
    // The class is searched with its trailing space, as lessonText writes it before the course, so
    // 高一1 is kept apart from 高一10.
    const Result<QStringList> texts = SwapStorage::textsOn(db, date.toString().trimmed(), className + u' ');
    if (!texts)
        return Out::failure(texts.error());
    QVector<Line> lines;
    for (const QString& stored : *texts) {
        const auto from = swapSlot(stored, false, week, earlyReading);
        const auto to = swapSlot(stored, true, week, earlyReading);
        if (!from || !to)
            continue;
        lines.append({week.index(*from), week.index(*to)});
        // Lines are kept in stored order and cut at kMaxLines.
        if (lines.size() == kMaxLines)
            break;
    }
    return lines;
}

Status save(const Database& db, const Record& r, const QString& today, ChangeNotifier* notifier)
{
    // Checks run in the clerk's order (both lessons, start, end, the two date forms, then the
    // verdict), and the first failure is returned.
    if (r.text1.isEmpty() || r.text2.isEmpty())
        return Status::failure(u"未选定两节拟换课程。"_s);
    if (r.start.isEmpty())
        return Status::failure(u"未指定换课开始日期。"_s);
    if (r.end.isEmpty())
        return Status::failure(u"未指定换课结束日期。"_s);
    if (!isDate(r.start))
        return Status::failure(u"换课开始日期不是有效的日期，请按“2024-03-05”的样式输入。"_s);
    if (!isDate(r.end))
        return Status::failure(u"换课结束日期不是有效的日期，请按“2024-03-05”的样式输入。"_s);
    if (!r.verdict.contains(u"可以互换"_s))
        return Status::failure(u"所选课程不能互换 所以无需保存！"_s);
    // The texts are trimmed before joining; an identical stored text is refused as already saved.
    const QString text = kPrefix + r.text1.trimmed() + kJoin + r.text2.trimmed();
    const Result<bool> same = SwapStorage::holds(db, text);
    if (!same)
        return Status::failure(same.error());
    if (*same)
        return Status::failure(u"该项换课信息已保存。"_s);
    const QString name1 = teacherOf(r.text1);
    const QString name2 = teacherOf(r.text2);
    QVariant swapping, swapped;
    // BothSwap fills only 换课人 and BothSwapped only 被换人, each with both names joined by '/'; the
    // other stays a null QVariant.
    switch (r.mode) {
    case Mode::FirstSwaps: swapping = name1; swapped = name2; break;
    case Mode::SecondSwaps: swapping = name2; swapped = name1; break;
    case Mode::BothSwap: swapping = QString(name1 + u'/' + name2); break;
    case Mode::BothSwapped: swapped = QString(name1 + u'/' + name2); break;
    }
    // A storage failure is passed on under a prefix saying the record was not saved.
    if (Status s = SwapStorage::add(db, today, swapping, swapped, text, u"执行时间："_s + r.start + u"--"_s + r.end,
                                    notifier);
        !s)
        return Status::failure(u"换课记录没有保存："_s + s.error());
    return {};
}

std::unique_ptr<RowSource> records(const Database& db, ChangeNotifier* notifier)
{
    return SwapStorage::rows(db, notifier);
}

} // namespace LessonSwap
