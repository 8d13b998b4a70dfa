/*
 * Indexes the replies by trimmed 学号 and wraps a UnitMembership built from the plan's lists, so
 * each query about a student starts from his 学号. refusal runs its checks in a fixed order and
 * returns the first failure. unitShownFor asks refusal before it gives any unit.
 */
#include "selection/adjustmentstudents.h"

#include "core/namerules.h"

using namespace Qt::StringLiterals;

AdjustmentStudents::AdjustmentStudents(const QVector<PlanUnit>& plan, const QVector<ReplyRecord>& replies)
    : m_membership(UnitMembership::listings(plan), replies), m_replies(replies)
{
    // Indexes are kept rather than records, and a 学号 held by several rows keeps all of them, so
    // reply and refusal can tell it is shared; blank 学号 are left out.
    for (int i = 0; i < replies.size(); ++i)
        if (const QString number = replies[i].number.trimmed(); !number.isEmpty())
            m_rowsOfNumber[number] << i;
}

QString AdjustmentStudents::who(const QString& name, const QString& number)
{
    const QString n = number.trimmed();
    // Example: who("张三", " 001 ") gives 张三（学号 001）.
    return n.isEmpty() ? name : name + u"（学号 "_s + n + u"）"_s;
}

const ReplyRecord* AdjustmentStudents::reply(const QString& number) const
{
    const auto it = m_rowsOfNumber.constFind(number.trimmed());
    return it == m_rowsOfNumber.cend() || it->size() != 1 ? nullptr : &m_replies[it->first()];
}

QString AdjustmentStudents::refusal(const QString& number, const QString& name) const
{
    const QString whom = who(name, number);
    if (number.trimmed().isEmpty())
        return name + u" 没有学号，无法确定调整的是哪一名学生。请在表一填写学号（可用“验学号”按选课回信核对）后重新生成该表。"_s;
    const QVector<int> rows = m_rowsOfNumber.value(number.trimmed());
    if (rows.isEmpty())
        return whom + u" 在选课回信内不存在！"_s;
    if (rows.size() > 1) {
        QStringList names;
        for (const int i : rows)
            names << m_replies[i].name.trimmed() + u"（"_s + m_replies[i].homeClass.trimmed() + u"）"_s;
        return whom + u"：选课回信中 "_s + names.join(u"、"_s) + u" 都用这个学号，无法确定调整的是哪一名。"_s;
    }
    const ReplyRecord& r = m_replies[rows.first()];
    // Both names are folded before the comparison, so blanks at the ends or drawn-alike forms do
    // not count as another name.
    if (NameRules::taken(r.name) != NameRules::taken(name))
        return whom + u"：选课回信中该学号的学生是 "_s + r.name.trimmed() + u"，与表内姓名不符！"_s;
    using Finding = UnitMembership::Finding;
    const QStringList unsure = m_membership.linesAbout(r.id, {Finding::Namesakes, Finding::ListedTwice});
    if (!unsure.isEmpty())
        return whom + u"：走班单元的学生名单无法确定该生所在的单元——"_s + unsure.join(u"；"_s);
    return {};
}

int AdjustmentStudents::pieceOf(const QString& number) const
{
    const UnitMembership::Student* s = m_membership.student(number);
    return s ? s->piece : -1;
}

int AdjustmentStudents::unitShownFor(const QString& number, const QString& name) const
{
    return refusal(number, name).isEmpty() ? unitOf(number) : UnitMembership::None;
}
