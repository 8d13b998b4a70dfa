#include "scheduling/headteachers.h"

#include "core/sharedstate.h"

using namespace Qt::StringLiterals;

namespace HeadTeachers {

QStringList rows(const SharedState& state)
{
    QStringList out;
    for (int k = 1; k <= state.ClassCount && k < state.ClassNames.size() && k < state.HeadTeachers.size(); ++k)
        out << state.ClassNames[k] + u':' + state.HeadTeachers[k];
    return out;
}

Result<QString> enter(SharedState& state, int row, const QString& typed)
{
    if (row < 0)
        return Result<QString>::failure(u"在上部班主任列表内指定一行，才可以通过回车键更新其班主任名!"_s);
    const int k = row + 1;
    if (k >= state.HeadTeachers.size() || k >= state.ClassNames.size())
        return Result<QString>::failure(u"该行没有对应的班级。"_s);
    state.HeadTeachers[k] = typed.trimmed();
    return QString(state.ClassNames[k] + u':' + state.HeadTeachers[k]);
}

QString closeList(SharedState& state, const QStringList& rows)
{
    QString text = u"/"_s;
    for (const QString& r : rows)
        text += r + u'/';
    state.HeadTeacherList = text;
    return text;
}

} // namespace HeadTeachers
