#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KindChecks {

// What SQLite's authorizer said of a statement of the program's own as it was prepared: the table
// its own INSERT, UPDATE or DELETE writes, the columns its UPDATE sets, and the savepoint or
// transaction it opens or ends. SQLite names them as it parsed them, so however the statement
// spells them ("", [], ``, bare, in any case, with comments between) they are known alike.
// The statement cache keeps one beside each statement, and drops it with the statement.
struct Statement {
    enum class Control : unsigned char { None, Begin, Commit, Rollback, Savepoint, Release, RollbackTo };
    std::string table;                // the table of the file its own rows go to; empty for none
    std::vector<std::string> sets;    // the columns its own UPDATE sets (an upsert's among them)
    bool deletes = false;             // its own rows are deleted (DELETE), not written
    bool inserts = false;             // its own rows are inserted (an upsert's among them)
    std::vector<std::string> others;  // the tables of the file its triggers write
    // The keys (their numbers in ColumnKinds::keys()) its rows or its triggers' may change: each
    // key of a table it inserts rows into or deletes rows from, and each key holding a column its
    // UPDATE sets. Counted before it first runs, and only then (a key's table is counted whole).
    std::vector<int> keys;
    Control control = Control::None;
    std::string savepoint;            // the savepoint it names, its ASCII letters folded as SQLite folds them
    // By place in the table's shape as last read: whether its UPDATE sets the column there.
    std::vector<char> setByPlace;
    unsigned shapeReading = 0;        // the reading of the shape setByPlace was worked out against
    // Its UPDATE's columns set to a parameter (SET a = ?) or NULL (SET a = NULL), as its text
    // names them where SQLite agrees (KindGuard::setsOf): each with the parameter's number, 0 for
    // NULL. Read once a statement.
    bool textRead = false;
    std::vector<std::pair<std::string, int>> givenSets;
    // Those of them in a column that stores a text as bound, by place as setByPlace; for the step
    // under way, the value stored there when it is known before any row is written: a text as
    // bound, or a NULL the column keeps (empty bytes). Empty when there is none.
    struct Given {
        int parameter = 0;
        bool known = false;
        std::string_view bytes;
    };
    std::vector<Given> givenByPlace;
    std::vector<int> givenPlaces;
    // A kind (its number) whose values the plan holds must be read before it runs: in every table
    // (for a value it writes; `students`: the tables of a row per student among them) or in its
    // own table alone (for a value it takes away).
    struct Need {
        int kind = 0;
        bool students = false;
        bool everywhere = true;
        bool operator==(const Need&) const = default;
    };
    // Worked out at the readings of shapes `needsAt` counts; read at the tables' reading `readAt`.
    std::vector<Need> needs;
    unsigned needsAt = 0;
    unsigned readAt = 0;
};

} // namespace KindChecks
