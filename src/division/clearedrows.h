#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Database;

// What a clear deletes, by the name the clerk knows each part by and with its count: the one
// place the clears' questions and their done messages take it from, read from the plan's own
// row counts, so a table a clear empties is never left out of what it says.
namespace ClearedRows {

// 清空内容 (the division, the assignments, the timetables and the conditions) or a clear of the
// whole plan (一键清空 either way, 完全清空), which keeps only the class capacity.
enum class Scope { Contents, WholePlan };

struct Part {
    QString name;     // as the clerk knows it
    QString unit;     // what its count counts; empty where the part is one set of values
    QStringList tables;
    qint64 count = 0;
};
using Parts = QVector<Part>;

// Every part of the plan a clear may delete, in the order they are named; each table of the
// whole plan is in exactly one.
const Parts& catalogue();
// The tables 清空内容 empties.
const QStringList& contentsTables();

// What the clear of `scope` deletes from the plan as it stands: each part that holds rows, in the
// catalogue's order. A failed read is a failure, never an empty list.
Result<Parts> of(const Database& db, Scope scope);

// "排课条件 2 条、任课表 675 行、设课表 117 行".
QString listed(const Parts& parts);
// The sentence a clear's question carries before the question itself.
QString asked(const Parts& parts);
// The sentence a clear's done message carries.
QString done(const Parts& parts);

// A long clear's steps as it takes them: what it is doing, the steps done and how many there are.
using Progress = std::function<void(const QString& doing, int done, int steps)>;
// Each step of a whole-plan clear, as the progress shows it.
QString keepingStep();
QString clearingStep();

} // namespace ClearedRows
