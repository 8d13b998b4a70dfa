/*
 * Keeps the bell-time table's period numbers and clock fields within their rules before anything
 * reaches the base model's write. setData sends only 节序 and the four time fields through refusal,
 * which wraps ruleBroken's text. Every other column goes straight to RowTableModel. addPlaceholder
 * reloads unfiltered first, so a filter left from an earlier refusal cannot hide an existing
 * placeholder row.
 */
#include "basicdata/belltimemodel.h"

#include "core/plankinds.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSequence = u"节序"_s;

// Returns true for the empty text too; ruleBroken returns early on an empty value before this is
// called.
bool plainDigits(const QString& text)
{
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

} // namespace

const QString BellTimeModel::Placeholder = u"待编"_s;
const QStringList BellTimeModel::TimeFields{u"上课时"_s, u"上课分"_s, u"下课时"_s, u"下课分"_s};

BellTimeModel::BellTimeModel(std::unique_ptr<RowSource> rows, QObject* parent)
    : RowTableModel(std::move(rows), parent)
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
            if (Status s = reload(); !s)
                return s;
            // The filter is left set after this refusal, so the grid keeps showing only
            // placeholder rows; only the next addPlaceholder call clears it.
            return Status::failure(u"先完成待编行的修改后才能添加。"_s);
        }
    }
    Result<QVector<qint64>> ids = insertRows({QVariantMap{{kSequence, Placeholder}}});
    return ids ? Status() : Status::failure(ids.error());
}

QString BellTimeModel::ruleBroken(const QString& field, const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // The placeholder itself is an accepted 节序, so a row still holding 待编 can be saved unchanged.
    if (field == kSequence && !plainDigits(t) && t != Placeholder)
        return u"节序必须为数字"_s;
    // Length is checked before range: "007" is refused here as three characters, even though 7 is
    // a valid minute.
    if (TimeFields.contains(field) && (t.size() > 2 || !plainDigits(t)))
        return field + u"须为一到两位数字"_s;
    // A clock has no hour 24 or minute 60: a time the bells cannot ring is a slip of the keys.
    const bool hour = field == TimeFields[0] || field == TimeFields[2];
    // Example: 下课时 "24" passes the digit check, then 24 > 23 refuses it; 上课分 "59" passes because
    // minutes allow up to 59.
    if (TimeFields.contains(field) && t.toInt() > (hour ? 23 : 59))
        return field + (hour ? u"须在0到23之间"_s : u"须在0到59之间"_s);
    return {};
}

QString BellTimeModel::refusal(const QString& field, const QString& typed)
{
    const QString rule = ruleBroken(field, typed);
    return rule.isEmpty() ? QString() : QString(u"更新数据不合法！"_s + rule + u'。');
}

bool BellTimeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = fields().value(index.column());
    if (field != kSequence && !TimeFields.contains(field))
        return RowTableModel::setData(index, value, role);
    // The trimmed text, not the raw value, is what gets stored, so " 8 " is written as "8"; an
    // all-blank entry passes the rules as empty text.
    const QString typed = value.toString().trimmed();
    if (const QString refused = refusal(field, typed); !refused.isEmpty()) {
        emit writeFailed(PlanKinds::atCell(index.row() + 1, field, refused));
        return false;
    }
    return RowTableModel::setData(index, typed, role);
}

QStringList BellTimeModel::identityFields() const
{
    return {u"节序"_s};
}
