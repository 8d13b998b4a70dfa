/*
 * Carries the unit plan's classes over to 设课表. The plan rows are read, their places, periods and
 * class names are checked, and the rows are sorted by 走一. They are then compared with the
 * division's classes, so that only the missing classes are added, in one write. Every refusal and
 * question goes through the caller's `questions`, and all of them come before that write.
 * Afterwards the moving labels to open, the units taught outside their own class and the courses
 * 设课表 lacks are gathered into Courses. The unopened ones are announced through the notifier, and
 * the message builders supply every text shown.
 */
#include "unitplan/divisionhandover.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "division/divisiontable.h"
#include "platform/database.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PlanLayout;
using PlanChecks::Row;

namespace DivisionHandOver {

namespace {

// A unit whose students move for one subject: its trimmed 走一 names the subject, not "无".
// The label is that 走一, whatever the unit's description says.
bool moves(const Row& r)
{
    // The label is trimmed first, so " 物走 " moves, while a blank or "无" does not.
    const QString label = r.trimmed(Moving);
    return !label.isEmpty() && label != u"无"_s;
}

// A class name holds a grade of two characters and at least one of the class.
constexpr int kShortestPlace = 3;

} // namespace

// The first moving unit with a blank or too-short place stops the check at once. Units without 节数
// never refuse; they are only collected. Because of this order, the missing-periods box can
// already have been shown when a later check refuses.
bool placesChecked(const QVector<Row>& rows, PlanChecks::Questions& questions)
{
    QStringList withoutPeriods;
    for (const Row& r : rows) {
        if (!moves(r))
            continue;
        const QString place = r.trimmed(Place);
        if (place.isEmpty()) {
            questions.tell(blankPlaceMessage(r.shown()));
            return false;
        }
        // For example, a place of "高一" (two characters) is refused, while "高一2" passes to the
        // later class-name rule.
        if (place.size() < kShortestPlace) {
            questions.tell(shortPlaceMessage(r.shown()));
            return false;
        }
        if (r.trimmed(Periods).isEmpty())
            withoutPeriods << r.trimmed(UnitName);
    }
    // One box for all of them: a box per unit is a click per unit and says nothing more.
    if (!withoutPeriods.isEmpty())
        questions.tell(missingPeriodsMessage(withoutPeriods));
    // This runs over all rows only after the per-unit loop, so a blank or short place is reported
    // by its own message rather than by this one.
    if (const QString refused = PlanChecks::placesRefusal(rows); !refused.isEmpty()) {
        questions.tell(refused);
        return false;
    }
    // A class without grade or class name could not be found in the division, nor added to it.
    QStringList unnamed;
    // Every row is checked here, moving or not, because walk() turns every row's class into a
    // division class.
    for (const Row& r : rows)
        if (r.trimmed(Grade).isEmpty() || r.trimmed(Section).isEmpty())
            unnamed << r.shown();
    if (!unnamed.isEmpty()) {
        questions.tell(PlanChecks::unnamedClassMessage(unnamed));
        return false;
    }
    return true;
}

// stable_sort keeps rows of equal 走一 in their plan order. The key is the untrimmed text, unlike
// moves().
QVector<Row> sortedByMoving(const QVector<Row>& rows)
{
    // The plan grid's own sort: without a value first, then the texts as the clerk reads them.
    const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    QVector<Row> out = rows;
    std::stable_sort(out.begin(), out.end(), [&](const Row& a, const Row& b) {
        const QString x = a.text(Moving), y = b.text(Moving);
        // Two empty texts compare equal, which keeps the comparator a strict weak order. An empty
        // text sorts before any non-empty one.
        if (x.isEmpty() || y.isEmpty())
            return x.isEmpty() && !y.isEmpty();
        return collator.compare(x, y) < 0;
    });
    return out;
}

// Division names are trimmed before lookup. Classes already present are listed once and sorted by
// ClassOrder. New classes are listed once, in the order of their first row in the sorted plan.
Walk walk(const QVector<Row>& sorted, const QStringList& divisionClasses)
{
    Walk out;
    QSet<QString> present, added;
    for (const QString& name : divisionClasses)
        present.insert(name.trimmed());
    for (const Row& r : sorted) {
        const QString name = r.className();
        if (present.contains(name)) {
            if (!out.existing.contains(name))
                out.existing << name;
            continue;
        }
        // A second unit of a class this run adds is no question: the class was not there before.
        if (added.contains(name))
            continue;
        added.insert(name);
        // The class is built from trimmed grade and section, so a stray blank cannot make a second
        // class.
        out.added << TeachingClass{r.trimmed(Grade), r.trimmed(Section), {}};
    }
    ClassOrder::sort(out.existing);
    return out;
}

// Each label is appended once, with its slash: "/" becomes "/物走/" and then "/物走/生走/". A unit whose
// place differs from its own class is appended as well: class 高一2 with place 高一5 and label 生走 adds
// "高一2-生走/".
Courses courses(const QVector<Row>& sorted)
{
    Courses out;
    QSet<QString> opened;
    for (const Row& r : sorted) {
        if (!moves(r))
            continue;
        const QString label = r.trimmed(Moving);
        if (!opened.contains(label)) {
            opened.insert(label);
            out.open += label + u'/';
        }
        if (r.className() != r.trimmed(Place))
            out.unopened += r.className() + u'-' + label + u'/';
    }
    return out;
}

QStringList divisionCourses(const DivisionStorage& division)
{
    const QStringList columns = division.columns();
    QStringList out;
    // Only every second column from FirstCourseColumn is read as a course name.
    for (qsizetype c = DivisionTable::FirstCourseColumn; c < columns.size(); c += 2)
        out << columns[c];
    return out;
}

// need() ignores courses 设课表 already has. It records the others in the order first met, together
// with their distinct non-empty 节数. Two rows giving "4" and "5" yield "物走（计划节数 4、5）", and none
// yields "（计划未给节数）".
QStringList lackingCourses(const QVector<Row>& sorted, const QStringList& divisionCourses)
{
    QStringList order;
    QHash<QString, QStringList> periodsOf;
    auto need = [&](const QString& course, const QString& periods) {
        if (divisionCourses.contains(course))
            return;
        if (!periodsOf.contains(course))
            order << course;
        QStringList& given = periodsOf[course];
        if (!periods.isEmpty() && !given.contains(periods))
            given << periods;
    };
    for (const Row& r : sorted) {
        if (moves(r))
            need(r.trimmed(Moving), r.trimmed(Periods));
        for (int s = 0; s < AcademicSubjects; ++s) {
            const int countAt = academicCountPosition(s);
            // A count of zero, or text without a leading number, needs no course. The course name
            // is the first two characters of the field after the count, taken only when that field
            // is filled.
            if (Helpers::leadingNumber(r.text(countAt)) > 0 && !r.trimmed(countAt + 1).isEmpty())
                need(field(countAt + 1).left(2), {});
        }
    }
    QStringList out;
    for (const QString& course : std::as_const(order)) {
        const QStringList& given = periodsOf[course];
        out << course
                + (given.isEmpty() ? u"（计划未给节数）"_s : u"（计划节数 "_s + given.join(u'、') + u"）"_s);
    }
    return out;
}

Result<Outcome> run(const Database& db, ChangeNotifier* notifier, PlanChecks::Questions& questions,
                    const void* origin)
{
    using R = Result<Outcome>;
    // The steps below read the plan, check it, read the division, walk, ask, and write once. Each
    // refusal returns before the write.
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return R::failure(u"读取分层计划失败："_s + plan.error());
    const QVector<Row> rows = PlanChecks::rowsOf(*plan);
    // An empty plan still announces "/", so the shared state shows no unopened course. The result
    // has sorted false.
    if (rows.isEmpty()) {
        if (notifier)
            notifier->announceUnopenedMovingCourses(Courses{}.unopened);
        return Outcome{End::EmptyPlan, false, Courses{}};
    }
    if (!placesChecked(rows, questions))
        return Outcome{};

    const QVector<Row> sorted = sortedByMoving(rows);
    const DivisionStorage division(db, notifier, origin);
    const Result<RowSet> present = division.rows();
    if (!present)
        return R::failure(u"读取分工表失败："_s + present.error());
    QStringList classes;
    for (const QVariantList& row : present->rows)
        classes << DivisionTable::className(row);
    const Walk found = walk(sorted, classes);
    // Stops after the checks passed carry sorted true, because the grid is already in 走一 order.
    Outcome stopped{End::Stopped, true, Courses{}};
    // The shared class list holds 150 classes; more would not be counted or named.
    if (classes.size() + found.added.size() > DivisionTable::MaxClasses) {
        questions.tell(tooManyClassesMessage(int(classes.size()), int(found.added.size())));
        return stopped;
    }
    // All existing classes are named in one question. Saying No returns before any write.
    if (!found.existing.isEmpty() && !questions.ask(existingClassQuestion(found.existing)))
        return stopped;
    if (Status s = division.addTeachingClasses(found.added); !s)
        return R::failure(s.error());

    Courses listed = courses(sorted);
    // 设课表's courses are read after the classes were added.
    listed.lacking = lackingCourses(sorted, divisionCourses(division));
    if (notifier)
        notifier->announceUnopenedMovingCourses(listed.unopened);
    return Outcome{End::Done, true, listed};
}

QString blankPlaceMessage(const QString& row)
{
    return u"提示：上课地点 不能为空。须按准确的年级班别名填写，该年级班别名决定学生走班课表的打印正确与否。上课地点为空的走班单元："_s
        + row + u"。"_s;
}

QString shortPlaceMessage(const QString& row)
{
    return u"提示：上课地点 不正确。须按准确的年级班别名填写，该年级班别名决定学生走班课表的打印正确与否。上课地点不正确的走班单元："_s
        + row + u"。"_s;
}

QString missingPeriodsMessage(const QStringList& units)
{
    // The count is the number of units passed in, shown before their names.
    return u"提示：节数 为空（"_s + QString::number(units.size()) + u" 个单元："_s + units.join(u'、')
        + u"）。排课开始前请记住到“开班设课分工表”窗口进行相应的输入。"_s;
}

QString existingClassQuestion(const QStringList& classNames)
{
    return classNames.join(u'、') + u" 已存在于分工表内了!继续吗?"_s;
}

QString tooManyClassesMessage(int present, int adding)
{
    return u"分工表最多只能有"_s + QString::number(DivisionTable::MaxClasses) + u"个班级：现有"_s
        + QString::number(present) + u"个，本次还须添加"_s + QString::number(adding)
        + u"个，超出上限。分工表未作改动。"_s;
}

QString doneMessage(const Courses& courses)
{
    // The open and unopened strings are shown as built, slashes included. The tail either confirms
    // that nothing is lacking or lists the lacking courses.
    return u"已完成本次【导出-更新到分表】操作。除语文英语数学等课程外还须请按照单元计划表内各行指示的固二走一数据进行教学分工输入,"
           u"其中走班课须开设："_s
        + courses.open + u" ,但注意不须开设的课程是："_s + courses.unopened
        + (courses.lacking.isEmpty()
               ? u"\n单元计划所需的走班课程和学业课程，设课表内均已有。"_s
               : u"\n单元计划所需的以下课程设课表内还没有，须先在“开班设课分工表”内添加该课程并输入任课教师和节数，否则这些课不会排入课表："_s
                     + courses.lacking.join(u'、'));
}

QString labelCaption(const Courses& courses)
{
    return u"按上表计划后不须开设的走班课："_s + courses.unopened;
}

} // namespace DivisionHandOver
