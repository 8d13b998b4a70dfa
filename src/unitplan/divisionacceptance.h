#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/result.h"
#include "unitplan/divisionrows.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

class ChangeNotifier;

// Accepting a division into the teaching-unit plan: every placed row of 走班过程 becomes one unit
// of its class and takes as many not yet enrolled students of its choice as it counts. The checks
// and the changes are worked out in memory; apply() writes the units, the enrolment and the
// academic-test counts in one transaction.
namespace DivisionAcceptance {

// The first refusal of the checks, in the rows' order, or none: 班号, 走一, 年级 and 班别 filled,
// 人数 given on placed rows, no class already in the plan, one class per 班号.
std::optional<QString> refusal(const DivisionRows& rows, const QVector<PlanUnit>& plan);

// A unit the acceptance adds, with the students it enrolled (reply row ids, in order).
struct NewUnit {
    QVariantMap fields;         // field name of 分层计划 to value
    QVector<qint64> students;
    int planned = 0;            // the row's 人数
    QString className;          // 年级 + 班别
    QString unitName;           // 单元名称
    QString classCode;          // 班号, trimmed
};
struct ReplyChange {
    qint64 id = 0;
    QString mark;               // 标记
    std::optional<QString> homeClass;  // 导师班 and 固二, written only for enrolled students
    std::optional<QString> fixedTwo;
};
struct Changes {
    QVector<NewUnit> units;       // in 班号 order
    QVector<ReplyChange> replies; // only the rows whose values change
    // The units that found fewer students than their 人数.
    QVector<const NewUnit*> shortUnits() const;
};
// The units of the placed rows, in 班号 order, and the students they enrol: a student is free
// unless his 导师班 is a class of the plan already; free students start unenrolled ("N").
// `sixElectives` limits the academic-test counts to 物理 to 政治.
Changes build(const DivisionRows& rows, const QVector<ReplyRecord>& replies, const QVector<PlanUnit>& plan,
              bool sixElectives);

// Asked before a division is accepted over a year a choose-three window already planned (subject
// classes 物理班 … 信息班 filled): names how many students the other path placed and an example,
// and what the acceptance leaves of it. Empty when no student has a subject class.
QString otherPathQuestion(const QVector<ReplyPlacement>& students);

// Asked before the acceptance when the students a 班号 enrols have 班级 (in 选课回信) of two
// grades or more: 选课回信 holds the one grade that is choosing, and a class of two grades gives
// the students of one of them another grade's week. Names each such 班号 with its class and how
// many students of each grade, an example of each; empty when every 班号 keeps to one grade (a
// student without a 班级 of a grade counts for none). `replies` as given to build().
QString gradesQuestion(const Changes& changes, const QVector<ReplyRecord>& replies);

QString electivesQuestion();
QString doneMessage();
// Names the units that came up short, or an empty text.
QString shortUnitsMessage(const Changes& changes);

// Reads the rows, the replies and the plan; the checks' refusal, if any, comes back as failure.
struct Inputs {
    DivisionRows rows;
    QVector<ReplyRecord> replies;
    QVector<PlanUnit> plan;
};
Result<Inputs> read(const Database& db);
// Writes the changes in one transaction, announced as written by `origin`.
Status apply(const Database& db, ChangeNotifier* notifier, const void* origin, const Changes& changes);

} // namespace DivisionAcceptance
