#include "core/statereloader.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "core/statesource.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;

namespace {

// A table read and found without rows. A table that cannot be read is not empty: its part of
// the state stays as it was, as at start-up.
bool readAndEmpty(const std::optional<RowSet>& rows)
{
    return rows && rows->rows.isEmpty();
}

} // namespace

StateReloader::StateReloader(std::unique_ptr<StateSource> source, SharedState& state, ChangeNotifier& notifier, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_state(state)
{
    connect(&notifier, &ChangeNotifier::changed, this, &StateReloader::apply);
    connect(&notifier, &ChangeNotifier::crossPlanChosen, this,
            [this](const QString& path) { m_state.CrossPlanDbPath = path; });
    connect(&notifier, &ChangeNotifier::unopenedMovingCoursesSet, this,
            [this](const QString& courses) { m_state.UnopenedMovingCourses = courses; });
    connect(&notifier, &ChangeNotifier::classesReshaped, this, &StateReloader::reloadClasses);
    connect(&notifier, &ChangeNotifier::coursesReshaped, this, &StateReloader::reloadCourses);
    connect(&notifier, &ChangeNotifier::divisionEmptied, this, [this] { m_state.ClassCount = 0; });
    connect(&notifier, &ChangeNotifier::planReplaced, this, &StateReloader::reloadPlan);
}

QStringList StateReloader::loadAll()
{
    return StateLoader::load(*m_source, m_state);
}

QString StateReloader::refreshBeforeScheduling()
{
    return StateLoader::refreshBeforeScheduling(*m_source, m_state);
}

void StateReloader::reloadClasses()
{
    StateLoader::reloadClasses(*m_source, m_state);
}

void StateReloader::reloadCourses()
{
    StateLoader::reloadCourses(*m_source, m_state);
}

void StateReloader::reloadPlan()
{
    StateLoader::reloadPlan(*m_source, m_state);
}

void StateReloader::apply(const DataChange& change)
{
    const bool week = change.touches(Tables::Parameters);
    // A stored week the limits refuse leaves the state's week as it was; the refusal was said
    // where the week was typed.
    if (week)
        StateLoader::loadWeek(*m_source, m_state);
    // An emptied table is no longer entered: the loader alone would keep the old values. The
    // class capacity stays, as the clear of the basic data has always left it.
    if (week && readAndEmpty(m_source->parameters())) {
        m_state.DaysPerWeek = 0;
        m_state.PeriodsPerDay = 0;
        m_state.MorningPeriods = 0;
    }
    // The bell times are laid out by the periods of the day.
    if (week || change.touches(Tables::BellTimes))
        StateLoader::loadBellTimes(*m_source, m_state);
    if (change.touches(Tables::Grades)) {
        StateLoader::loadGrades(*m_source, m_state);
        if (readAndEmpty(m_source->grades())) {
            m_state.GradeCount = 0;
            m_state.GradeNames.clear();
            m_state.GradeList.clear();
        }
    }
    if (change.touches(Tables::ClassTable))
        StateLoader::loadHeadTeachers(*m_source, m_state);
    if (change.touches(Tables::Division) && !change.classes.isEmpty())
        StateLoader::loadWeeklyPeriods(*m_source, m_state, change.classes);
    if (change.touches(Tables::Teachers)) {
        StateLoader::loadTeachers(*m_source, m_state);
        if (readAndEmpty(m_source->teachers())) {
            m_state.TeacherCount = 0;
            m_state.TeacherNames.clear();
            m_state.TeacherList.clear();
        }
    }
}
