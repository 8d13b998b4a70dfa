#pragma once

#include "choicetables/replystorage.h"
#include "choosethree/planninglog.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

// One teaching class of 选课分班 as the planning reads it once at its start (nulls as empty texts).
struct PlanClassRow {
    QString composition;   // 选课组成: a choice string, or parts "choice*count" joined by "+"
    QString headCount;     // 人数
    QString offered;       // 开设课程
    QString shortage;      // 学位缺少, "/地理8/"
    QString surplus;       // 学位多出, "/物理12/化学3/"
    QString number;        // 班号; trimmed once by the planning, and that text is what it writes
    QString grade = {};    // 年级, read by the older run's checks and class names
    QString label = {};    // 班别
};

// A student of 选课回信 with the fields the planning reads and writes (nulls as empty texts).
using PlanStudent = ReplyPlacement;

// How a run treats the students and the class rows. The six-subject run is the one built; the
// seven-subject and older runs of the deployment windows are further settings of this one engine.
struct PlanOptions {
    int plannedSubjects = 6;        // subject fields emptied at the start and counted toward three
    bool marksPlaced = true;        // 标记 reset to "N" and set to "Y" at three subject classes
    bool askAfterPlainRows = true;  // "导师班班号5 已完成规划。继续吗？"; No ends the run
    bool numberInDuplicates = true; // "/3/班号 不能重复！" rather than "班号 不能重复！"

    static PlanOptions sixSubjects() { return {}; }

    // The seven-subject window's run: a plain row is one whose 开设课程 is its whole 选课组成, and
    // a partial part's students are chosen once, so every subject of the part reaches the same ones.
    bool plainRowNeedsEqualOffer = false;
    bool partialFromOneSelection = false;

    // 信息班 planned as well, 标记 left as it is, no question after a plain row, and the repeated
    // class numbers reported without the number.
    static PlanOptions sevenSubjects()
    {
        PlanOptions o;
        o.plannedSubjects = 7;
        o.marksPlaced = false;
        o.askAfterPlainRows = false;
        o.numberInDuplicates = false;
        o.plainRowNeedsEqualOffer = true;
        o.partialFromOneSelection = true;
        return o;
    }

    // The older run "规划刷新OLD" of both windows: 班号, 年级 and 班别 checked before anything
    // changes, a plain row one whose composition equals its 开设课程, each shortage covered at once
    // from the row with the most spare seats, and a log of the parts for 走班互斥.
    bool olderRun = false;
    static PlanOptions older()
    {
        PlanOptions o;
        o.marksPlaced = false;
        o.askAfterPlainRows = false;
        o.numberInDuplicates = false;
        o.olderRun = true;
        return o;
    }
};

// What the run asks and tells on its way; the caller shows them (or answers them in a batch).
struct PlanTalk {
    std::function<void(const QString&)> inform;   // an OK message
    std::function<bool(const QString&)> proceed;  // a Yes/No question; true on Yes
};

// A shortage of seats met in a merged class: its students of `composition`, homed in `home`,
// still need `subject`.
struct PlanShortage {
    QString composition;
    QString home;
    QString subject;
    int need = 0;
    QString text() const;   // "/物理/化学/地理/7缺地理8"
};

// Spare seats of one class in one subject, as "3班物理12".
struct PlanSurplus {
    QString text;
    QString number;    // the class's 班号
    QString subject;
    int count = 0;
};

struct PlanOutcome {
    bool completed = false;      // false when a No ended the run, or there were no classes
    bool noClasses = false;      // 选课分班 held no row: nothing planned
    QVector<PlanStudent> students;   // every student with the placements to store, in stored order
    QStringList shortages;       // the shortage list, in the order met
    QStringList surplusLeft;     // the spare seats left after covering, largest first
    QStringList openShortages;   // shortages not (wholly) covered: "/物理/化学/地理/7缺地理3"
    QStringList skippedSubjects; // class rows naming a subject that is none of the seven
    QStringList incomplete;      // names of students without a home class or three subject classes
    PlanLog log = {};            // the older run's log of the parts of merged classes
    QVector<PlanClassRow> classes = {};   // the older run's class rows, 学位多出 counted down
};

namespace MovePlanning {

// Plans the students into the class rows. Students come in stored order; the run reads nothing
// else and writes nothing: the outcome holds the students as they are to be stored.
PlanOutcome run(const QVector<PlanClassRow>& classes, const QVector<PlanStudent>& students,
                const PlanTalk& talk, const PlanOptions& options = PlanOptions::sixSubjects());

// The seat count a surplus item stands for: the leading number after its first "班" and the two
// characters of the subject (from its third character when it has no "班").
int surplusCount(const QString& item);
// Orders surplus items by count, largest first, by pairwise exchange: equal counts are never
// exchanged with each other, so "1班物理1, 2班物理1, 3班物理2" gives "3班物理2, 2班物理1, 1班物理1".
void sortSurplusList(QStringList& items);

// The closing message: the completion text, then what stayed open and who is incomplete.
QString closingMessage(const PlanOutcome& outcome);

} // namespace MovePlanning
