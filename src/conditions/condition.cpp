/*
 * Implements the condition helpers: the stored kind text, the trimmed range members, the
 * slash-joined range text and a cell's limit read from its caption.
 */
#include "conditions/condition.h"

#include "core/helpers.h"

using namespace Qt::StringLiterals;

QString kindText(ConditionKind kind)
{
    return kind == ConditionKind::Teacher ? u"教师"_s : u"课程"_s;
}

QStringList ConditionDraft::members() const
{
    QStringList out;
    for (const QString& item : range)
        out << item.trimmed();
    return out;
}

QString ConditionDraft::rangeText() const
{
    return Helpers::slashList(range);
}

double ConditionDraft::limit(int cell) const
{
    // Cells count from 1, so cell 1 reads captions[0]; 0, negatives and cells past the captions
    // give 0.
    if (cell < 1 || cell > captions.size())
        return 0;
    return Helpers::leadingNumber(captions[cell - 1]);
}
