/*
 * Fills every room cell of every exam with invigilators drawn in shuffled order, and builds the
 * messages around a run. run refuses first when candidates finds nobody or untimedExams finds an
 * exam without a well-formed time, and in either case changes nothing. Otherwise it walks each
 * grade through fillGrade, which asks a Draw for names room by room. One Duties record is shared
 * by every Draw of the run, so limits and time clashes are counted across grades in both draw
 * modes. The short cells that fillGrade reports feed closingMessage.
 */
#include "invigilation/invigilatorassignment.h"

#include "invigilation/invigilationplan.h"
#include "scheduling/randomsource.h"

#include <QHash>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace InvigilatorAssignment {

namespace {

QStringList shuffled(QStringList pool, RandomSource& random)
{
    QStringList order;
    while (!pool.isEmpty()) {
        const qsizetype m = pool.size();
        // Takes index floor(next × m), clamped to m - 1. With m = 5 and a draw of 0.43, the third
        // remaining name is taken. Taking the name out of the pool keeps each name once in the
        // order.
        const qsizetype j = m < 2 ? 0 : std::min<qsizetype>(qsizetype(random.next() * double(m)), m - 1);
        order << pool.takeAt(j);
    }
    return order;
}

// What the run has given each teacher so far, over every grade.
struct Duties {
    QHash<QString, int> count;                       // invigilations placed
    QHash<QString, QVector<ExamTime>> times;         // when, for the exams whose times are known
};

// One exam being filled: its subject, its time when known, and the names already in it.
struct ExamAt {
    QString subject;
    std::optional<ExamTime> time;
    QStringList names;
};

// One draw order and its cursor; every draw looks at each name at most once.
class Draw {
public:
    Draw(QStringList order, const InvigilationBasics& basics, const InvigilationOptions& options, Duties& duties)
        : m_order(std::move(order)), m_basics(basics), m_options(options), m_duties(duties)
    {
    }

    // The next name that fits the room and exam, or an empty text when nobody does.
    QString next(const QString& className, ExamAt& exam)
    {
        // The cursor carries over between calls, so each room starts where the last draw stopped
        // and the names rotate through the order. An empty order skips the loop and yields an
        // empty text.
        for (qsizetype tries = 0; tries < m_order.size(); ++tries) {
            const QString name = m_order[m_cursor];
            m_cursor = (m_cursor + 1) % m_order.size();
            if (fits(name, className, exam)) {
                // A name is booked only once it fits. Its count, and for a timed exam its time, go
                // into the shared Duties. The exam's list then keeps it out of this exam's other
                // rooms.
                ++m_duties.count[name];
                if (exam.time)
                    m_duties.times[name] << *exam.time;
                exam.names << name;
                return name;
            }
        }
        return {};
    }

private:
    bool fits(const QString& name, const QString& className, const ExamAt& exam) const
    {
        if (exam.names.contains(name))
            return false;
        if (m_options.notOwnClass && m_basics.teaches(name, className))
            return false;
        // Exams of other grades may be held at the same time: a teacher is in one room at once.
        if (exam.time) {
            const QVector<ExamTime> busy = m_duties.times.value(name);
            if (std::any_of(busy.begin(), busy.end(), [&](const ExamTime& t) { return t.overlaps(*exam.time); }))
                return false;
        }
        const InvigilationTeacher* t = m_basics.teacher(name);
        // A name without a teacher record has no limit here. Otherwise a count of 2 against a
        // limit of 2 refuses.
        return !t || m_duties.count.value(name) < t->cap();
    }

    QStringList m_order;
    qsizetype m_cursor = 0;
    const InvigilationBasics& m_basics;
    const InvigilationOptions& m_options;
    Duties& m_duties;
};

void fillGrade(GradeTable& table, Draw& draw, const InvigilationOptions& options, QStringList& shortCells)
{
    const int wanted = options.twoPerRoom ? 2 : 1;
    for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + table.examCount(); ++c) {
        const QString subject = table.text(GradeTable::SubjectRow, c).trimmed();
        ExamAt exam{subject, examTime(table, c), {}};
        for (int r = GradeTable::FirstRoomRow; r < GradeTable::FirstRoomRow + table.roomCount(); ++r) {
            const QString className = table.text(r, GradeTable::ClassColumn).trimmed();
            QStringList names;
            for (int i = 0; i < wanted; ++i) {
                const QString name = draw.next(className, exam);
                if (name.isEmpty())
                    break;
                names << name;
            }
            // The cell is rewritten from the names drawn, replacing what it held. With two wanted
            // and one found, the cell gets that one name and is reported as short by grade,
            // subject and room label.
            table.setText(r, c, cellOf(names));
            if (names.size() < wanted)
                shortCells << table.grade() + u' ' + subject + u' ' + table.text(r, GradeTable::LabelColumn).trimmed();
        }
    }
}

} // namespace

QStringList candidates(const InvigilationBasics& basics, const QString& grade)
{
    QStringList names;
    for (const QString& g : basics.grades) {
        // An empty grade means every grade. A teacher who belongs to several grades is listed
        // once, at his first grade, so the order is grade order, then teacher order.
        if (!grade.isEmpty() && g != grade)
            continue;
        for (const InvigilationTeacher& t : basics.teachers)
            if (t.mayInvigilate() && basics.belongsTo(t, g) && !names.contains(t.name))
                names << t.name;
    }
    return names;
}

Outcome run(InvigilationPlan& plan, const InvigilationBasics& basics, const InvigilationOptions& options,
            RandomSource& random)
{
    Outcome outcome;
    const QStringList all = candidates(basics);
    if (all.isEmpty()) {
        outcome.noCandidates = true;
        return outcome;
    }
    // Both refusals come before anything is written, so the plan and its modified flag stay as
    // they were.
    outcome.untimed = untimedExams(plan);
    if (!outcome.untimed.isEmpty())
        return outcome;
    Duties duties;
    if (!options.ownGradeOnly) {
        Draw draw(shuffled(all, random), basics, options, duties);
        for (GradeTable& table : plan.grades)
            fillGrade(table, draw, options, outcome.shortCells);
    } else {
        for (GradeTable& table : plan.grades) {
            // Each grade gets its own shuffled draw, built from the first GradeListSize names of
            // that grade's candidates before the shuffle. The shared Duties still blocks clashes
            // with the exams of other grades.
            Draw draw(shuffled(candidates(basics, table.grade()).mid(0, GradeListSize), random), basics, options, duties);
            fillGrade(table, draw, options, outcome.shortCells);
        }
    }
    plan.modified = true;
    return outcome;
}

QStringList untimedExams(const InvigilationPlan& plan)
{
    QStringList untimed;
    for (const GradeTable& table : plan.grades)
        for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + table.examCount(); ++c)
            if (!examTime(table, c))
                untimed << table.grade() + u' ' + table.text(GradeTable::SubjectRow, c).trimmed();
    return untimed;
}

QString untimedRefusal(const QStringList& untimed)
{
    if (untimed.isEmpty())
        return {};
    // Only the heading with the count is built here; the exam names are shown as the list beside
    // it.
    return u"以下 "_s + QString::number(untimed.size())
         + u" 场考试的监考日期或开考、终考时间尚未填写或不合法，自动编排没有进行。请先在监考表的日期、开考、终考行填好（日期如 2026/06/08，时间如 08:00）："_s;
}

QString noCandidatesMessage(const InvigilationBasics& basics)
{
    const QString head = u"没有可监考的教师！"_s;
    if (basics.teachers.isEmpty())
        return head + u"教师表中没有教师，请先在【年级 教师 作息】中输入教师，或在【开班设课】中检查并保存分工表。"_s;
    // The reason is chosen in order: no teacher at all, then no teacher whose limit allows
    // invigilating, and otherwise nobody who belongs to a grade.
    if (std::none_of(basics.teachers.begin(), basics.teachers.end(),
                     [](const InvigilationTeacher& t) { return t.mayInvigilate(); }))
        return head + u"请检查当前【监考限数】下的教师情况。"_s;
    return head
         + u"监考限数允许监考的教师，在教师表中都没有本校的年级，在任课表中也没有任课。请在【年级 教师 作息】中填写教师所属的年级，或在【开班设课】中检查并保存分工表。"_s;
}

QString closingMessage(const Outcome& outcome, const InvigilationOptions& options)
{
    QString text = options.ownGradeOnly
        ? u"已完成自动编排！若有空白栏则是由于教师不够，请自行补填。监考教师的补充方法：在“其他”列表内添加辅教属性的老师，再在左边教师列表内栏内双击教师名就可以填写到需要的监考栏内。"_s
        : u"已完成自动编排！若有空白栏则是由于教师不够，请自行补填。监考教师的补充方法：在“输入”菜单：“其他”列表内添加辅教老师，再在左边教师列表内双击教师名就可以填写到需要的监考栏内。"_s;
    if (!outcome.shortCells.isEmpty()) {
        // At most 20 short cells are listed. With 25, the first 20 follow and a final line of dots
        // stands for the rest.
        constexpr int Listed = 20;
        text += u"\n\n以下 "_s + QString::number(outcome.shortCells.size()) + u" 处试室未能排足监考人（所勾选的规则或监考限数不允许更多教师）：\n"_s
              + outcome.shortCells.mid(0, Listed).join(u'\n');
        if (outcome.shortCells.size() > Listed)
            text += u"\n……"_s;
    }
    return text;
}

} // namespace InvigilatorAssignment
