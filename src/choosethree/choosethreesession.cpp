/*
 * Builds and resets the per-window state: the constructor fixes the subject list from the form,
 * and load() restores the defaults and chooses where the capacity comes from.
 */
#include "choosethree/choosethreesession.h"

#include "core/helpers.h"

using namespace Qt::StringLiterals;

ChooseThreeSession::ChooseThreeSession(ChooseThreeForm form)
    : m_form(form)
    , m_subjects(Helpers::electiveSubjects().mid(1, form == ChooseThreeForm::Seven ? 7 : 6))
{
    subjectChoiceCounts.fill(0, m_subjects.size());
}

void ChooseThreeSession::load(const QVariant& parameterCapacity, int startCapacity)
{
    choiceSubjectPositions = {2, 5, 8};
    mergeGapAllowance = DefaultAllowance;
    // A null QVariant stands for 参数 holding no 班容量; any other value is read with toInt().
    capacityFromParameters = !parameterCapacity.isNull();
    classCapacity = capacityFromParameters ? parameterCapacity.toInt() : startCapacity;
    subjectChoiceCounts.fill(0, m_subjects.size());
}

QString ChooseThreeSession::capacityCaption() const
{
    const QString number = u' ' + QString::number(classCapacity);
    return capacityFromParameters ? u"最大班级人数"_s + number : u" 当前班级容量"_s + number;
}
