#pragma once

#include "platform/result.h"

class ChangeNotifier;
class Database;
namespace DivisionWorkbook {
struct Division;
}

// Writing an external class division: the choice table and the unit plan are replaced together.
namespace ForcedImport {

// Replaces every row of 选课回信 and of 分层计划 with the division's rows in one transaction, and
// announces both tables as written by `origin`. On failure neither table changes. 走班过程 is
// not touched.
Status replace(const Database& db, ChangeNotifier* notifier, const DivisionWorkbook::Division& division,
               const void* origin);

} // namespace ForcedImport
