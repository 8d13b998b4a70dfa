/*
 * Replaces 选课回信 and 分层计划 together from an imported division inside one transaction, and announces
 * both tables only after the commit.
 */
#include "unitplan/forcedimport.h"

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"
#include "unitplan/divisionworkbook.h"

using namespace Qt::StringLiterals;

namespace ForcedImport {

Status replace(const Database& db, ChangeNotifier* notifier, const DivisionWorkbook::Division& division,
               const void* origin)
{
    // Keeps the detail part of a transaction error under one message saying neither table changed;
    // storage failures are returned as they come.
    const auto failed = [&](const QString& why) {
        return Status::failure(FailureDetail::attach(u"导入失败，选课回信表和走班单元计划表均未改动。"_s,
                                                     FailureDetail::parts(why).second));
    };
    Transaction tx(db.connection());
    if (Status s = tx.started(); !s)
        return failed(s.error());
    if (Status s = ReplyStorage(db).replaceAll(division.replies); !s)
        return s;
    if (Status s = UnitPlanStorage(db).replaceUnits(division.units); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return failed(s.error());
    UnitPlanStorage::announce(notifier, {Tables::Replies, Tables::UnitPlan}, origin);
    return {};
}

} // namespace ForcedImport
