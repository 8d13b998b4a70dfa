/*
 * Keeps a cached copy of the `选课回信` rows, each paired with its stored row id, and serves it to Qt
 * views while every write goes through a ReplyStorage made afresh by storage(). reload fills
 * m_fields and m_rows, strips the id column and reapplies the chosen sort. Adding and deleting
 * rows re-read inside the storage callback, while cell edits and column fills change the cached
 * values in place. Every typed value passes ReplyImport::replyValue, and a key field also passes
 * repeatRefusal against the cached rows before anything is written. Grid rows are positions in
 * m_rows, so they can change after any reload or sort.
 */
#include "selection/replytablemodel.h"

#include "core/classorder.h"
#include "core/helpers.h"
#include "core/plankinds.h"
#include "platform/database.h"
#include "selection/replyimport.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {
const QString kChoice = u"选课回信"_s;
} // namespace

// Only key fields are checked, by trimmed text; a non-key field, an empty value, a field the table
// lacks or an empty row list gives no refusal. With two or more rows the one value would land
// twice, so the refusal names list entries 1 and 0 without scanning the table.
QString ReplyTableModel::repeatRefusal(const QList<int>& rows, const QString& field, const QVariant& value) const
{
    const QString text = valueText(value).trimmed();
    const int at = int(m_fields.indexOf(field));
    if (!ReplyImport::isKeyField(field) || text.isEmpty() || at < 0 || rows.isEmpty())
        return {};
    if (rows.size() > 1)
        return ReplyImport::repeatRefusal(field, text, rows.at(1), rows.at(0));
    // A value the row holds already repeats nothing new, even where an older plan holds it twice.
    if (valueText(m_rows[rows.first()].values[at]).trimmed() == text)
        return {};
    // Otherwise the first row outside the list, scanning from 0, that holds the same text is the
    // clash. Example: writing 学号 "1001" into row 4 while row 2 holds "1001" gives
    // ReplyImport::repeatRefusal(field, "1001", 4, 2).
    for (int r = 0; r < m_rows.size(); ++r)
        if (!rows.contains(r) && valueText(m_rows[r].values[at]).trimmed() == text)
            return ReplyImport::repeatRefusal(field, text, rows.first(), r);
    return {};
}

// The Chinese (China) collator orders every sort field that holds no class names in sortRows.
ReplyTableModel::ReplyTableModel(Database& db, ChangeNotifier* notifier, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_notifier(notifier)
    , m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
}

// Only the plain digits "1" to "5" are taken: an answer that toInt reads but that is not written
// as QString::number(n), such as "02", gives none. Example: "3" gives orders[2], "选课回信,班级".
std::optional<QString> ReplyTableModel::sortFields(const QString& answer)
{
    static const QStringList orders{u"选课回信"_s, u"班级"_s, u"选课回信,班级"_s, u"班级,选课回信"_s, u"姓名"_s};
    bool ok = false;
    const int n = answer.toInt(&ok);
    if (!ok || n < 1 || n > orders.size() || answer != QString::number(n))
        return std::nullopt;
    return orders[n - 1];
}

Status ReplyTableModel::sortBy(const QString& fields)
{
    // The fields are kept before re-reading, since reload sorts by m_orderFields.
    m_orderFields = fields;
    return reload();
}

// The first column of rowsWithIds is the row id; it is dropped from m_fields and taken off each
// value list, so grid column c is values[c]. A failed read leaves the model as it was and begins
// no reset.
Status ReplyTableModel::reload()
{
    const Result<RowSet> read = storage().rowsWithIds();
    if (!read)
        return Status::failure(read.error());
    beginResetModel();
    m_fields = read->fields.mid(1);
    m_rows.clear();
    for (QVariantList values : read->rows) {
        const qint64 id = values.takeFirst().toLongLong();
        m_rows.push_back({id, std::move(values)});
    }
    sortRows();
    endResetModel();
    return {};
}

// Fields the table lacks are skipped; with none left the stored order stays. The stable sort keeps
// rows that are equal on every field in their stored order.
void ReplyTableModel::sortRows()
{
    // "选课回信,班级": by the first field, then by the next among equals.
    QList<std::pair<int, bool>> at;   // the field, and whether it holds class names
    for (const QString& field : m_orderFields.split(u',', Qt::SkipEmptyParts))
        if (const int i = int(m_fields.indexOf(field)); i >= 0)
            at.append({i, ClassOrder::isClassField(field)});
    if (at.isEmpty())
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        for (const auto& [i, classes] : at) {
            const QString x = valueText(a.values[i]), y = valueText(b.values[i]);
            if (const int c = classes ? ClassOrder::compare(x, y) : m_collator.compare(x, y); c != 0)
                return c < 0;
        }
        return false;
    });
}

// A linear scan, so a row placed anywhere by the sort is still found by its id.
int ReplyTableModel::rowOfId(qint64 id) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id)
            return r;
    return -1;
}

QString ReplyTableModel::text(int row, const QString& field) const
{
    const int at = int(m_fields.indexOf(field));
    if (row < 0 || row >= m_rows.size() || at < 0)
        return {};
    return valueText(m_rows[row].values[at]);
}

QVariant ReplyTableModel::value(int row, const QString& field) const
{
    // Unlike text(), gives the stored QVariant itself, so a null stays null.
    const int at = int(m_fields.indexOf(field));
    if (row < 0 || row >= m_rows.size() || at < 0)
        return {};
    return m_rows[row].values[at];
}

QStringList ReplyTableModel::choices() const
{
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << text(r, kChoice);
    return out;
}

Result<int> ReplyTableModel::addPlaceholder()
{
    // The new row's grid position is looked up only after the reload inside appendRows, since the
    // sort may have placed it anywhere.
    const Result<QVector<qint64>> ids = appendRows({QVariantMap{{kChoice, u"待输入"_s}}});
    if (!ids)
        return Result<int>::failure(ids.error());
    return rowOfId(ids->first());
}

// The grid's own writes re-read the rows before the write is announced, so a listener that
// recounts the grid on the notice counts what is stored.
Result<QVector<qint64>> ReplyTableModel::appendRows(const QVector<QVariantMap>& rows)
{
    // read is set only when storage runs the callback. If the rows were stored but the re-read
    // failed, that failure is returned even though the rows exist.
    Status read;
    Result<QVector<qint64>> added = storage().append(rows, [&] { read = reload(); });
    if (added && !read)
        return Result<QVector<qint64>>::failure(read.error());
    return added;
}

Status ReplyTableModel::removeRow(int row)
{
    // A row outside the grid deletes nothing and counts as success.
    if (row < 0 || row >= m_rows.size())
        return {};
    Status read;
    const Status s = storage().remove({m_rows[row].id}, [&] { read = reload(); });
    // A storage failure wins; otherwise the status of the re-read is given.
    return s ? read : s;
}

Status ReplyTableModel::clear()
{
    Status read;
    const Status s = storage().removeAll([&] { read = reload(); });
    return s ? read : s;
}

int ReplyTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReplyTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ReplyTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Both roles give the same text, so an editor opens on what the cell shows.
    return valueText(m_rows[index.row()].values[index.column()]);
}

QVariant ReplyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    return section + 1;
}

Qt::ItemFlags ReplyTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// The steps go: check the text for the field, turn an empty result into null, check key repeats,
// then write. The cached value and dataChanged change only inside the storage callback, so a
// failed write leaves the cell showing its stored value. A refusal is reported with atCell, a
// storage failure with inCell, both with the row counted from 1.
bool ReplyTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = m_fields.value(index.column());
    const Result<QVariant> checked = ReplyImport::replyValue(field, value.toString());
    if (!checked) {
        emit writeFailed(PlanKinds::atCell(index.row() + 1, field, checked.error()));
        return false;
    }
    // A checked value whose text is empty becomes an invalid QVariant, so clearing a cell stores
    // null rather than an empty string.
    const QVariant stored = checked->toString().isEmpty() ? QVariant() : checked.value();
    if (const QString repeat = repeatRefusal({index.row()}, field, stored); !repeat.isEmpty()) {
        emit writeFailed(PlanKinds::atCell(index.row() + 1, field, repeat));
        return false;
    }
    Row& row = m_rows[index.row()];
    const Status s = storage().writeField(field, {{row.id, stored}}, [&] {
        row.values[index.column()] = stored;
        emit dataChanged(index, index);
    });
    if (!s)
        emit writeFailed(PlanKinds::inCell(index.row() + 1, field, s.error()));
    return s.ok();
}

// The text is checked once, and the same stored value goes to every row.
Status ReplyTableModel::fillColumn(const QList<int>& rows, const QString& field, const QString& text)
{
    const int at = int(m_fields.indexOf(field));
    if (at < 0)
        return Status::failure(u"选课回信表没有“"_s + field + u"”列。"_s);
    const Result<QVariant> checked = ReplyImport::replyValue(field, text);
    if (!checked)
        return Status::failure(checked.error());
    const QVariant stored = checked->toString().isEmpty() ? QVariant() : checked.value();
    QList<int> written;
    QVector<std::pair<qint64, QVariant>> values;
    // Rows outside the grid and repeated rows are dropped, first order kept, so listing one row
    // twice is not itself a key clash in repeatRefusal.
    for (const int r : rows)
        if (r >= 0 && r < m_rows.size() && !written.contains(r)) {
            written << r;
            values.append({m_rows[r].id, stored});
        }
    if (const QString repeat = repeatRefusal(written, field, stored); !repeat.isEmpty())
        return Status::failure(repeat);
    return storage().writeField(field, values, [&] {
        for (const int r : std::as_const(written)) {
            m_rows[r].values[at] = stored;
            emit dataChanged(index(r, at), index(r, at));
        }
    });
}

// Rows are collected by id, so a repeated or out-of-range row is passed over; with no valid row
// nothing is written and the call succeeds.
Status ReplyTableModel::removeGridRows(const QList<int>& rows)
{
    QVector<qint64> ids;
    QSet<qint64> seen;
    for (const int r : rows)
        if (r >= 0 && r < m_rows.size() && !seen.contains(m_rows[r].id)) {
            seen.insert(m_rows[r].id);
            ids << m_rows[r].id;
        }
    if (ids.isEmpty())
        return {};
    Status read;
    const Status s = storage().remove(ids, [&] { read = reload(); });
    return s ? read : s;
}

Result<int> ReplyTableModel::addRow(const QVariantMap& values)
{
    const Result<QVector<qint64>> ids = appendRows({values});
    if (!ids)
        return Result<int>::failure(ids.error());
    return rowOfId(ids->first());
}
