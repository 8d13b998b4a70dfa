#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <utility>

class ChangeNotifier;

// The only code that runs SQL on 班级课表 and 教师课表 (with its row worker TeacherRows). Student
// timetables have StudentTimetableStorage, the combined ones CombinedTimetableStorage.
//
// The boards' writes (a lesson, a class, a clear) run in one transaction each and are announced
// to the notifier after they committed. The steps marked "inside the caller's transaction" are
// parts of larger writes (a division change, a deleted class): they open no transaction and
// announce nothing; the caller commits and then calls announce().
//
// Class names are matched trimmed; a teacher's cell belongs to a class only when it is exactly
// one of its lesson texts (LessonText).
//
// An empty cell of the week is stored in one form, the empty text, in its course and teacher
// fields alike: the boards, the automatic passes, the imports and the restore all leave it so,
// and schema step 5 turned the nulls older writers left into it. The fields of days past the
// week hold nothing (null). Readers still take a null cell for an empty one.
class TimetableStorage {
public:
    // The two timetables it owns, for the code that works on either alike.
    enum class Family { Class, Teacher };

    // A new row's seven day fields (周一…周日, or 师一…师日): the empty text in the days of
    // the week, null past it.
    static QVariantList emptyDays(const Week& week);

    // origin: the object announced as the writer, so it can skip its own notices.
    explicit TimetableStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // --- reading
    // The week of one class from its rows as classRows(className) reads them, each row at the
    // period its 节序 names; of several rows of one period the last one wins.
    static ClassTimetable classWeek(const RowSet& rows, const Week& week);
    // Every class's week; of several rows of one period the last one read wins.
    Result<QHash<QString, ClassTimetable>> readClasses(const Week& week) const;
    Result<ClassTimetable> readClass(const Week& week, const QString& className) const;
    // Teachers' weeks: the first non-empty text of a period's rows, day by day, and where that is
    // empty a lesson a class's week gives him there (his week may lack it: a teacher timetable not
    // restored, a file edited by hand), so every reader sees him busy. All teachers, or only the
    // named ones.
    Result<QHash<QString, TeacherTimetable>> readTeachers(const Week& week) const;
    Result<QHash<QString, TeacherTimetable>> readTeachers(const Week& week, const QSet<QString>& teachers) const;
    // The stored rows, in stored order, for views that show them as they are: 班级, 节序, 周一…周日,
    // 师一…师日 of one class (every class for a null name); 教师, 节序, 周一…周日 of one teacher.
    Result<RowSet> classRows(const QString& className = QString()) const;
    Result<RowSet> teacherRows(const QString& teacher = QString()) const;
    // A period of a class that 班级课表 holds in more than one row (a file edited by hand or
    // written by another program): which row holds the period's lessons is a guess every reader
    // and writer would make differently, so the plan is mended (keepPeriodRows) before it is used.
    // Its rows in stored order, each with every column classRows() reads.
    struct PeriodRows {
        QString className;   // trimmed
        int period = 0;
        QVector<qint64> rowIds;
        QVector<QVariantList> rows;
        // The lesson of one row on one day (1 = 周一), trimmed; a cell without a course is free.
        Lesson lesson(int row, int day) const;
        bool operator==(const PeriodRows&) const = default;
    };
    // Every such period, in the order of its first row; empty when each period has one row.
    // Teachers' rows are left out: every reader takes a teacher's period from the first non-empty
    // text of its rows, day by day, so a period of his stored twice reads alike everywhere.
    Result<QVector<PeriodRows>> periodsStoredTwice() const;
    // Whether any class cell holds a course name (a single character is a board marker, not one).
    Result<bool> hasPlacedCourses() const;
    // The cells of the first `days` days holding the class's course, plus the teacher's cells
    // holding its lesson text.
    Result<int> countLessons(const QString& className, const QString& course, const QString& teacher, int days) const;

    // --- the boards' writes: one transaction each, announced
    // Changes one cell of the class from `before` to `after`: the class's cell, and the cells of
    // both lessons' teachers. The new teacher's cell must be free or hold this class's lesson: a
    // lesson of another class (or a note) in the way refuses the whole change and names it.
    // While joinBatch is on, it is a savepoint of the connection's open WriteBatch (announced
    // when the batch commits); otherwise it commits on its own.
    Status writeLesson(const Week& week, const QString& className, int cell, const Lesson& before,
                       const Lesson& after) const;
    void setJoinBatch(bool on) { m_joinBatch = on; }
    // Learns where the class's rows and its teachers' rows lie, one read each, so the placements
    // of a pass over the class write straight into them. Reads only: rows a class or teacher
    // lacks are made by the first placement that needs them, inside its own write.
    void learnRows(const QString& className, const QSet<QString>& teachers) const;
    // Rewrites the class's week and brings the teachers' rows in line: the given teachers get rows
    // for every period holding exactly this class's lessons; entries of the class left anywhere
    // else are emptied unless `keep` keeps them (joint teaching). Entries of other classes are
    // never touched. Returns the weeks of the teachers whose rows it read, as written.
    using KeepEntry = std::function<bool(const QString& teacher, Slot slot, const QString& text)>;
    Result<QHash<QString, TeacherTimetable>> writeClass(const Week& week, const QString& className,
                                                         const ClassTimetable& timetable,
                                                         const QSet<QString>& teachers, const KeepEntry& keep) const;
    // Removes the class's rows and empties its entries in every teacher's row; returns the weeks
    // of the teachers whose rows it read, as written.
    Result<QHash<QString, TeacherTimetable>> clearClass(const Week& week, const QString& className) const;
    // Rewrites the teacher's rows from his week (one row per period; days past the week stay
    // null) and writes the class cells his week changes. A lesson goes only into a class cell
    // that is free or holds one of his own lessons: another lesson there refuses the whole write
    // and names it. A cell to empty is emptied only while it holds his lesson.
    struct ClassCellWrite {
        QString className;
        int cell = 0;
        Lesson after;
    };
    Status writeTeacher(const Week& week, const QString& teacher, const TeacherTimetable& timetable,
                        const QVector<ClassCellWrite>& classCells) const;
    // Copies lessons into teachers' cells (joint teaching): each item is a teacher, a slot and the
    // lesson text. Rows are made for a teacher who has none. Returns the items not copied because
    // the teacher was taken then (TeacherBookings), with what his cell held.
    struct CellCopy {
        QString teacher;
        Slot slot;
        QString text;
        QString held;  // filled for a refused copy
    };
    Result<QVector<CellCopy>> copyIntoTeacherCells(const Week& week, const QVector<CellCopy>& copies) const;

    // --- steps inside the caller's transaction
    // Empties, in the first `days` days, every class cell holding the course (with its teacher)
    // and every teacher cell holding a lesson of that course.
    Status emptyCourse(const QString& course, int days) const;
    // Removes the class's rows, empties its lessons in the teachers' rows, and drops teacher rows
    // with no day filled at all.
    Status deleteClass(const QString& className, int days) const;
    // Empties the class's cells of the course (with their teacher).
    Status emptyClassCourse(const QString& className, const QString& course, int days) const;
    // Empties the teacher's cells holding the class's lesson of the course.
    Status emptyTeacherLesson(const QString& teacher, const QString& className, const QString& course, int days) const;
    // Gives the teacher empty rows for every period when he has no row at all.
    Status ensureTeacherRows(const QString& teacher, int periods) const;
    // Walks the class's lessons of the course in period-then-day order: the first `keep` pass to
    // `teacher` (cell and lesson text), unless he is taken then (TeacherBookings); the rest are
    // emptied. Returns the slots given up for a clash, as "周一第3节".
    Result<QStringList> handOverLessons(const QString& className, const QString& course, const QString& teacher,
                                        int keep, int days) const;
    // Empties the teacher's cells whose text contains `text` (a joint teacher's copied lessons).
    Status emptyTeacherCellsContaining(const QString& teacher, const QString& text, int days) const;
    Status deleteTeacher(const QString& teacher) const;
    // Empties 班级课表 and 教师课表.
    Status deleteAll() const;

    // --- a whole plan put back (a restore), inside the caller's transaction
    // Every row of 班级课表 replaced by the given rows, each as classRows() reads them.
    Status replaceClassRows(const QVector<QVariantList>& rows) const;
    // Every row of 教师课表 replaced by the given rows, each as teacherRows() reads them.
    Status replaceTeacherRows(const QVector<QVariantList>& rows) const;
    // The teachers' rows brought in line with the stored week of each class in turn, as saving
    // the class would: its teachers (those given and those its cells name) get a row for every
    // period and its lessons where the class has them. An entry of the class anywhere else stays
    // only where the class holds that very course then (a joint teacher's copy). A class with no
    // row of its own is left alone.
    struct ClassTeachers {
        QString className;
        QSet<QString> teachers;
    };
    Status alignTeachersWithClasses(const Week& week, const QVector<ClassTeachers>& classes) const;

    // --- a flawed plan mended (timetablemend.cpp)
    // Keeps row keep[i] of periods[i] and deletes its other rows, in one transaction, announced.
    // The teachers' weeks follow: a lesson only a deleted row gave leaves its teacher's cell
    // (where the cell still holds it), and a lesson of the kept row goes into its teacher's cell
    // where that cell is empty; a cell holding anything else is left as it is. Refused, changing
    // nothing, when the class's rows of such a period are no longer those read.
    Status keepPeriodRows(const Week& week, const QVector<PeriodRows>& periods, const QVector<int>& keep) const;
    // Inside the caller's transaction: each class named by a key of `names` (trimmed) takes the
    // name it maps to, in 班级课表 and in the lesson texts of 教师课表 ("班级.课程"); a note a
    // teacher typed in his week is not a lesson and stays.
    Status renameClasses(const Week& week, const QHash<QString, QString>& names) const;

    // Announces a write the caller committed; empty sets mean "any".
    void announce(const QSet<QString>& classes, const QSet<QString>& teachers, bool classTable = true,
                  bool teacherTable = true) const;

private:
    Result<QHash<QString, TeacherTimetable>> withClassLessons(const Week& week,
                                                              Result<QHash<QString, TeacherTimetable>> read,
                                                              const QSet<QString>* only) const;
    Result<RowSet> ownerRows(Family family, const QString& columns, const QString& owner) const;
    Status updateTeacherCell(qint64 rowId, int day, const QString& text) const;
    Status updateClassCell(qint64 rowId, int day, const Lesson& lesson) const;
    Result<qint64> classRowOf(const Week& week, const QString& className, int period) const;
    Result<qint64> teacherRowOf(const Week& week, const QString& teacher, int period, bool create) const;
    // Every row of the owner read in one statement into the row cache (the first row of each
    // period); the periods it lacks made in one more, inside the caller's write.
    Status learnClassRows(const Week& week, const QString& className) const;
    Status learnTeacherRows(const Week& week, const QString& teacher) const;

    // The row of a (class or teacher, period) where writeLesson last wrote. A placement writes
    // straight into it, with the owner, the period and "free or ours" in the UPDATE's WHERE; a
    // row that changed since (rewritten, deleted, taken) changes nothing and the look-up runs.
    using RowKey = std::pair<QString, int>;
    bool writeCachedTeacherCell(const RowKey& key, int day, const QString& entry, Status& failure) const;
    bool writeCachedClassCell(const RowKey& key, int day, const Lesson& lesson, Status& failure) const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
    bool m_joinBatch = false;
    mutable QHash<RowKey, qint64> m_teacherRowIds;
    mutable QHash<RowKey, qint64> m_classRowIds;
};
