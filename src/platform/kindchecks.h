#pragma once

#include "platform/columnkinds.h"
#include "platform/kindstatement.h"
#include "platform/result.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The plan's connection refusing, at the write, a value outside its column's kind (a total's word
// as any name among them) and a second row of a key (ColumnKinds). Whichever grid, door, import or
// restore writes, the write passes here: hooks on the program's own connection see every row a
// statement changes before it is written, so nothing of it is stored in the file, and outside
// tools and older builds meet the file as it was. Which table and columns a statement writes,
// and which savepoint it moves, is what SQLite's authorizer names, never read from its text.
// What the plan already held at opening outside its kinds, and each key at the count it held it,
// stays admitted (an UPDATE of another column, or an owner rewriting its table whole, writes it
// back unchanged); a value is held to its kind once changed. It is read once: by the opening's
// notice (held()), or a kind before a statement first writes it (in every table) or takes it
// away (in its own table), so a write reads only what its columns need (the tables of a row per
// student always so).
//
// A refused row fails its statement (Run asks takeRefusal() after each step); whatever then tries
// to commit the transaction that still holds it gets a rollback instead, so no refused row is
// ever committed, and an action that gives up on the failure undoes it as it undoes any other.
// The refusal is dropped exactly when its row is: by a rollback to a savepoint opened before it,
// whoever named the savepoint (followed as its statement runs, not as it is prepared), or of the
// whole transaction, or by SQLite undoing the failed statement that wrote it. It holds while any
// statement that may still write is open: a write of the program's that would commit beside one
// left giving rows is refused.
//
// The checks cost a write, not the plan: what the rules took lately is kept for the next rows,
// a bounded number of values, and the counts of a key are read at its table's first write.
//
// The rules come from above (the rules of names): setRules() hands them over once for every plan
// connection the process opens for writing afterwards; a connection opened before has none.
namespace KindChecks {

struct Rules {
    // Why `value`, written as `field` (the column as the clerk knows it), is no value of `kind`;
    // empty when it may be stored. Never asked of an empty value.
    std::function<QString(ValueKind kind, const QString& field, const QString& value)> refusal;
    // Outside text as a refusal quotes it.
    std::function<QString(const QString& text)> shown;
    // The one form a value is stored in, whatever its kind: a key is counted by it, so that a
    // new value is a repeat of one the plan held in another form. None: as the value stands.
    std::function<QString(const QString& value)> form;
    // Whether `value` (UTF-8, not empty) certainly passes `refusal`, known from its bytes alone,
    // so that a school's students (学号, 姓名, 手机号) are read without converting each value,
    // asking the rules or remembering it. False says nothing. None: every value is asked.
    std::function<bool(ValueKind kind, std::string_view value)> plain;
};
void setRules(Rules rules);
bool hasRules();

// Installs the checks on an open, writable connection when rules were set: the hooks, and an
// authorizer that lets no statement write a table before its shape is read (provide()) and
// refuses another database attached to the connection. Opening reads nothing.
Status install(const QSqlDatabase& db);
// Drops what install() kept for the connection.
void forget(const QSqlDatabase& db, bool closing = false);
// Around a statement that changes a table's shape: its shape is read again at its next write.
void shapeChanging(const QSqlDatabase& db);
void shapeChanged(const QSqlDatabase& db);
// After a statement failed to prepare because a table it writes has not had its shape read:
// reads it and says whether the statement may be prepared again; when that failed, `failure`
// says why. A statement refused outright (an ATTACH, a write to a table whose rows the hook
// cannot see) is not prepared again: takeRefusal() says why.
bool provide(const QSqlDatabase& db, QString* failure = nullptr);
// Around the preparing of a statement of the program's own (Run): what the authorizer says of
// it, kept beside it by the statement cache. `sql` is its text: one that begins with DELETE is
// prepared without the pre-update hook, so that SQLite may empty a table at once.
void preparing(sqlite3* handle, const QString& sql);
Statement prepared(sqlite3* handle);
// A value the program binds to a statement's parameter, as SQLite is handed it.
struct Bound {
    enum class Type : unsigned char { Other, Null, Text };
    Type type = Type::Other;
    std::string_view bytes;   // a text's UTF-8, alive until the statement has run
};
// Before a prepared statement steps: the counts of keys a rollback undid read again, when it
// writes; the hook asks the rows of its own UPDATE only of the columns it sets, and a value it
// stores as bound (`bound`, by parameter from 1) of its bytes as bound, not of the row.
Status beforeStep(const QSqlDatabase& db, sqlite3_stmt* statement, Statement& said, const std::vector<Bound>& bound = {});
// After it stepped, or failed to prepare: the refusal of a row it wrote, or why it was refused
// outright, wrapped as refusalIn() finds it; empty when none.
QString takeRefusal(sqlite3* handle);
QString takeRefusal(const QSqlDatabase& db);
// The refusal of a row the open transaction still holds (its commit will be a rollback).
QString pendingRefusal(sqlite3* handle);
// After a statement ran, or failed: the savepoints it opened, released or rolled back to, the
// transaction it began or ended, as the refusal still held and the counts follow them.
void ran(sqlite3* handle, const Statement& said, bool ok, bool wrote);
// Before a statement prepared elsewhere (a QSqlQuery) writes `table`; after it, takeRefusal().
void settle(const QSqlDatabase& db, const QString& table);
// Values of a kind the rules refuse that the plan takes all the same from now on, as if it had
// held them at opening: what a restore brings back as an older build stored it (a grade 高1).
void admit(const QSqlDatabase& db, ValueKind kind, const QStringList& values);

// What the plan holds outside its kinds: each kinded column's values the rules refuse (each
// once), and every key listed more than once.
struct HeldColumn {
    QString table;
    QString column;
    QString field;
    ValueKind kind;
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
// Reads it, every table once (the opening's notice) but those of a row per student
// (ColumnKinds::isPerStudent), which are read at their first write: every value found stays
// admitted until it is changed, and every repeat at the count found. A table read here is not
// read again at its first write.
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

// The tables the connection wrote rows to since this was last asked, as SQLite handed each row
// to the hook (a trigger's among them) or a DELETE emptied a table at once: those committed, and
// those of the transaction still open; a transaction rolled back adds none. Empty without checks.
QSet<QString> takeWritten(const QSqlDatabase& db);

// Whether a failure's text holds a refusal of these checks, and that refusal alone (the field,
// the value, the character and its code point).
QString refusalIn(const QString& failure);

} // namespace KindChecks
