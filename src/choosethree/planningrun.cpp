/*
 * Runs one planning pass with the caller's options. It reads the class rows and students, lets
 * MovePlanning place them with the caller's talk, writes back only the students whose placement
 * changed, and then tells the clerk how the pass ended. The write happens whether or not the
 * outcome completed, so placements made before a stop are kept.
 */
#include "choosethree/planningrun.h"

#include "choicetables/choicedivisionstorage.h"

using namespace Qt::StringLiterals;

namespace {

// The mark is compared too, so a change of mark alone is stored.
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

Result<PlanOutcome> PlanningRun::run(const PlanTalk& talk, const PlanOptions& options) const
{
    const Result<QVector<PlanClassRow>> classes = classRows();
    if (!classes) {
        talk.inform(classes.error());
        return Result<PlanOutcome>::failure(classes.error());
    }
    const Result<QVector<PlanStudent>> students = ReplyPlacements::read(m_db.connection());
    if (!students) {
        talk.inform(students.error());
        return Result<PlanOutcome>::failure(students.error());
    }
    PlanOutcome outcome = MovePlanning::run(*classes, *students, talk, options);

    // Students are matched by index, so the outcome must list them in the order and number in
    // which they were read.
    QVector<PlanStudent> changed;
    for (qsizetype i = 0; i < outcome.students.size(); ++i)
        if (!samePlacement(outcome.students[i], students->at(i)))
            changed << outcome.students[i];
    if (const Status s = ReplyPlacements::write(m_db.connection(), changed, m_notifier, m_origin); !s) {
        talk.inform(s.error());
        return Result<PlanOutcome>::failure(s.error());
    }
    // An outcome that neither found no classes nor completed gets no closing message here.
    if (outcome.noClasses)
        talk.inform(u"没有分班。"_s);
    else if (outcome.completed)
        talk.inform(MovePlanning::closingMessage(outcome));
    return outcome;
}
