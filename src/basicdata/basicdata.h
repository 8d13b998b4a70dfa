#pragma once

#include "basicdata/basicdatastorage.h"
#include "basicdata/belltimemodel.h"
#include "basicdata/grademodel.h"
#include "basicdata/teachermodel.h"
#include "basicdata/weekparameters.h"

#include <QStringList>
#include <functional>

class ChangeNotifier;
class Database;
struct SharedState;

// The work behind the basic-data window: the week and class capacity, grades, teachers, bell
// times, the other plan's database and the teacher workbook. It asks nothing: the window asks
// before a call, a question the work reaches half-way comes in as a callback, and what the clerk
// is to be told comes back in order. It writes nothing before every check has passed; what it
// writes is announced by the storage, so the shared state and the open windows reload from the tables.
class BasicData {
public:
    // Whether a call did its work, and the messages to show, in order; then a list too long for
    // a message box, under its heading, in one scrolling window.
    struct Outcome {
        bool done = false;
        QStringList messages;
        QString listHeading = {};
        QStringList list = {};
    };
    struct Loaded {
        StoredWeek week;
        QStringList messages;
    };
    // Asked with the confirmation text before a week is stored for good; true on Yes.
    using ConfirmWeek = std::function<bool(const QString& question)>;

    BasicData(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    GradeModel& grades() { return m_grades; }
    TeacherModel& teachers() { return m_teachers; }
    BellTimeModel& bellTimes() { return m_bellTimes; }

    // Reads the three lists and the stored week. A table that cannot be read is said, and the
    // save is refused until a load has read everything.
    Loaded load();
    // Checks, confirms and stores the week, then announces the week, grades, teachers and bell
    // times as written. Not done when a check refused, the clerk said No, the write failed, or the load
    // could not read what the window shows.
    Outcome save(const WeekInput& input, const ConfirmWeek& confirm);
    // The hidden clear of teachers, grades and the week, once the clerk has agreed.
    Outcome clearAll();

    // Takes the chosen file as the other plan: the message saying so, or the refusal.
    Result<QString> setCrossPlan(const QString& chosen);
    void releaseCrossPlan();

    // Adds the teachers of the workbook's active sheet, all of them or none: a list with a faulty
    // row is refused whole, its faulty rows in the outcome's list. Done when the names were added
    // (the workbook is then shown to the clerk); the messages say where the list ended, and the
    // list names those already stored, which are not added again.
    Outcome importTeachers(const QString& path);
    // Writes the teacher grid in its order to the workbook.
    Status exportTeachers(const QString& path) const;

    // "确认要删除所选的  2 行吗?": the count keeps the blank in front of its digits.
    static QString deleteQuestion(int count);

private:
    // The three grids read again; each that could not be read, named with why.
    QStringList readGrids();
    QStringList rereadAfterWrite();

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
    BasicDataStorage m_storage;   // its notices come from this object
    QString m_readFailure;   // what the last read could not read; empty when it read everything
    GradeModel m_grades;
    TeacherModel m_teachers;
    BellTimeModel m_bellTimes;
};
