#include "basicdata/basicdatastorage.h"

#include "core/changenotifier.h"
#include "platform/tables.h"

using namespace Qt::StringLiterals;
