/*
 * Converts the rows of 走班过程 to `DivisionRow` values and back, and writes the difference between
 * two row lists. `read` loads the table through `UnitPlanStorage` and maps each field by name.
 * `fields` turns a row back into a field map, where the `stored` overloads keep "no value" apart
 * from "empty text". `writeChanges` matches rows by id: it appends rows with id 0, updates only
 * the fields that differ and removes rows that are gone. `save` wraps that in a transaction of its
 * own and announces the change only after the commit succeeds. `DivisionRowText` holds the helpers
 * that test and order cell texts.
 */
#include "unitplan/divisionrows.h"

#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "platform/tables.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace DivisionRowText {

QString regularClass()
{
    return u"常规班"_s;
}

bool blank(const std::optional<QString>& value)
{
    return !value || value->trimmed().isEmpty();
}

QString trimmed(const std::optional<QString>& value)
{
    return value ? value->trimmed() : QString();
}

// Worked order: "" before "3" is true, "3" before "" is false, "2" before "10" compares 2 < 10 and
// is true, although plain text collation would put "10" first.
bool orderedBefore(const QString& left, const QString& right)
{
    const QString a = left.trimmed();
    const QString b = right.trimmed();
    // When both texts are empty, the result is false both ways, so equal blanks stay equal for a
    // sort.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    const std::optional<double> x = Helpers::typedNumber(a);
    const std::optional<double> y = Helpers::typedNumber(b);
    if (x && y)
        return *x < *y;
    // The collator is built once, on the first call that reaches here, and is then shared by every
    // later call.
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    return collator.compare(a, b) < 0;
}

} // namespace DivisionRowText

namespace DivisionRowStore {

namespace {

const QString kChoice = u"选课回信"_s;
const QString kCount = u"人数"_s;
const QString kClassCode = u"班号"_s;
const QString kFixedTwo = u"固二"_s;
const QString kMoving = u"走一"_s;
const QString kClassSize = u"班人数"_s;
const QString kGrade = u"年级"_s;
const QString kSection = u"班别"_s;
const QString kRoom = u"课室"_s;

// A null variant means no value. Anything else goes through `valueText`, so a stored empty text
// comes back as an empty text, not as no value.
std::optional<QString> text(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return Helpers::valueText(value);
}

// A count typed as text: blanks read as no value, anything else by its leading number.
std::optional<int> number(const QVariant& value)
{
    // Example: "12人" reads as 12 through its leading number. A fractional leading number is
    // truncated by the cast. A cell holding only spaces reads as no value.
    if (value.isNull() || Helpers::valueText(value).trimmed().isEmpty())
        return std::nullopt;
    return static_cast<int>(Helpers::leadingNumber(Helpers::valueText(value).trimmed()));
}

// An empty text stays a text: the driver would bind a null QString as no value.
QVariant stored(const std::optional<QString>& value)
{
    if (!value)
        return {};
    // A null `QString` inside the optional is turned into "", so it is written as an empty text
    // and does not turn into no value.
    return value->isNull() ? QVariant(u""_s) : QVariant(*value);
}

QVariant stored(const std::optional<int>& value)
{
    // Counts go back as text, for example 12 as "12", matching how `number` reads them.
    return value ? QVariant(QString::number(*value)) : QVariant();
}

} // namespace

Result<DivisionRows> read(const Database& db)
{
    const Result<RowSet> table = UnitPlanStorage(db).processTable();
    if (!table)
        return Result<DivisionRows>::failure(u"读取走班过程失败："_s + table.error());
    // `QList::value` yields a null `QVariant` for an index outside the row, so a field missing
    // from that row reads as no value.
    const auto at = [&](const QVariantList& r, const QString& field) { return r.value(table->fieldIndex(field)); };
    DivisionRows out;
    out.reserve(table->rows.size());
    for (const QVariantList& r : table->rows) {
        DivisionRow row;
        // Column 0 of each stored row is taken as the row's id.
        row.id = r.value(0).toLongLong();
        row.choice = Helpers::valueText(at(r, kChoice));
        row.count = number(at(r, kCount));
        row.classCode = text(at(r, kClassCode));
        row.fixedTwo = text(at(r, kFixedTwo));
        row.moving = text(at(r, kMoving));
        row.classSize = number(at(r, kClassSize));
        row.grade = text(at(r, kGrade));
        row.section = text(at(r, kSection));
        row.room = text(at(r, kRoom));
        out << row;
    }
    return out;
}

QVariantMap fields(const DivisionRow& row)
{
    return {{kChoice, row.choice},          {kCount, stored(row.count)},         {kClassCode, stored(row.classCode)},
            {kFixedTwo, stored(row.fixedTwo)}, {kMoving, stored(row.moving)},      {kClassSize, stored(row.classSize)},
            {kGrade, stored(row.grade)},     {kSection, stored(row.section)},     {kRoom, stored(row.room)}};
}

Status writeChanges(const Database& db, const DivisionRows& before, const DivisionRows& after)
{
    const UnitPlanStorage storage(db);
    // The pointers point into `before`, which the caller holds for the whole call.
    QHash<qint64, const DivisionRow*> old;
    for (const DivisionRow& row : before)
        old.insert(row.id, &row);
    QSet<qint64> kept;
    for (const DivisionRow& row : after) {
        // A row without an id is written whole as a new stored row. It never goes into `kept`, so
        // it cannot trigger a removal.
        if (row.id == 0) {
            if (const Result<qint64> id = storage.appendProcessRow(fields(row)); !id)
                return Status::failure(id.error());
            continue;
        }
        kept.insert(row.id);
        // An id not found in `before` gives a null pointer, and then every field of the row is
        // sent as an update.
        const DivisionRow* was = old.value(row.id);
        if (was && *was == row)
            continue;
        QVariantMap changed = fields(row);
        // Fields equal to the old ones are dropped from the update. The added nullness test keeps
        // a change between no value and an empty text, for example 走一 going from null to "" after
        // an undo.
        if (was) {
            const QVariantMap previous = fields(*was);
            for (auto it = previous.begin(); it != previous.end(); ++it)
                if (changed.value(it.key()) == it.value() && changed.value(it.key()).isNull() == it.value().isNull())
                    changed.remove(it.key());
        }
        if (Status s = storage.updateProcessRow(row.id, changed); !s)
            return s;
    }
    // Removal comes last, after every append and update. Any row of `before` whose id no longer
    // appears in `after` is deleted in one call.
    QVector<qint64> gone;
    for (const DivisionRow& row : before)
        if (!kept.contains(row.id))
            gone << row.id;
    return storage.removeProcessRows(gone);
}

Status save(const Database& db, ChangeNotifier* notifier, const void* origin, const DivisionRows& before,
            const DivisionRows& after)
{
    Transaction t(db.connection());
    if (Status s = t.started(u"无法写入走班过程。"_s); !s)
        return s;
    // Any failure returns before the commit, so nothing from this call is committed.
    if (Status s = writeChanges(db, before, after); !s)
        return s;
    if (Status s = t.commit(u"走班过程没有保存：无法写入。"_s); !s)
        return s;
    // Listeners are told only after a successful commit.
    UnitPlanStorage::announce(notifier, {Tables::DivisionProcess}, origin);
    return {};
}

} // namespace DivisionRowStore
