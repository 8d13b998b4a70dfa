/*
 * Holds the rule that a teacher teaches one class per slot. Static predicates judge a teacher's
 * cell by its text and a class's cell by its Lesson. Matching functions turn each verdict into the
 * clerk's message, and an empty message means the slot is allowed. book() applies the same
 * teacherTaken/refusal path to an in-memory map of teachers' weeks, so a plan judged before it is
 * stored gets the same words a board would show.
 */
#include "timetable/teacherbookings.h"

#include "core/namerules.h"
#include "timetable/lessontext.h"

using namespace Qt::StringLiterals;

bool TeacherBookings::teacherTaken(QStringView held, QStringView className)
{
    // A blank cell is free. For class "1", " 1.语文 " trims to an entry of that class and is not
    // taken, while "开会" or "2.数学" is taken.
    const QStringView text = held.trimmed();
    return !text.isEmpty() && !LessonText::isEntryOf(text, className);
}

bool TeacherBookings::classTaken(const Lesson& held, const QString& teacher)
{
    // A filled cell that already holds this teacher's lesson is not taken, so he may replace his
    // own lesson.
    return classFilled(held) && held.teacher != teacher;
}

bool TeacherBookings::classFilled(const Lesson& held)
{
    return !held.isFree();
}

QString TeacherBookings::slotHeld(const QString& teacherCell, const QStringList& classLessons, QStringView className)
{
    // The first class lesson that names him for another class wins over his own cell, even when
    // his own cell is free.
    for (const QString& lesson : classLessons)
        if (teacherTaken(lesson, className))
            return lesson;
    return teacherCell;
}

QString TeacherBookings::refusal(const QString& teacher, Slot slot, const QString& held, const QString& className,
                                 const QString& course)
{
    // An empty return is the permission; callers test isEmpty rather than a separate flag.
    if (!teacherTaken(held, className))
        return {};
    return takenText(teacher, slot, held.trimmed(), className, course);
}

QString TeacherBookings::takenText(const QString& teacher, Slot slot, const QString& held, const QString& className,
                                   const QString& course)
{
    // "语文课", but "语课" stays "语课", not "语课课".
    const QString lesson = course.endsWith(u'课') ? course : course + u'课';
    return heldText(teacher, slot, held) + u"，不能再排 "_s + className + u" 的"_s + lesson + u"。"_s;
}

QString TeacherBookings::rewriteRefusal(const QString& teacher, Slot slot, const QString& held, const QString& next)
{
    // When `next` is a lesson, it is judged like any booking, so a lesson of the same class as
    // `held` passes. A free cell or a note is always refused here.
    if (const auto lesson = LessonText::parseTeacherEntry(next.trimmed()))
        return refusal(teacher, slot, held, lesson->className, lesson->course);
    return heldText(teacher, slot, held.trimmed()) + u"，该课由其他窗口保存，本窗口不能撤下。"_s;
}

QString TeacherBookings::heldText(const QString& teacher, Slot slot, const QString& held)
{
    return teacher + u" 在"_s + LessonText::slotName(slot) + u"已有“"_s + NameRules::shown(held, 20) + u"”"_s;
}

QString TeacherBookings::classRefusal(const QString& className, Slot slot, const Lesson& held, const QString& teacher,
                                      const QString& course)
{
    // classTaken is the stricter guard, so filledRefusal's own classFilled check always passes
    // after it.
    return classTaken(held, teacher) ? filledRefusal(className, slot, held, course) : QString();
}

QString TeacherBookings::filledRefusal(const QString& className, Slot slot, const Lesson& held, const QString& course)
{
    if (!classFilled(held))
        return {};
    return className + u" "_s + LessonText::slotName(slot) + u"已有 "_s + LessonText::lessonName(held) + u"，不能再排 "_s
        + LessonText::teacherEntry(className, course) + u"。"_s;
}

QString TeacherBookings::unsavedClassClash(const QString& teacher, Slot slot, const QString& entry, const Lesson& held)
{
    return teacher + u" "_s + LessonText::slotName(slot) + u"未保存的“"_s + entry + u"”与其他窗口冲突：该班该节已有 "_s
        + LessonText::lessonName(held) + u"。请撤下此课后再保存。"_s;
}

QString TeacherBookings::unsavedTeacherClash(const QString& className, Slot slot, const Lesson& lesson,
                                             const QString& held)
{
    return className + u" "_s + LessonText::slotName(slot) + u"未保存的 "_s + LessonText::lessonName(lesson)
        + u" 与其他窗口冲突："_s + lesson.teacher + u" 该节已有“"_s + NameRules::shown(held.trimmed(), 20)
        + u"”。请撤下此课后再保存。"_s;
}

QString TeacherBookings::book(const QString& className, int cell, const Lesson& lesson)
{
    const QString teacher = lesson.teacher.trimmed();
    const QString course = lesson.course.trimmed();
    // A blank course or teacher, or a cell outside the week, returns the empty text, the same as a
    // successful booking.
    if (course.isEmpty() || teacher.isEmpty() || cell < 0 || cell >= m_week.slotCount())
        return {};
    // operator[] creates the teacher's entry, and the resize on first use makes every Week::index
    // valid for it.
    QVector<QString>& cells = m_cells[teacher];
    if (cells.isEmpty())
        cells.resize(m_week.slotCount());
    const QString name = className.trimmed();
    // A cell already booked for this same class is not taken. For example, "1.语文" is overwritten
    // by "1.数学" when class "1" books 数学 there.
    if (QString refused = refusal(teacher, m_week.slotAt(cell), cells[cell], name, course); !refused.isEmpty())
        return refused;
    cells[cell] = LessonText::teacherEntry(name, course);
    return {};
}

QString TeacherBookings::held(const QString& teacher, int cell) const
{
    // An unknown teacher yields an empty vector, and value() then gives the empty text, as it does
    // for an out-of-range cell.
    return m_cells.value(teacher.trimmed()).value(cell);
}
