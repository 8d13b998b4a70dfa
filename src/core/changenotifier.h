#pragma once

#include "platform/schema.h"
#include "platform/tables.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

// What one committed write changed: the tables it wrote and, where it knows them, the classes
// and teachers whose rows it touched (empty = any of them). `origin` is the object that wrote,
// so a window can skip notices of its own saves, which it has already applied.
struct DataChange {
    QSet<QString> tables;
    QSet<QString> classes;
    QSet<QString> teachers;
    const void* origin = nullptr;

    bool touches(const QString& table) const { return tables.contains(table); }
    // Whether the change can concern that class (it names it, or names no class at all).
    bool mayConcernClass(const QString& name) const { return classes.isEmpty() || classes.contains(name); }
};

// Storage announces each commit here; open windows update from it instead of reaching into
// each other. One notifier per open plan.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Where each announcement learns what the commits since the last one wrote: the plan's
    // connection (KindChecks::takeWritten). Every table written is announced, whether or not
    // the writer named it, so that no window misses one a writer's own list left out; the writer's
    // classes and teachers narrow only the tables it named, the others concern every class.
    void followWrites(std::function<QSet<QString>()> written) { m_written = std::move(written); }

    void announce(const DataChange& change)
    {
        QSet<QString> unnamed = m_written ? m_written() : QSet<QString>{};
        unnamed.subtract(change.tables);
        if (unnamed.isEmpty()) {
            emit changed(change);
        } else if (change.classes.isEmpty() && change.teachers.isEmpty()) {
            DataChange whole = change;
            whole.tables.unite(unnamed);
            emit changed(whole);
        } else {
            emit changed(change);
            emit changed(DataChange{unnamed, {}, {}, change.origin});
        }
    }
    // The other plan's database chosen for teachers shared between plans; empty when released.
    // It is a choice of this run, kept in no table of the plan.
    void announceCrossPlan(const QString& path) { emit crossPlanChosen(path); }
    // The moving courses the teaching-unit plan left unopened, as its hand-over to the division
    // lists them; empty when it opened every one. Also a value of this run only.
    void announceUnopenedMovingCourses(const QString& courses) { emit unopenedMovingCoursesSet(courses); }
    // The division's classes or its course columns took a new shape that was checked and saved
    // (rows added, removed or renamed; columns added or dropped). Only these refresh the shared
    // class and course lists: other writes of the division leave them as last checked and saved.
    // A writer announces these before the write's DataChange, so the windows that reload on it
    // find the state already new.
    void announceClassesReshaped() { emit classesReshaped(); }
    void announceCoursesReshaped() { emit coursesReshaped(); }
    // Every row of the division was deleted: no class is counted any more, while the class
    // names stay in the lists, as the fixed-size lists always kept them.
    void announceDivisionEmptied() { emit divisionEmptied(); }
    // The plan's file was replaced underneath (cleared afresh, restored, wiped, imported whole):
    // the shared state forgets the old plan and reads the new one, then every window hears that
    // every table changed. No owner committed this: the file itself is new.
    void announcePlanReplaced()
    {
        // What was written to the old file is announced with every table below.
        if (m_written)
            m_written();
        emit planReplaced();
        const QStringList tables = Schema::tableNames();
        emit changed(DataChange{QSet<QString>(tables.cbegin(), tables.cend()), {}, {}, nullptr});
    }

signals:
    void changed(const DataChange& change);
    void crossPlanChosen(const QString& path);
    void unopenedMovingCoursesSet(const QString& courses);
    void classesReshaped();
    void coursesReshaped();
    void divisionEmptied();
    void planReplaced();

private:
    std::function<QSet<QString>()> m_written;
};
