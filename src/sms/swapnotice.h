#pragma once

#include "platform/database.h"
#include "sms/draftstorage.h"

#include <QList>
#include <QStringList>

// Swap notices: one "调课" draft per custom timetable of 自定课表, titled with its name and
// written as the compact timetable notice; the recipient is left for the clerk to enter.
namespace SwapNotice {

// `names` in the order the drafts take, each trimmed and named once; rows laid out 名称, 节序,
// 周一…周日.
QList<Draft> customDrafts(const QStringList& names, const RowSet& rows, int days, int periods);

} // namespace SwapNotice
