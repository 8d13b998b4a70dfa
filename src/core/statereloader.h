#pragma once

#include "core/statesource.h"

#include <QObject>
#include <QStringList>
#include <memory>

class ChangeNotifier;
struct DataChange;
struct SharedState;

// The one writer of the shared state once the program runs (reading through the source): it reads the whole plan at start,
// and keeps the basic data (week, bell times, grades, teachers) in step with the database:
// every committed write announced on the notifier that touches their tables is read back here,
// in one place, instead of by each writer. The class and course lists are taken again only when
// the division is announced reshaped or checked and saved: between those they stay the table as
// last checked and saved; a division cell changed in place for named classes moves only their
// weekly periods.
class StateReloader : public QObject {
    Q_OBJECT
public:
    StateReloader(std::unique_ptr<StateSource> source, SharedState& state, ChangeNotifier& notifier, QObject* parent = nullptr);

    // Reads the whole plan; the notices are the stored values the state could not take.
    QStringList loadAll();
    // The refresh the 排课 menu makes when it opens; the message to show, or an empty text.
    QString refreshBeforeScheduling();

    void apply(const DataChange& change);
    void reloadClasses();
    void reloadCourses();
    void reloadPlan();

private:
    std::unique_ptr<StateSource> m_source;
    SharedState& m_state;
};
