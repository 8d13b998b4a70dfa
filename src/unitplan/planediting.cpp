/*
 * Holds what the plan window's commands decide, ask and say, kept apart from the window: counts
 * with a leading blank, neighbour rows for moves, delete and clear questions, checked sort orders,
 * highlights and searches over the grid's rows, and the export of lines. The two writers,
 * deleteUnits and clearColumn, each open a Transaction and return at the first failing Status
 * without committing. They commit with their own refusal text and announce the changed tables to
 * the notifier, with the caller's origin, only after that commit. Every other function reads a
 * RowTableModel or builds a string and changes nothing.
 */
#include "unitplan/planediting.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/namerules.h"
#include "core/rowtablemodel.h"
#include "platform/database.h"
#include "platform/tables.h"
#include "platform/textfile.h"
#include "timetable/combinedtimetablestorage.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace PlanEditing {

QString numberText(qint64 n)
{
    // The blank takes the place a minus sign would: 55 gives " 55", 0 gives " 0", -3 gives "-3".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

QString studentsCaption(qint64 n)
{
    return u"学生数："_s + numberText(n);
}

QString totalMessage(qint64 total)
{
    return u"当前计划表内 学生数为："_s + numberText(total);
}

QString moveRefusal(Direction direction)
{
    return direction == Direction::Up ? u"须先选定表内需要上移的一行。"_s : u"须先选定表内需要下移的一行。"_s;
}

int neighbourOf(int current, int rowCount, Direction direction)
{
    // A current row outside the grid, such as -1 for no current row, has no neighbour.
    if (current < 0 || current >= rowCount)
        return -1;
    const int next = direction == Direction::Up ? current - 1 : current + 1;
    // Example: current 0 going Up gives -1; current 4 of 5 rows going Down gives 5, which is past
    // the end, so -1.
    return next >= 0 && next < rowCount ? next : -1;
}

QVariantMap newRow()
{
    return {{PlanLayout::field(PlanLayout::Grade), PlanLayout::undecidedGrade()}};
}

QString deleteTitle()
{
    return u"列表编辑"_s;
}

QString deleteQuestion(int count)
{
    return u"确认要删除所选的 "_s + numberText(count) + u" 行吗?(该操作会同步地删除当前相关联的单元课表内容，请慎重！)"_s;
}

QString deleteRowQuestion(int gridRow, const QString& rowName)
{
    return u"确认要删除走班单元计划表的第 "_s + QString::number(gridRow) + u" 行 "_s + rowName
        + u" 吗?(该操作会同步地删除当前相关联的单元课表内容，请慎重！)"_s;
}

QString pickRowsMessage()
{
    return u"请先在走班单元计划表内点击要删除的一行的任一格；要一次删除多行，点击行首的行号选定（按住 Ctrl 或 Shift 可选定多行）。"_s;
}

Status deleteUnits(const Database& db, ChangeNotifier* notifier, const QVector<qint64>& unitIds, const void* origin)
{
    // With no ids nothing is opened, deleted or announced.
    if (unitIds.isEmpty())
        return {};
    const UnitPlanStorage plan(db);
    const CombinedTimetableStorage timetables(db);
    // Both the unit rows and the unit timetables are written under this one transaction and
    // committed together, only after both steps succeeded.
    Transaction tx(db.connection());
    const Result<QStringList> removed = plan.removeUnits(unitIds);
    if (!removed)
        return Status::failure(removed.error());
    // The names are read after the removal, so they are only those of the units that remain.
    const Result<QStringList> remaining = plan.unitNames();
    if (!remaining)
        return Status::failure(remaining.error());
    // Another grade's unit may carry the same name: its timetable stays while it does.
    const QSet<QString> kept(remaining->begin(), remaining->end());
    // Example: removed names {物走1, "", 物走1, 化走2}, with 物走1 still carried by another unit, give
    // gone = {化走2}. Empty names and repeats are skipped.
    QStringList gone;
    for (const QString& name : *removed)
        if (!name.isEmpty() && !kept.contains(name) && !gone.contains(name))
            gone << name;
    if (Status s = timetables.removeUnitTimetables(gone); !s)
        return s;
    if (Status s = tx.commit(u"删除失败，计划表未改动。"_s); !s)
        return s;
    // Reached only after a successful commit, so a failed deletion announces nothing.
    UnitPlanStorage::announce(notifier, {Tables::UnitPlan, Tables::UnitTimetable}, origin);
    return {};
}

QString clearColumnQuestion(int rowCount, const QString& field)
{
    return u"共有 "_s + numberText(rowCount) + u"行，确定删去第 "_s + field + u" 列各行全部内容吗？"_s;
}

Status clearColumn(const Database& db, ChangeNotifier* notifier, const QString& field, const void* origin)
{
    // Same pattern as deleteUnits: the field is cleared and committed, and the plan is announced
    // only on success.
    Transaction tx(db.connection());
    if (Status s = UnitPlanStorage(db).clearField(field); !s)
        return s;
    if (Status s = tx.commit(u"清空失败，计划表未改动。"_s); !s)
        return s;
    UnitPlanStorage::announce(notifier, {Tables::UnitPlan}, origin);
    return {};
}

QString clearQuestion()
{
    return u"确实要清空计划表内内容吗？"_s;
}

QString fixedOrder(FixedSort sort)
{
    // FixedSort::Grade leaves the switch and gets "年级" below, as does any value outside the enum.
    switch (sort) {
    case FixedSort::Moving:
        return u"走一"_s;
    case FixedSort::FixedTwo:
        return u"固二"_s;
    case FixedSort::GradeSection:
        return u"年级,班别"_s;
    case FixedSort::Grade:
        break;
    }
    return u"年级"_s;
}

QString sortPrompt()
{
    return u"请输入排序栏目名称：（若要恢复原序，请关闭窗口再打开。如果要方便于统筹填写走班上课地点 建议先按 走一  排序或按 "
           u"年级,班别  排序【注意输入多字段排序时中间用逗号分隔 逗号须不为全角符】）"_s;
}

// Example: " 年级 , 班别 desc" with both fields known gives "年级,班别 DESC". ASC is accepted and dropped.
// A third word, an unknown field or an empty piece is refused, so "年级,,班别", a trailing comma, an
// empty text or a full-width comma all give the refusal.
Result<QString> typedOrder(const QString& typed, const QStringList& fields)
{
    const auto refused = [&] {
        return Result<QString>::failure(u"排序栏目“"_s + typed
                                        + u"”无法识别：请输入计划表的栏目名称，多个栏目用半角逗号分隔，"
                                          u"栏目名后可加 DESC 表示从大到小。计划表未改变顺序。"_s);
    };
    QStringList keys;
    // Runs of whitespace separate a field from its direction; SkipEmptyParts drops the edges.
    static const QRegularExpression spaces(u"\\s+"_s);
    for (const QString& piece : typed.split(u',')) {
        const QStringList words = piece.trimmed().split(spaces, Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 || !fields.contains(words.first()))
            return refused();
        QString key = words.first();
        if (words.size() == 2) {
            if (words[1].compare(u"DESC"_s, Qt::CaseInsensitive) == 0)
                key += u" DESC"_s;
            else if (words[1].compare(u"ASC"_s, Qt::CaseInsensitive) != 0)
                return refused();
        }
        keys << key;
    }
    return keys.join(u',');
}

QString highlightRefusal()
{
    return u"已有高亮显示行，不能继续直接高亮显示"_s;
}

QList<int> rowsMovingIn(const RowTableModel& plan, const QString& label)
{
    QList<int> rows;
    const QString field = PlanLayout::field(PlanLayout::Moving);
    // An empty label matches no row, not even rows whose 走一 is empty.
    for (int r = 0; r < plan.rowCount(); ++r)
        if (!label.isEmpty() && plan.text(r, field) == label)
            rows << r;
    return rows;
}

QString pickListCellMessage()
{
    return u"请先用鼠标选中您要查看的学生名单单元格（鼠标移动到姓名所在格双击）！"_s;
}

QString emptyListCellMessage()
{
    return u"指定单元格内无姓名！"_s;
}

QStringList listedNames(const QString& cell)
{
    return UnitMembership::listedNames(cell);
}

QString findPrompt()
{
    return u"请输入要查找的学生姓名："_s;
}

std::optional<int> findStudent(const RowTableModel& plan, const QString& name)
{
    // The typed name is compared in the form NameRules::taken gives it; if that form is empty,
    // nothing is searched.
    const QString key = NameRules::taken(name);
    if (key.isEmpty())
        return std::nullopt;
    const QString field = PlanLayout::field(PlanLayout::StudentList);
    // Rows are scanned in the grid's current order, so the first row shown wins.
    for (int r = 0; r < plan.rowCount(); ++r)
        if (UnitMembership::listedNames(plan.text(r, field)).contains(key))
            return r;
    return std::nullopt;
}

QString foundMessage(const QString& name)
{
    return u"学生名单中找到 /"_s + NameRules::taken(name) + u'/';
}

QString notFoundMessage()
{
    return u"查找结束，未发现指定姓名。"_s;
}

QString exportedText(const QStringList& lines)
{
    QString text;
    // Every line ends in CRLF, the last one included; no lines give an empty text.
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

QString exportFileName()
{
    return u"名单.txt"_s;
}

Result<QString> writeExport(const QString& folder, const QStringList& lines)
{
    const QString path = QDir(folder).filePath(exportFileName());
    // The extra empty line makes the file end with one more line end after the last real line. A
    // failed write returns the path in native separators plus the writer's own error.
    if (Status s = TextFile::writeLines(path, lines + QStringList{QString()}); !s)
        return Result<QString>::failure(u"无法写入 "_s + QDir::toNativeSeparators(path) + u"："_s + s.error()
                                        + u"\n文本已复制到系统剪贴板，可粘贴使用。"_s);
    return path;
}

} // namespace PlanEditing
