#pragma once

#include <QString>

// The folder of the tests' sample files (tests/data). It is compiled into one file only, so the
// other test files do not depend on where the source tree lies and a compiler cache shares them
// between checkouts.
QString testDataDir();
