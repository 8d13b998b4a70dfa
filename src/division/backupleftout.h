#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// Every kind of data a plan may hold that the one-key backup file does not (its layout, the
// blocks of BackupTags, stays as it is), by the name the clerk knows it by: the one list the
// backup's question and done message, the clears' questions and the restore's report take their
// words from. A kind is whole tables, or the part of a table the file leaves out (the class
// capacity of 参数, the head teachers of 班级表, a grade of 年级表 no class of the division has).
namespace BackupLeftOut {

enum class Part { Tables, ClassCapacity, HeadTeachers, GradesWithoutClasses };

struct Kind {
    QString name;           // as the clerk knows it
    QString unit;           // what its count counts; empty for a single value (the class capacity)
    Part part = Part::Tables;
    QStringList tables;     // the tables whose rows are it, for Part::Tables
    bool keptByClear = false;   // a clear of the whole plan keeps it in the plan
};
const QVector<Kind>& kinds();

// A kind a plan holds, and how much of it.
struct Held {
    const Kind* kind = nullptr;
    qint64 count = 0;
};
using Holding = QVector<Held>;

// What of each kind the plan holds, in the list's order; a kind it holds none of is left out.
Result<Holding> heldIn(const Database& db);
// The kinds of `held` a clear of the whole plan empties (all but those it keeps).
Holding emptiedByClear(const Holding& held);
// The kinds of `before` that `now` holds none of.
Holding goneFrom(const Holding& before, const Holding& now);

// "选课回信 600 条、学生课表 4800 行": each kind with its count.
QString listed(const Holding& held);
// The names of the kinds `now` holds none of, for when what a plan held is not known.
QString namesMissingFrom(const Holding& now);

// The sentence the backup's question and its done message carry when the plan holds any kind
// the file leaves out (empty when it holds none): what they are, and that a clear first keeps the
// whole plan aside.
QString backupSentence(const Holding& held);

// The guide's words after its paragraph on 一键备份: every kind the file leaves out, and that a
// clear first keeps the whole plan aside.
QString guideNote();

} // namespace BackupLeftOut
