#pragma once

#include "platform/columnkinds.h"
#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The plan's connection refusing, at the write, a value outside its column's kind (a total's word
// as any name among them) and a second row of a key (ColumnKinds). Whichever grid, door, import or
// restore writes, the write passes here: hooks on the program's own connection see every row a
// statement changes before it is written, so nothing of it is stored in the file, and outside
// tools and older builds meet the file as it was. What the plan already held at opening outside
// its kinds, and each key it held twice, stays admitted (an UPDATE of another column, or an owner
// rewriting its table whole, writes it back unchanged); a value is held to its kind once changed.
//
// A refused row fails its statement (Run asks takeRefusal() after each step); whatever then tries
// to commit the transaction that still holds it gets a rollback instead, so no refused row is
// ever committed, and an action that gives up on the failure undoes it as it undoes any other.
//
// The rules come from above (the rules of names): setRules() hands them over once for every plan
// connection the process opens for writing afterwards; a connection opened before has none.
namespace KindChecks {

struct Rules {
    // Why `value`, written as `field` (the column as the clerk knows it), is no value of `kind`;
    // empty when it may be stored. Never asked of an empty value.
    std::function<QString(ColumnKind kind, const QString& field, const QString& value)> refusal;
    // Outside text as a refusal quotes it.
    std::function<QString(const QString& text)> shown;
    // The one form a value is stored in, whatever its kind: a key is counted by it, so that a
    // new value is a repeat of one the plan held in another form. None: as the value stands.
    std::function<QString(const QString& value)> form;
};
void setRules(Rules rules);
bool hasRules();

// Installs the checks on an open, writable connection when rules were set: the hooks, and an
// authorizer that lets no statement write a table before its shape is read (provide()); what the
// plan holds is read before the first write, so that it stays admitted.
Status install(const QSqlDatabase& db);
// Drops what install() kept for the connection.
void forget(const QSqlDatabase& db, bool closing = false);
// Around a statement that changes a table's shape: its shape is read again at its next write.
void shapeChanging(const QSqlDatabase& db, const QString& sql);
void shapeChanged(const QSqlDatabase& db);
// After a statement failed to prepare because a table it writes has not had its shape read:
// reads it and says whether the statement may be prepared again; when that failed, `failure`
// says why.
bool provide(const QSqlDatabase& db, QString* failure = nullptr);
// Around the preparing of a statement of the program's own (Run): the table it writes and the
// columns an UPDATE sets, as the authorizer names them, are kept for it.
void preparing(sqlite3* handle);
void prepared(sqlite3* handle, sqlite3_stmt* statement);
// Before a prepared statement steps: the counts of keys read again after a rollback, when it writes.
// The texts it binds to the kinded columns an INSERT names or an UPDATE sets, in their simplest
// forms, are asked here, before it writes.
Status beforeStep(const QSqlDatabase& db, sqlite3_stmt* statement, const QVariantList& binds);
// After it stepped: the refusal of a row it wrote, wrapped as refusalIn() finds it; empty when none.
QString takeRefusal(sqlite3* handle);
QString takeRefusal(const QSqlDatabase& db);
// The refusal of a row the open transaction still holds (its commit will be a rollback).
QString pendingRefusal(sqlite3* handle);
// After a statement ran, or failed: savepoints opened, released and rolled back to, a transaction
// begun or ended, as the refusal still held and the counts follow them.
void ran(sqlite3* handle, const QString& sql, bool ok);
// Before a statement `sql` prepared elsewhere (a QSqlQuery) writes the table it names; after it,
// takeRefusal().
void settle(const QSqlDatabase& db, const QString& sql);

// What the plan holds: every kinded column's values (each once, none empty) and every key
// listed more than once.
struct HeldColumn {
    QString table;
    QString column;
    QString field;
    ColumnKind kind;
    QStringList values;
};
struct HeldRepeat {
    QString table;
    QString what;
    QString value;   // the key's values joined as the clerk writes them (高一 and 12: 高一12)
    int count = 0;
};
struct Held {
    QVector<HeldColumn> columns;
    QVector<HeldRepeat> repeats;
};
// Reads it; every value the rules refuse and every repeat found is admitted from then on.
Result<Held> held(const QSqlDatabase& db);

// A write that passes through a repeat on its way: two rows exchanging their keys in two UPDATEs,
// numbers given anew row by row. While one lives on the connection a second row of a key is not
// refused at the write; the owner asks left() before it commits and refuses what it names.
class RepeatsDeferred {
public:
    explicit RepeatsDeferred(const QSqlDatabase& db);
    ~RepeatsDeferred();
    RepeatsDeferred(const RepeatsDeferred&) = delete;
    RepeatsDeferred& operator=(const RepeatsDeferred&) = delete;
    // The refusal of a key the writes so far left listed twice (one the plan did not hold twice
    // when it was read), worded as the write would have been refused; empty when none is.
    QString left() const;

private:
    QSqlDatabase m_db;
};

// Whether a failure's text holds a refusal of these checks, and that refusal alone (the field,
// the value, the character and its code point).
QString refusalIn(const QString& failure);

} // namespace KindChecks
