/*
 * Orders the board's head-teacher rows and maps a selected row back to its class. Both rows and
 * classOfRow build their order through listed, from the same three inputs. So row n of the shown
 * list and row n passed back name the same class whenever the inputs have not changed.
 */
#include "scheduling/headteachers.h"

#include "core/classorder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace HeadTeachers {

namespace {

// The indexes of the listed classes (1 to classCount, as far as both lists reach), their names
// in counting order.
QVector<int> listed(const QStringList& classNames, int classCount, const QStringList& heads)
{
    QVector<int> out;
    // Entry 0 is unused. The bound keeps k inside both lists, so with classCount 3 and heads of
    // size 3, only classes 1 and 2 are listed.
    for (int k = 1; k <= classCount && k < classNames.size() && k < heads.size(); ++k)
        out << k;
    std::stable_sort(out.begin(), out.end(),
                     [&classNames](int a, int b) { return ClassOrder::less(classNames[a], classNames[b]); });
    return out;
}

} // namespace

QStringList rows(const QStringList& classNames, int classCount, const QStringList& heads)
{
    QStringList out;
    for (const int k : listed(classNames, classCount, heads))
        out << classNames[k] + u':' + heads[k];
    return out;
}

Result<QString> classOfRow(const QStringList& classNames, int classCount, const QStringList& heads, int row)
{
    // -1 means no row is selected, which gets its own message.
    if (row < 0)
        return Result<QString>::failure(u"在上部班主任列表内指定一行，才可以通过回车键更新其班主任名!"_s);
    const QVector<int> order = listed(classNames, classCount, heads);
    // A row index past the listed classes is refused rather than read out of range.
    if (row >= order.size())
        return Result<QString>::failure(u"该行没有对应的班级。"_s);
    return classNames[order[row]];
}

} // namespace HeadTeachers
