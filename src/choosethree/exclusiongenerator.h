#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "choicetables/exclusionstorage.h"
#include "choicetables/replystorage.h"
#include "choosethree/moveplanning.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;

// "生 成" of the frame "走班互斥条件": the finished choose-three plan turned into the pairs of
// lessons the boards must keep apart (走班互斥). The plan is checked and every unfinished student
// named before anything is written, so a stop keeps the rows the table held; the rows, each pair
// of lessons once, then replace the table in one transaction.
namespace ExclusionGenerator {

// One free seat item of the list "规划后所剩学位多出项：", "3班物理还剩8".
struct SeatItem {
    QString number;    // 班号
    QString subject;
    int left = 0;
    QString text() const;
};

struct Input {
    QVector<ChoiceDivisionRow> classes;   // 选课分班 in stored order
    QVector<ReplyPlacement> students;     // 选课回信 in the grid's order
    QStringList courses;                  // the course columns of 设课表, in column order
    bool sevenSubjects = false;
};

struct Outcome {
    bool written = false;        // the rows are ready to replace 走班互斥 (every check passed)
    bool showBasis = false;      // a No at a question: the planning-basis panel is to be shown
    bool checkedSeats = false;   // the free-seat list was rebuilt (the class rows passed)
    QVector<SeatItem> seats;     // the free-seat list, with the seats the suggestions took
    QVector<ExclusionRow> rows;  // class names put in for 班号, in the order made
    QStringList unplaced;        // students without 导师班: named, no row for them
    int unfit = 0;               // students without exactly three subject classes (Yes went on)
};

// The checks and the pairs, talking through `talk`; reads and writes nothing.
Outcome run(const Input& input, const PlanTalk& talk);

// The free seats of each class's 学位多出 less the students of other home classes who come in.
QVector<SeatItem> freeSeats(const QVector<ChoiceDivisionRow>& classes, const QVector<ReplyPlacement>& students);
// "建议该生的：…": for each empty subject field the student chose, the class the previous student
// (none for the first) has for it, when a seat of exactly that class and subject is left; the
// seat is taken and its item moves to the end of the list.
QString suggest(const ReplyPlacement& student, const ReplyPlacement* previous, QVector<SeatItem>& seats);
// A student's subject classes: the first three filled subject fields, as (班号, subject).
QVector<std::pair<QString, QString>> subjectClasses(const ReplyPlacement& student);
// The pairs of the students with a home class, each key once, with 班号 still in them.
QVector<ExclusionRow> pairs(const QVector<ReplyPlacement>& students, const QStringList& courses);
// 班号 turned into 年级 + 班别 of the first class row of that number; other values stay.
void nameClasses(QVector<ExclusionRow>& rows, const QVector<ChoiceDivisionRow>& classes);

QString closingMessage(int count, bool sevenSubjects);
// Said instead when students without three subject classes kept the rows from being written.
QString unfitMessage(int unfit);

// The rows replace 走班互斥 in one transaction, announced; on a failure the old rows stay. Each
// is stored marked apart: a student attends both of its lessons.
Status write(const Database& db, ChangeNotifier* notifier, const QVector<ExclusionRow>& rows, const void* origin);

// The whole press on the stored plan: reads 选课分班 and 选课回信 (in the order of `gridOrder`,
// row ids; stored order for rows it does not name), stops when a subject the students are placed
// in is no course of 设课表, runs, writes and tells the end.
Outcome generate(const Database& db, ChangeNotifier* notifier, const QStringList& courses,
                 const QVector<qint64>& gridOrder, bool sevenSubjects, const PlanTalk& talk, const void* origin);

} // namespace ExclusionGenerator
