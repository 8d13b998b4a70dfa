#include "choosethree/planningrun.h"

#include "choicetables/choicedivisionstorage.h"
#include "platform/dialogs.h"

using namespace Qt::StringLiterals;

namespace {

bool samePlacement(const PlanStudent& a, const PlanStudent& b)
{
    return a.homeClass == b.homeClass && a.classes == b.classes && a.mark == b.mark;
}

} // namespace

Result<QVector<PlanClassRow>> PlanningRun::classRows() const
{
    using Out = Result<QVector<PlanClassRow>>;
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(m_db).rows();
    if (!rows)
        return Out::failure(rows.error());
    QVector<PlanClassRow> out;
    out.reserve(rows->size());
    for (const ChoiceDivisionRow& r : *rows)
        out << PlanClassRow{r.composition, r.countText, r.offered, r.lacking, r.surplus, r.numberText};
    return out;
}

Result<PlanOutcome> PlanningRun::run(Dialogs& dialogs, const PlanOptions& options) const
{
    const Result<QVector<PlanClassRow>> classes = classRows();
    if (!classes) {
        dialogs.message(classes.error());
        return Result<PlanOutcome>::failure(classes.error());
    }
    const Result<QVector<PlanStudent>> students = ReplyPlacements::read(m_db);
    if (!students) {
        dialogs.message(students.error());
        return Result<PlanOutcome>::failure(students.error());
    }
    const PlanTalk talk{[&](const QString& text) { dialogs.message(text); },
                        [&](const QString& text) { return dialogs.askYesNo(text); }};
    PlanOutcome outcome = MovePlanning::run(*classes, *students, talk, options);

    QVector<PlanStudent> changed;
    for (qsizetype i = 0; i < outcome.students.size(); ++i)
        if (!samePlacement(outcome.students[i], students->at(i)))
            changed << outcome.students[i];
    if (const Status s = ReplyPlacements::write(m_db, changed, m_notifier, m_origin); !s) {
        dialogs.message(s.error());
        return Result<PlanOutcome>::failure(s.error());
    }
    if (outcome.noClasses)
        dialogs.message(u"没有分班。"_s);
    else if (outcome.completed)
        dialogs.message(MovePlanning::closingMessage(outcome));
    return outcome;
}
