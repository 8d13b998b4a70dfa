/*
 * Checks one change of a class's teacher and weekly periods for one course, asks for confirmation
 * and hands the change to Propagation. The change comes either from the menu dialogue or from the
 * toolbox boxes. The menu path picks a class and a course by number, from lists built out of
 * SharedState's ClassNames and CourseNames, which are read from index 1. It then splits a
 * "name/periods" answer. Both paths build the same confirmation text and end in propagate, which
 * turns Propagation's report into the text the caller shows. cellValues reads a cell's stored
 * teacher and periods from DivisionStorage to fill the toolbox boxes.
 */
#include "division/propagationentries.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "division/divisionquestions.h"
#include "division/divisionstorage.h"

#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::leadingNumber;
using Helpers::valueText;

namespace {

// Ends the menu prompt, and separates the done text from the clash text in propagate.
const QString kCrLf = u"\r\n"_s;

// The whole number a typed text stands for: its leading number, halves to the even neighbour.
int wholeNumber(double value)
{
    // Callers bound the raw number before or after rounding. For example, askClass lets 0.4
    // through its range check, and this then makes it 0, which is refused as no class.
    return static_cast<int>(std::nearbyint(value));
}

// "1--高一1", "2--高一2", …: the entries 1 to last of a shared list, for the clerk to pick by number.
QStringList numberedList(const QStringList& names, int last)
{
    QStringList lines;
    // names.value(n) gives an empty string past the list's end, so a last beyond the list still
    // yields lines such as "13--" rather than failing.
    for (int n = 1; n <= last; ++n)
        lines << QString::number(n) + u"--"_s + names.value(n);
    return lines;
}

// A teacher's name as the clerk typed it: an empty one, where a teacher is needed, or one longer
// than the name rule allows is refused in the editor's own words, then the rule's characters.
QString teacherRefusal(const QString& teacher, bool mayBeEmpty)
{
    // An empty result means the name is accepted; callers refuse only on non-empty text. The
    // length message also covers an empty name where one is required, and only a name passing both
    // tests reaches the character rule.
    if ((teacher.isEmpty() && !mayBeEmpty)
        || NameRules::length(teacher) > NameRules::maxLength(ValueKind::Teacher))
        return u"姓名不能为空也不能超过"_s + QString::number(NameRules::maxLength(ValueKind::Teacher))
               + u"个字的长度。"_s;
    return NameRules::characterRefusal(ValueKind::Teacher, teacher);
}

} // namespace

PropagationEntries::PropagationEntries(Database& db, const SharedState& state, DivisionQuestions& questions, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
    , m_state(state)
    , m_questions(questions)
{
}

QString PropagationEntries::confirmation(const QString& className, const QString& course, const QString& teacher,
                                         int periods) const
{
    // For example, ("高一1", "数学", "某师", 5) gives "要将 高一1 班的 数学 课任教姓名更改为: 某师  节数更改为: 5 吗？".
    return u"要将 "_s + className + u" 班的 "_s + course + u" 课任教姓名更改为: "_s + teacher + u"  节数更改为: "_s
           + QString::number(periods) + u" 吗？"_s;
}

Result<int> PropagationEntries::askClass()
{
    // A cancelled prompt is read as empty text, so it meets the same checks as a typed answer.
    const std::optional<QString> answer =
        m_questions.askOverList(u"请输入要更新的班级名前的数字:"_s, numberedList(m_state.ClassNames, m_state.ClassCount));
    const double number = leadingNumber(answer.value_or(QString()));
    // The range is tested on the unrounded number. With 12 classes, "12.4" passes and rounds to
    // 12, while "12.6" is refused even though it would round to 13.
    if (number < 0 || number > m_state.ClassCount)
        return Result<int>::failure(u"输入班级不合法！"_s);
    const int index = wholeNumber(number);
    // Anything from 0 to 0.5 rounds to 0 and is refused here; so is an index whose slot in
    // ClassNames is empty.
    if (index <= 0 || m_state.ClassNames.value(index).isEmpty())
        return Result<int>::failure(u"指定的班级名不存在！"_s);
    return index;
}

Result<QString> PropagationEntries::askCourse()
{
    // With an empty CourseNames, last is -1 and the list shown is empty. max(last, 0) then lets
    // only 0 past the range test, and the empty-name test refuses it.
    const int last = static_cast<int>(m_state.CourseNames.size()) - 1;
    const std::optional<QString> answer =
        m_questions.askOverList(u"请输入要更新列的课程名前的数字:"_s, numberedList(m_state.CourseNames, last));
    const double number = leadingNumber(answer.value_or(QString()));
    if (number < 0 || number > std::max(last, 0))
        return Result<QString>::failure(u"输入不合法！"_s);
    const int index = wholeNumber(number);
    const QString name = index > 0 ? m_state.CourseNames.value(index) : QString();
    if (name.isEmpty())
        return Result<QString>::failure(u"指定课程名不存在。"_s);
    return name;
}

Result<QString> PropagationEntries::updateByMenu(bool locked)
{
    // The menu path refuses while the grid is unlocked, before any question is asked.
    if (!locked)
        return Result<QString>::failure(u"当前状态为解锁状态，不建议使用【更新】菜单,建议直接编写单元格内容!"
                                        "如果决定使用【更新】功能，可先加锁后再操作。"_s);
    const Result<int> position = askClass();
    if (!position)
        return Result<QString>::failure(position.error());
    // askClass has already shown that ClassNames holds a non-empty name at this index.
    const QString className = m_state.ClassNames[*position];
    const Result<QString> course = askCourse();
    if (!course)
        return course;
    const QString answer = m_questions
                               .ask(u"请在下栏输入要更新的任教姓名和节数:（二者用/符分隔开来，"
                                      "其中节数在后用阿拉伯数字表示，例如：某师/5）"_s
                                      + kCrLf)
                               .value_or(QString());
    if (!answer.contains(u'/'))
        return Result<QString>::failure(u"姓名和节数输入不合法。"_s);
    // Every '/' splits, so in "某师/5/x" only the first two pieces are used.
    const QStringList pieces = answer.split(u'/');
    const QString teacher = NameRules::ordinary(pieces[0]);
    // Letters are no number, and a number below 0 is refused before rounding could make it 0.
    const std::optional<double> typed = Helpers::typedNumber(pieces.value(1));
    const int periods = typed ? wholeNumber(*typed) : -1;
    // The name is tested before the periods, so when both are wrong the clerk sees the name
    // refusal.
    if (const QString refused = teacherRefusal(teacher, false); !refused.isEmpty())
        return Result<QString>::failure(refused);
    // The upper bound applies after rounding: "30.4" becomes 30 and passes, "30.6" becomes 31 and
    // is refused. The toolbox allows at most 25.
    if (!typed || *typed < 0 || periods > 30)
        return Result<QString>::failure(u"节数输入不合法！"_s);
    // No returns an empty success; nothing has been written and nothing is shown.
    if (!m_questions.confirm(confirmation(className, *course, teacher, periods)))
        return QString();
    // The menu keeps the first lessons up to the new periods and reports completion.
    return propagate({className, *course, teacher, periods, true}, true);
}

Result<QString> PropagationEntries::updateByToolbox(const QString& classText, const QString& courseText,
                                                    const QString& teacherText, const QString& periodsText)
{
    if (classText.isEmpty() || courseText.isEmpty())
        return Result<QString>::failure(u"更新数据不合法！"_s);
    const QString teacher = NameRules::ordinary(teacherText.trimmed());
    // "ab" would read as 0 periods and, with the teacher box empty, take the lessons away.
    const std::optional<double> typed = Helpers::typedNumber(periodsText);
    if (!typed)
        return Result<QString>::failure(u"更新数据不合法！节数不合理！"_s);
    const double number = *typed;
    // The zero test uses the unrounded number, so an empty teacher with "0.4" is refused even
    // though it would round to 0.
    if (teacher.isEmpty() && number != 0)
        return Result<QString>::failure(u"若更新的任课教师名为空，则节数必须是 0 ！"_s);
    const int periods = wholeNumber(number);
    // "-0.3" is refused although it rounds to 0. "25.5" rounds to 26 and is refused, while "25.4"
    // becomes 25 and passes.
    if (number < 0 || periods > 25)
        return Result<QString>::failure(u"更新数据不合法！节数不合理！"_s);
    // An empty teacher with no periods takes the lessons away.
    if (const QString refused = teacherRefusal(teacher, true); !refused.isEmpty())
        return Result<QString>::failure(refused);
    if (!m_questions.confirm(confirmation(classText, courseText, teacher, periods)))
        return QString();
    // The toolbox takes every placed lesson of the course off the class timetable, and shows no
    // done text.
    return propagate({classText, courseText, teacher, periods, false}, false);
}

Result<QString> PropagationEntries::propagate(const ClassCourseChange& change, bool tellDone)
{
    // A new Propagation is built for each change and holds only the references passed in.
    Propagation propagation(m_db, m_state, m_notifier);
    const Result<PropagationReport> done = propagation.PropagateCellUpdate(change);
    if (!done)
        return Result<QString>::failure(u"更新未能完成，所有更改已撤销："_s + done.error());
    QString text = tellDone ? u"指定的更新已完成。"_s : QString();
    // A line break goes in only when a done text comes first, so the toolbox's text stays empty
    // unless there were clashes. Example: "某师 在以下时间已有其他班级的课，这些课节已从 高一1 班课表中移除：周二第3节、周四第1节".
    if (!done->clashes.isEmpty())
        text += (text.isEmpty() ? QString() : kCrLf) + change.teacher
                + u" 在以下时间已有其他班级的课，这些课节已从 "_s + change.className + u" 班课表中移除："_s
                + done->clashes.join(u"、"_s);
    return text;
}

std::optional<PropagationEntries::CellValues> PropagationEntries::cellValues(const QString& classText,
                                                                             const QString& courseText) const
{
    if (classText.isEmpty() || courseText.isEmpty())
        return std::nullopt;
    // The storage query finds the row by grade and label, so the trimmed class text is split into
    // the two, and the course is trimmed to match.
    const auto [grade, label] = NameRules::splitClassName(classText.trimmed());
    const Result<RowSet> rows = DivisionStorage(m_db).courseCells(grade, label, courseText.trimmed());
    if (!rows || rows->rows.isEmpty())
        return std::nullopt;
    // Field 0 of the first row is the teacher and field 1 the periods; an empty periods text is
    // shown as "0".
    const QString periods = valueText(rows->rows[0][1]);
    return CellValues{valueText(rows->rows[0][0]), periods.isEmpty() ? u"0"_s : periods};
}
