/*
 * Highlights one teacher's cells in the division grid and builds the view menu's texts.
 * TeacherMarks scans the rows DivisionStorage returns and remembers the matching (row, column)
 * pairs. The grid then asks displayText for each cell. The TeacherStats functions read a teacher's
 * 任课表 rows through DivisionStorage and sum their 节数 into a label. They also turn SharedState's
 * weekly totals into lines and return the guide's two fixed texts.
 */
#include "division/teacherstats.h"

#include "division/divisionstorage.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "division/divisiontable.h"

#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QChar kMark = u'【';

} // namespace

Status TeacherMarks::mark(const Database& db, const QString& selected)
{
    if (selected.isEmpty())
        return Status::failure(u"无指示有效单元，当前不可标记。"_s);
    // Any refusal after this point, including a failed read, leaves no highlight.
    clear();
    if (selected.contains(kMark))
        return Status::failure(u"已有标记。"_s);
    const Result<RowSet> table = DivisionStorage(db).rows();
    if (!table)
        return Status::failure(table.error());
    for (int row = 0; row < table->rows.size(); ++row) {
        const QVariantList& cells = table->rows[row];
        // Only every second column from FirstCourseColumn is compared, so the periods column
        // beside each teacher column is skipped. Null cells are skipped, the match is exact with
        // no trimming, and row counts from 0 in the order the rows are returned.
        for (int column = DivisionTable::FirstCourseColumn; column < cells.size(); column += 2)
            if (!cells[column].isNull() && valueText(cells[column]) == selected)
                m_cells.insert({row, column});
    }
    return {};
}

void TeacherMarks::clear()
{
    m_cells.clear();
}

QString TeacherMarks::displayText(int row, int column, const QString& text) const
{
    // For example, a marked "某师" is shown as "【某师".
    return isMarked(row, column) ? kMark + text : text;
}

namespace TeacherStats {

Result<Assignments> assignments(const Database& db, const QString& selected)
{
    if (selected.isEmpty())
        return Result<Assignments>::failure(u"无指示有效单元，当前不可统计。"_s);
    // Bound, so a name with a quote in it is looked up like any other.
    Result<RowSet> rows = DivisionStorage(db).assignmentsOf(selected);
    if (!rows)
        return Result<Assignments>::failure(rows.error());
    const int hoursField = rows->fieldIndex(u"节数"_s);
    double periods = 0;
    for (const QVariantList& row : rows->rows)
        periods += row.value(hoursField).toDouble();
    const QString label = QString::number(rows->rows.size()) + u"组"_s
                          + QString::number(static_cast<long long>(std::nearbyint(periods))) + u"节"_s;
    return Assignments{std::move(rows.value()), label};
}

Result<Assignments> assignedPeriods(const Database& db, const QString& cellText)
{
    // Unlike assignments, an empty text is not refused; it is trimmed and looked up as it stands.
    const QString name = cellText.trimmed();
    Result<RowSet> rows = DivisionStorage(db).assignmentsOf(name);
    if (!rows)
        return Result<Assignments>::failure(rows.error());
    const int hoursField = rows->fieldIndex(u"节数"_s);
    double periods = 0;
    for (const QVariantList& row : rows->rows) {
        // A 节数 that is no number adds nothing.
        bool isNumber = false;
        const double value = row.value(hoursField).toDouble(&isNumber);
        if (isNumber)
            periods += value;
    }
    // The sum is not rounded here: 11.5 shows as "11.5", and 12 as "12".
    const QString label = name + u" 当前已任节数="_s + QString::number(periods, 'g', 15);
    return Assignments{std::move(rows.value()), label};
}

QStringList weeklyTotals(const SharedState& state)
{
    QStringList items;
    // ClassWeeklyPeriods is read from 1, like ClassNames, so 3 classes need 4 entries; any other
    // size gives an empty list.
    if (state.ClassWeeklyPeriods.size() - 1 != state.ClassCount)
        return items;
    for (int i = 1; i <= state.ClassCount; ++i)
        items << state.ClassNames.value(i) + u':' + QString::number(state.ClassWeeklyPeriods[i]);
    return items;
}

QStringList guide()
{
    const QString end = u"\r\n"_s;
    const QStringList first{
        u"     本窗打开时表格处于锁定状态（表格呈灰色，表内不能输入，双击不弹出选项）：点菜单【解锁】后才能直接编辑；锁定时可用表下的更新工具框或【更新】菜单更改任课教师和节数。排课开始后（班级课表内已有课）不能解锁。"_s,
        u"     首次添加课程时点菜单【添加列】，每次将各一门课程添加到设置表内；之后有需要增减时可使用菜单【添加列】和【删除列】实现。"_s,
        u"     操作【添加行】菜单每次添加一行，对应于一个班级的任教设置。"_s,
        u"     各门课在任课教师名其后的节数内必须输入任课节数（阿拉伯数字）；部分任课教师名和节数单元可以空置，但是整列无教师名和节数的列必须在保存前使用【删除列】删除。"_s,
        u"     全表各单元格的内容输入都可以免去键盘输入，使用鼠标双击单元格后在弹出下拉列表点选即可（回车键确认。"_s,
        u"     表内选中某单元教师名，再点击【查看-个人标记】则全表内所有该教师名都使用“【”加注标识。 点【取消标记】清除标识符号。"_s,
        u"     表内选中某单元教师名，再点击【查看-个人统计】则对全表内该教师任课情况进行统计汇总。点【隐藏统计】则关闭统计信息。"_s,
        u"     表内选中某单元教师名，也可以直接右击单元格 会弹出 标记、统计等菜单并可直接提示该师已任节数。"_s,
        u"     完成任课设置后须用【核计保存】对全表内容进行核查统计和保存。(未完待续)"_s,
    };
    QString box1 = u"提示："_s + end;
    // Each paragraph is followed by two line breaks, which leaves a blank line between paragraphs.
    for (const QString& paragraph : first)
        box1 += paragraph + end + end;
    const QString box2 =
        u"     如果排课工作已开始进行后，直接修改本表的任课设置数据，则保存时并不会对已排课表同步进行修改，若要变更任课人与节数时，须使用【更新按钮】进行。"_s
        + end + end
        + u"     类似于EXCEL表操作，单元格内容也可以复制和粘贴，整行整列的操作以及表格移动显示或增减列宽等可通过“编辑”菜单及快捷键完成。【查看】菜单有提供全校教师名单供选用（浮动在表上可移动和复制姓名）。"_s
        + end + end
        + u"    总之，分工表内容宜全面设置确实无误后，才开始排课程表为好。一旦开始排课，则不能删除班级行和课程列！如若添加班级行和课程列可在解锁情况下进行，若更新表内姓名和节数则须在加锁情况下使用【更新】按钮进行。"_s;
    return {box1, box2};
}

} // namespace TeacherStats
