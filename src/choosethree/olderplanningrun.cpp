/*
 * Runs the older planning pass against the database and rebuilds 走班互斥 from its log. run() reads
 * the class rows and students, plans with PlanOptions::older(), turns the log into exclusion rows
 * and checks their course names, then stores only the changed placements and replaces the
 * exclusion table. fromLog() skips planning and builds the rows from log texts the clerk supplies.
 * Both methods name classes through classRows(), and both show each failure through the talk
 * before returning it.
 */
#include "choosethree/olderplanningrun.h"

#include "choicetables/choicedivisionstorage.h"
#include "choicetables/exclusionstorage.h"
#include "choosethree/exclusiongenerator.h"
#include "choosethree/olderplanning.h"
#include "division/coursenamecheck.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

// Shown once the placements are stored and before the exclusion table is written. The clerk sees
// that the plan is saved even if the rebuild then fails.
const QString OlderPlanningRun::Rebuilding = u"规划走班已完成。接着进行走班互斥条件计算..."_s;

namespace {

// Unlike the six-subject run, the mark is not compared, so a student whose only change is the mark
// is not written back.
bool samePlacement(const PlanStudent& a, const PlanStudent& b)
{
    return a.homeClass == b.homeClass && a.classes == b.classes;
}

} // namespace

// With made = 0 the question warns that the held rows will be cleared, not replaced. For example,
// held 5 and made 0 asks about emptying 5 conditions.
QString OlderPlanningRun::replaceQuestion(int held, int made)
{
    if (made == 0)
        return u"规划记录中没有可生成的走班互斥条件，继续将清空走班互斥表现有的 "_s + QString::number(held)
               + u" 条条件。继续吗？"_s;
    return u"走班互斥表现有 "_s + QString::number(held) + u" 条条件，将被规划记录生成的 "_s + QString::number(made)
           + u" 条条件替换。继续吗？"_s;
}

// Keeps 年级 and 班别 of each row, which classNames() needs to turn class numbers into names.
Result<QVector<PlanClassRow>> OlderPlanningRun::classRows() const
{
    using Out = Result<QVector<PlanClassRow>>;
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(m_db).rows();
    if (!rows)
        return Out::failure(rows.error());
    QVector<PlanClassRow> out;
    out.reserve(rows->size());
    for (const ChoiceDivisionRow& r : *rows)
        out << PlanClassRow{r.composition, r.countText, r.offered, r.lacking, r.surplus, r.numberText, r.grade, r.label};
    return out;
}

// Callers only add their own message on success; on failure this has already informed the clerk,
// and the returned status still carries the error.
Status OlderPlanningRun::writeExclusions(const PlanTalk& talk, const QVector<ExclusionRow>& rows) const
{
    const Status s = ExclusionGenerator::write(m_db, m_notifier, rows, m_origin);
    if (!s)
        talk.inform(s.error());
    return s;
}

Result<OlderPlanningResult> OlderPlanningRun::run(const PlanTalk& talk, const QStringList& courseNames) const
{
    using Out = Result<OlderPlanningResult>;
    const Result<QVector<PlanClassRow>> classes = classRows();
    if (!classes) {
        talk.inform(classes.error());
        return Out::failure(classes.error());
    }
    const Result<QVector<PlanStudent>> students = ReplyPlacements::read(m_db.connection());
    if (!students) {
        talk.inform(students.error());
        return Out::failure(students.error());
    }
    // The older run asks nothing: only what it tells reaches the clerk.
    const PlanOutcome outcome = MovePlanning::run(*classes, *students, PlanTalk{talk.inform, {}}, PlanOptions::older());
    // An incomplete outcome means the row checks refused the run. The failure returned carries the
    // fixed MissingNames text.
    if (!outcome.completed)
        return Out::failure(OlderPlanning::MissingNames);
    OlderPlanningResult out;
    out.log = outcome.log;
    out.exclusions = PlanningLog::afterOlderRun(outcome.log, courseNames, OlderPlanning::classNames(*classes));
    // Checked before the placements are stored, so a refusal leaves the plan as it was.
    if (const Status named = CourseNameCheck::check(m_db, CourseNameCheck::rowCourses(out.exclusions.rows),
                                                    u"规划结果没有保存，走班互斥条件没有生成。"_s);
        !named) {
        talk.inform(named.error());
        return Out::failure(named.error());
    }

    // Students are paired by index, which relies on the outcome listing them in the order and
    // number in which they were read.
    QVector<PlanStudent> changed;
    for (qsizetype i = 0; i < outcome.students.size(); ++i)
        if (!samePlacement(outcome.students[i], students->at(i)))
            changed << outcome.students[i];
    if (const Status s = ReplyPlacements::write(m_db.connection(), changed, m_notifier, m_origin); !s) {
        talk.inform(s.error());
        return Out::failure(s.error());
    }
    talk.inform(Rebuilding);
    // A failed exclusion write still returns success with exclusionsWritten false. The placements
    // are already stored at this point, and writeExclusions has shown the error.
    if (const Status s = writeExclusions(talk, out.exclusions.rows); !s)
        return out;
    out.exclusionsWritten = true;
    talk.inform(u"走班互斥条件已生成：  "_s + QString::number(out.exclusions.rows.size()) + u"条。"_s);
    return out;
}

Result<LogExclusions> OlderPlanningRun::fromLog(const PlanTalk& talk, const QStringList& lines,
                                               const std::function<bool(const QString&)>& confirm) const
{
    using Out = Result<LogExclusions>;
    const Result<QVector<PlanClassRow>> classes = classRows();
    if (!classes) {
        talk.inform(classes.error());
        return Out::failure(classes.error());
    }
    const LogExclusions out = PlanningLog::fromLines(lines, OlderPlanning::classNames(*classes));
    if (const Status named = CourseNameCheck::check(m_db, CourseNameCheck::rowCourses(out.rows),
                                                    u"走班互斥条件没有生成，原有的条件保持不变。"_s);
        !named) {
        talk.inform(named.error());
        return Out::failure(named.error());
    }
    const Result<int> held = ExclusionStorage(m_db).count();
    if (!held) {
        talk.inform(held.error());
        return Out::failure(held.error());
    }
    // Confirmation is asked only when the table already holds rows, so an empty table is written
    // without a question. A No returns a failure with an empty text, so callers have nothing to
    // show.
    if (*held > 0 && !confirm(replaceQuestion(*held, int(out.rows.size()))))
        return Out::failure({});
    if (const Status s = writeExclusions(talk, out.rows); !s)
        return Out::failure(s.error());
    talk.inform(QString::number(out.rows.size()));
    return out;
}
