/*
 * Carries out the division grid's column operations: empty, zero or set one column, copy it into
 * the shared CopiedColumn, and paste it back. Each operation first calls checkSelection, which
 * records the selected column in the shared buffer. Writes then call checkWritable. Every
 * operation reads the whole table through readColumn, which refuses it if the rows differ from
 * those the grid shows. The planned CellWrites go either to the caller's teacher hook or to
 * DivisionStorage::writeColumn. Because the buffer is held by reference, a copy made by one
 * ColumnValues can be pasted by another that shares the same CopiedColumn.
 */
#include "division/columnvalues.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "division/divisionstorage.h"
#include "division/divisiontable.h"
#include "division/divisionquestions.h"
#include "platform/failuredetail.h"

#include <QRegularExpression>
#include <QSqlError>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kRowsChanged = u"分工表的行已被其他操作改动，与所见不同，没有写入任何内容，请核对后重新操作。"_s;

const QString kNoColumn = u"未选取一列！"_s;
const QString kBadStart = u"起始行号不合理！"_s;
const QString kBadEnd = u"终止行号不合理！"_s;

// A typed row number as a number; nullopt when the text is no number at all.
std::optional<double> rowNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Range {
    QString start;
    QString end;
};

// The pieces before the first "/" and between it and a second one; nullopt without a "/".
std::optional<Range> splitRange(const std::optional<QString>& answer)
{
    // Only the first two pieces count: "2/5/9" gives start "2" and end "5". "/5" gives an empty
    // start, which rowNumber reads as no number.
    const QString text = answer.value_or(QString());
    if (!text.contains(u'/'))
        return std::nullopt;
    const QStringList parts = text.split(u'/');
    return Range{parts.value(0), parts.value(1)};
}

} // namespace

// Only references are kept, so the database, the buffer and the questions must outlive this
// object.
ColumnValues::ColumnValues(Database& db, CopiedColumn& copied, DivisionQuestions& questions, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
    , m_copied(copied)
    , m_questions(questions)
{
}

QString ColumnValues::lockedMessage()
{
    return u"表格被锁不能进行操作。"_s;
}

QString ColumnValues::fixedColumnMessage()
{
    return u"编号、年级、班别列不能进行列值操作。"_s;
}

Status ColumnValues::checkSelection(Selection selection)
{
    // A paste also passes through here, so the buffer's column becomes the paste target and no
    // longer the column copied from.
    if (selection.first != selection.last || selection.first < 0)
        return Status::failure(kNoColumn);
    m_copied.column = selection.first;
    return {};
}

Status ColumnValues::checkWritable(bool locked) const
{
    if (locked)
        return Status::failure(lockedMessage());
    // Columns before FirstCourseColumn (key, 年级, 班别) are never written, whatever the selection.
    if (m_copied.column < DivisionTable::FirstCourseColumn)
        return Status::failure(fixedColumnMessage());
    return {};
}

Result<ColumnValues::Table> ColumnValues::readColumn(int column, const Selection& selection) const
{
    const Result<RowSet> rows = DivisionStorage(m_db).rows();
    if (!rows)
        return Result<Table>::failure(rows.error());
    // The operation counts rows as the grid shows them: a table whose rows changed underneath
    // would have it write into classes other than the ones the clerk sees.
    if (!selection.shown.isEmpty()) {
        // Each shown row is looked up by key among the stored rows; if several share a key, the
        // last one wins. DivisionTable::staleRowRefusal decides whether the row still matches the
        // class shown.
        for (qsizetype r = 0; r < selection.shown.size(); ++r) {
            const QVariantList* row = nullptr;
            for (const QVariantList& stored : rows->rows)
                if (stored.value(0).toLongLong() == selection.shown[r].key)
                    row = &stored;
            if (const QString stale = DivisionTable::staleRowRefusal(selection.shown[r].className, row); !stale.isEmpty())
                return Result<Table>::failure(stale);
        }
        // This count check catches rows added since the grid was drawn, which the per-row lookup
        // cannot see.
        if (rows->rows.size() != selection.shown.size())
            return Result<Table>::failure(kRowsChanged);
    }
    if (column >= rows->fields.size())
        return Result<Table>::failure(kNoColumn);
    // keys and cells run in parallel in storage order, so row number k means index k-1.
    Table table{rows->fields[column], {}, {}};
    for (const QVariantList& row : rows->rows) {
        table.keys << row.value(0).toLongLong();
        table.cells << row.value(column);
    }
    return table;
}

Status ColumnValues::zeroColumn(Selection selection, bool locked)
{
    return fillColumn(selection, locked, true, {});
}

Status ColumnValues::emptyColumn(Selection selection, bool locked, const TeacherWrite& writeTeacher)
{
    return fillColumn(selection, locked, false, writeTeacher);
}

// Hours columns (even positions) can only be zeroed, teacher columns (odd) only emptied.
Status ColumnValues::fillColumn(Selection selection, bool locked, bool hours, const TeacherWrite& writeTeacher)
{
    if (Status s = checkSelection(selection); !s)
        return s;
    if (Status s = checkWritable(locked); !s)
        return s;
    const int column = m_copied.column;
    // Zeroing is allowed only on even columns and emptying only on odd ones; the wrong kind fails
    // before anything is read.
    if (hours && column % 2 == 1)
        return Status::failure(u"当前列只能置空."_s);
    if (!hours && column % 2 == 0)
        return Status::failure(u"当前列只能置0."_s);
    const Result<Table> table = readColumn(column, selection);
    if (!table)
        return Status::failure(table.error());
    QVector<CellWrite> writes;
    // Every row gets a write, including rows that already hold the value.
    for (qint64 key : table->keys)
        writes.push_back({key, hours ? QVariant(0) : QVariant()});
    // Both paths are named outright rather than chosen by apply, because the parity check above
    // has already decided the kind.
    return hours ? writeNumbers(*table, writes) : writeTeachers(*table, writes, writeTeacher);
}

Status ColumnValues::setRange(Selection selection, bool locked, const TeacherWrite& writeTeacher)
{
    if (Status s = checkSelection(selection); !s)
        return s;
    if (Status s = checkWritable(locked); !s)
        return s;
    const int column = m_copied.column;
    const Result<Table> table = readColumn(column, selection);
    if (!table)
        return Status::failure(table.error());
    const std::optional<Range> range =
        splitRange(m_questions.ask(u"请先输入要赋值的起始行号 和 终止行号 :（起止行号间用/符连接）"_s));
    // A cancelled question or an answer with no "/" ends quietly as a success that changed
    // nothing.
    if (!range)
        return {};
    const int rows = table->keys.size();
    const std::optional<double> start = rowNumber(range->start);
    const std::optional<double> endNumber = rowNumber(range->end);
    // Only the end is rounded, and a missing end becomes 0, so "2/" fails as a bad start. Example:
    // "2.4/4.6" gives end 5, and the loop then picks rows 3 to 5.
    const double end = endNumber ? std::nearbyint(*endNumber) : 0;
    // A start of 0 is accepted; the loop still begins at row 1.
    if (!start || *start < 0 || *start > rows || *start > end)
        return Status::failure(kBadStart);
    if (end < 0 || end > rows)
        return Status::failure(kBadEnd);

    const QString answer = NameRules::ordinary(
        m_questions.ask(u"请输入赋值(教师名列须为4个以内无空格字符，节数列须为大于0的正整数):"_s).value_or(QString()));
    QVariant value;
    if (column % 2 == 1) {
        if (NameRules::length(answer) > DivisionTable::TeacherNameLength)
            return Status::failure(u"任教老师名太长！"_s);
        const QString refused = NameRules::characterRefusal(ValueKind::Teacher, answer);
        if (!refused.isEmpty())
            return Status::failure(refused);
        value = answer.trimmed();
    } else {
        // Only one or two digits above zero pass: "3" is stored as 3, while "0", "00" and "123"
        // are refused.
        static const QRegularExpression twoDigits(u"^[0-9]{1,2}$"_s);
        if (!twoDigits.match(answer).hasMatch() || answer.toInt() <= 0)
            return Status::failure(u"节数值不合理！"_s);
        value = answer.toInt();
    }
    QVector<CellWrite> writes;
    // With 10 rows and "2/4", the keys at indexes 1 to 3 get the value.
    for (int k = 1; k <= rows; ++k)
        if (k >= *start && k <= end)
            writes.push_back({table->keys[k - 1], value});
    return apply(*table, writes, writeTeacher);
}

Status ColumnValues::copyColumn(Selection selection)
{
    if (Status s = checkSelection(selection); !s)
        return s;
    const Result<Table> table = readColumn(m_copied.column, selection);
    if (!table)
        return Status::failure(table.error());
    // Copying an empty table leaves the old values and the copied flag untouched but sets count to
    // 0. Entry 0 is a blank placeholder, and entry k holds row k's trimmed text.
    if (!table->cells.isEmpty()) {
        m_copied.values = QStringList{QString()};
        for (const QVariant& cell : table->cells)
            m_copied.values << valueText(cell).trimmed();
        m_copied.copied = true;
    }
    m_copied.count = table->cells.size();
    return {};
}

Status ColumnValues::copyRows(Selection selection)
{
    // count is cleared before any check, so a refused or cancelled copy leaves pasteFromRow
    // nothing to write.
    m_copied.count = 0;
    if (Status s = checkSelection(selection); !s)
        return s;
    const Result<Table> table = readColumn(m_copied.column, selection);
    if (!table)
        return Status::failure(table.error());
    const std::optional<Range> range =
        splitRange(m_questions.ask(u"请先输入要复制的起始行号 和 终止行号 :（起止行号间用/符连接）"_s));
    if (!range)
        return {};
    const int rows = table->cells.size();
    const std::optional<double> start = rowNumber(range->start);
    const std::optional<double> end = rowNumber(range->end);
    // A start above a parsed end is a bad start. A missing or out-of-range end is a bad end.
    if (!start || *start < 0 || *start > rows || (end && *start > *end))
        return Status::failure(kBadStart);
    if (!end || *end < 0 || *end > rows)
        return Status::failure(kBadEnd);

    // Row numbers count whole rows; a fraction goes to the nearest one.
    const int first = static_cast<int>(std::nearbyint(*start));
    const int last = static_cast<int>(std::nearbyint(*end));
    m_copied.count = last - first + 1;
    m_copied.values = QStringList(m_copied.count + 1);
    for (int k = qMax(first, 1); k <= last; ++k)
        m_copied.values[k - first + 1] = valueText(table->cells[k - 1]).trimmed();
    // Even a range inside an empty table leaves the flag unset.
    if (rows > 0)
        m_copied.copied = true;
    return {};
}

QString ColumnValues::bufferEntry(int index) const
{
    // An index past the buffer gives an empty string, so the confirmation preview works on a short
    // buffer.
    return m_copied.values.value(index);
}

QVariant ColumnValues::pasted(const QString& entry) const
{
    // Parity follows the paste target column (see checkSelection): even columns get the leading
    // number, odd ones get the text, or null when the text is empty.
    if (m_copied.column % 2 == 0)
        return Helpers::leadingNumber(entry);
    return entry.isEmpty() ? QVariant() : QVariant(entry);
}

// The checks both pastes make, in their order, and the column they write.
Result<ColumnValues::Table> ColumnValues::pasteTarget(Selection selection, bool locked)
{
    // The order of checks fixes which message appears first: buffer, selection, lock or fixed
    // column, then rows.
    if (!m_copied.copied)
        return Result<Table>::failure(u"尚未复制列值！"_s);
    if (Status s = checkSelection(selection); !s)
        return Result<Table>::failure(s.error());
    if (Status s = checkWritable(locked); !s)
        return Result<Table>::failure(s.error());
    return readColumn(m_copied.column, selection);
}

Status ColumnValues::pasteAll(Selection selection, bool locked, const TeacherWrite& writeTeacher)
{
    const Result<Table> table = pasteTarget(selection, locked);
    if (!table)
        return Status::failure(table.error());
    if (!m_questions.confirm(bufferEntry(1) + u", "_s + bufferEntry(2) + u" ,"_s + bufferEntry(3)
                            + u"...  等列值将粘贴到 "_s + QString::number(m_copied.column) + u"列, 继续吗？"_s))
        return {};
    // The whole buffer is pasted, whatever a later partial copy left in the count.
    QVector<CellWrite> writes;
    // Writes are capped by both the buffer and the table: 5 entries onto 3 rows give 3 writes.
    const int entries = qMax(0, static_cast<int>(m_copied.values.size()) - 1);
    for (int k = 1; k <= qMin(entries, static_cast<int>(table->keys.size())); ++k)
        writes.push_back({table->keys[k - 1], pasted(bufferEntry(k))});
    return apply(*table, writes, writeTeacher);
}

Status ColumnValues::pasteFromRow(Selection selection, bool locked, const TeacherWrite& writeTeacher)
{
    const Result<Table> table = pasteTarget(selection, locked);
    if (!table)
        return Status::failure(table.error());
    const QString answer = m_questions.ask(u"请输入要赋值的起始行号:"_s).value_or(QString());
    // Start 0 is accepted and behaves like row 1.
    const double start = Helpers::leadingNumber(answer);
    if (start < 0 || start > table->keys.size())
        return Status::failure(kBadStart);
    if (!m_questions.confirm(bufferEntry(1) + u", "_s + bufferEntry(2) + u" ,"_s + u"...  等列值将粘贴到 "_s
                            + QString::number(m_copied.column) + u"列 "_s + answer + u"行起始, 继续吗？"_s))
        return {};
    QVector<CellWrite> writes;
    int entry = 1;
    // Entries are taken in order from the start row: start 3 with count 4 fills rows 3 to 6 with
    // entries 1 to 4. Rows past the table's end are dropped, and a fractional start such as 2.5
    // begins at row 3.
    for (int k = 1; k <= table->keys.size(); ++k)
        if (k >= start && k < start + m_copied.count)
            writes.push_back({table->keys[k - 1], pasted(bufferEntry(entry++))});
    return apply(*table, writes, writeTeacher);
}

Status ColumnValues::apply(const Table& table, const QVector<CellWrite>& writes, const TeacherWrite& writeTeacher) const
{
    // The column checked here is the buffer's column, which is the column just selected.
    if (DivisionTable::isTeacherColumn(m_copied.column))
        return writeTeachers(table, writes, writeTeacher);
    return writeNumbers(table, writes);
}

// Teacher cells go together through the picker's clean-up: one question for every class that
// would lose placed lessons, and one transaction, so a refused or failed cell leaves all as they were.
Status ColumnValues::writeTeachers(const Table& table, const QVector<CellWrite>& writes,
                                   const TeacherWrite& writeTeacher) const
{
    // A missing hook refuses the write before any cell is compared.
    if (!writeTeacher)
        return Status::failure(u"任课教师列的更改无法进行。"_s);
    QVector<DivisionTable::CellText> changed;
    for (const CellWrite& write : writes) {
        // Cells whose trimmed text is unchanged are skipped, so the hook sees only real changes.
        // When nothing changed, nothing is written and the result is a success.
        const qsizetype row = table.keys.indexOf(write.key);
        const QString before = valueText(table.cells.value(row)).trimmed();
        const QString after = valueText(write.value).trimmed();
        if (before != after)
            changed.push_back({write.key, after, std::nullopt});
    }
    if (changed.isEmpty())
        return {};
    // A false result, where the user kept the old teachers, still counts as a success.
    const Result<bool> written = writeTeacher(m_copied.column, changed);
    if (!written)
        return Status::failure(written.error());
    return {};
}

Status ColumnValues::writeNumbers(const Table& table, const QVector<CellWrite>& writes) const
{
    QVector<DivisionStorage::KeyedValue> values;
    for (const CellWrite& write : writes)
        values.push_back({write.key, write.value});
    // Number writes go through the notifier so that open windows hear of the change; unchanged
    // cells are rewritten too.
    return DivisionStorage(m_db, m_notifier).writeColumn(table.field, values);
}
