#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <array>

class ChangeNotifier;
class Database;
struct RowSet;

// The regular administrative classes of the unit plan: a class of the choice table whose students
// all share the same three subjects has no moving subject, and gets one plan row that holds the
// whole class and names the class itself as the place of every other academic-test subject.
namespace AdministrativeRows {

constexpr int SubjectCount = 7;

// A student of 选课回信 as the rows see it.
struct Member {
    int row = 0;         // its place in the choice table, from 1
    QString homeClass;   // 导师班
    QString name;        // 姓名
    std::array<bool, SubjectCount> inClass{};   // 物理班 … 信息班 hold a value
};
// The students of the choice table (every field, as ReplyStorage::table gives it) that have a
// 导师班, in stored order.
QVector<Member> members(const RowSet& replies);

struct Added {
    QVector<QVariantMap> rows;   // rows of 分层计划 to append, in the order of the class texts
    QStringList present;         // classes sharing three subjects whose row the plan already holds
    int students = 0;            // 学生数 of the rows to append
};
// One row per class whose students share exactly three subjects, except a class of this grade
// that already has its administrative row in `plan` (every field of 分层计划). A class's 班别 is its
// 导师班 without `grade` (NameRules::withoutGrade). 信息 is an academic-test subject only when
// `information` is set.
Added rows(const QVector<Member>& members, const RowSet& plan, const QString& grade, bool information);

// The class texts and names that would go into the rows, held to the rules of every other door:
// a 导师班 that is neither a class name nor a bare class label (NameRules), a name the roster
// would refuse (RosterRules::nameProblem). Each fault names its row of the choice table; empty
// when none.
QString refusal(const QVector<Member>& members);

// Appends the rows in one transaction and announces the plan as written by `origin`.
Status append(const Database& db, ChangeNotifier* notifier, const QVector<QVariantMap>& rows, const void* origin);

// "学生总数1250行政班85": the plan's total after the run and what the run added, without blanks.
QString totalCaption(qint64 total, qint64 added);

// The questions and messages of the run.
QString confirmQuestion();
QString emptyRepliesMessage();
QString gradePrompt();
QString informationQuestion();
// The closing message, naming the classes that already had their row.
QString doneMessage(const QStringList& present);

} // namespace AdministrativeRows
