/*
 * Holds the marking state of a source grid and the pure steps of the combine window. Header
 * presses on SourceMarks set a whole period row or day column. bothMarked lists the cells that
 * need a same-position question, and combine builds the result from the two MarkedSources and the
 * cells answered Yes. replace swaps whole cell texts, and the refusal functions return the message
 * to show, or an empty text when the action may go ahead.
 */
#include "export/combinerules.h"

using namespace Qt::StringLiterals;

void SourceMarks::toggle(int index)
{
    // Out-of-range indexes are ignored, so the mark list never grows or shrinks after
    // construction.
    if (index >= 0 && index < m_marked.size())
        m_marked[index] = !m_marked[index];
}

void SourceMarks::pressPeriod(int period)
{
    if (period < 1 || period > m_week.periods)
        return;
    // The day-1 cell decides: if it is marked the whole period is cleared, else every day of it is
    // marked; e.g. day 1 marked and day 2 not gives all cleared.
    const bool mark = !marked(m_week.index(1, period));
    for (int d = 1; d <= m_week.days; ++d)
        m_marked[m_week.index(d, period)] = mark;
}

void SourceMarks::pressDay(int day)
{
    if (day < 1 || day > m_week.days)
        return;
    const bool mark = !marked(m_week.index(day, 1));
    for (int p = 1; p <= m_week.periods; ++p)
        m_marked[m_week.index(day, p)] = mark;
}

namespace CombineRules {

QString join(const QString& left, const QString& right)
{
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return left + u'/' + right;
}

QVector<int> bothMarked(const MarkedSource& left, const MarkedSource& right)
{
    QVector<int> cells;
    // Compared only up to the shorter mark list, so a cell past either end never counts as marked
    // on both sides.
    const qsizetype count = std::min(left.marks.size(), right.marks.size());
    for (int i = 0; i < count; ++i)
        if (left.marks[i] && right.marks[i])
            cells << i;
    return cells;
}

QString samePositionQuestion(Slot slot, CombinedKind kind)
{
    return QString::number(slot.period) + u"行"_s + QString::number(slot.day)
        + (kind == CombinedKind::Unit ? u"列出现同位合并(内容可重叠)，一般只接受错位合并（内容不可重叠）。确认要进行同位合并吗？"_s
                                      : u"列出现同位合并，一般只接受错位合并。确认要进行同位合并吗？"_s);
}

QStringList combine(QStringList result, const MarkedSource& left, const MarkedSource& right, const QSet<int>& joined)
{
    for (int i = 0; i < result.size(); ++i) {
        // value() gives false past the end of a mark list, so a short list reads as unmarked
        // there.
        const bool onLeft = left.marks.value(i);
        const bool onRight = right.marks.value(i);
        // A cell marked on both sides but not in `joined` takes the right text, since the right
        // branch is tested before the left.
        if (onLeft && onRight && joined.contains(i))
            result[i] = join(left.texts.value(i), right.texts.value(i));
        else if (onRight)
            result[i] = right.texts.value(i);
        else if (onLeft)
            result[i] = left.texts.value(i);
    }
    return result;
}

QString combineRefusal(CombinedKind kind, int listCount, int selected)
{
    if (kind == CombinedKind::Unit) {
        if (listCount == 0)
            return u"分层教学计划中没有可见的教学单元，请先输入教学单元。"_s;
        if (selected < 0)
            return u"请先选中某一教学单元。"_s;
        return {};
    }
    if (selected < 0)
        return u"请先选中左侧列表内某一名称。如果需要新设自定义课表，则在文本框内编写其名称后加入表内"_s;
    return {};
}

QString replaceRefusal(const QString& replacement, const QString& replaced)
{
    if (replacement.isEmpty())
        return u"空白课名不能替代，请在本按钮左边输入课程名。"_s;
    if (replaced.isEmpty())
        return u"未选取或编写被替代的课程名，请在本按钮的右边输入或点选被替代的课程名。"_s;
    return {};
}

QStringList replace(QStringList result, const QString& replaced, const QString& replacement)
{
    for (QString& text : result)
        if (text == replaced)
            text = replacement;
    return result;
}

} // namespace CombineRules
