#include "invigilation/invigilatorassignment.h"

#include "scheduling/randomsource.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace InvigilatorAssignment {

namespace {

QStringList shuffled(QStringList pool, RandomSource& random)
{
    QStringList order;
    while (!pool.isEmpty()) {
        const qsizetype m = pool.size();
        const qsizetype j = m < 2 ? 0 : std::min<qsizetype>(qsizetype(random.next() * double(m)), m - 1);
        order << pool.takeAt(j);
    }
    return order;
}

// One draw order and its cursor; every draw looks at each name at most once.
class Draw {
public:
    Draw(QStringList order, const InvigilationBasics& basics, const InvigilationOptions& options,
         QHash<QString, int>& placed)
        : m_order(std::move(order)), m_basics(basics), m_options(options), m_placed(placed)
    {
    }

    // The next name that fits the room and exam, or an empty text when nobody does.
    QString next(const QString& className, const QString& subject, const QStringList& inColumn)
    {
        for (qsizetype tries = 0; tries < m_order.size(); ++tries) {
            const QString name = m_order[m_cursor];
            m_cursor = (m_cursor + 1) % m_order.size();
            if (fits(name, className, subject, inColumn)) {
                ++m_placed[name];
                return name;
            }
        }
        return {};
    }

private:
    bool fits(const QString& name, const QString& className, const QString& subject, const QStringList& inColumn) const
    {
        if (inColumn.contains(name))
            return false;
        if (m_options.notOwnClass && m_basics.teaches(name, className, subject))
            return false;
        const InvigilationTeacher* t = m_basics.teacher(name);
        return !t || m_placed.value(name) < t->cap();
    }

    QStringList m_order;
    qsizetype m_cursor = 0;
    const InvigilationBasics& m_basics;
    const InvigilationOptions& m_options;
    QHash<QString, int>& m_placed;
};

void fillGrade(GradeTable& table, Draw& draw, const InvigilationOptions& options, QStringList& shortCells)
{
    const int wanted = options.twoPerRoom ? 2 : 1;
    for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + table.examCount(); ++c) {
        const QString subject = table.text(GradeTable::SubjectRow, c).trimmed();
        QStringList inColumn;
        for (int r = GradeTable::FirstRoomRow; r < GradeTable::FirstRoomRow + table.roomCount(); ++r) {
            const QString className = table.text(r, GradeTable::ClassColumn).trimmed();
            QStringList names;
            for (int i = 0; i < wanted; ++i) {
                const QString name = draw.next(className, subject, inColumn);
                if (name.isEmpty())
                    break;
                names << name;
                inColumn << name;
            }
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
        if (!grade.isEmpty() && g != grade)
            continue;
        for (const InvigilationTeacher& t : basics.teachers)
            if (t.grade == g && t.mayInvigilate() && !names.contains(t.name))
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
    QHash<QString, int> placed;
    if (!options.ownGradeOnly) {
        Draw draw(shuffled(all, random), basics, options, placed);
        for (GradeTable& table : plan.grades)
            fillGrade(table, draw, options, outcome.shortCells);
    } else {
        for (GradeTable& table : plan.grades) {
            Draw draw(shuffled(candidates(basics, table.grade()).mid(0, GradeListSize), random), basics, options, placed);
            fillGrade(table, draw, options, outcome.shortCells);
        }
    }
    plan.modified = true;
    return outcome;
}

QString closingMessage(const Outcome& outcome, const InvigilationOptions& options)
{
    QString text = options.ownGradeOnly
        ? u"已完成自动编排！若有空白栏则是由于教师不够，请自行补填。监考教师的补充方法：在“其他”列表内添加辅教属性的老师，再在左边教师列表内栏内双击教师名就可以填写到需要的监考栏内。"_s
        : u"已完成自动编排！若有空白栏则是由于教师不够，请自行补填。监考教师的补充方法：在“输入”菜单：“其他”列表内添加辅教老师，再在左边教师列表内双击教师名就可以填写到需要的监考栏内。"_s;
    if (!outcome.shortCells.isEmpty()) {
        constexpr int Listed = 20;
        text += u"\n\n以下 "_s + QString::number(outcome.shortCells.size()) + u" 处试室未能排足监考人（所勾选的规则或监考限数不允许更多教师）：\n"_s
              + outcome.shortCells.mid(0, Listed).join(u'\n');
        if (outcome.shortCells.size() > Listed)
            text += u"\n……"_s;
    }
    return text;
}

} // namespace InvigilatorAssignment
