#include "scheduling/headteachers.h"

using namespace Qt::StringLiterals;

namespace HeadTeachers {

QStringList rows(const QStringList& classNames, int classCount, const QStringList& heads)
{
    QStringList out;
    for (int k = 1; k <= classCount && k < classNames.size() && k < heads.size(); ++k)
        out << classNames[k] + u':' + heads[k];
    return out;
}

Result<QString> classOfRow(const QStringList& classNames, int classCount, int row)
{
    if (row < 0)
        return Result<QString>::failure(u"在上部班主任列表内指定一行，才可以通过回车键更新其班主任名!"_s);
    const int k = row + 1;
    if (k > classCount || k >= classNames.size())
        return Result<QString>::failure(u"该行没有对应的班级。"_s);
    return classNames[k];
}

} // namespace HeadTeachers
