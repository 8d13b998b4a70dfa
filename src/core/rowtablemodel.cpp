/*
 * Shows one table's rows in a Qt grid model, reading them through a RowSource and sending every
 * change back through it. reload reads all rows, keeps only the shown fields, drops rows that fail
 * the filter, and sorts the rest by the order field, all inside one model reset. Each write
 * (insert, remove, exchange, cell update) gives the source a callback that does the grid's side of
 * the change: it either reloads or patches m_rows in place and emits dataChanged. Cell edits pass
 * through setData, which normalises typed text and asks the virtual refusal hooks before
 * writeCells stores them. Refusals and store failures reach the user through writeFailed.
 */
#include "core/rowtablemodel.h"

#include "core/classorder.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/plankinds.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// Keeps only the given fields of the rows, in the given order.
void project(StoredRows& stored, const QStringList& shown)
{
    // Positions of the shown fields that the table really has, in shown order. A missing field is
    // skipped, so shown {"b","x","a"} over fields {"a","b"} gives at {1,0} and fields {"b","a"}.
    QVector<int> at;
    QStringList fields;
    for (const QString& field : shown)
        if (const int i = static_cast<int>(stored.fields.indexOf(field)); i >= 0) {
            at << i;
            fields << field;
        }
    for (QVariantList& values : stored.rows) {
        QVariantList kept;
        kept.reserve(at.size());
        for (const int i : at)
            kept << values.value(i);
        values = std::move(kept);
    }
    // The field list is replaced only after the rows, so it stays in step with the kept columns.
    stored.fields = fields;
}

} // namespace

// The collator is fixed to Chinese collation and is used only for text keys in sortRows.
RowTableModel::RowTableModel(std::unique_ptr<RowSource> rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(std::move(rows))
    , m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
}

Status RowTableModel::reload()
{
    Result<StoredRows> read = m_source->read();
    // On a read failure the grid keeps its old rows and fields, because the reset has not begun
    // yet.
    if (!read)
        return Status::failure(read.error());
    StoredRows& stored = read.value();
    if (!m_shownFields.isEmpty())
        project(stored, m_shownFields);
    QVector<Row> rows;
    // Looked up after the projection, so the filter field must be among the shown fields. If a
    // filter is set but its field is absent, filterAt is -1 and every row is dropped.
    const int filterAt = stored.fields.indexOf(m_filterField);
    for (qsizetype i = 0; i < stored.rows.size(); ++i) {
        QVariantList& values = stored.rows[i];
        if (!m_filterField.isEmpty() && (filterAt < 0 || valueText(values[filterAt]) != m_filterText))
            continue;
        // stored.ids is indexed in step with stored.rows, so each kept row keeps its id.
        rows.push_back({stored.ids[i], std::move(values)});
    }
    // The new rows are built before the reset, so views see the old data until the swap.
    beginResetModel();
    m_fields = stored.fields;
    m_rows = std::move(rows);
    sortRows(m_rows);
    endResetModel();
    return {};
}

void RowTableModel::sortRows(QVector<Row>& rows) const
{
    // "选课回信,班级": by the first field, then by the next among equals.
    struct Key {
        int at;
        bool descending;
        bool classes;   // the field holds class names
    };
    QVector<Key> keys;
    // Each comma-separated piece is one key, and empty pieces are skipped. For example, "班级 desc,
    // 姓名" gives 班级 descending, then 姓名 ascending.
    for (const QString& piece : m_orderField.split(u',', Qt::SkipEmptyParts)) {
        QString field = piece.trimmed();
        bool descending = false;
        if (field.endsWith(u" DESC"_s, Qt::CaseInsensitive)) {
            descending = true;
            // 5 is the length of " DESC" (4 for " ASC"); the suffix must carry its leading blank.
            field = field.chopped(5).trimmed();
        } else if (field.endsWith(u" ASC"_s, Qt::CaseInsensitive)) {
            field = field.chopped(4).trimmed();
        }
        // A field the grid lacks is ignored without notice.
        if (const int i = m_fields.indexOf(field); i >= 0)
            keys.push_back({i, descending, ClassOrder::isClassField(field)});
    }
    // With no usable key the rows keep the order the source gave them.
    if (keys.isEmpty())
        return;
    const auto isNumber = [](const QVariant& v) {
        const int type = v.typeId();
        return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double
            || type == QMetaType::UInt || type == QMetaType::ULongLong;
    };
    const auto compare = [&](const QVariant& a, const QVariant& b, bool classes) {
        const bool emptyA = a.isNull() || valueText(a).isEmpty();
        const bool emptyB = b.isNull() || valueText(b).isEmpty();
        // Empty sorts before non-empty: an empty a against a non-empty b gives 0 - 1 = -1, and two
        // empties give 0. Because descending keys reverse c, empties go last there.
        if (emptyA || emptyB)
            return int(emptyB) - int(emptyA);
        // Only when both values are numeric types are they compared as doubles. A number against a
        // text falls through to text comparison.
        if (isNumber(a) && isNumber(b)) {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        return classes ? ClassOrder::compare(valueText(a), valueText(b)) : m_collator.compare(valueText(a), valueText(b));
    };
    // stable_sort keeps the stored order among rows that are equal on every key. The first key
    // with a nonzero result decides.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (const Key& key : keys)
            if (const int c = compare(a.values[key.at], b.values[key.at], key.classes); c != 0)
                return key.descending ? c > 0 : c < 0;
        return false;
    });
}

void RowTableModel::setOrderField(const QString& field)
{
    // sortRows runs only from reload, so a new order shows at the next reload.
    m_orderField = field;
}

void RowTableModel::setFilter(const QString& field, const QString& text)
{
    m_filterField = field;
    m_filterText = text;
}

void RowTableModel::setShownFields(const QStringList& fields)
{
    m_shownFields = fields;
}

void RowTableModel::clearFilter()
{
    m_filterField.clear();
    m_filterText.clear();
}

qint64 RowTableModel::rowId(int row) const
{
    // Gives -1 for a row outside the grid.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1;
}

int RowTableModel::rowOfId(qint64 id) const
{
    // Linear scan over the grid rows; the first match wins, and -1 means the id is not shown.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id)
            return r;
    return -1;
}

QVariant RowTableModel::value(int row, const QString& field) const
{
    const int at = m_fields.indexOf(field);
    // Gives a null QVariant for an unknown field or an out-of-range row.
    if (row < 0 || row >= m_rows.size() || at < 0)
        return {};
    return m_rows[row].values[at];
}

QString RowTableModel::text(int row, const QString& field) const
{
    return valueText(value(row, field));
}

Result<QVector<qint64>> RowTableModel::insertRows(const QVector<QVariantMap>& rows)
{
    using Ids = Result<QVector<qint64>>;
    // A model that has never loaded learns its field names first; otherwise every key would be
    // refused.
    if (m_fields.isEmpty())
        if (const Status s = reload(); !s)
            return Ids::failure(s.error());
    // Every key of every row is checked before anything is written, so one unknown field refuses
    // the whole batch. m_fields is the projected list, so a field hidden by setShownFields is
    // refused too.
    for (const QVariantMap& row : rows)
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            if (!m_fields.contains(it.key()))
                return Ids::failure(u"写入数据失败：没有字段“"_s + it.key() + u"”。"_s);
    Status read;
    Ids added = m_source->insert(rows, this, [&] { read = reload(); });
    // The rows were stored but the re-read failed: the read error is returned in place of the ids.
    if (added && !read)
        return Ids::failure(read.error());
    return added;
}

Status RowTableModel::removeGridRows(const QList<int>& rows)
{
    QVector<qint64> ids;
    QVector<RowSource::Shown> seen;
    // Out-of-range grid rows are skipped. ids and seen grow together, so seen[k] holds the
    // identity values of ids[k].
    for (int row : rows)
        if (row >= 0 && row < m_rows.size()) {
            ids << m_rows[row].id;
            seen << shown(m_rows[row]);
        }
    Status read;
    // A source failure is returned before the reload status.
    if (Status s = m_source->remove(ids, seen, this, [&] { read = reload(); }); !s)
        return s;
    return read;
}

Status RowTableModel::removeAll()
{
    Status read;
    if (Status s = m_source->removeAll(this, [&] { read = reload(); }); !s)
        return s;
    return read;
}

Status RowTableModel::exchangeRows(int first, int second, int fromColumn)
{
    // Bad, out-of-range or identical rows give success with no change.
    if (first < 0 || second < 0 || first >= m_rows.size() || second >= m_rows.size() || first == second)
        return {};
    const QStringList fields = m_fields.mid(fromColumn);
    return m_source->exchange(m_rows[first].id, m_rows[second].id, fields, this, [&] {
        // The values are swapped in place with no reload or re-sort, so each row keeps its id and
        // its grid position. The change spans the rectangle from the upper row to the lower one.
        for (int c = fromColumn; c < m_fields.size(); ++c)
            std::swap(m_rows[first].values[c], m_rows[second].values[c]);
        emit dataChanged(index(std::min(first, second), fromColumn),
                         index(std::max(first, second), static_cast<int>(m_fields.size()) - 1));
    });
}

QString RowTableModel::cellRefusal(const QString&, const QString&) const
{
    return {};
}

QString RowTableModel::repeatRefusal(int, const QString&, const QString&) const
{
    return {};
}

QStringList RowTableModel::identityFields() const
{
    return {};
}

RowSource::Shown RowTableModel::shown(const Row& row) const
{
    RowSource::Shown values;
    // Identity fields not shown in the grid are left out, so the default gives an empty map.
    for (const QString& field : identityFields())
        if (const qsizetype column = m_fields.indexOf(field); column >= 0)
            values.insert(field, row.values.value(column));
    return values;
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Display and edit both give the value's text, so an editor starts from the same text the cell
    // shows.
    return valueText(m_rows[index.row()].values[index.column()]);
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    // Vertical headers number grid positions from 1, so shownRowNumber(r) is r + 1 whatever the
    // sort.
    return section + 1;
}

Qt::ItemFlags RowTableModel::flags(const QModelIndex& index) const
{
    // Every cell is editable; the refusal hooks decide what may actually be stored.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool RowTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = m_fields[index.column()];
    // A typed text is taken as every door takes it (NameRules::taken), and stored as it was checked.
    const bool typed = value.typeId() == QMetaType::QString;
    const QString text = typed ? NameRules::taken(value.toString()) : value.toString();
    const auto refusalOf = [&] {
        // An empty text skips both checks and clears the cell to null.
        if (text.isEmpty())
            return QString();
        if (const QString refused = cellRefusal(field, text); !refused.isEmpty())
            return refused;
        // What the row holds already repeats nothing new, even where an older plan holds it twice.
        return text == this->text(index.row(), field) ? QString() : repeatRefusal(index.row(), field, text);
    };
    if (const QString refusal = refusalOf(); !refusal.isEmpty()) {
        // Returning false leaves the cell showing its stored value.
        emit writeFailed(PlanKinds::atCell(shownRowNumber(index.row()), field, refusal));
        return false;
    }
    const QVariant stored = text.isEmpty() ? QVariant() : typed ? QVariant(text) : value;
    return writeCells(index.row(), {{field, stored}}, field);
}

bool RowTableModel::writeCells(int row, const QVariantMap& values, const QString& field)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    Row& stored = m_rows[row];
    // The identity values are taken from the row before the update. The callback patches only
    // columns the grid shows and signals each cell alone, without re-sorting.
    const Status s = m_source->update(stored.id, values, shown(stored), this, [&] {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            if (const qsizetype column = m_fields.indexOf(it.key()); column >= 0) {
                stored.values[column] = it.value();
                emit dataChanged(index(row, int(column)), index(row, int(column)));
            }
    });
    if (!s) {
        // The failure names the cell of `field`, even when several fields were written.
        emit writeFailed(PlanKinds::inCell(shownRowNumber(row), field, s.error()));
        return false;
    }
    return true;
}
