#include "choicetables/choicedivisionstorage.h"

using namespace Qt::StringLiterals;

Result<RowSet> ChoiceDivisionStorage::table() const
{
    return selectRows(m_db, u"SELECT * FROM 选课分班 ORDER BY rowid"_s);
}
