#include "core/statereloader.h"

#include "core/changenotifier.h"
#include "core/stateloader.h"

using namespace Qt::StringLiterals;

StateReloader::StateReloader(const Database& db, SharedState& state, ChangeNotifier& notifier, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_state(state)
{
    connect(&notifier, &ChangeNotifier::changed, this, &StateReloader::apply);
}

void StateReloader::apply(const DataChange& change)
{
    const bool week = change.touches(u"参数"_s);
    // A stored week the limits refuse leaves the state's week as it was; the refusal was said
    // where the week was typed.
    if (week)
        StateLoader::loadWeek(m_db, m_state);
    // The bell times are laid out by the periods of the day.
    if (week || change.touches(u"作息表"_s))
        StateLoader::loadBellTimes(m_db, m_state);
    if (change.touches(u"年级表"_s))
        StateLoader::loadGrades(m_db, m_state);
    if (change.touches(u"教师表"_s))
        StateLoader::loadTeachers(m_db, m_state);
}
