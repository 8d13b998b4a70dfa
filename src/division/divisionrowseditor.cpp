/*
 * Carries out the grid's row commands on 设课表: adding a placeholder or a typed class, deleting a
 * row or a class, and swapping two rows' contents. It reads through DivisionTable, asks through
 * DivisionQuestions and writes through DivisionStorage. A row the clerk points at by position is
 * mapped back to its stored row by key in storedRow, which refuses a row that has changed or gone.
 * Deletions and moves run in one Transaction and announce the class reshape only after the commit.
 * A failure with an empty text tells the caller to show nothing.
 */
#include "division/divisionrowseditor.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "division/divisionstorage.h"
#include "division/divisiontable.h"
#include "platform/database.h"
#include "division/divisionquestions.h"
#include "platform/failuredetail.h"
#include "platform/kindchecks.h"
#include "timetable/timetablestorage.h"

#include <QSqlError>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kDeleted = u"已完成删除。"_s;
const QString kFull = u"分工表已有150个班级，不能再添加。"_s;

// The empty message marks a stop the caller shows nothing for, such as a declined confirmation.
Result<QString> quiet()
{
    return Result<QString>::failure(QString());
}

} // namespace

DivisionRowsEditor::DivisionRowsEditor(Database& db, const SharedState& state, DivisionQuestions& questions, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
    , m_state(state)
    , m_questions(questions)
{
}

Status DivisionRowsEditor::appendRow(const QVariant& grade, const QVariant& label)
{
    const Status s = DivisionStorage(m_db, m_notifier).appendRow(grade, label);
    if (!s)
        return Status::failure(u"添加行失败："_s + s.error());
    return {};
}

Result<int> DivisionRowsEditor::addRow()
{
    const Result<RowSet> rows = DivisionTable(m_db, m_state).read();
    if (!rows)
        return Result<int>::failure(rows.error());
    // n counts the rows after the append, so the append is refused only when it would pass
    // MaxClasses.
    const int n = static_cast<int>(rows->rows.size()) + 1;
    if (n > DivisionTable::MaxClasses)
        return Result<int>::failure(kFull);
    // With 3 stored rows, n is 4, the placeholder's 班别 is "5", and the returned index is 3, which
    // is the new last row.
    if (Status s = appendRow(u"待定"_s, QString::number(n + 1)); !s)
        return Result<int>::failure(s.error());
    return n - 1;
}

Status DivisionRowsEditor::addClass(const QString& typed)
{
    const QString answer = NameRules::ordinary(typed);
    if (!answer.contains(u'/'))
        return Status::failure(u"年级和班别输入不合法。"_s);
    // Only the first two parts count. "初一/3/x" gives grade 初一 and label 3, and "初一/" gives an
    // empty label, which passes the label length check below.
    const QStringList parts = answer.split(u'/');
    // Each part as every door takes it (blanks at its ends dropped), as 设课表 and 班级表 store it.
    const QString grade = NameRules::taken(parts[0]);
    const QString label = NameRules::taken(parts.value(1));
    // A character no name may hold is named before the length, which an invisible one adds to.
    for (const auto& [kind, name] : {std::pair{ValueKind::Grade, grade}, std::pair{ValueKind::ClassLabel, label}})
        if (const QString refused = NameRules::characterRefusal(kind, name); !refused.isEmpty())
            return Status::failure(refused);
    // The grade must fit its length. An empty label skips its length check and is stored as it is.
    if (!NameRules::lengthFits(ValueKind::Grade, grade))
        return Status::failure(u"年级不能为空也不能超过2个字的长度。"_s);
    if (!label.isEmpty() && !NameRules::lengthFits(ValueKind::ClassLabel, label))
        return Status::failure(u"班别输入不合法！"_s);
    const Result<RowSet> rows = DivisionTable(m_db, m_state).read();
    if (!rows)
        return Status::failure(rows.error());
    // The count is taken before the append, so a table already at MaxClasses is refused.
    if (rows->rows.size() >= DivisionTable::MaxClasses)
        return Status::failure(kFull);
    return appendRow(grade, label);
}

Result<QVariantList> DivisionRowsEditor::storedRow(const RowSet& rows, const DivisionTable::ShownRow& shown)
{
    // Rows are matched on the key in column 0. staleRowRefusal gets the stored row to compare with
    // the shown class name, and nullptr when no row has that key any more.
    for (const QVariantList& row : rows.rows)
        if (row.value(0).toLongLong() == shown.key) {
            if (const QString stale = DivisionTable::staleRowRefusal(shown.className, &row); !stale.isEmpty())
                return Result<QVariantList>::failure(stale);
            return row;
        }
    return Result<QVariantList>::failure(DivisionTable::staleRowRefusal(shown.className, nullptr));
}

Result<QString> DivisionRowsEditor::deleteRow(bool locked, int currentRow, const QList<int>& selectedRows, const ShownRows& shown)
{
    const Result<RowSet> rows = DivisionTable(m_db, m_state).read();
    if (!rows)
        return Result<QString>::failure(rows.error());
    const auto inRange = [&](int r) { return r >= 0 && r < shown.size(); };
    // While locked with no valid current row, the command ends quietly.
    if (locked && !inRange(currentRow))
        return quiet();
    if (locked) {
        const Result<QVariantList> row = storedRow(*rows, shown[currentRow]);
        if (!row)
            return Result<QString>::failure(row.error());
        const QString name = valueText(row->value(DivisionTable::GradeColumn)) + valueText(row->value(DivisionTable::LabelColumn));
        // A locked current row whose grade and label are both blank falls through to the
        // one-selected-row path below.
        if (!name.isEmpty()) {
            if (!m_questions.confirm(u"当前分工表因为系统已开始排课而被锁定，确实要删除分工表内 "_s + name
                                    + u" 一行吗？(注意：该行是由行首黑色三角标记的！)"_s))
                return quiet();
            return deleteByKey(row->value(0).toLongLong(), DivisionTable::className(*row));
        }
    }
    // Exactly one selected row, inside the shown range, is required.
    if (selectedRows.size() != 1 || !inRange(selectedRows.first()))
        return Result<QString>::failure(u"一次只允许删一行。"_s);
    const Result<QVariantList> row = storedRow(*rows, shown[selectedRows.first()]);
    if (!row)
        return Result<QString>::failure(row.error());
    if (!m_questions.confirm(u"确认要删除所选的 1 行吗?(该操作会同步地删除当前班级课表和教师课表内相关联的所有内容，请慎重！)"_s,
                            u"列表编辑"_s))
        return quiet();
    return deleteByKey(row->value(0).toLongLong(), DivisionTable::className(*row));
}

Result<QString> DivisionRowsEditor::deleteClass(bool locked)
{
    using R = Result<QString>;
    if (!locked)
        return R::failure(u"当前状态为解锁状态，不建议使用【更新】菜单,建议直接操作编辑【添加行】!"_s);
    QStringList list;
    // The list is numbered from 1, as ClassNames is read from index 1, so the number typed is the
    // index into ClassNames.
    for (int i = 1; i <= m_state.ClassCount; ++i)
        list << QString::number(i) + u"--"_s + m_state.ClassNames.value(i);
    const std::optional<QString> answer = m_questions.askOverList(u"请输入要删去的班级名前的数字:"_s, list, u"输入班级"_s);
    // value_or turns a cancelled question into empty text, which is then parsed like any other
    // answer.
    const double v = Helpers::leadingNumber(answer.value_or(QString()));
    // The range is tested before rounding. With ClassCount 5, typing 6.4 passes this test, rounds
    // to 6, and is refused by the next test.
    if (v > m_state.ClassCount + 1 || v < 0)
        return R::failure(u"输入班级不合法！"_s);
    const int k = static_cast<int>(std::nearbyint(v)); // halves go to the even neighbour
    const QString name = m_state.ClassNames.value(k).trimmed();
    if (k < 1 || k > m_state.ClassCount || name.isEmpty())
        return R::failure(u"指定的班级名不存在！"_s);
    if (!m_questions.confirm(u"确实要删除班级"_s + name + u" 吗？"_s))
        return quiet();

    const Result<RowSet> rows = DivisionTable(m_db, m_state).read();
    if (!rows)
        return R::failure(rows.error());
    // Only the first row carrying the name is deleted. deleteByKey then decides whether the class
    // survives in another row.
    for (const QVariantList& row : rows->rows)
        if (DivisionTable::className(row) == name)
            return deleteByKey(row[0].toLongLong(), name);
    return R::failure(u"分工表中找不到班级"_s + name + u"，没有删除任何内容。"_s);
}

Result<QString> DivisionRowsEditor::deleteByKey(qint64 key, const QString& className)
{
    QSqlDatabase sql = m_db.connection();
    const DivisionStorage storage(m_db, m_notifier);
    Transaction tx(sql);
    Status s = storage.deleteRow(key);
    // A class that still has another row keeps its timetables.
    const Result<RowSet> rest = DivisionTable(m_db, m_state).read();
    // A failed read counts as the class still being there, so timetables and assignments are only
    // removed when the remaining rows are known to lack the class.
    bool stillThere = !rest;
    if (rest)
        for (const QVariantList& row : rest->rows)
            stillThere = stillThere || DivisionTable::className(row) == className;
    // An empty class name, for a row with a blank grade and label, removes no traces.
    if (s && !className.isEmpty() && !stillThere)
        s = removeClassTraces(className);
    // The commit is attempted only when the delete and the trace removal both succeeded.
    if (s)
        s = tx.commit();
    if (!s)
        return Result<QString>::failure(u"删除失败，分工表未作改动："_s + s.error());
    storage.announce({DivisionStorage::Reshape::Classes});
    return kDeleted;
}

// The class's timetable and assignments go; its lessons in the teacher timetables are emptied,
// and teacher rows left with no lesson text at all are dropped.
Status DivisionRowsEditor::removeClassTraces(const QString& className) const
{
    // The day count is clamped to 0..7 before it reaches the timetable deletion.
    Status s = TimetableStorage(m_db).deleteClass(className, qBound(0, m_state.DaysPerWeek, 7));
    if (s)
        s = DivisionStorage(m_db).removeAssignmentsOfClass(className);
    return s;
}

Result<int> DivisionRowsEditor::moveRow(int currentRow, int delta, bool locked, bool anySelected, const ShownRows& shown)
{
    using R = Result<int>;
    if (locked)
        return R::failure(u"表格被锁不能进行操作。"_s);
    const Result<RowSet> rows = DivisionTable(m_db, m_state).read();
    if (!rows)
        return R::failure(rows.error());
    // An empty table, or a neighbour outside the shown rows (the first row moving up, the last
    // moving down), ends quietly.
    if (rows->rows.isEmpty())
        return R::failure(QString());
    if (!anySelected)
        return R::failure(delta < 0 ? u"须先选定表内需要上移的一行。"_s : u"须先选定表内需要下移的一行。"_s);
    const int other = currentRow + delta;
    if (currentRow < 0 || currentRow >= shown.size() || other < 0 || other >= shown.size())
        return R::failure(QString());
    const Result<QVariantList> moving = storedRow(*rows, shown[currentRow]);
    if (!moving)
        return R::failure(moving.error());
    const Result<QVariantList> neighbour = storedRow(*rows, shown[other]);
    if (!neighbour)
        return R::failure(neighbour.error());

    // The key column is left out: each row keeps its key and only the other fields are exchanged.
    const QStringList fields = rows->fields.mid(1);
    for (const QString& field : fields)
        if (SqlIdentifier::quote(field).isEmpty())
            return R::failure(u"列名“"_s + field + u"”不合法，不能移动行。"_s);
    // Keys stay where they are: the contents change places, and with them the class order.
    const auto contents = [&](const QVariantList& row) {
        QVariantList values;
        for (int f = 1; f < row.size(); ++f)
            values << (row[f].isNull() ? (DivisionTable::isHoursColumn(f) ? QVariant(0) : QVariant(u""_s)) : row[f]);
        return values;
    };
    const QVariantList& a = moving.value();
    const QVariantList& b = neighbour.value();
    QSqlDatabase sql = m_db.connection();
    const DivisionStorage storage(m_db, m_notifier);
    Transaction tx(sql);
    // Between the two writes both rows name one class: only the rows as the move leaves them
    // must list each class once.
    const KindChecks::RepeatsDeferred exchanging(sql);
    // Row a takes b's contents first, then b takes a's. Both contents were captured before either
    // write.
    Status s = storage.setCells(a[0].toLongLong(), fields, contents(b));
    if (s)
        s = storage.setCells(b[0].toLongLong(), fields, contents(a));
    // left() reports a class that is still repeated once both writes are done; that turns the move
    // into a failure before the commit.
    if (const QString left = s ? exchanging.left() : QString(); !left.isEmpty())
        s = Status::failure(FailureDetail::attach(u"写入数据失败。"_s, left));
    if (s)
        s = tx.commit();
    if (!s)
        return R::failure(u"移动行失败："_s + s.error());
    storage.announce({DivisionStorage::Reshape::Classes});
    // The moved class now sits at the neighbour's position, which the caller can select.
    return other;
}
