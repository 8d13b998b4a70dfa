#pragma once

#include "conditions/conditioncheck.h"
#include "conditions/conditionsmodel.h"
#include "conditions/conditionstorage.h"
#include "conditions/timetableplan.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class ChangeNotifier;
class Database;
struct DataChange;
struct SharedState;

// One session of the conditions window: the lists it offers and the timetables its checks
// count, both following what other windows save, and one call per button. The window asks the questions; messages come back to show.
class ConditionEditor {
public:
    // Writes are announced to the notifier (when given) as coming from this editor.
    ConditionEditor(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr);

    // Reads the lists and the timetables; lowers the shared CourseCount to the names there are.
    Status open();

    // What another window's write changed of what this editor shows: the week, the class and
    // course lists, the teacher list, the timetables its checks read. Each is read again as
    // stored now; `failure` says what could not be.
    struct FollowReply {
        bool week = false;
        bool classes = false;   // the class and course lists
        bool teachers = false;
        // 条件 was written elsewhere: the list is read again; the condition last shown (回显)
        // is at `shownRow`, -1 when none is shown or it is stored no more.
        bool conditions = false;
        int shownRow = -1;
        QString failure;
    };
    FollowReply follow(const DataChange& change);
    // Whether the list offered the name since the editor opened: a name the clerk added by hand
    // never was, and stays in the list until the window closes.
    bool offered(const QString& name) const { return m_offered.contains(name); }

    const ConditionWeek& week() const { return m_week; }
    int morningPeriods() const;
    const QStringList& classItems() const { return m_classes; }
    const QStringList& courseItems() const { return m_courses; }
    const QStringList& teacherItems() const { return m_teachers; }
    QString pickupText() const;
    ConditionsModel* model() { return &m_model; }
    const TimetablePlan& plan() const { return m_plan; }

    struct CheckReply {
        std::optional<ConditionCheck::Outcome> marks;
        QString message;
    };
    CheckReply check(const ConditionDraft& draft, ConditionCheck::Mode mode) const;

    struct AddReply {
        std::optional<ConditionCheck::Outcome> marks;  // red cells stay red only when the user stopped
        QString message;
        int newRow = -1;
        QString closeQuestion;   // once added: whether to close the window now, asked by the window
    };
    // Answers, mid-way, whether a condition the saved timetables already break is added all the
    // same. It is handed the test's marks with the question, so the cells it speaks of are red
    // before it is put.
    using ExcessQuestion = std::function<bool(const QString& question, const ConditionCheck::Outcome& marks)>;
    AddReply add(const ConditionDraft& draft, const ExcessQuestion& addDespiteExcess);

    // A stored row loaded into the editor; indexes refer to the lists the window passed in.
    struct ShowReply {
        QString message;
        bool accepted = false;   // exactly one row highlighted: the editor is cleared
        bool loaded = false;
        QString name;
        ConditionKind kind = ConditionKind::Course;
        int course = -1;
        QVector<int> range;
        QStringList captions;    // each the limit a save stores: "0" for a null or empty one
    };
    ShowReply show(int highlighted, int row, const QStringList& courses, const QStringList& classes,
                   const QStringList& teachers);

    // Each returns the message to show, empty when there is none. The window asks saveQuestion
    // before saving and removeQuestion before removing highlighted rows. A save whose condition is
    // stored no more (deleted or cleared under the window: the highlighted row gone at the write,
    // or none highlighted once the condition shown left the list) stores the draft as a new
    // condition and says so, naming both.
    static QString saveQuestion();
    QString save(int highlighted, int row, const ConditionDraft& draft);
    static QString removeQuestion(int rows);
    static QString removeTitle();
    QString remove(const QVector<int>& rows);
    QString exportText();
    // The file the user picked; an empty path means none was picked.
    static QString importFilter();
    // What an import shows: its messages, then a refused file's faulty lines in one list.
    struct TextImportReply {
        QStringList messages;
        QString faultHeading;
        QStringList faults;
    };
    TextImportReply importText(const QString& path);

    // 上一条件 / 下一条件: rows run from −1 (before the first) to count (past the last).
    static int stepRow(int current, int count, int delta);

private:
    // Reads the list again; the condition shown, when it is no longer there, is marked gone.
    QString reload();
    int rowOf(qint64 rowId) const;
    QString saveAsNew(const QString& gone, const ConditionDraft& draft);
    Status readWeek();
    void readLists();   // the classes and courses as the shared state holds them now
    Status readTeachers();
    // Reads what the stored plan holds now and says which names of the draft's range it no
    // longer has (a class deleted from the division, a teacher deleted or renamed); empty when
    // none. A name the clerk added by hand and the lists never offered is his to keep.
    QString staleRange(const ConditionDraft& draft);

    Database& m_db;
    const SharedState& m_state;
    ConditionStorage m_storage;
    ConditionsModel m_model;
    TimetablePlan m_plan;
    ConditionWeek m_week;
    QStringList m_classes;
    QStringList m_courses;
    QStringList m_teachers;
    QSet<QString> m_offered;   // every class, course and teacher the lists have offered
    // The stored condition last shown (回显) in the editor, as it was named then.
    struct Shown {
        qint64 rowId = -1;
        QString name;
        bool gone = false;   // no longer stored since (a rowid given again later is another row)
    };
    std::optional<Shown> m_shown;
};
