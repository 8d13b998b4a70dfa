/*
 * Builds one "调课" draft for each named custom timetable by loading its rows and composing the
 * compact notice text; the recipient stays empty.
 */
#include "sms/swapnotice.h"

#include "sms/timetablenotice.h"

using namespace Qt::StringLiterals;

namespace SwapNotice {

QList<Draft> customDrafts(const QStringList& names, const RowSet& rows, int days, int periods)
{
    QList<Draft> drafts;
    // Drafts keep the order of `names`; an empty list gives an empty result.
    for (const QString& name : names) {
        const TimetableRecord record = TimetableNotice::load(name, rows, days, periods);
        drafts.append({0, u"调课"_s, name, {}, {}, TimetableNotice::compose(record, days, periods), {}});
    }
    return drafts;
}

} // namespace SwapNotice
