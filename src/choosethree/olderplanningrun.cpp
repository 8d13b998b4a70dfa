#include "choosethree/olderplanningrun.h"

#include "choicetables/choicedivisionstorage.h"
#include "choosethree/exclusiongenerator.h"
#include "choosethree/olderplanning.h"
#include "platform/database.h"
#include "platform/dialogs.h"

using namespace Qt::StringLiterals;

const QString OlderPlanningRun::Rebuilding = u"规划走班已完成。接着进行走班互斥条件计算..."_s;

namespace {

bool samePlacement(const PlanStudent& a, const PlanStudent& b)
{
    return a.homeClass == b.homeClass && a.classes == b.classes;
}

} // namespace

Result<QVector<PlanClassRow>> OlderPlanningRun::classRows() const
{
    using Out = Result<QVector<PlanClassRow>>;
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(m_db.connection()).rows();
    if (!rows)
        return Out::failure(rows.error());
    QVector<PlanClassRow> out;
    out.reserve(rows->size());
    for (const ChoiceDivisionRow& r : *rows)
        out << PlanClassRow{r.composition, r.countText, r.offered, r.lacking, r.surplus, r.numberText, r.grade, r.label};
    return out;
}

Status OlderPlanningRun::writeExclusions(Dialogs& dialogs, const QVector<ExclusionRow>& rows) const
{
    const Status s = ExclusionGenerator::write(m_db, m_notifier, rows, m_origin);
    if (!s)
        dialogs.message(s.error());
    return s;
}

Result<OlderPlanningResult> OlderPlanningRun::run(Dialogs& dialogs, const QStringList& courseNames) const
{
    using Out = Result<OlderPlanningResult>;
    const Result<QVector<PlanClassRow>> classes = classRows();
    if (!classes) {
        dialogs.message(classes.error());
        return Out::failure(classes.error());
    }
    const Result<QVector<PlanStudent>> students = ReplyPlacements::read(m_db.connection());
    if (!students) {
        dialogs.message(students.error());
        return Out::failure(students.error());
    }
    const PlanTalk talk{[&](const QString& text) { dialogs.message(text); }, {}};
    const PlanOutcome outcome = MovePlanning::run(*classes, *students, talk, PlanOptions::older());
    if (!outcome.completed)
        return Out::failure(OlderPlanning::MissingNames);

    QVector<PlanStudent> changed;
    for (qsizetype i = 0; i < outcome.students.size(); ++i)
        if (!samePlacement(outcome.students[i], students->at(i)))
            changed << outcome.students[i];
    if (const Status s = ReplyPlacements::write(m_db.connection(), changed, m_notifier, m_origin); !s) {
        dialogs.message(s.error());
        return Out::failure(s.error());
    }
    dialogs.message(Rebuilding);
    OlderPlanningResult out;
    out.log = outcome.log;
    out.exclusions = PlanningLog::afterOlderRun(outcome.log, courseNames, OlderPlanning::classNames(*classes));
    if (const Status s = writeExclusions(dialogs, out.exclusions.rows); !s)
        return out;
    out.exclusionsWritten = true;
    dialogs.message(u"走班互斥条件已生成：  "_s + QString::number(out.exclusions.rows.size()) + u"条。"_s);
    return out;
}

Result<LogExclusions> OlderPlanningRun::fromLog(Dialogs& dialogs, const QStringList& lines) const
{
    using Out = Result<LogExclusions>;
    const Result<QVector<PlanClassRow>> classes = classRows();
    if (!classes) {
        dialogs.message(classes.error());
        return Out::failure(classes.error());
    }
    const LogExclusions out = PlanningLog::fromLines(lines, OlderPlanning::classNames(*classes));
    if (const Status s = writeExclusions(dialogs, out.rows); !s)
        return Out::failure(s.error());
    dialogs.message(QString::number(out.rows.size()));
    return out;
}
