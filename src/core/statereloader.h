#pragma once

#include <QObject>

class ChangeNotifier;
class Database;
struct DataChange;
struct SharedState;

// Keeps the basic data of the shared state (week, bell times, grades, teachers) in step with
// the database: every committed write announced on the notifier that touches their tables is
// read back here, in one place, instead of by each writer. The division copy and the class and
// course lists are taken again only when the division is announced reshaped: between those
// they stay the table as last checked and saved, which the editors compare with.
class StateReloader : public QObject {
    Q_OBJECT
public:
    StateReloader(const Database& db, SharedState& state, ChangeNotifier& notifier, QObject* parent = nullptr);

    void apply(const DataChange& change);
    void reloadClasses();
    void reloadCourses();
    void reloadPlan();

private:
    const Database& m_db;
    SharedState& m_state;
};
