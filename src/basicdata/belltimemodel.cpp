#include "basicdata/belltimemodel.h"

using namespace Qt::StringLiterals;

namespace {
const QString kSequence = u"节序"_s;
}

const QString BellTimeModel::Placeholder = u"待编"_s;

BellTimeModel::BellTimeModel(Database& db, QObject* parent)
    : RowTableModel(db, u"作息表"_s, parent)
{
}

Status BellTimeModel::addPlaceholder()
{
    clearFilter();
    if (Status s = reload(); !s)
        return s;
    for (int r = 0; r < rowCount(); ++r) {
        if (text(r, kSequence) == Placeholder) {
            setFilter(kSequence, Placeholder);
            reload();
            return Status::failure(u"先完成待编行的修改后才能添加。"_s);
        }
    }
    Result<QVector<qint64>> ids = insertRows({QVariantMap{{kSequence, Placeholder}}});
    return ids ? Status() : Status::failure(ids.error());
}
