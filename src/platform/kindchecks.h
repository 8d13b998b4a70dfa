#pragma once

#include "platform/columnkinds.h"
#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The plan's connection refusing, at the write, a value outside its column's kind (a total's word
// as any name among them) and a second row of a key (ColumnKinds). Whichever grid, door, import or
// restore writes, the write passes here: TEMP triggers made at opening call a function registered
// on the connection, so nothing of it is stored in the file, and outside tools and older builds
// meet the file as it was. What the plan already held at opening outside its kinds, and each key
// it held twice, stays admitted (an UPDATE of another column, or an owner rewriting its table
// whole, writes it back unchanged); a value is held to its kind once it is changed.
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
};
void setRules(Rules rules);
bool hasRules();

// Installs the checks on an open, writable connection when rules were set: registers the
// functions and an authorizer that lets no statement write a table before its triggers are made
// (provide()); what the plan holds is read (held()) before the first, so that it stays admitted.
Status install(const QSqlDatabase& db);
// Drops what install() kept for the connection; `closing` when it closes next, which takes the
// triggers away itself.
void forget(const QSqlDatabase& db, bool closing = false);
// Before a statement that changes a table's shape: an ALTER TABLE takes every table's triggers
// away (each is made again at its table's next write), a DROP TABLE its table's.
void shapeChanging(const QSqlDatabase& db, const QString& sql);
// After it, whether it ran or not.
void shapeChanged(const QSqlDatabase& db);
// After a statement failed to prepare because a table it writes has no triggers yet: makes them
// (inside the transaction under way, else in one of its own) and says whether the statement may
// be prepared again; when making them failed, `failure` says why.
bool provide(const QSqlDatabase& db, QString* failure = nullptr);
// After a ROLLBACK TO, which SQLite's rollback hook does not see: triggers made since the
// savepoint are asked for again before the next write.
void rolledBack(const QSqlDatabase& db);
// Before a statement `sql` prepared elsewhere (a QSqlQuery) writes the table it names.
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
